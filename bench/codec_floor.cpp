// The codec floor of a render: the two JPEG views decoded and the pixels of
// the X, A, L and R outputs encoded by the codec libraries alone, on every
// core, with nothing drawn (no turn, no colour handling).
//   codec_floor jpg|png LEFT.jpg RIGHT.jpg W H S QUALITY OUTDIR [X A L R]
// W x H is the common frame, cut from the middle of each view; S the band
// between the two views of X (the right view first). Given the four outputs
// of a render (JPEG or PNG files of those sizes), their own pixels are
// encoded instead: a resampled view compresses better than a cut one. They
// are read before the clock starts. Prints the wall and processor seconds
// taken, from the decoding of the two views to the last file written. JPEG: bands of 1024
// rows, one band per core at a time, each compressed alone with a restart
// marker after every row of blocks, 4:4:4, then joined into one file each.
// PNG: 8-bit RGB, the rows filtered (Up) and deflated at level 1 in bands of
// 4 MiB on every core, one zlib stream per file, as the program writes them.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

struct tview {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
};

bool Decode(const char* path, tview& v) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    v.w = int(d.output_width);
    v.h = int(d.output_height);
    v.rgb.resize(std::size_t(v.w) * v.h * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW rows[16];
        for (int i = 0; i < 16; ++i)
            rows[i] =
                v.rgb.data() + std::size_t(std::min<int>(d.output_scanline + i, v.h - 1)) * v.w * 3;
        jpeg_read_scanlines(&d, rows, 16);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return true;
}

bool ReadPng(const char* path, tview& v) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) return false;
    image.format = PNG_FORMAT_RGB;
    v.w = int(image.width);
    v.h = int(image.height);
    v.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, v.rgb.data(), 0, nullptr) != 0;
}

// The four outputs' rows, cut or put together from the views.
struct tjob {
    const tview* left;
    const tview* right;
    int W, H, S, ox, oy;
    const tview* given = nullptr; // the four outputs' own pixels, when read

    int Width(int k) const { return k == 0 ? 2 * W + S : W; } // 0 X, 1 A, 2 L, 3 R
    const std::uint8_t* Cut(const tview& v, int y) const {
        return v.rgb.data() + (std::size_t(oy + y) * v.w + ox) * 3;
    }
    // Row y of output k: a pointer into a view, or `buf` filled.
    const std::uint8_t* Row(int k, int y, std::uint8_t* buf) const {
        const std::size_t cell = std::size_t(W) * 3;
        if (given) return given[k].rgb.data() + std::size_t(y) * given[k].w * 3;
        if (k == 2) return Cut(*left, y);
        if (k == 3) return Cut(*right, y);
        if (k == 0) {
            std::memcpy(buf, Cut(*right, y), cell);
            std::memset(buf + cell, 0, std::size_t(S) * 3);
            std::memcpy(buf + cell + std::size_t(S) * 3, Cut(*left, y), cell);
            return buf;
        }
        const std::uint8_t* l = Cut(*left, y);
        const std::uint8_t* r = Cut(*right, y);
        for (int x = 0; x < W; ++x) {
            buf[3 * x] = l[3 * x];
            buf[3 * x + 1] = r[3 * x + 1];
            buf[3 * x + 2] = r[3 * x + 2];
        }
        return buf;
    }
};

const char* const kNames[4] = {"X", "A", "L", "R"};

// Runs task(i) for i in [0, n) on every core.
template <class F> void OnEveryCore(int n, F&& task) {
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < n; i = next++) task(i);
    };
    std::vector<std::thread> pool;
    const int threads = std::max(1, int(std::thread::hardware_concurrency()));
    for (int t = 1; t < std::min(threads, n); ++t) pool.emplace_back(run);
    run();
    for (std::thread& t : pool) t.join();
}

// ---- JPEG ----

constexpr int kJpegBandRows = 1024;

