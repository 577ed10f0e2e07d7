// Pictures whose names are not UTF-8, given on the command line as the file
// system has them: opened, their outputs named with the bytes it cannot show
// replaced, and refused where a name must be written as text.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct trawrun {
    int exitCode = -1;
    QByteArray err;
};

// Runs orvanel-cli with arguments passed as bytes, untouched.
trawrun RunRaw(const std::vector<QByteArray>& args, const QByteArray& errFile) {
    std::vector<QByteArray> storage{QByteArrayLiteral(ORVANEL_BIN_DIR "/orvanel-cli")};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (QByteArray& b : storage) argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::dup2(::open("/dev/null", O_WRONLY), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    trawrun r;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    QFile f(QString::fromUtf8(errFile));
    if (f.open(QIODevice::ReadOnly)) r.err = f.readAll();
    return r;
}

bool CopyRaw(const QString& from, const QByteArray& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = in.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0) ::close(fd);
    return ok;
}

} // namespace

TEST(CommandLineRawNames, PicturesNamedInOtherBytesAreOpened) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    QImage picture(96, 64, QImage::Format_RGB32);
    picture.fill(qRgb(30, 120, 200));
    const QString source = dir.filePath("source.png");
    ASSERT_TRUE(picture.save(source) && picture.save(dir.filePath("r.png")));
    // "été" in Latin-1, in a name and in a folder's name.
    const QByteArray named = base + "/IMG_\xe9t\xe9_L.png";
    ASSERT_EQ(::mkdir((base + "/d\xe9").constData(), 0700), 0);
    const QByteArray inFolder = base + "/d\xe9/a\xe9.png";
    ASSERT_TRUE(CopyRaw(source, named) && CopyRaw(source, inFolder));
    const QByteArray right = QFile::encodeName(dir.filePath("r.png"));
    const QByteArray out = QFile::encodeName(dir.filePath("out"));
    const QString shown = QString::fromUtf8("IMG_\uFFFDt\uFFFD_L_r_X.bmp");
    const struct {
        std::vector<QByteArray> args;
        int exitCode;
        const char* err; // part of standard error
        QString written; // an output expected, under the temporary folder
    } cases[] = {
        // Beside the picture, under the name with U+FFFD for what UTF-8 cannot show.
        {{"render", "--noini", "--left", named, "--right", right, "--kinds", "X"},
         0,
         "",
         "x/" + shown},
        {{"render", "--noini", "--left", named, "--right", right, "--kinds", "X", "--out", out},
         0,
         "",
         "out/x/" + shown},
        // A parameter file would name a file it cannot reach.
        {{"render", "--noini", "--left", named, "--right", right, "--kinds", "Prm", "--out", out},
         1,
         "a picture name is not UTF-8",
         ""},
        // Beside a picture whose folder cannot be named: --out needed.
        {{"render", "--noini", "--left", inFolder, "--right", right, "--kinds", "X"},
         2,
         "give the output folder with --out",
         ""},
        {{"render", "--noini", "--left", inFolder, "--right", right, "--kinds", "X", "--out", out},
         0,
         "",
         QString::fromUtf8("out/x/a\uFFFD_r_X.bmp")},
    };
    for (const auto& c : cases) {
        const trawrun r = RunRaw(c.args, base + "/err.txt");
        QByteArray what;
        for (const QByteArray& a : c.args) what += a + ' ';
        EXPECT_EQ(r.exitCode, c.exitCode) << what.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << what.toStdString() << r.err.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_TRUE(QFile::exists(dir.filePath(c.written))) << c.written.toStdString();
        }
    }
    // Names the temporary folder cannot remove itself.
    ::unlink(named.constData());
    ::unlink(inFolder.constData());
    ::rmdir((base + "/d\xe9").constData());
}
