// The parameter file tests' fixture: a fake host that records what the reader
// and writer ask, the run-time flags restored after each test, a sample pair.
#pragma once

#include "core/paramfile.h"

#include "core/inifile.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/timg.h"
#include "core/viewpair.h"
#include "output/naming.h"
#include "output/paramnames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

// Records what the reader and writer ask of the program.
class tfakehost : public tparamhost {
public:
    explicit tfakehost(tsettings& settings) : Settings_(settings) {}

    int ViewsResetCalls = 0;
    bool SaveAccepts = true;
    QString SaveRenameTo;
    int SaveAsked = 0;
    QString OpenAnswer;
    QString OpenStart, OpenProposed;
    QStringList RedirectLeft, RedirectRight; // the fields each dialog showed
    // What the redirection dialog stores on OK; not applied when both empty.
    QString DialogLeft, DialogRight;
    bool DialogTicks = false;
    std::vector<int> Reloads;
    QStringList Messages;
    int Busy = 0;

    void ViewsReset() override { ++ViewsResetCalls; }
    bool AskSaveParamName(QString& fileName) override {
        ++SaveAsked;
        if (!SaveRenameTo.isEmpty()) fileName = SaveRenameTo;
        return SaveAccepts;
    }
    QString AskOpenParamName(const QString& startFolder, const QString& proposed) override {
        OpenStart = startFolder;
        OpenProposed = proposed;
        return OpenAnswer;
    }
    void AskRedirectFolders(const QString& left, const QString& right) override {
        RedirectLeft << left;
        RedirectRight << right;
        if (DialogLeft.isEmpty() && DialogRight.isEmpty()) return;
        Settings_.DirOpenImgL = DialogLeft;
        Settings_.DirOpenImgR = DialogRight;
        RedirectOpen = DialogTicks;
    }
    bool RedirectionOn() const override { return RedirectOpen; }
    void ReloadViews(int stereoType) override { Reloads.push_back(stereoType); }
    void ShowMessage(const QString& text) override { Messages << text; }
    void BeginBusy() override { ++Busy; }
    void EndBusy() override { --Busy; }
    // Kept where the desktop program keeps them.
    void ParamFileNamed(const QString& fileName) override { PrmFileName = fileName; }
    void PointSequenceReset() override {
        CurPoint = 0;
        PointsLocked = false;
    }

private:
    tsettings& Settings_;
};

// Run-time flags the reader touches, restored after each test.
class ParamFile : public ::testing::Test {
protected:
    void SetUp() override {
        savedRedirect_ = RedirectOpen;
        savedCwd_ = QDir::currentPath();
        RedirectOpen = false;
    }
    void TearDown() override {
        RedirectOpen = savedRedirect_;
        QDir::setCurrent(savedCwd_);
    }

    QString Path(const char* name) const { return QDir::toNativeSeparators(dir_.filePath(name)); }
    QString Write(const char* name, const QByteArray& text) const {
        QFile f(dir_.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return Path(name);
    }
    QByteArray ReadAll(const QString& path) const {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir_;
    tsettings settings_;
    tfakehost host_{settings_};

private:
    bool savedRedirect_ = false;
    QString savedCwd_;
};

// The pair of the exact-text test: separate images, the right one reduced
// by dz 0.5 with a placed point, a renamed caption, turns and a crop.
inline tviewpair SamplePair() {
    tviewpair pair;
    pair.StereoType = KindPair;
    pair.ImgLeft.filename = "D:\\Photos\\IMG_1234.JPG";
    pair.ImgLeft.SetRot(0.0125);
    timg& r = pair.ImgRight;
    r.bitmap = NewViewBitmap(640, 480);
    r.Reset();
    r.filename = "D:\\Photos\\IMG_1235.JPG";
    r.posx = -12.25;
    r.posy = 3;
    r.SetRot(1.5e-6);
    r.autorot = 90;
    r.mirror = 4;
    r.dz = 0.5;
    r.mancropd = true;
    r.mancropl = 10.5;
    r.mancropt = 20;
    r.mancropw = 300;
    r.mancroph = 200;
    r.PlacePoint(2, 100, 40);
    r.pt[4].c = "mon point";
    return pair;
}

inline void ExpectSameParameters(const timg& a, const timg& b) {
    EXPECT_EQ(a.filename, b.filename);
    EXPECT_EQ(a.posx, b.posx);
    EXPECT_EQ(a.posy, b.posy);
    EXPECT_EQ(a.rot, b.rot);
    EXPECT_EQ(a.autorot, b.autorot);
    EXPECT_EQ(a.mirror, b.mirror);
    EXPECT_EQ(a.dz, b.dz);
    EXPECT_EQ(a.mancropd, b.mancropd);
    EXPECT_EQ(a.mancropl, b.mancropl);
    EXPECT_EQ(a.mancropt, b.mancropt);
    EXPECT_EQ(a.mancropw, b.mancropw);
    EXPECT_EQ(a.mancroph, b.mancroph);
    for (int i = 0; i < kPointCount; ++i) {
        EXPECT_EQ(a.pt[i].c, b.pt[i].c) << i;
        EXPECT_EQ(a.pt[i].x, b.pt[i].x) << i;
        EXPECT_EQ(a.pt[i].y, b.pt[i].y) << i;
        EXPECT_EQ(a.pt[i].d, b.pt[i].d) << i;
    }
}