std::vector<std::uint8_t> EncodeJpegBand(const tjob& job, int k, int y0, int rows, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(job.Width(k));
    c.image_height = JDIMENSION(rows);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    c.restart_in_rows = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> chunk(std::size_t(job.Width(k)) * 3 * 16);
    for (int done = 0; done < rows; done += 16) {
        const int n = std::min(16, rows - done);
        JSAMPROW scan[16];
        for (int i = 0; i < n; ++i)
            scan[i] = const_cast<JSAMPROW>(
                job.Row(k, y0 + done + i, chunk.data() + std::size_t(i) * job.Width(k) * 3));
        jpeg_write_scanlines(&c, scan, JDIMENSION(n));
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// Offsets of the frame header and of the entropy-coded data.
void Segments(const std::vector<std::uint8_t>& b, std::size_t& frame, std::size_t& data) {
    std::size_t at = 2;
    for (;;) {
        const unsigned marker = b[at + 1];
        const std::size_t length = std::size_t(b[at + 2]) << 8 | b[at + 3];
        if (marker == 0xC0) frame = at;
        if (marker == 0xDA) {
            data = at + 2 + length;
            return;
        }
        at += 2 + length;
    }
}

bool WriteJoinedJpeg(const std::string& path, std::vector<std::vector<std::uint8_t>>& bands,
                     int height) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::vector<std::uint8_t>& b = bands[i];
        std::size_t frame = 0, data = 0;
        Segments(b, frame, data);
        if (i == 0) {
            if (bands.size() > 1) {
                b[frame + 5] = std::uint8_t(height >> 8);
                b[frame + 6] = std::uint8_t(height);
            }
            std::fwrite(b.data(), 1, b.size() - 2, f);
        } else {
            static const std::uint8_t rst7[2] = {0xFF, 0xD7};
            std::fwrite(rst7, 1, 2, f);
            std::fwrite(b.data() + data, 1, b.size() - 2 - data, f);
        }
    }
    static const std::uint8_t eoi[2] = {0xFF, 0xD9};
    std::fwrite(eoi, 1, 2, f);
    return std::fclose(f) == 0;
}

bool Jpeg(const tjob& job, int quality, const std::string& dir) {
    const int count =
        job.H <= kJpegBandRows * 3 / 2 ? 1 : (job.H + kJpegBandRows - 1) / kJpegBandRows;
    std::vector<std::vector<std::vector<std::uint8_t>>> bands(
        4, std::vector<std::vector<std::uint8_t>>(count));
    OnEveryCore(count, [&](int b) {
        const int y0 = b * kJpegBandRows;
        const int rows = count == 1 ? job.H : std::min(kJpegBandRows, job.H - y0);
        for (int k = 0; k < 4; ++k) bands[k][b] = EncodeJpegBand(job, k, y0, rows, quality);
    });
    for (int k = 0; k < 4; ++k)
        if (!WriteJoinedJpeg(dir + "/" + kNames[k] + ".jpg", bands[k], job.H)) return false;
    return true;
}

// ---- PNG ----

constexpr std::size_t kPngBandBytes = std::size_t(4) << 20;

struct tpngband {
    std::vector<std::uint8_t> bytes;
    uLong adler = 1;
    std::size_t length = 0;
};

void DeflateBand(const tjob& job, int k, int y0, int rows, bool first, bool last, tpngband& band) {
    const std::size_t rgb = std::size_t(job.Width(k)) * 3;
    std::vector<std::uint8_t> line(rgb + 1), cur(rgb), prev(rgb);
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE);
    band.bytes.resize(deflateBound(&z, uLong((rgb + 1) * rows)) + 64);
    std::size_t used = 0;
    if (first) {
        band.bytes[0] = 0x78;
        band.bytes[1] = 0x01;
        used = 2;
    }
    z.next_out = band.bytes.data() + used;
    z.avail_out = uInt(band.bytes.size() - used);
    const std::uint8_t* above = y0 > 0 ? job.Row(k, y0 - 1, prev.data()) : nullptr;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* row = job.Row(k, y0 + r, cur.data());
        line[0] = above ? 2 : 0;
        for (std::size_t i = 0; i < rgb; ++i)
            line[i + 1] = above ? std::uint8_t(row[i] - above[i]) : row[i];
        if (r == 0) { // the program's choice: runs where the first row repeats, else Huffman
            std::size_t same = 0;
            for (std::size_t i = 2; i <= rgb; ++i) same += line[i] == line[i - 1];
            if (same * 2 <= rgb) deflateParams(&z, 1, Z_HUFFMAN_ONLY);
        }
        band.adler = adler32(band.adler, line.data(), uInt(line.size()));
        band.length += line.size();
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        deflate(&z, r + 1 < rows ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
        if (row == cur.data()) {
            std::swap(cur, prev);
            above = prev.data();
        } else {
            above = row;
        }
    }
    used = band.bytes.size() - z.avail_out;
    deflateEnd(&z);
    band.bytes.resize(used);
}

