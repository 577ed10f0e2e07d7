// `orvanel-cli align --do auto` on a 24-megapixel pair, decoding included,
// against what a user would script with OpenCV on the same files: both views
// decoded, SIFT on copies reduced to 2000 px, FLANN matching with a ratio
// test and a homography fitted by RANSAC. The runs alternate; each round's
// ratio, the load average and the command's peak memory go to stderr.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTransform>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if ORVANEL_HAVE_OPENCV
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Shapes of every size on a textured ground, the right view seeing them
// `shift` pixels further left, then turned by 1 degree, magnified by 1 %
// and raised by 12 px.
QImage Scene(bool right) {
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(QColor(110, 120, 115));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (right) {
        p.translate(kWidth / 2.0, kHeight / 2.0 - 12);
        p.rotate(-1.0);
        p.scale(1.01, 1.01);
        p.translate(-kWidth / 2.0 - 40, -kHeight / 2.0);
    }
    QRandomGenerator rng(77);
    for (int i = 0; i < 60000; ++i) {
        const QPointF c(rng.bounded(kWidth), rng.bounded(kHeight));
        const double r = 3 + rng.bounded(i < 3000 ? 120.0 : 25.0);
        p.setBrush(QColor(rng.bounded(256), rng.bounded(256), rng.bounded(256)));
        if (i % 3 == 0)
            p.drawRect(QRectF(c.x(), c.y(), r * 1.7, r * 0.6));
        else
            p.drawEllipse(c, r, r * (0.5 + rng.bounded(1.0)));
    }
    return img;
}

struct tfiles {
    QTemporaryDir dir;
    QString left, right, prm;
    tfiles() {
        left = dir.filePath("l.jpg");
        right = dir.filePath("r.jpg");
        prm = dir.filePath("pair.prm");
        Scene(false).save(left, "JPEG", 90);
        Scene(true).save(right, "JPEG", 90);
    }
};

tfiles& Files() {
    static tfiles files;
    return files;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct trun {
    double seconds = 0;
    double peakMb = 0;
    // Processor time over all its threads: what the load does not change.
    double cpuSeconds = 0;
};

double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The command as a user runs it, in its own process: wall time and peak
// resident memory.
trun RunCommand() {
    tfiles& f = Files();
    char self[4096] = {0};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string cli = n > 0 ? std::string(self, size_t(n)) : std::string();
    cli = cli.substr(0, cli.rfind('/') + 1) + "orvanel-cli";
    const std::string l = f.left.toStdString(), r = f.right.toStdString(),
                      prm = f.prm.toStdString();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(127);
        execl(cli.c_str(), cli.c_str(), "align", "--noini", "--left", l.c_str(), "--right",
              r.c_str(), "--do", "auto", "--write-prm", prm.c_str(), "--overwrite",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    trun run;
    run.seconds = Seconds(start);
    run.peakMb = usage.ru_maxrss / 1024.0;
    run.cpuSeconds = CpuSeconds(usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.seconds = -1;
    return run;
}

#if ORVANEL_HAVE_OPENCV
// The plain pipeline, in this process (its processor time in `cpuSeconds`
// when given).
double RunPlain(int* matchCount, double* cpuSeconds = nullptr) {
    tfiles& f = Files();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const cv::Mat fl = cv::imread(f.left.toStdString(), cv::IMREAD_GRAYSCALE);
    const cv::Mat fr = cv::imread(f.right.toStdString(), cv::IMREAD_GRAYSCALE);
    const double k = 2000.0 / std::max(fl.cols, fl.rows);
    cv::Mat l, r;
    cv::resize(fl, l, cv::Size(), k, k, cv::INTER_AREA);
    cv::resize(fr, r, cv::Size(), k, k, cv::INTER_AREA);
    cv::Ptr<cv::SIFT> sift = cv::SIFT::create();
    std::vector<cv::KeyPoint> kl, kr;
    cv::Mat dl, dr;
    sift->detectAndCompute(l, cv::noArray(), kl, dl);
    sift->detectAndCompute(r, cv::noArray(), kr, dr);
    cv::FlannBasedMatcher matcher;
    std::vector<std::vector<cv::DMatch>> knn;
    matcher.knnMatch(dl, dr, knn, 2);
    std::vector<cv::Point2f> pl, pr;
    for (const auto& m : knn) {
        if (m.size() < 2 || !(m[0].distance < 0.75f * m[1].distance)) continue;
        pl.push_back(kl[size_t(m[0].queryIdx)].pt / k);
        pr.push_back(kr[size_t(m[0].trainIdx)].pt / k);
    }
    const cv::Mat h = pl.size() >= 4 ? cv::findHomography(pr, pl, cv::RANSAC, 3.0) : cv::Mat();
    benchmark::DoNotOptimize(h.data);
    if (matchCount) *matchCount = int(pl.size());
    const double seconds = Seconds(start);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (cpuSeconds) *cpuSeconds = CpuSeconds(after) - CpuSeconds(before);
    return seconds;
}
#endif

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

void BM_AlignDoAuto(benchmark::State& state) {
    for (auto _ : state) {
        const trun run = RunCommand();
        if (run.seconds < 0) state.SkipWithError("align --do auto failed");
        state.counters["peak_MB"] = run.peakMb;
    }
}
BENCHMARK(BM_AlignDoAuto)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

#if ORVANEL_HAVE_OPENCV
void BM_PlainSiftPipeline(benchmark::State& state) {
    for (auto _ : state) {
        int matches = 0;
        RunPlain(&matches);
        state.counters["matches"] = double(matches);
    }
}
BENCHMARK(BM_PlainSiftPipeline)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#if ORVANEL_HAVE_OPENCV
    // Alternated rounds on the same files: each ratio against its neighbour.
    const char* env = std::getenv("AUTOALIGN_ROUNDS");
    const int rounds = env ? std::max(1, std::atoi(env)) : 3;
    for (int i = 0; i < rounds; ++i) {
        const trun ours = RunCommand();
        double plainCpu = 0;
        const double plain = RunPlain(nullptr, &plainCpu);
        std::fprintf(stderr,
                     "autoalign round %d: align --do auto %.2f s (processor %.2f s, peak %.0f "
                     "MB), plain OpenCV pipeline %.2f s (processor %.2f s), ratio %.3f "
                     "(processor %.3f), load %s (%u cores)\n",
                     i + 1, ours.seconds, ours.cpuSeconds, ours.peakMb, plain, plainCpu,
                     plain > 0 ? ours.seconds / plain : 0.0,
                     plainCpu > 0 ? ours.cpuSeconds / plainCpu : 0.0, LoadAverage().c_str(),
                     std::thread::hardware_concurrency());
    }
#endif
    return 0;
}
