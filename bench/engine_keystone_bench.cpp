// The keystone correction's resampling of a 6000 x 4000 view (yaw 2 degrees,
// pitch 1 degree) against drawing the same view turned by 1 degree at scale 1
// without one, both on two threads. Each round times both, the order swapped
// every round; the ratio of every round and the load average when it ran go to
// stderr, then the median.
#include "engine/perspective.h"
#include "engine/transform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kW = 6000;
constexpr int kH = 4000;
constexpr double kAngle = 3.14159265358979323846 / 180;
const EngineRect kFull{0, 0, kW - 1, kH - 1};

// A photo-like source: smooth gradients with a little noise.
const EngineBitmap& Source() {
    static const EngineBitmap pic = [] {
        EngineBitmap b(kW, kH);
        std::mt19937 rng(1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const std::uint32_t n = rng() & 0x0F0F0F;
                const std::uint32_t r = (x * 255 / kW) & 0xF0, g = (y * 255 / kH) & 0xF0,
                                    bl = ((x + y) / 40) & 0xF0;
                b.View().SetPixel(x, y, 0xFF000000u | ((r << 16 | g << 8 | bl) + n));
            }
        return b;
    }();
    return pic;
}

EngineBitmap& Dest() {
    static EngineBitmap b(kW, kH);
    return b;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of the whole process, every thread counted: less at the
// mercy of other programs on a busy machine than the wall time.
double ProcessorSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The corrected picture as the view is resampled once: the destination pixel
// takes the source through the inverse of the correction.
double Keystone() {
    const Homography h = KeystoneHomography({2, 1, DefaultFocal(kW, kH)}, kW, kH).Inverse();
    const auto start = std::chrono::steady_clock::now();
    WarpPerspective(Source().View(), Dest().View(), h, 0xFF000000);
    benchmark::ClobberMemory();
    return Seconds(start);
}

double Turned() {
    const auto start = std::chrono::steady_clock::now();
    BmpTransformSmooth32(Source().View(), Dest().View(), kFull, kFull, kW / 2.0, kH / 2.0, 0, 0, 0,
                         0, kAngle, 1, 0, 0xFFFFFF, 0xFFFFFF);
    benchmark::ClobberMemory();
    return Seconds(start);
}

void BM_WarpPerspective_2Threads(benchmark::State& state) {
    Source();
    SetEngineThreads(2);
    for (auto _ : state) state.SetIterationTime(Keystone());
    SetEngineThreads(1);
    state.counters["MP/s"] =
        benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WarpPerspective_2Threads)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TurnedWithoutKeystone_2Threads(benchmark::State& state) {
    Source();
    SetEngineThreads(2);
    for (auto _ : state) state.SetIterationTime(Turned());
    SetEngineThreads(1);
    state.counters["MP/s"] =
        benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TurnedWithoutKeystone_2Threads)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::vector<double> gRatios;
std::vector<double> gCpuRatios;

// One round: both drawings, the first one alternating.
void BM_KeystoneAgainstTurned(benchmark::State& state) {
    Source();
    SetEngineThreads(2);
    for (auto _ : state) {
        double keystone = 0, turned = 0, keystoneCpu = 0, turnedCpu = 0;
        auto runKeystone = [&] {
            const double cpu = ProcessorSeconds();
            keystone = Keystone();
            keystoneCpu = ProcessorSeconds() - cpu;
        };
        auto runTurned = [&] {
            const double cpu = ProcessorSeconds();
            turned = Turned();
            turnedCpu = ProcessorSeconds() - cpu;
        };
        if (gRatios.size() % 2 == 0) {
            runKeystone();
            runTurned();
        } else {
            runTurned();
            runKeystone();
        }
        state.SetIterationTime(keystone + turned);
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        gRatios.push_back(keystone / turned);
        gCpuRatios.push_back(turnedCpu > 0 ? keystoneCpu / turnedCpu : 0);
        std::fprintf(stderr,
                     "keystone: round %zu: keystone warp %.1f ms (processor %.1f ms), turned draw "
                     "%.1f ms (processor %.1f ms), ratio %.2f, load %.2f %.2f %.2f\n",
                     gRatios.size(), keystone * 1e3, keystoneCpu * 1e3, turned * 1e3,
                     turnedCpu * 1e3, keystone / turned, load[0], load[1], load[2]);
    }
    SetEngineThreads(1);
}
BENCHMARK(BM_KeystoneAgainstTurned)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gRatios.empty()) {
        std::vector<double> sorted = gRatios, cpu = gCpuRatios;
        std::sort(sorted.begin(), sorted.end());
        std::sort(cpu.begin(), cpu.end());
        double load[3] = {0, 0, 0};
        getloadavg(load, 3);
        // Drawn with a keystone = resampled once, then drawn turned as usual:
        // 1 + this ratio against the turned draw alone.
        std::fprintf(stderr,
                     "keystone: warp against turned draw: median ratio %.2f over %zu rounds (best "
                     "%.2f, worst %.2f; processor time ratio %.2f; load %.2f)\n",
                     sorted[sorted.size() / 2], sorted.size(), sorted.front(), sorted.back(),
                     cpu[cpu.size() / 2], load[0]);
    }
    return 0;
}
