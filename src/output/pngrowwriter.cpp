// The PNG row writer: libpng writes the signature, the header and the
// profile; the image data is one zlib stream made of bands of rows, each
// filtered (Up) and deflated alone, flushed to a byte boundary so the bands
// join, and written in order as IDAT chunks.
#include "output/pngrowwriter.h"

#include "core/atomicfile.h"

#include <QFileDevice>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace {

// zlib's fastest level. A band whose first row mostly repeats bytes (flat
// areas, margins) is deflated as runs (matches only against the byte
// before), which shrinks them to almost nothing; one of a photograph, whose
// noise leaves no matches worth finding after the Up filter, by Huffman
// coding alone: files within a few hundredths of the runs' size, made a
// fifth faster.
constexpr int kLevel = 1;
// Filtered bytes per band: enough that a band's fresh dictionary costs
// nothing, few enough that the threads share the picture evenly.
constexpr std::size_t kBandBytes = std::size_t(4) << 20;
// Bytes of image data per IDAT chunk.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;
// Filter types of the rows (the first row has none above it).
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterUp = 2;

// The cause of a failed write on the device, from errno when the system set it.
QString WriteFailure(const QIODevice& device, int err) {
    if (err != 0) return ErrnoText(err);
    const QString text = device.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return QStringLiteral("write failed");
    return text;
}

// One band's deflate data (the zlib header first in the first band), the
// Adler-32 and length of its filtered bytes.
struct tdeflated {
    std::vector<std::uint8_t> bytes;
    std::size_t used = 0;
    uLong adler = 1;
    std::size_t length = 0;
    bool ok = false;
    QString error;
};

// A row's R, G, B bytes less those of the row above (Up), or as they are
// when there is none; `Bpp` bytes a source pixel.
template <int Bpp>
void FilterRow(const std::uint8_t* row, const std::uint8_t* above, int width, std::uint8_t* out) {
    if (above == nullptr) {
        for (int x = 0; x < width; ++x, row += Bpp, out += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        return;
    }
    for (int x = 0; x < width; ++x, row += Bpp, above += Bpp, out += 3) {
        out[0] = std::uint8_t(row[2] - above[2]);
        out[1] = std::uint8_t(row[1] - above[1]);
        out[2] = std::uint8_t(row[0] - above[0]);
    }
}

// A band's rows: a window on a held picture and the row above it, or the
// rows given to Put already filtered, each with its filter type first.
struct tband {
    ImageView rows;
    const std::uint8_t* above = nullptr;
    std::vector<std::uint8_t> filtered;
    tdeflated out;
    bool deflated = false;
};

// Filters a row into `line`: its filter type, then the bytes.
void FilterLine(const std::uint8_t* row, const std::uint8_t* above, int width, PixelFormat format,
                std::uint8_t* line) {
    line[0] = above ? kFilterUp : kFilterNone;
    if (format == PixelFormat::Bgra32)
        FilterRow<4>(row, above, width, line + 1);
    else
        FilterRow<3>(row, above, width, line + 1);
}

// The strategy of a band that starts with this filtered row: runs when
// more than half of its bytes repeat the one before, else Huffman codes.
int BandStrategy(const std::uint8_t* line, std::size_t size) {
    std::size_t same = 0;
    for (std::size_t i = 1; i < size; ++i) same += line[i] == line[i - 1];
    return same * 2 > size ? Z_RLE : Z_HUFFMAN_ONLY;
}

// Feeds `size` bytes to the stream with `flush`, growing the band's buffer
// while the output does not fit. False when zlib refuses.
bool Feed(z_stream& z, tdeflated& band, const std::uint8_t* data, std::size_t size, int flush) {
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    for (;;) {
        if (z.avail_out == 0) {
            band.bytes.resize(band.bytes.size() + band.bytes.size() / 2 + 64);
            z.next_out = band.bytes.data() + band.used;
            z.avail_out = uInt(band.bytes.size() - band.used);
        }
        const uInt before = z.avail_out;
        const int rc = deflate(&z, flush);
        band.used += before - z.avail_out;
        if (rc == Z_STREAM_ERROR) return false;
        if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0) return true;
    }
}

