// Files written through a temporary file: the mode they get from the umask
// while other threads create files at the same time.
#include "core/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <vector>

namespace {

// The umask as the kernel reports it, read without changing it; -1 when
// /proc does not say.
int UmaskFromProc() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return int(std::stoul(line.substr(6), nullptr, 8));
    return -1;
}

// Sets the umask for one test and puts the previous one back; set while no
// other thread of the test runs.
struct ScopedUmask {
    explicit ScopedUmask(mode_t m) : old(::umask(m)) {}
    ~ScopedUmask() { ::umask(old); }
    mode_t old;
};

mode_t ModeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, FilesWrittenOnManyThreadsTakeTheUmaskAndNeverChangeIt) {
    if (UmaskFromProc() < 0) GTEST_SKIP() << "/proc/self/status has no Umask line";
    struct Case {
        mode_t umask;
        mode_t expected;
    };
    const Case cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ScopedUmask mask(c.umask);
        std::atomic<bool> writing{true};
        std::atomic<int> otherUmaskSeen{-1};
        // Watches the process's umask while the writers run: it must never
        // move, not even for an instant.
        std::thread watcher([&] {
            while (writing.load()) {
                const int now = UmaskFromProc();
                if (now != int(c.umask)) otherUmaskSeen = now;
            }
        });
        constexpr int kThreads = 6, kFiles = 40;
        std::vector<std::thread> writers;
        std::atomic<int> failures{0};
        for (int t = 0; t < kThreads; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < kFiles; ++i) {
                    tatomicfile f(dir.filePath(QString("t%1_%2.jpg").arg(t).arg(i)), false);
                    if (!f.Open() || f.Device().write("picture", 7) != 7 || !f.Commit()) ++failures;
                }
            });
        for (auto& w : writers) w.join();
        writing = false;
        watcher.join();
        EXPECT_EQ(failures.load(), 0);
        EXPECT_EQ(otherUmaskSeen.load(), -1)
            << std::oct << "umask " << c.umask << " was seen as " << otherUmaskSeen.load();
        const QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(names.size(), kThreads * kFiles) << "no temporary file is left behind";
        for (const QString& name : names)
            ASSERT_EQ(ModeOf(dir.filePath(name)), c.expected)
                << std::oct << name.toStdString() << " under umask " << c.umask;
    }
}

TEST(AtomicFile, AReplacedFileTakesTheUmaskAndTheTargetsContent) {
    QTemporaryDir dir;
    ScopedUmask mask(027);
    const QString path = dir.filePath("settings.ini");
    for (const char* text : {"first", "second"}) {
        tatomicfile f(path, true);
        ASSERT_TRUE(f.Open());
        f.Device().write(text);
        ASSERT_TRUE(f.Commit()) << f.ErrorString().toStdString();
    }
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("second"));
    EXPECT_EQ(ModeOf(path), mode_t(0640));
}

// A temporary file a killed run left behind goes at the next write of the
// same name once it is a minute old; nothing else in the folder is touched.
TEST(AtomicFile, StaleTemporaryFilesOfTheSameNameGoAndNothingElse) {
    QTemporaryDir dir;
    const auto make = [&](const QString& name, bool old) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left");
        f.close();
        if (old) {
            struct timeval times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
            ::utimes(QFile::encodeName(path).constData(), times);
        }
    };
    struct tcase {
        const char* name;
        bool old;
        bool removed;
    };
    const tcase cases[] = {
        {".out.jpg.AbC123", true, true},    // a killed run's file
        {".out.jpg.Fresh1", false, false},  // another writer at work
        {".other.jpg.AbC123", true, false}, // another output's
        {".out.jpg.AbC12", true, false},    // not the pattern
        {".out.jpg.AbC1234", true, false},  {".out.jpg.Ab-123", true, false},
        {"out.jpg.AbC123", true, false},
    };
    for (const tcase& c : cases) make(c.name, c.old);
    QDir().mkdir(dir.filePath(".out.jpg.Dir123"));
    struct timeval past[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ::utimes(QFile::encodeName(dir.filePath(".out.jpg.Dir123")).constData(), past);

    tatomicfile f(dir.filePath("out.jpg"), false);
    ASSERT_TRUE(f.Open());
    f.Device().write("new");
    ASSERT_TRUE(f.Commit());
    for (const tcase& c : cases)
        EXPECT_EQ(QFile::exists(dir.filePath(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(dir.filePath(".out.jpg.Dir123")).isDir());
}
