// The Montage window's information texts, colour-mask buttons and the hand-off
// to the image-processing program.
#include "montage/imagehandoff.h"
#include "montage/infotexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(InfoTexts, AViewTurnedByMinusOneDegreeReads359) {
    // The view keeps its angle in [0, 2 pi): -1 degree is stored as 2 pi - 1 degree.
    const double stored = 2 * kPi - kPi / 180;
    // The left angle is given in radians as 2 pi minus one degree, so it reads 359.00 and not
    // -1.00; the right angle of 0 is padded on the left, and the last argument is the decimal
    // separator.
    EXPECT_EQ(AngleInfoText(stored, 0, '.'), QString::fromUtf8("Angle : L 359.00 °/ R   0.00 °"));
}

TEST(InfoTexts, NumbersArePaddedAndUseThePlatformSeparator) {
    // With ',' as separator, -3.5 is written with two decimals as "-3,50" and padded on the left
    // like 12.25.
    EXPECT_EQ(ShiftInfoText(-3.5, 12.25, ','), QStringLiteral("Depla :  -3,50  12,25"));
    // 1.0417 keeps three decimals, rounded to 1.042.
    EXPECT_EQ(ZoomInfoText(1.0417, 1.0, '.'), QStringLiteral("Corr. Zoom : L  1.042 / R  1.000"));
}

TEST(InfoTexts, AutoWindowSizesAreTruncatedAndZeroFilled) {
    // 1023.9 is cut to 1023, not rounded to 1024, and 7.2 becomes 0007; 12345 keeps all five
    // digits, so four is only the least width.
    EXPECT_EQ(AutoWindowText(1023.9, 7.2), QString::fromUtf8("Fenêtre Auto: 1023 * 0007"));
    EXPECT_EQ(AutoWindowText(12345, 0), QString::fromUtf8("Fenêtre Auto: 12345 * 0000"));
    // Only the label is checked for NaN and infinity; the digits written for them are left open
    // here.
    EXPECT_EQ(AutoWindowText(NAN, INFINITY).left(13), QString::fromUtf8("Fenêtre Auto:"));
}

TEST(InfoTexts, VisionLabel) {
    EXPECT_EQ(VisuLabelText(QString::fromUtf8("Parallèle"), QStringLiteral(" P ")),
              QString::fromUtf8("Vision Parallèle -  P "));
}

// Masks are 0xRRGGBB. A channel's button is down only when its byte is 0xFF, and cyanRed is set
// for 0x00FFFF but not for white.
TEST(ColorMask, ButtonsShowWholeChannelsAndCyan) {
    tmaskbuttons b = MaskButtons(0xFFFFFF);
    EXPECT_TRUE(b.red && b.green && b.blue);
    EXPECT_FALSE(b.cyanRed);
    b = MaskButtons(0x00FFFF);
    EXPECT_FALSE(b.red);
    EXPECT_TRUE(b.green && b.blue && b.cyanRed);
    b = MaskButtons(0x7F0000);
    EXPECT_FALSE(b.red) << "a partial channel is not shown as down";
}

TEST(ColorMask, ChannelCyanRedAndInvertButtons) {
    // With false the channel is cleared (0xFFFFFF without 0x00FF00 gives 0xFF00FF); with true it
    // is added (0xFF0000 with 0x0000FF gives 0xFF00FF).
    EXPECT_EQ(MaskWithChannel(0xFFFFFF, 0x00FF00, false), 0xFF00FF);
    EXPECT_EQ(MaskWithChannel(0xFF0000, 0x0000FF, true), 0xFF00FF);
    EXPECT_EQ(MaskForCyanRed(true), 0x00FFFF);
    EXPECT_EQ(MaskForCyanRed(false), 0xFF0000);
    // The inverse flips the 24 colour bits, so red gives cyan and inverting twice gives back any
    // mask.
    EXPECT_EQ(InvertedMask(0xFF0000), 0x00FFFF);
    EXPECT_EQ(InvertedMask(InvertedMask(0x12AB34)), 0x12AB34);
}

TEST(ImageHandOff, PathsAndArguments) {
    // The program and standard.flt are taken from the program folder, and tmpL.bmp and tmpR.bmp
    // from the settings folder without a doubled slash; the space in "my prog" stays inside one
    // argument.
    const thandoffpaths p =
        HandOffPaths(QStringLiteral("/opt/my prog"), QStringLiteral("/home/u/kvtq/"));
    EXPECT_EQ(p.exe, QStringLiteral("/opt/my prog/tralfe.exe"));
    EXPECT_EQ(p.left, QStringLiteral("/home/u/kvtq/tmpL.bmp"));
    EXPECT_EQ(p.right, QStringLiteral("/home/u/kvtq/tmpR.bmp"));
    EXPECT_EQ(p.arguments, (QStringList{QStringLiteral("/home/u/kvtq/tmpL.bmp"),
                                        QStringLiteral("/home/u/kvtq/tmpR.bmp"),
                                        QStringLiteral("/opt/my prog/standard.flt")}));
}

// The temporary folder holds no tralfe.exe, so the result is Missing, the warning ends with the
// full path, and writeViews, which would set `wrote`, is never called.
TEST(ImageHandOff, MissingProgramWarnsAndWritesNothing) {
    QTemporaryDir dir;
    QString warning;
    bool wrote = false;
    timagehandoff h;
    h.programFolder = dir.path();
    h.settingsFolder = dir.path();
    h.writeViews = [&](const QString&, const QString&) { return wrote = true; };
    h.launch = [](const QString&, const QStringList&, const QString&) { return true; };
    h.warn = [&](const QString& t) { warning = t; };
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::Missing);
    EXPECT_EQ(warning, QStringLiteral("Programme de traitement d'image introuvable\n") +
                           dir.path() + QStringLiteral("/tralfe.exe"));
    EXPECT_FALSE(wrote);
}

