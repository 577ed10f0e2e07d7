// The PNG writer: libpng writes the signature, the header and the profile;
// the image data is one zlib stream made of bands of rows, each filtered
// (Up) and deflated on the engine's threads, flushed to a byte boundary so the
// bands join, and written in order as IDAT chunks while later bands are
// still being compressed.
#include "output/pngwrite.h"

#include "core/atomicfile.h"
#include "engine/parallel.h"

#include <QFileDevice>
#include <QFileInfo>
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

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// The cause of a failed write on the device, from errno when the system set it.
QString WriteFailure(const QIODevice& device, int err) {
    if (err != 0) return ErrnoText(err);
    const QString text = device.errorString();
    if (text.isEmpty() || text == QLatin1String("Unknown error"))
        return QStringLiteral("write failed");
    return text;
}

// One band of rows: its deflate data (the zlib header first in the first
// band), the Adler-32 and length of its filtered bytes.
struct tpngband {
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

// The strategy of a band that starts with this filtered row: runs when
// more than half of its bytes repeat the one before, else Huffman codes.
int BandStrategy(const std::uint8_t* line, std::size_t size) {
    std::size_t same = 0;
    for (std::size_t i = 1; i < size; ++i) same += line[i] == line[i - 1];
    return same * 2 > size ? Z_RLE : Z_HUFFMAN_ONLY;
}

// Feeds `size` bytes to the stream with `flush`, growing the band's buffer
// while the output does not fit. False when zlib refuses.
bool Feed(z_stream& z, tpngband& band, const std::uint8_t* data, std::size_t size, int flush) {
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

// Rows [y0, y0 + rows) filtered and deflated as raw deflate data; the last
// band finishes the stream, the others end on a byte boundary.
void DeflateBand(const ImageView& bitmap, int y0, int rows, bool first, bool last, tpngband& band) {
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
        band.error = QStringLiteral("not enough memory");
        return;
    }
    try {
        const std::size_t rgbBytes = std::size_t(bitmap.width) * 3;
        std::vector<std::uint8_t> line(rgbBytes + 1);
        band.bytes.resize(deflateBound(&z, uLong((rgbBytes + 1) * std::size_t(rows))) + 64);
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
        for (int r = 0; ok && r < rows; ++r) {
            const int y = y0 + r;
            const std::uint8_t* above = y > 0 ? bitmap.Row(y - 1) : nullptr;
            line[0] = above ? kFilterUp : kFilterNone;
            if (bitmap.format == PixelFormat::Bgra32)
                FilterRow<4>(bitmap.Row(y), above, bitmap.width, line.data() + 1);
            else
                FilterRow<3>(bitmap.Row(y), above, bitmap.width, line.data() + 1);
            // Before any data, deflateParams only sets the strategy.
            if (r == 0 && BandStrategy(line.data() + 1, rgbBytes) != Z_RLE &&
                deflateParams(&z, kLevel, Z_HUFFMAN_ONLY) != Z_OK) {
                ok = false;
                break;
            }
            band.adler = adler32(band.adler, line.data(), uInt(line.size()));
            band.length += line.size();
            const int flush = r + 1 < rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            ok = Feed(z, band, line.data(), line.size(), flush);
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

// Frees libpng's structures whatever way the writer leaves.
struct tpngwriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~tpngwriter() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

void PutBigEndian32(std::uint8_t* p, uLong v) {
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

// Compresses the bands on the engine's threads and hands each one to
// `write` in order on the calling thread as soon as it and those before it
// are ready. Stops at the first failure. On one thread, or inside other
// spread work, each band is compressed and written in turn.
template <class Write> bool CompressBands(const ImageView& bitmap, Write&& write, QString& cause) {
    const std::size_t rowBytes = std::size_t(bitmap.width) * 3 + 1;
    const int bandRows = int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, 1 << 20));
    const int count = (bitmap.height + bandRows - 1) / bandRows;
    std::vector<tpngband> bands(static_cast<std::size_t>(count));
    std::vector<char> done(static_cast<std::size_t>(count), 0);
    std::mutex mutex;
    std::atomic<bool> stop{false};
    // Buffers of bands already written, given to the next ones: fresh
    // memory costs a page fault a page, more than compressing into it.
    std::vector<std::vector<std::uint8_t>> spare;
    spare.reserve(std::size_t(count)); // nothing allocated once the threads run
    tblockingwaiter waiter;
    auto compress = [&](int b) {
        if (stop) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!spare.empty()) {
                bands[std::size_t(b)].bytes = std::move(spare.back());
                spare.pop_back();
            }
        }
        const int y0 = b * bandRows;
        DeflateBand(bitmap, y0, std::min(bandRows, bitmap.height - y0), b == 0, b == count - 1,
                    bands[std::size_t(b)]);
        {
            std::lock_guard<std::mutex> lock(mutex);
            done[std::size_t(b)] = 1;
        }
        waiter.Wake();
    };
    bool ok = true;
    int written = 0;
    // Writes the bands ready in order from the next one to write.
    auto writeReady = [&] {
        while (ok && written < count) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!done[std::size_t(written)]) return;
            }
            tpngband& band = bands[std::size_t(written)];
            if (!band.ok) {
                cause = band.error;
                ok = false;
            } else {
                ok = write(band, written == count - 1);
            }
            band.bytes.clear();
            {
                std::lock_guard<std::mutex> lock(mutex);
                spare.push_back(std::move(band.bytes));
            }
            ++written;
        }
        if (!ok) stop = true;
    };
    if (!ParallelSpreads(count)) {
        for (int b = 0; ok && b < count; ++b) {
            compress(b);
            writeReady();
        }
        return ok;
    }
    RunBeside([&] { ParallelFor(count, compress); }, waiter, writeReady);
    return ok && written == count;
}

} // namespace

