// Small hostile inputs and options that claim huge pictures: each is refused
// with a message naming the size, nothing is written, and the command never
// holds more than 2 GB (its peak resident size, measured by the system).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct tmeasured {
    int exitCode = -1;
    long peakKb = 0;
    QString err;
};

// Runs orvanel-cli as a child of its own and reads its peak resident size
// from wait4.
tmeasured RunMeasured(const QStringList& args, const QString& errFile) {
    std::vector<QByteArray> storage;
    storage.push_back(QByteArrayLiteral(ORVANEL_BIN_DIR "/orvanel-cli"));
    for (const QString& a : args) storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : storage) argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray errPath = QFile::encodeName(errFile);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::dup2(::open("/dev/null", O_WRONLY), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    tmeasured m;
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
        m.exitCode = WEXITSTATUS(status);
    m.peakKb = usage.ru_maxrss;
    QFile f(errFile);
    if (f.open(QIODevice::ReadOnly)) m.err = QString::fromLocal8Bit(f.readAll());
    return m;
}

void Put16(QByteArray& b, int at, unsigned v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void Put32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// An RLE8 BMP of a few hundred bytes that declares width x height.
QByteArray ForgedRleBmp(int width, int height) {
    QByteArray b(54 + 1024, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, 54 + 1024);
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 30, 1);                                // BI_RLE8
    b += QByteArray("\x10\x05\x00\x00\x00\x01", 6); // a run, end of line, end of picture
    Put32(b, 2, std::uint32_t(b.size()));
    return b;
}

} // namespace

TEST(CommandLineBudget, HostileSizesAreRefusedWithinTwoGigabytes) {
    QTemporaryDir dir;
    const QString huge = dir.filePath("huge_L.bmp");
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ForgedRleBmp(16384, 16384));
    f.close();
    const QString l = dir.filePath("p_L.bmp"), r = dir.filePath("p_R.bmp");
    QImage small(640, 554, QImage::Format_RGB32);
    small.fill(qRgb(120, 90, 60));
    ASSERT_TRUE(small.save(l) && small.save(r));
    // A parameter file whose dz enlarges the pair 25 times.
    const QString prm = dir.filePath("p.prm");
    QFile p(prm);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(
        QString("[Stereo]\ntype=1\n[Left]\nfilename=%1\ndz=0.04\n[Right]\nfilename=%2\ndz=0.04\n")
            .arg(l, r)
            .toUtf8());
    p.close();
    const QString out = dir.filePath("out");
    const struct {
        QStringList args;
        const char* err; // part of the message
    } cases[] = {
        {{"render", "--noini", "--left", huge, "--right", r, "--out", out}, "16384"},
        {{"render", "--noini", "--prm", prm, "--out", out}, "16000 x 13850"},
        {{"render", "--noini", "--left", l, "--right", r, "--size", "20000x20000", "--out", out},
         "over the limit"},
        {{"render", "--noini", "--left", l, "--right", r, "--sep", "1048576", "--out", out},
         "over the limit"},
    };
    for (const auto& c : cases) {
        const tmeasured m = RunMeasured(c.args, dir.filePath("err.txt"));
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_NE(m.exitCode, 0) << what;
        EXPECT_LT(m.peakKb, 2L * 1024 * 1024) << what;
        EXPECT_TRUE(m.err.contains(c.err)) << what << ": " << m.err.toStdString();
    }
    // Nothing but empty kind folders at most.
    const QStringList written = QDir(out).entryList(QStringList() << "*.bmp"
                                                                  << "*.jpg",
                                                    QDir::Files);
    EXPECT_TRUE(written.isEmpty());
}

namespace {

// The sanitizers' shadow memory makes peak sizes meaningless, and their
// slowness makes the pictures at the budget's size too slow to draw.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasurable = false;
#else
constexpr bool kMeasurable = true;
#endif
#else
constexpr bool kMeasurable = true;
#endif

// A copy of `jpeg` with `bytes` of APP15 segments before its own segments.
bool WritePadded(const QString& jpeg, const QString& path, qint64 bytes) {
    QFile in(jpeg), out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    const QByteArray source = in.readAll();
    QByteArray segment("\xFF\xEF\xFF\xFF", 4);
    segment += QByteArray(0xFFFF - 2, '\0');
    out.write(source.left(2));
    for (qint64 n = 0; n < bytes; n += segment.size())
        if (out.write(segment) != segment.size()) return false;
    return out.write(source.mid(2)) == source.size() - 2;
}

} // namespace

