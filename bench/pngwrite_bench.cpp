// The program's PNG writer against OpenCV's cv::imwrite with its default PNG
// options, on the same generated 6000 x 3375 photograph-like picture. Each
// round writes with both, the order swapped every round; the ratio of every
// round and the load average when it ran go to stderr, then the median.
// ORVANEL_BENCH_PICTURE=FILE writes that picture instead (an output, say).
#include "engine/transform.h"
#include "output/pngwrite.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/resource.h>

#if ORVANEL_HAVE_OPENCV
#include <opencv2/imgcodecs.hpp>
#endif

namespace {

// Size of the generated picture only; a file named by ORVANEL_BENCH_PICTURE keeps its own size.
constexpr int kWidth = 6000;
constexpr int kHeight = 3375;

// Smooth light, edges every few hundred pixels and a little sensor noise.
EngineBitmap Picture(PixelFormat format) {
    EngineBitmap b(kWidth, kHeight, format);
    const ImageView v = b.View();
    const int bpp = BytesPerPixel(format);
    // A fixed starting seed gives every run and every build the same pixels, so file sizes and
    // times compare across runs.
    std::uint32_t seed = 2024;
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* p = v.Row(y);
        for (int x = 0; x < kWidth; ++x, p += bpp) {
            // A linear congruential step, one per pixel, so the noise follows the scan order.
            seed = seed * 1664525u + 1013904223u;
            // The top three bits of the state give noise from 0 to 7.
            const int noise = int(seed >> 29);
            // A diagonal ramp from 0 at the top-left corner to 254 at the bottom-right: both terms
            // run 0..254 and are averaged.
            const int base = (x * 255 / kWidth + y * 255 / kHeight) / 2;
            // Tiles of 350 x 270 pixels cycle through offsets 0, 40 and 80, giving the hard edges
            // between smooth regions.
            const int block = ((x / 350 + y / 270) % 3) * 40;
            p[0] = std::uint8_t(255 - base - noise);
            p[1] = std::uint8_t((x / 7 + y / 5) % 120 + block + noise);
            p[2] = std::uint8_t(base + block / 2 + noise);
            // In the 32-bit format the fourth byte is alpha, always opaque.
            if (bpp == 4) p[3] = 0xFF;
        }
    }
    return b;
}

// The picture the environment names, in the given format; else the generated one.
EngineBitmap Chosen(PixelFormat format) {
    const char* file = std::getenv("ORVANEL_BENCH_PICTURE");
    // Unset or empty means the generated picture.
    if (file == nullptr || *file == '\0') return Picture(format);
    QImageReader reader(QString::fromLocal8Bit(file));
    // A zero limit lifts Qt's allocation cap, which a large picture would otherwise exceed.
    reader.setAllocationLimit(0);
    // BGR888 and RGB32 both store their bytes in the engine's blue-green-red order, so rows can be
    // copied as they are; a failed read stays null through the conversion and is caught below.
    const QImage image = reader.read().convertToFormat(
        format == PixelFormat::Bgr24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "pngwrite: %s not read\n", file);
        std::exit(1);
    }
    EngineBitmap b(image.width(), image.height(), format);
    // Row by row, because the QImage scan lines and the engine bitmap may have different strides.
    const std::size_t row = std::size_t(image.width()) * BytesPerPixel(format);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(b.View().Row(y), image.constScanLine(y), row);
    return b;
}

// Members are built in declaration order: the folder exists before the two paths are taken from
// it; a named picture is read twice, once per format.
struct tfixture {
    QTemporaryDir dir;
    EngineBitmap rgb = Chosen(PixelFormat::Bgr24);
    EngineBitmap rgba = Chosen(PixelFormat::Bgra32);
    QString ours = dir.filePath("ours.png");
    QString theirs = dir.filePath("opencv.png");
    // The writers run on every core, at least one when the core count is unknown.
    tfixture() { SetEngineThreads(int(std::max(1u, std::thread::hardware_concurrency()))); }
};

