// The command-line programs: help, version and usage errors.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

// The outcome of one run of the command-line program: its exit code and both output streams, each
// decoded as UTF-8.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

// Starts the built program from the build's bin folder with `args` and waits up to 30 s. Whatever
// QProcess reports at that point is returned, so a program that hangs shows up as a wrong exit
// code or a missing message, not as a stuck test.
CliRun runCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args);
    // The wait's result is ignored on purpose: the special-file test below counts on a timeout
    // failing its expectations instead of aborting.
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// Both answers go to standard output with exit code 0. The version line must be exactly the
// program name, the build's compiled-in version and a newline.
TEST(CommandLineProgram, HelpAndVersionSucceedOnStandardOutput) {
    CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: orvanel-cli"));
    CliRun version = runCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "orvanel-cli " ORVANEL_VERSION "\n");
}

// With the display variables and the platform choice removed, the desktop program could not open a
// window. Passing here shows it answers `--version` and `--help` before it needs one.
TEST(DesktopProgram, VersionAndHelpNeedNoDisplay) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    p.setProcessEnvironment(env);
    const struct {
        const char* option;
        const char* starts;
    } cases[] = {{"--version", "orvanel " ORVANEL_VERSION "\n"},
                 {"--help", "Usage: orvanel [NOINI]"}};
    // One QProcess serves both cases; each start follows a finished run, so the streams read
    // belong to that case only.
    for (const auto& c : cases) {
        p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel"), {c.option});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << c.option;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(c.starts)) << out.toStdString();
        // Only the help text is checked further, for the options it must list besides the usage
        // line.
        if (QLatin1String(c.option) == QLatin1String("--help")) {
            for (const char* o : {"--write-lng FILE", "--version", "NOINI"}) {
                EXPECT_TRUE(out.contains(o)) << o;
            }
        }
    }
}