bool WritePng(const std::string& path, int width, int height, std::vector<tpngband>& bands) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    static const png_byte idat[5] = "IDAT", iend[5] = "IEND";
    uLong adler = 1;
    for (std::size_t i = 0; i < bands.size(); ++i) {
        adler = adler32_combine(adler, bands[i].adler, z_off_t(bands[i].length));
        std::vector<std::uint8_t>& b = bands[i].bytes;
        if (i + 1 == bands.size())
            for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(adler >> s));
        for (std::size_t at = 0; at < b.size(); at += std::size_t(1) << 20)
            png_write_chunk(png, idat, b.data() + at,
                            std::min(b.size() - at, std::size_t(1) << 20));
    }
    png_write_chunk(png, iend, nullptr, 0);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool Png(const tjob& job, const std::string& dir) {
    struct ttask {
        int k, y0, rows, band;
    };
    std::vector<ttask> tasks;
    std::vector<std::vector<tpngband>> bands(4);
    for (int k = 0; k < 4; ++k) {
        const int bandRows =
            int(std::max<std::size_t>(1, kPngBandBytes / (std::size_t(job.Width(k)) * 3 + 1)));
        const int count = (job.H + bandRows - 1) / bandRows;
        bands[k].resize(std::size_t(count));
        for (int b = 0; b < count; ++b)
            tasks.push_back({k, b * bandRows, std::min(bandRows, job.H - b * bandRows), b});
    }
    OnEveryCore(int(tasks.size()), [&](int i) {
        const ttask& t = tasks[std::size_t(i)];
        DeflateBand(job, t.k, t.y0, t.rows, t.band == 0, t.band + 1 == int(bands[t.k].size()),
                    bands[t.k][t.band]);
    });
    for (int k = 0; k < 4; ++k)
        if (!WritePng(dir + "/" + kNames[k] + ".png", job.Width(k), job.H, bands[k])) return false;
    return true;
}

// Processor seconds of every thread of the process so far.
double ProcessorSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 9 && argc != 13) {
        std::fprintf(
            stderr,
            "usage: codec_floor jpg|png LEFT.jpg RIGHT.jpg W H S QUALITY OUTDIR [X A L R]\n");
        return 2;
    }
    const std::string format = argv[1];
    tview given[4];
    for (int k = 0; argc == 13 && k < 4; ++k) {
        const char* path = argv[9 + k];
        if (!(format == "png" ? ReadPng(path, given[k]) : Decode(path, given[k]))) {
            std::fprintf(stderr, "codec_floor: cannot read %s\n", path);
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessorSeconds();
    tview left, right;
    bool okLeft = false, okRight = false;
    std::thread other([&] { okRight = Decode(argv[3], right); });
    okLeft = Decode(argv[2], left);
    other.join();
    if (!okLeft || !okRight) {
        std::fprintf(stderr, "codec_floor: cannot read the views\n");
        return 1;
    }
    tjob job{&left, &right, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), 0, 0};
    if (argc == 13) {
        job.given = given;
        for (int k = 0; k < 4; ++k)
            if (given[k].w != job.Width(k) || given[k].h != job.H) {
                std::fprintf(stderr, "codec_floor: %s is not of its output's size\n", argv[9 + k]);
                return 1;
            }
    }
    job.ox = (std::min(left.w, right.w) - job.W) / 2;
    job.oy = (std::min(left.h, right.h) - job.H) / 2;
    if (job.W <= 0 || job.H <= 0 || job.S < 0 || job.ox < 0 || job.oy < 0) {
        std::fprintf(stderr, "codec_floor: the frame does not fit the views\n");
        return 1;
    }
    const bool ok = format == "png" ? Png(job, argv[8]) : Jpeg(job, std::atoi(argv[7]), argv[8]);
    if (!ok) {
        std::fprintf(stderr, "codec_floor: cannot write into %s\n", argv[8]);
        return 1;
    }
    std::printf("%.3f %.3f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                ProcessorSeconds() - cpuStart);
    return 0;
}
