// `orvanel --write-lng FILE`: the interface's texts written without a window
// or a display, in the language the settings name.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outcome of one run: the exit status and the whole standard error output, which the checks print
// when they fail.
struct tprogramrun {
    int exitCode;
    QString err;
};

// The desktop program with no display at all and a home of its own.
tprogramrun runProgram(const QTemporaryDir& home, const QStringList& args) {
    // The child inherits this process's environment minus the three display variables, so a run
    // that tried to open a window would find no display to use.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    // Settings and data folders point into the temporary home, so each test starts with no
    // settings and anything the program writes stays inside that folder.
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVANEL_BIN_DIR "/orvanel"), args);
    // A window shown would wait for the user: finishing is the test.
    EXPECT_TRUE(p.waitForFinished(60000));
    // A run that timed out is killed here so it cannot outlive the test; the failed wait above has
    // already marked the test as failed.
    if (p.state() != QProcess::NotRunning) p.kill();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

QString readText(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty string, so the checks below fail on its content
    // instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(WriteLanguageFile, WritesTheInterfaceAndExitsWithoutADisplay) {
    // With no settings file in the new home, the texts expected are the French ones.
    QTemporaryDir home;
    const QString out = home.filePath("interface.lng");
    const tprogramrun run = runProgram(home, {"--write-lng", out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = readText(out);
    // The Name line must repeat the output path exactly as it was passed on the command line.
    EXPECT_TRUE(text.startsWith("[File]\nName=" + out + "\nLanguage=fr\n"))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("[FormBuild2]\nCaption=Montage\n"));
    EXPECT_TRUE(text.contains("[Langue1]\nCaption=Choisir une langue...\n"));
    EXPECT_TRUE(text.contains("[LngForm]\nCaption=Fichiers de Traduction\n"));
    // Nothing of the program's own was written: no settings, no current.lng.
    EXPECT_FALSE(QFile::exists(home.filePath("data/kvtq/lng/current.lng")));
}

TEST(WriteLanguageFile, FollowsTheLanguageTheSettingsName) {
    QTemporaryDir home;
    // The settings file sits in config/kvtq below XDG_CONFIG_HOME; naming english.lng in its Lng
    // section switches the output to English.
    QDir().mkpath(home.filePath("config/kvtq"));
    QFile settings(home.filePath("config/kvtq/orvanel.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Lng]\nFileName=english.lng\n");
    settings.close();
    const QString out = home.filePath("english-again.lng");
    const tprogramrun run = runProgram(home, {"--write-lng", out});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString text = readText(out);
    EXPECT_TRUE(text.contains("\nLanguage=en\n"));
    EXPECT_TRUE(text.contains("[Langue1]\nCaption=Choose a language...\n"));
}

TEST(WriteLanguageFile, RefusesAMissingNameOrAnUnwritableFolder) {
    QTemporaryDir home;
    // A missing file name is expected to exit with 2 and name the option; a file that cannot be
    // written exits with 1.
    const tprogramrun missing = runProgram(home, {"--write-lng"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("--write-lng")) << missing.err.toStdString();
    // An ordinary file called "file" makes "file/x.lng" impossible to create, and the error must
    // name that blocking path.
    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const tprogramrun blocked = runProgram(home, {"--write-lng", home.filePath("file/x.lng")});
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.err.contains(home.filePath("file"))) << blocked.err.toStdString();
}

TEST(WriteLanguageFile, AnExistingFileIsKeptUnlessOverwriteIsGiven) {
    QTemporaryDir home;
    const QString out = home.filePath("mine.lng");
    {
        // The inner block closes f, so its text is on disk before the program runs.
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[File]\nName=my own translation\n");
    }
    const tprogramrun kept = runProgram(home, {"--write-lng", out});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_TRUE(kept.err.contains("exists, kept (use --overwrite)")) << kept.err.toStdString();
    EXPECT_EQ(readText(out), "[File]\nName=my own translation\n");
    const tprogramrun replaced = runProgram(home, {"--write-lng", out, "--overwrite"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_TRUE(readText(out).contains("[FormBuild2]\nCaption=Montage\n"));
}