// The band's rows filtered and deflated as raw deflate data; the last band
// finishes the stream, the others end on a byte boundary.
void DeflateBand(const tband& rowsOf, int width, int height, bool first, bool last,
                 tdeflated& band) {
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
        band.error = QStringLiteral("not enough memory");
        return;
    }
    try {
        const std::size_t rgbBytes = std::size_t(width) * 3;
        const bool held = rowsOf.filtered.empty();
        std::vector<std::uint8_t> own(held ? rgbBytes + 1 : 0);
        band.bytes.resize(deflateBound(&z, uLong((rgbBytes + 1) * std::size_t(height))) + 64);
        if (first) {
            // CMF 0x78 (deflate, 32 KiB window), FLG 0x01 (fastest; the
            // check bits make 0x7801 a multiple of 31).
            band.bytes[0] = 0x78;
            band.bytes[1] = 0x01;
            band.used = 2;
        }
        z.next_out = band.bytes.data() + band.used;
        z.avail_out = uInt(band.bytes.size() - band.used);
        bool ok = true;
        for (int r = 0; ok && r < height; ++r) {
            const std::uint8_t* line = rowsOf.filtered.data() + std::size_t(r) * (rgbBytes + 1);
            if (held) {
                const ImageView& rows = rowsOf.rows;
                FilterLine(rows.Row(r), r > 0 ? rows.Row(r - 1) : rowsOf.above, width, rows.format,
                           own.data());
                line = own.data();
            }
            // Before any data, deflateParams only sets the strategy.
            if (r == 0 && BandStrategy(line + 1, rgbBytes) != Z_RLE &&
                deflateParams(&z, kLevel, Z_HUFFMAN_ONLY) != Z_OK) {
                ok = false;
                break;
            }
            band.adler = adler32(band.adler, line, uInt(rgbBytes + 1));
            band.length += rgbBytes + 1;
            const int flush = r + 1 < height ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            ok = Feed(z, band, line, rgbBytes + 1, flush);
        }
        if (ok && last) band.bytes.resize(band.used + 4); // the stream's Adler-32 goes there
        band.ok = ok;
        if (!ok) band.error = QStringLiteral("compression failed");
    } catch (const std::bad_alloc&) {
        band.error = QStringLiteral("not enough memory");
    }
    deflateEnd(&z);
}

// What libpng's callbacks report to the writer.
struct tpngio {
    QIODevice* device = nullptr;
    QString cause;
};

void WriteData(png_structp png, png_bytep data, png_size_t size) {
    auto* io = static_cast<tpngio*>(png_get_io_ptr(png));
    errno = 0;
    if (io->device->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size))
        return;
    io->cause = WriteFailure(*io->device, errno);
    png_error(png, "write failed");
}

void FlushData(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
    auto* io = static_cast<tpngio*>(png_get_error_ptr(png));
    if (io->cause.isEmpty()) io->cause = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

// A profile libpng refuses is a warning: the picture is written without it.
void OnWarning(png_structp, png_const_charp) {}

// Runs libpng calls, false when one of them failed. Nothing with a
// destructor may live in `calls`: a failure jumps straight back here.
template <class F> bool PngGuarded(png_structp png, F&& calls) {
    if (setjmp(png_jmpbuf(png))) return false;
    calls();
    return true;
}

void PutBigEndian32(std::uint8_t* p, uLong v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

const png_byte kIdat[5] = "IDAT";
const png_byte kIend[5] = "IEND";

} // namespace

int PngBandRows(int width) {
    const std::size_t rowBytes = std::size_t(width) * 3 + 1;
    return int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, 1 << 20));
}

