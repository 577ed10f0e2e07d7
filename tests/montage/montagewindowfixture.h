// The Montage window tests' fixture: the display and Montage windows made
// afresh with default settings and the run-time flags restored, and a spy of
// the keys and wheel turns that reach the display window.
#pragma once

#include "app/appwindows_ui.h"
#include "core/freetexts.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "input/pictureload.h"
#include "input/tsepardialog.h"
#include "input/viewloader.h"
#include "lists/tformrepopenimg.h"
#include "montage/taboutbox.h"
#include "montage/tformbuild2.h"
#include "output/tformopjpeg.h"
#include "support/stereoscene.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

// Records the keys and wheel turns that reach the display window.
class inputspy : public QObject {
public:
    // The key code of each key press, in the order received.
    QList<int> keys;
    int wheels = 0;
    // Always returns false, so every event still reaches its target; the spy only observes.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        if (e->type() == QEvent::Wheel) ++wheels;
        return false;
    }
};

// CurPoint and PointsLocked are reset both before and after each test. gStarted is false while the
// two windows are built and true while the test body runs.
class MontageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Settings;
        Settings = tsettings();
        CurPoint = 0;
        PointsLocked = false;
        gStarted = false;
        AppWindows.FormMain = new TFormMain();
        form = new TFormBuild2();
        AppWindows.FormBuild2 = form;
        gStarted = true;
    }
    // The Montage window is deleted before the display window it was built against, and AppWindows
    // is then reset so no slot keeps a dangling pointer.
    void TearDown() override {
        delete form;
        delete AppWindows.FormMain;
        AppWindows = tappwindows();
        Settings = saved_;
        CurPoint = 0;
        PointsLocked = false;
        gStarted = false;
    }
    QAction* act(const char* name) { return form->Action(QString::fromUtf8(name)); }
    timg& left() { return AppWindows.FormMain->ImgLeft(); }
    timg& right() { return AppWindows.FormMain->ImgRight(); }
    // Places point index at (10, 10) in the left view and (12, 10) in the right, a 2 px horizontal
    // difference between the pair.
    void placePair(int index) {
        left().PlacePoint(index, 10, 10);
        right().PlacePoint(index, 12, 10);
    }
    // The five lock tool buttons, in a fixed order that callers can index.
    std::vector<QToolButton*> lockButtons() {
        return {form->SBLockPoint, form->ToolButtonLockWindow, form->SBLockOrient,
                form->SBLockManual, form->ToolButtonLockGeometry};
    }

    TFormBuild2* form = nullptr;

private:
    tsettings saved_;
};