// An empty tralfe.exe is enough to pass the check for the program; launch then fails, which gives
// NotStarted with exactly one warning.
TEST(ImageHandOff, ProgramThatCannotStartOrHasNoFreshBitmapsWarns) {
    QTemporaryDir dir;
    QFile exe(dir.filePath(QStringLiteral("tralfe.exe")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    QStringList warnings;
    QString startedIn;
    timagehandoff h;
    h.programFolder = dir.path();
    h.settingsFolder = dir.path();
    h.warn = [&](const QString& t) { warnings << t; };
    h.launch = [&](const QString&, const QStringList&, const QString& folder) {
        startedIn = folder;
        return false;
    };
    h.writeViews = [](const QString&, const QString&) { return true; };
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::NotStarted);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(
        warnings[0].startsWith(QStringLiteral("Programme de traitement d'image injouable\n")));
    // The folder handed to launch is the temporary folder, which here is both the program and the
    // settings folder.
    EXPECT_EQ(startedIn, dir.path());

    // The views are written before launching: when writing fails, launch is never reached.
    h.writeViews = [](const QString&, const QString&) { return false; };
    startedIn.clear();
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::NotStarted);
    EXPECT_TRUE(startedIn.isEmpty()) << "never started on stale bitmaps";

    h.writeViews = [](const QString&, const QString&) { return true; };
    h.launch = [](const QString&, const QStringList&, const QString&) { return true; };
    warnings.clear();
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::Launched);
    EXPECT_TRUE(warnings.isEmpty());
}

} // namespace

namespace {

// The first argument comes back unless the second already equals it, in which case 0 comes back; a
// first argument of -1 also gives 0.
TEST(Transparency, ButtonAlternatesBetweenTheCheckedOperatorAndAdd) {
    EXPECT_EQ(TransparencyToApply(-1, 5), 0);
    EXPECT_EQ(TransparencyToApply(2, 0), 2);
    EXPECT_EQ(TransparencyToApply(2, 2), 0);
    EXPECT_EQ(TransparencyToApply(30, 0), 30);
    EXPECT_EQ(TransparencyToApply(30, 30), 0) << "\"Fast\" alternates too";
}

} // namespace

namespace {

// An executable file standing for a program.
QString FakeProgram(const QTemporaryDir& dir, const QString& name) {
    // The file holds only a shell header, and owner-execute is added to its permissions; an empty
    // string comes back when the file cannot be opened.
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    return path;
}

TEST(ImageHandOff, TheSettingNamesTheProgramByPathOrOnThePath) {
    QTemporaryDir bin, other;
    const QString editor = FakeProgram(bin, "photoeditor");
    const QString plain = bin.filePath("notrunnable");
    QFile(plain).open(QIODevice::WriteOnly);
    const QStringList path{other.path(), bin.path()};
    // "notrunnable" lacks the execute bit and never resolves. The setting is trimmed, a bare name
    // is looked up in each folder of `path` in turn, a full path resolves to itself, and an empty
    // or unknown name gives an empty string.
    const std::pair<QString, QString> cases[] = {
        {"photoeditor", editor},
        {"  photoeditor ", editor},
        {editor, editor},
        {"notrunnable", ""},
        {plain, ""},
        {"missing", ""},
        {"", ""},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(ResolveImageProgram(setting, path), expected) << qPrintable(setting);
}

TEST(ImageHandOff, TheDesktopsOpenerIsStartedOncePerView) {
    // /usr/bin/xdg-open is started once per bitmap, while /opt/editor gets both bitmaps in a
    // single start.
    EXPECT_EQ(HandOffLaunches("/usr/bin/xdg-open", "/t/tmpL.bmp", "/t/tmpR.bmp"),
              (QList<QStringList>{{"/t/tmpL.bmp"}, {"/t/tmpR.bmp"}}));
    EXPECT_EQ(HandOffLaunches("/opt/editor", "/t/tmpL.bmp", "/t/tmpR.bmp"),
              (QList<QStringList>{{"/t/tmpL.bmp", "/t/tmpR.bmp"}}));
}

TEST(ImageHandOff, ANamedProgramGetsTheBitmapsAndAMissingOneSaysHowToSetIt) {
    QTemporaryDir bin, temp;
    FakeProgram(bin, "xdg-open");
    QStringList warnings;
    QList<QStringList> started;
    timagehandoff h;
    h.searchPath = {bin.path()};
    h.programFolder = bin.path();
    h.settingsFolder = temp.path();
    h.warn = [&](const QString& t) { warnings << t; };
    h.writeViews = [](const QString&, const QString&) { return true; };
    h.launch = [&](const QString& exe, const QStringList& args, const QString&) {
        started << (QStringList{exe} + args);
        return true;
    };
    // "xdg-open" is found through searchPath in bin, and each start gets the program followed by
    // one bitmap from the settings folder.
    h.program = "xdg-open";
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::Launched);
    EXPECT_TRUE(warnings.isEmpty());
    const QString opener = bin.filePath("xdg-open");
    EXPECT_EQ(started, (QList<QStringList>{{opener, temp.filePath("tmpL.bmp")},
                                           {opener, temp.filePath("tmpR.bmp")}}));

    started.clear();
    // An unresolved name gives Missing with nothing started; the warning is the heading, the name,
    // a blank line, then howToSet.
    h.program = "gimpish";
    h.howToSet = "Set it in [ImageProgram] program= of:\n/home/u/.config/kvtq/orvanel.ini";
    EXPECT_EQ(RunImageHandOff(h), thandoffresult::Missing);
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], "Programme de traitement d'image introuvable\ngimpish\n\n" + h.howToSet);
}

} // namespace