struct tpngrowwriter::tstate {
    tpngio io;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Bgra32;
    int bandRows = 1;
    std::vector<tband> bands;
    int nextRow = 0;                   // the next row Put takes
    std::vector<std::uint8_t> lastRow; // the row before it, as given
    std::atomic<int> complete{0};      // bands whose rows are all given
    std::atomic<bool> failed{false};   // once set, nothing more is written
    std::mutex mutex;                  // guards what follows
    QString cause;
    int nextWrite = 0;    // the next band to write
    bool writing = false; // a thread is writing bands
    uLong adler = 1;      // of the bands written, touched by the writing thread
    tpngspares ownSpares;
    tpngspares* spares = &ownSpares;

    ~tstate() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }

    std::size_t RowBytes() const { return std::size_t(width) * std::size_t(BytesPerPixel(format)); }
    int RowsOf(int b) const { return std::min(bandRows, height - b * bandRows); }

    void Fail(const QString& text) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failed) cause = text;
        failed = true;
    }

    // Band b's buffer for its filtered rows.
    void Allocate(int b) {
        tband& band = bands[std::size_t(b)];
        band.filtered = spares->Take(true);
        band.filtered.resize((std::size_t(width) * 3 + 1) * std::size_t(RowsOf(b)));
    }

    // The band's data as IDAT chunks; the last band's ends with the stream's
    // Adler-32. On the writing thread alone.
    bool Write(tband& band, bool last) {
        tdeflated& d = band.out;
        adler = adler32_combine(adler, d.adler, z_off_t(d.length));
        if (last) {
            PutBigEndian32(d.bytes.data() + d.used, adler);
            d.used += 4;
        }
        const std::uint8_t* data = d.bytes.data();
        std::size_t left = d.used;
        while (left > 0) {
            const std::size_t n = std::min(left, kChunkBytes);
            if (!PngGuarded(png, [&] { png_write_chunk(png, kIdat, data, n); })) return false;
            data += n;
            left -= n;
        }
        return true;
    }

    // Lets go of the band's buffers, kept for the next bands.
    void Release(tband& band) {
        spares->Give(std::move(band.filtered), true);
        spares->Give(std::move(band.out.bytes), false);
        band.filtered = std::vector<std::uint8_t>();
        band.out.bytes = std::vector<std::uint8_t>();
    }
};

std::vector<std::uint8_t> tpngspares::Take(bool filtered) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::vector<std::uint8_t>>& kept = kept_[filtered ? 1 : 0];
    if (kept.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(kept.back());
    kept.pop_back();
    return buffer;
}

void tpngspares::Give(std::vector<std::uint8_t> buffer, bool filtered) {
    // Kept at its size: every byte a band uses is written before it is read,
    // and a buffer growing back to its size would be cleared again.
    if (buffer.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::vector<std::uint8_t>>& kept = kept_[filtered ? 1 : 0];
    if (kept.size() < 2) kept.push_back(std::move(buffer));
}

tpngrowwriter::tpngrowwriter(tpngspares* spares) : s_(std::make_unique<tstate>()) {
    if (spares) s_->spares = spares;
}

tpngrowwriter::~tpngrowwriter() = default;

bool tpngrowwriter::Start(QIODevice& device, int width, int height, PixelFormat format,
                          const QByteArray& icc) {
    tstate& s = *s_;
    s.io.device = &device;
    s.width = width;
    s.height = height;
    s.format = format;
    s.bandRows = PngBandRows(width);
    try {
        s.bands.resize(std::size_t((height + s.bandRows - 1) / s.bandRows));
    } catch (const std::bad_alloc&) {
        s.Fail(QStringLiteral("not enough memory"));
        return false;
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s.io, OnError, OnWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.png || !s.info) {
        s.Fail(QStringLiteral("not enough memory"));
        return false;
    }
    png_structp png = s.png;
    png_infop info = s.info;
    png_set_write_fn(png, &s.io, WriteData, FlushData);
    const bool head = PngGuarded(png, [&] {
        // A damaged profile is a warning, not a failure of the picture.
        png_set_benign_errors(png, 1);
        png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        if (!icc.isEmpty())
            png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(icc.constData()),
                         png_uint_32(icc.size()));
        png_write_info(png, info);
    });
    if (!head) s.Fail(s.io.cause);
    return head;
}