tfixture& Fixture() {
    // Built on first use and shared by every benchmark, so the pictures are made once per process.
    static tfixture f;
    return f;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of the whole process, every thread counted.
double ProcessorSeconds() {
    // User plus system time, summed over all threads of the process.
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Wall time of one complete write to the file; any failure ends the program, so no time is ever
// reported for a file that was not written.
double WriteOurs(const ImageView& v) {
    const auto start = std::chrono::steady_clock::now();
    QString error;
    if (!WritePngFile(v, Fixture().ours, QByteArray(), &error)) {
        std::fprintf(stderr, "pngwrite: %s\n", qPrintable(error));
        std::exit(1);
    }
    return Seconds(start);
}

void BM_WritePng24(benchmark::State& state) {
    // The view is taken before WriteOurs starts its clock, so building the fixture on the first
    // call is not timed.
    for (auto _ : state) state.SetIterationTime(WriteOurs(Fixture().rgb.View()));
    // The size of the last file written.
    state.counters["bytes"] = double(QFileInfo(Fixture().ours).size());
}
BENCHMARK(BM_WritePng24)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WritePng32(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(WriteOurs(Fixture().rgba.View()));
    state.counters["bytes"] = double(QFileInfo(Fixture().ours).size());
}
BENCHMARK(BM_WritePng32)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The compression alone, into memory, on one thread and on all of them.
void BM_EncodePngInMemory(benchmark::State& state) {
    const int saved = EngineThreads();
    // Argument 0 keeps the fixture's all-core count; any positive argument sets that many threads,
    // and the count is put back after.
    SetEngineThreads(state.range(0) > 0 ? int(state.range(0)) : saved);
    QByteArray bytes;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Each round encodes into an emptied buffer, so the byte counter is one round's output.
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EncodePng(Fixture().rgb.View(), buffer);
        state.SetIterationTime(Seconds(start));
    }
    SetEngineThreads(saved);
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_EncodePngInMemory)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

#if ORVANEL_HAVE_OPENCV
double WriteOpenCv() {
    tfixture& f = Fixture();
    const ImageView v = f.rgb.View();
    // The matrix wraps the bitmap's memory with its stride and copies nothing; three 8-bit
    // channels in blue-green-red order are what cv::imwrite expects.
    const cv::Mat mat(v.height, v.width, CV_8UC3, v.data, std::size_t(v.stride));
    const auto start = std::chrono::steady_clock::now();
    if (!cv::imwrite(f.theirs.toStdString(), mat)) {
        std::fprintf(stderr, "pngwrite: cv::imwrite failed\n");
        std::exit(1);
    }
    return Seconds(start);
}

// One entry per finished round; the size also numbers the rounds and picks who writes first.
std::vector<double> gRatios;
std::vector<double> gCpuRatios;

// One round: both writers on the 24-bit picture, the first one alternating.
void BM_PngAgainstOpenCv(benchmark::State& state) {
    Fixture(); // made before any round is timed
    for (auto _ : state) {
        // Rounds 1, 3, 5 write ours first and rounds 2, 4, 6 OpenCV first, so warm caches and
        // files favour neither.
        const bool oursFirst = gRatios.size() % 2 == 0;
        double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
        auto runOurs = [&] {
            const double cpu = ProcessorSeconds();
            ours = WriteOurs(Fixture().rgb.View());
            oursCpu = ProcessorSeconds() - cpu;
        };
        auto runTheirs = [&] {
            const double cpu = ProcessorSeconds();
            theirs = WriteOpenCv();
            theirsCpu = ProcessorSeconds() - cpu;
        };
        if (oursFirst) {
            runOurs();
            runTheirs();
        } else {
            runTheirs();
            runOurs();
        }
        // The framework sees both writes together; the comparison itself is the ratio.
        state.SetIterationTime(ours + theirs);
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        // Below 1 means ours took less wall time.
        gRatios.push_back(ours / theirs);
        // A zero processor time, below the clock's resolution, records a ratio of 0 rather than
        // dividing by zero.
        gCpuRatios.push_back(theirsCpu > 0 ? oursCpu / theirsCpu : 0);
        std::fprintf(stderr,
                     "pngwrite: round %zu: ours %.2f s (processor %.2f s, %.1f MB), OpenCV %.2f s "
                     "(processor %.2f s, %.1f MB), ratio %.2f, load %.2f %.2f %.2f\n",
                     gRatios.size(), ours, oursCpu, QFileInfo(Fixture().ours).size() / 1e6, theirs,
                     theirsCpu, QFileInfo(Fixture().theirs).size() / 1e6, ours / theirs, load[0],
                     load[1], load[2]);
    }
}
BENCHMARK(BM_PngAgainstOpenCv)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#if ORVANEL_HAVE_OPENCV
    // Empty when the comparison was filtered out or not built.
    if (!gRatios.empty()) {
        std::vector<double> sorted = gRatios, cpu = gCpuRatios;
        // With an even count the upper middle is taken: six rounds give the fourth smallest.
        std::sort(sorted.begin(), sorted.end());
        std::sort(cpu.begin(), cpu.end());
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        std::fprintf(stderr,
                     "pngwrite: ours against cv::imwrite PNG: median ratio %.2f over %zu rounds "
                     "(best %.2f, worst %.2f; processor time ratio %.2f; %u cores, load %.2f)\n",
                     sorted[sorted.size() / 2], sorted.size(), sorted.front(), sorted.back(),
                     cpu[cpu.size() / 2], std::thread::hardware_concurrency(), load[0]);
    }
#endif
    return 0;
}