bool IsPngPath(const QString& path) {
    return QFileInfo(path).suffix().toUpper() == QLatin1String("PNG");
}

bool EncodePng(const ImageView& bitmap, QIODevice& device, const QByteArray& icc, QString* error) {
    if (bitmap.Empty() ||
        (bitmap.format != PixelFormat::Bgra32 && bitmap.format != PixelFormat::Bgr24)) {
        SetError(error, QStringLiteral("empty picture"));
        return false;
    }
    tpngio io;
    io.device = &device;
    tpngwriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) {
        SetError(error, QStringLiteral("not enough memory"));
        return false;
    }
    png_structp png = w.png;
    png_infop info = w.info;
    png_set_write_fn(png, &io, WriteData, FlushData);
    const bool head = PngGuarded(png, [&] {
        // A damaged profile is a warning, not a failure of the picture.
        png_set_benign_errors(png, 1);
        png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
        png_set_IHDR(png, info, png_uint_32(bitmap.width), png_uint_32(bitmap.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                     PNG_FILTER_TYPE_BASE);
        if (!icc.isEmpty())
            png_set_iCCP(png, info, "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(icc.constData()),
                         png_uint_32(icc.size()));
        png_write_info(png, info);
    });
    if (!head) {
        SetError(error, io.cause);
        return false;
    }
    static const png_byte kIdat[5] = "IDAT";
    static const png_byte kIend[5] = "IEND";
    uLong adler = 1;
    auto writeBand = [&](tpngband& band, bool last) {
        adler = adler32_combine(adler, band.adler, z_off_t(band.length));
        if (last) {
            // The stream ends with the Adler-32 of every filtered byte, in
            // the room the band kept for it.
            PutBigEndian32(band.bytes.data() + band.used, adler);
            band.used += 4;
        }
        const std::uint8_t* data = band.bytes.data();
        std::size_t left = band.used;
        while (left > 0) {
            const std::size_t n = std::min(left, kChunkBytes);
            if (!PngGuarded(png, [&] { png_write_chunk(png, kIdat, data, n); })) return false;
            data += n;
            left -= n;
        }
        return true;
    };
    QString cause;
    bool compressed = false;
    try {
        compressed = CompressBands(bitmap, writeBand, cause);
    } catch (const std::bad_alloc&) {
        cause = QStringLiteral("not enough memory");
    }
    if (!compressed) {
        SetError(error, cause.isEmpty() ? io.cause : cause);
        return false;
    }
    if (!PngGuarded(png, [&] { png_write_chunk(png, kIend, nullptr, 0); })) {
        SetError(error, io.cause);
        return false;
    }
    if (auto* file = qobject_cast<QFileDevice*>(&device)) {
        errno = 0;
        if (!file->flush()) {
            SetError(error, WriteFailure(device, errno));
            return false;
        }
    }
    return true;
}

bool WritePngFile(const ImageView& bitmap, const QString& path, const QByteArray& icc,
                  QString* error, bool replace) {
    if (bitmap.Empty()) {
        SetError(error, QStringLiteral("empty picture"));
        return false;
    }
    tatomicfile file(path, replace);
    if (!file.Open()) {
        SetError(error, file.ErrorString());
        return false;
    }
    if (!EncodePng(bitmap, file.Device(), icc, error)) return false;
    if (!file.Commit()) {
        SetError(error, file.ErrorString());
        return false;
    }
    return true;
}