int tpngrowwriter::BandCount() const {
    return int(s_->bands.size());
}

int tpngrowwriter::Complete() const {
    return s_->complete;
}

bool tpngrowwriter::Put(const ImageView& rows) {
    tstate& s = *s_;
    if (s.failed) return false;
    try {
        const std::size_t lineBytes = std::size_t(s.width) * 3 + 1;
        int r = 0;
        for (; r < rows.height && s.nextRow < s.height; ++r, ++s.nextRow) {
            const int b = s.nextRow / s.bandRows;
            const int inBand = s.nextRow - b * s.bandRows;
            if (inBand == 0) s.Allocate(b);
            tband& band = s.bands[std::size_t(b)];
            const std::uint8_t* above = r > 0           ? rows.Row(r - 1)
                                        : s.nextRow > 0 ? s.lastRow.data()
                                                        : nullptr;
            FilterLine(rows.Row(r), above, s.width, s.format,
                       band.filtered.data() + std::size_t(inBand) * lineBytes);
            if (inBand + 1 == s.RowsOf(b)) s.complete = b + 1;
        }
        if (r > 0) {
            s.lastRow.resize(s.RowBytes());
            std::memcpy(s.lastRow.data(), rows.Row(r - 1), s.RowBytes());
        }
    } catch (const std::bad_alloc&) {
        s.Fail(QStringLiteral("not enough memory"));
        return false;
    }
    return true;
}

void tpngrowwriter::Hold(const ImageView& picture) {
    tstate& s = *s_;
    for (int b = 0; b < BandCount(); ++b) {
        tband& band = s.bands[std::size_t(b)];
        const int y0 = b * s.bandRows;
        band.rows = picture;
        band.rows.data = picture.Row(y0);
        band.rows.height = s.RowsOf(b);
        band.above = y0 > 0 ? picture.Row(y0 - 1) : nullptr;
    }
    s.nextRow = s.height;
    s.complete = BandCount();
}

void tpngrowwriter::DeflateAndWrite(int b) {
    tstate& s = *s_;
    tband& band = s.bands[std::size_t(b)];
    if (s.failed) {
        s.Release(band);
        return;
    }
    band.out.bytes = s.spares->Take(false);
    DeflateBand(band, s.width, s.RowsOf(b), b == 0, b + 1 == BandCount(), band.out);
    if (!band.out.ok) {
        s.Fail(band.out.error);
        s.Release(band);
        return;
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    band.deflated = true;
    if (s.writing) return; // the writing thread takes it in turn
    s.writing = true;
    while (!s.failed && s.nextWrite < BandCount() && s.bands[std::size_t(s.nextWrite)].deflated) {
        tband& next = s.bands[std::size_t(s.nextWrite)];
        lock.unlock();
        const bool ok = s.Write(next, s.nextWrite + 1 == BandCount());
        s.Release(next);
        lock.lock();
        if (!ok) {
            s.cause = s.io.cause;
            s.failed = true;
        }
        ++s.nextWrite;
    }
    s.writing = false;
}

bool tpngrowwriter::Finish() {
    tstate& s = *s_;
    if (s.failed) return false;
    if (s.nextWrite != BandCount()) {
        s.Fail(QStringLiteral("rows missing"));
        return false;
    }
    if (!PngGuarded(s.png, [&] { png_write_chunk(s.png, kIend, nullptr, 0); })) {
        s.Fail(s.io.cause);
        return false;
    }
    if (auto* file = qobject_cast<QFileDevice*>(s.io.device)) {
        errno = 0;
        if (!file->flush()) {
            s.Fail(WriteFailure(*s.io.device, errno));
            return false;
        }
    }
    return true;
}

bool tpngrowwriter::Failed() const {
    return s_->failed;
}

QString tpngrowwriter::Error() const {
    std::lock_guard<std::mutex> lock(s_->mutex);
    return s_->cause;
}