// Exit code 2 marks a usage error, both with no command and with an unknown one. The message goes
// to standard error, not standard output.
TEST(CommandLineProgram, UnknownCommandOrNoneIsAUsageError) {
    CliRun none = runCli({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.err.contains("Usage"));
    CliRun bad = runCli({"frobnicate"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown command 'frobnicate'"));
}

// The sample generator takes at most one folder. Help options, unknown options and a second
// argument must never be taken as the folder to write into.
TEST(SampleGenerator, OptionsAreNeverTakenForItsFolder) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int exitCode;
        const char* out; // the start of standard output
    } cases[] = {{{"--help"}, 0, "Usage: orvanel-samplegen [FOLDER]"},
                 {{"-h"}, 0, "Usage: orvanel-samplegen [FOLDER]"},
                 {{"--frobnicate"}, 2, ""},
                 {{"one", "two"}, 2, ""}};
    for (const auto& c : cases) {
        QProcess p;
        // The temporary folder is the working directory, so a folder wrongly made from an argument
        // such as "--frobnicate" would land there and break the emptiness check at the end.
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-samplegen"), c.args);
        p.waitForFinished(30000);
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // For the failing cases `out` is empty, so `left(0)` is compared with an empty string and
        // always matches; only their exit code 2 is checked.
        EXPECT_EQ(out.left(int(qstrlen(c.out))), QString(c.out));
    }
    // Nothing was written: no folder named after an option, no pair.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A FIFO, a folder or a device named as a parameter, picture or settings file
// is refused at once with its cause; nothing waits for a writer.
TEST(CommandLineProgram, SpecialFilesAreRefusedAtOnceWithTheirCause) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("p.prm");
    // Opening a FIFO for reading blocks until a writer opens it. A program that opened it instead
    // of refusing it would wait until runCli's 30 s ran out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString out = dir.filePath("out");
    const struct {
        QStringList args;
        const char* err;
    } cases[] = {
        {{"render", "--prm", fifo, "--out", out}, "pas un fichier ordinaire"},
        {{"render", "--settings", fifo, "--prm", fifo, "--out", out}, "not a regular file"},
        {{"render", "--settings", "/dev/null", "--prm", fifo, "--out", out}, "not a regular file"},
        {{"render", "--left", fifo, "--right", fifo, "--out", out}, "not a regular file"},
    };
    for (const auto& c : cases) {
        // runCli gives up after 30 s: a hang shows as a missing message.
        const CliRun r = runCli(c.args);
        // Any non-zero exit code is accepted; the cause is checked through the expected words on
        // standard error.
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
    // None of the refused runs may create the output folder.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Two renders started together on the same output names, without
// --overwrite: each file is written by exactly one of them, holds what that
// one drew, and the other says the file exists and fails.
TEST(CommandLineProgram, RacingRendersNeverShareOrReplaceAnOutput) {
    // Two input folders, a and b, hold pairs of different colours (red for 0, blue for 1), so each
    // output's bytes show which run drew it.
    QTemporaryDir dir;
    const QString pairs[2] = {dir.filePath("a"), dir.filePath("b")};
    for (int i = 0; i < 2; ++i) {
        QDir().mkpath(pairs[i]);
        for (const char* side : {"p_L.bmp", "p_R.bmp"}) {
            QImage img(320, 240, QImage::Format_RGB32);
            img.fill(i == 0 ? qRgb(200, 40, 40) : qRgb(40, 40, 200));
            ASSERT_TRUE(img.save(pairs[i] + "/" + side));
        }
    }
    // Builds the render command for pair `i` into `out`. There is no `--overwrite`, so an output
    // that already exists must make the run fail.
    const auto args = [&](int i, const QString& out) {
        return QStringList{"render",  "--noini",
                           "--left",  pairs[i] + "/p_L.bmp",
                           "--right", pairs[i] + "/p_R.bmp",
                           "--kinds", "L,R,X,P,V,A,Bi",
                           "--out",   out};
    };
    // What each one draws alone.
    QByteArray alone[2][7];
    // The seven output paths under the output folder, one for each kind in the `--kinds` list, in
    // the same order.
    const char* files[7] = {"l/p_L__R_L.bmp",  "r/p_L__R_R.bmp", "x/p_L__R_X.bmp",
                            "p/p_L__R_P.bmp",  "v/p_L__R_V.bmp", "ana/p_L__R_A.bmp",
                            "bi/p_L__R_Bi.bmp"};
    // Each pair is first rendered alone into its own ref folder; those bytes are what a correct
    // writer of the race must produce.
    for (int i = 0; i < 2; ++i) {
        const QString ref = dir.filePath(QString("ref%1").arg(i));
        ASSERT_EQ(runCli(args(i, ref)).exitCode, 0);
        for (int f = 0; f < 7; ++f) {
            QFile file(ref + "/" + files[f]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[f];
            alone[i][f] = file.readAll();
        }
    }
    // Three rounds, each into a fresh folder, give the race more chances to show a shared or
    // replaced file.
    for (int round = 0; round < 3; ++round) {
        const QString out = dir.filePath(QString("race%1").arg(round));
        // Both processes are started before either is waited for, so they run at the same time.
        QProcess p[2];
        for (int i = 0; i < 2; ++i)
            p[i].start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"), args(i, out));
        QString logs[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(p[i].waitForFinished(60000));
            logs[i] = QString::fromUtf8(p[i].readAllStandardOutput());
        }
        // At least one of the two must end with exit code 1, the one that found an output already
        // there.
        EXPECT_TRUE(p[0].exitCode() == 1 || p[1].exitCode() == 1) << "round " << round;
        for (int f = 0; f < 7; ++f) {
            QFile file(out + "/" + files[f]);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[f];
            const QByteArray got = file.readAll();
            // Counts the `\tOk - ` log lines that name this file across both runs. Exactly one run
            // may claim it, and `writer` is the run that did; it is set whenever the count is 1.
            int okCount = 0, writer = -1;
            for (int i = 0; i < 2; ++i)
                for (const QString& line : logs[i].split('\n'))
                    if (line.contains(files[f]) && line.contains("\tOk - ")) {
                        ++okCount;
                        writer = i;
                    }
            ASSERT_EQ(okCount, 1) << files[f] << " round " << round;
            // The file's bytes must equal what its writer drew alone, so a file mixed from both
            // runs or replaced by the other fails.
            EXPECT_TRUE(got == alone[writer][f]) << files[f] << " round " << round;
        }
    }
}

TEST(CommandLineProgram, EveryOutputAndFolderOfARenderTakesTheUsersUmask) {
    QTemporaryDir dir;
    // Tall enough that the JPEG outputs are made in bands on every core.
    for (const char* side : {"u_L.png", "u_R.png"}) {
        // A 900 × 2600 gradient, tall enough for banded JPEG work, with varying pixels so the
        // encoders get real content.
        QImage img(900, 2600, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, 90));
        ASSERT_TRUE(img.save(dir.filePath(side)));
    }
    // With umask 027, a file created 0666 ends up 0666 & ~027 = 0640 and a folder created 0777
    // ends up 0750. The child processes inherit this mask, and the test's own mask is restored
    // after both runs.
    const mode_t old = ::umask(027);
    for (const char* format : {"jpg", "bmp"})
        EXPECT_EQ(runCli({"render", "--noini", "--left", dir.filePath("u_L.png"), "--right",
                          dir.filePath("u_R.png"), "--kinds", "L,R,X,P,V,A,Bi,MPO", "--format",
                          format, "--out", dir.filePath(QString("out/") + format)})
                      .exitCode,
                  0)
            << format;
    ::umask(old);
    // Keeps the permission and special bits. If stat fails, `st` stays zeroed, so the mode reads 0
    // and the expectation fails.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    // Only files are counted; folders are checked for 0750 but not counted. At least 15 files are
    // expected across the two formats.
    int files = 0;
    QDirIterator it(dir.filePath("out"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const bool folder = QFileInfo(path).isDir();
        files += folder ? 0 : 1;
        EXPECT_EQ(modeOf(path), folder ? 0750u : 0640u) << path.toStdString();
    }
    EXPECT_GE(files, 15);
}

// Interrupted while it writes, a render removes its temporary files and ends
// by the signal it was sent.
TEST(CommandLineProgram, AnInterruptedRenderLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    for (const char* side : {"s_L.png", "s_R.png"}) {
        // 3000 × 2000 pictures make the render slow enough that a temporary file can be seen
        // before it finishes.
        QImage img(3000, 2000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, 70));
        ASSERT_TRUE(img.save(dir.filePath(side)));
    }
    // Lists every file under `folder`, in any subfolder, whose name starts with a dot; temporary
    // files are recognised by that dot.
    const auto hidden = [](const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().startsWith('.')) found << path;
        }
        return found;
    };
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QString out = dir.filePath(QString("out%1").arg(signal));
        QProcess p;
        p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel-cli"),
                {"render", "--noini", "--left", dir.filePath("s_L.png"), "--right",
                 dir.filePath("s_R.png"), "--kinds", "L,R,X,P,V,A,Bi", "--format", "bmp", "--out",
                 out});
        ASSERT_TRUE(p.waitForStarted());
        // The signal goes while a temporary file exists.
        bool writing = false;
        // Polls every 5 ms, up to 4000 times (about 20 s), and stops early once a dot file appears
        // or the process is no longer running.
        for (int i = 0; i < 4000 && !writing && p.state() == QProcess::Running; ++i) {
            writing = !hidden(out).isEmpty();
            if (!writing) QThread::msleep(5);
        }
        // If the render finished before any temporary file was seen, the signal could not arrive
        // mid-write, so the test is skipped rather than failed.
        if (!writing) GTEST_SKIP() << "the render ended before a file was seen being written";
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(30000));
        // QProcess reports CrashExit when the process was ended by a signal rather than returning
        // from main.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(hidden(out), QStringList());
    }
}