// Options and inputs that once took more than 2 GB: the halved frames at
// the largest size drawn two at a time, a list whose jobs ignored --size,
// an MPO of views at the picture budget, the automatic alignment of two
// pictures at the budget, and a JPEG padded with segments the EXIF reader
// read whole. Each stays under its limit.
TEST(CommandLineBudget, LargeOutputsAndInputsStayWithinTheirLimits) {
    if (!kMeasurable) GTEST_SKIP() << "peak sizes mean nothing under the sanitizers";
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    QTemporaryDir dir;
    const QString photoL = QDir(data).filePath("handheld_vase_L.jpg");
    const QString photoR = QDir(data).filePath("handheld_vase_R.jpg");
    // Two pictures of 11580 x 11580 pixels, each 512 MiB once read.
    const QString made = dir.filePath("made");
    ASSERT_EQ(RunMeasured({"render", "--noini", "--left", photoL, "--right", photoR, "--kinds",
                           "L,R", "--size", "11580x11580", "--format", "jpg", "--no-exif", "--out",
                           made, "--name", "big"},
                          dir.filePath("made.txt"))
                  .exitCode,
              0);
    const QString bigL = made + "/l/big_L.jpg", bigR = made + "/r/big_R.jpg";
    ASSERT_TRUE(QFile::exists(bigL) && QFile::exists(bigR));
    const QString padded = dir.filePath("padded.jpg");
    ASSERT_TRUE(WritePadded(photoL, padded, qint64(300) << 20));
    const QString list = dir.filePath("list.txt");
    QFile l(list);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    // Three pairs of their own output names, so they may run at once.
    for (const char* pair : {"handheld_vase_%1.jpg", "aloe_%1.jpg", "backpack_%1.png"})
        l.write(QString("%1\t%2\n")
                    .arg(QDir(data).filePath(QString(pair).arg('L')),
                         QDir(data).filePath(QString(pair).arg('R')))
                    .toUtf8());
    l.close();
    const QString out = dir.filePath("out");
    constexpr long kTwoGb = 2L << 20; // KiB
    const struct {
        QStringList args;
        long limitKb;
        const char* err; // part of standard error, or nothing
        int exit = 0;    // of a render
    } cases[] = {
        {{"render", "--noini", "--left", photoL, "--right", photoR, "--kinds", "HSBS,HOU", "--size",
          "11585x11585", "--threads", "2", "--overwrite", "--out", out},
         kTwoGb,
         ""},
        // The entries' outputs of 8000 x 8000 pixels: two of them at a time.
        {{"render", "--noini", "--list", list, "--jobs", "3", "--kinds", "HSBS,HOU", "--size",
          "8000x8000", "--overwrite", "--out", out},
         kTwoGb,
         "2 entries at a time instead of 3"},
        {{"render", "--noini", "--left", bigL, "--right", bigR, "--kinds", "MPO", "--threads", "2",
          "--overwrite", "--out", out},
         kTwoGb,
         ""},
        // The views side by side would not fit beside the pictures read.
        {{"render", "--noini", "--left", bigL, "--right", bigR, "--kinds", "L,R", "--threads", "2",
          "--overwrite", "--out", out},
         kTwoGb,
         ""},
        // Qt's TIFF writer holds a copy and the whole file besides: refused.
        {{"render", "--noini", "--left", bigL, "--right", bigR, "--kinds", "L", "--format", "tif",
          "--overwrite", "--out", out},
         kTwoGb,
         "not enough memory",
         1},
        {{"align", "--noini", "--left", bigL, "--right", bigR, "--do", "auto", "--write-prm",
          dir.filePath("auto.prm")},
         kTwoGb,
         ""},
        // 300 MiB of segments: neither the decoder nor the EXIF reader holds them.
        {{"render", "--noini", "--left", padded, "--right", photoR, "--kinds", "L", "--format",
          "jpg", "--overwrite", "--out", out},
         200L << 10,
         ""},
    };
    for (const auto& c : cases) {
        const tmeasured m = RunMeasured(c.args, dir.filePath("err.txt"));
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_LT(m.peakKb, c.limitKb) << what;
        EXPECT_TRUE(m.err.contains(c.err)) << what << ": " << m.err.toStdString();
        if (c.args.front() == "render") {
            EXPECT_EQ(m.exitCode, c.exit) << what << m.err.toStdString();
        }
    }
    QFile exifOut(out + "/l/padded__R_L.jpg");
    ASSERT_TRUE(exifOut.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exifOut.read(64 * 1024).contains("Exif")) << "the EXIF behind the padding is kept";
}
