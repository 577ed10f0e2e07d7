// The Montage window's information texts: they wrap inside the window and
// never widen it, in French and in English; the vertical disparity and the
// magnification hint after the alignment steps; the texts follow every new
// pair; a width read from the settings comes back inside the column.
#include "app/appwindows_ui.h"
#include "core/desktoplayout.h"
#include "core/freetexts.h"
#include "core/inifile.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "input/viewloader.h"
#include "montage/autoalign.h"
#include "montage/infotexts.h"
#include "montage/montagewindowfixture.h"
#include "montage/tformbuild2.h"
#include "montage/verticaldisparity.h"
#include "montage/windowlist_ui.h"
#include "output/mpowrite.h"
#include "support/stereoscene.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MontageInfo : public MontageWindow {
protected:
    void SetUp() override {
        ResetFreeTexts();
        MontageWindow::SetUp();
    }
    void TearDown() override {
        MontageWindow::TearDown();
        ResetFreeTexts();
    }
    void click(const char* name) {
        form->findChild<QToolButton*>(QString::fromLatin1(name))->click();
    }
    void loadPair(const QImage& l, const QImage& r) {
        form->Loader().LoadSingleView(l, left(), QStringLiteral("l.bmp"), nullptr);
        form->Loader().LoadSingleView(r, right(), QStringLiteral("r.bmp"), nullptr);
    }
    // The run-time texts of the shipped English file.
    static void applyEnglishTexts() {
        const tinifile english(QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng"));
        for (const QString& key : FreeTextKeys())
            SetFreeText(key, english.ReadString(QStringLiteral("Texts"), key, QString()));
    }

    void languageChanged() {
        QEvent e(QEvent::LanguageChange);
        QApplication::sendEvent(form, &e);
    }
};

QImage Grey(int w, int h, int level) {
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(qRgb(level, level, level));
    return p;
}

TEST_F(MontageInfo, NoInformationTextWidensTheWindowInEitherLanguage) {
    form->resize(kMontageColumnWidth, 900);
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(form->width(), kMontageColumnWidth);
    const QRect window = form->rect();

    // The automatic alignment's own line, as it runs on a real scene.
    const tstereoscene scene = DepthScene(720, 480, 51);
    loadPair(scene.left, TurnedView(scene.right, 2.0, 1.0, -6));
    click("SBAutoAlign");
    const QString realLine = form->StaticTextAuto->text();
    ASSERT_FALSE(realLine.isEmpty());

    for (const bool english : {false, true}) {
        if (english) applyEnglishTexts();
        languageChanged();
        // The longest each text can be: every figure at its widest.
        tautoresult wide;
        wide.matches = 123456;
        wide.inliers = 123456;
        wide.rotationDegrees = -19.999;
        wide.magnification = 1.2499;
        wide.rms = 999.99;
        tdisparity d;
        d.count = 9;
        d.rms = 9999.9;
        d.max = 99999.9;
        const QChar dot = QLatin1Char('.');
        const struct {
            QLabel* label;
            QString text;
        } texts[] = {
            {form->StaticTextRotation, AngleInfoText(6.28, 6.28, dot)},
            {form->StaticTextExtra, ShiftInfoText(-99999.99, -99999.99, dot)},
            {form->StaticTextdZoom, ZoomInfoText(1.25, 0.75, dot)},
            {form->StaticTextAuto, realLine},
            {form->StaticTextAuto, AutoResultLine(wide)},
            {form->StaticTextAuto, QStringLiteral("auto: ") + FitRefusal(tpairfit{})},
            {form->StaticTextDisparity, DisparityText(d, dot)},
            {form->StaticTextMagnification, MagnificationHintText(24.9, dot)},
            {form->LabelAutoWin, AutoWindowText(99999, 99999)},
            {form->LabelVisu, VisuLabelText(FreeText("VisionMode5"), QStringLiteral("T"))},
        };
        for (const auto& t : texts) {
            t.label->setText(t.text);
            t.label->setVisible(true);
            QApplication::processEvents();
            const std::string what = (english ? "en: " : "fr: ") + t.text.toStdString();
            EXPECT_EQ(form->width(), kMontageColumnWidth) << what;
            EXPECT_LE(form->minimumSizeHint().width(), kMontageColumnWidth) << what;
            // Wholly inside the window, and tall enough for every wrapped row.
            if (!t.label->isVisibleTo(form)) continue; // on another tab
            const QRect r(t.label->mapTo(form, QPoint(0, 0)), t.label->size());
            EXPECT_TRUE(window.contains(r)) << what;
            EXPECT_GE(t.label->height(), t.label->heightForWidth(t.label->width())) << what;
        }
    }
}

TEST_F(MontageInfo, LevellingShowsTheDisparityOverThePlacedPairs) {
    form->show();
    loadPair(Grey(800, 600, 90), Grey(800, 600, 90));
    EXPECT_TRUE(form->StaticTextDisparity->isHidden()); // nothing placed yet
    left().PlacePoint(PtStereo0, 100, 100);
    right().PlacePoint(PtStereo0, 120, 90);
    left().PlacePoint(PtStereo1, 600, 100);
    right().PlacePoint(PtStereo1, 620, 95);
    left().PlacePoint(PtStereo2, 300, 400);
    right().PlacePoint(PtStereo2, 320, 392);
    CurPoint = PtStereo0;
    click("SBVertCalPoint");
    // The right view moves 10 px down onto C: the heights left are 0, -5
    // and -2, root mean square sqrt(29 / 3) = 3.11.
    EXPECT_FALSE(form->StaticTextDisparity->isHidden());
    EXPECT_EQ(form->StaticTextDisparity->text(),
              QString::fromUtf8("Disparité verticale : 3.1 px (max 5.0 px)"));
    // C-A1: 500 px on the left, sqrt(500² + 5²) on the right: no hint.
    EXPECT_TRUE(form->StaticTextMagnification->isHidden());

    applyEnglishTexts();
    languageChanged();
    EXPECT_EQ(form->StaticTextDisparity->text(),
              QStringLiteral("Vertical disparity: 3.1 px (max 5.0 px)"));
}

TEST_F(MontageInfo, ARotationLeavingAMagnificationDifferenceSaysSo) {
    form->show();
    loadPair(Grey(800, 600, 90), Grey(800, 600, 90));
    // The right view 2 % larger: C-A1 is 500 px on the left, 510 on the right.
    left().PlacePoint(PtStereo0, 100, 300);
    right().PlacePoint(PtStereo0, 110, 300);
    left().PlacePoint(PtStereo1, 600, 290);
    right().PlacePoint(PtStereo1, 620, 290);
    CurPoint = PtStereo0;
    click("SBCalStereo2Point");
    EXPECT_EQ(form->StaticTextDisparity->text(),
              QString::fromUtf8("Disparité verticale : 0.0 px (max 0.0 px)"));
    ASSERT_FALSE(form->StaticTextMagnification->isHidden());
    EXPECT_TRUE(form->StaticTextMagnification->text().contains(QStringLiteral(" 2.0 %")))
        << form->StaticTextMagnification->text().toStdString();
    EXPECT_TRUE(
        form->StaticTextMagnification->text().contains(QString::fromUtf8("«\u00a0Zoom\u00a0»")));
    // Once d1 and d2 are placed the magnification step is in hand.
    for (int i : {PtDz1, PtDz2}) {
        left().PlacePoint(i, 300, i == PtDz1 ? 50 : 550);
        right().PlacePoint(i, 300, i == PtDz1 ? 45 : 555);
    }
    click("SBCalStereo2Point");
    EXPECT_TRUE(form->StaticTextMagnification->isHidden());
}

TEST_F(MontageInfo, TheAutomaticAlignmentShowsTheDisparityOverItsMatches) {
    form->show();
    const tstereoscene scene = DepthScene(720, 480, 51);
    loadPair(scene.left, TurnedView(scene.right, 2.0, 1.0, -6));
    click("SBAutoAlign");
    // The French line: "auto : N correspondances, ...".
    ASSERT_TRUE(form->StaticTextAuto->text().startsWith(QStringLiteral("auto : ")))
        << form->StaticTextAuto->text().toStdString();
    ASSERT_FALSE(form->StaticTextDisparity->isHidden());
    // "Disparité verticale : R px (max M px)": the turn and the 6 px are gone.
    const QString text = form->StaticTextDisparity->text();
    const QString prefix = QString::fromUtf8("Disparité verticale : ");
    ASSERT_TRUE(text.startsWith(prefix)) << text.toStdString();
    const double rms = text.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_LT(rms, 1.0) << text.toStdString();
    // A change of focus keeps the matches' figures; a step by hand measures
    // the points again (C and A1 meet, the window pair too) and the
    // automatic alignment's line goes.
    AppWindows.FormMain->SetCurrent(AppWindows.FormMain->Display.SlotOf(&right()));
    EXPECT_EQ(form->StaticTextDisparity->text(), text);
    EXPECT_FALSE(form->StaticTextAuto->isHidden());
    click("SBCalStereo2Point");
    EXPECT_TRUE(form->StaticTextDisparity->text().startsWith(prefix));
    EXPECT_NE(form->StaticTextDisparity->text(), text);
    EXPECT_TRUE(form->StaticTextAuto->isHidden());
}

TEST_F(MontageInfo, ANewPairClearsThePreviousPairsTexts) {
    form->show();
    const tstereoscene scene = DepthScene(720, 480, 51);
    loadPair(scene.left, TurnedView(scene.right, 2.0, 1.0, -6));
    click("SBAutoAlign");
    ASSERT_FALSE(form->StaticTextAuto->isHidden());
    ASSERT_FALSE(form->StaticTextRotation->text().endsWith(QString::fromUtf8("R   0.00 °")));
    const QString fresh = AngleInfoText(0, 0, QLatin1Char('.'));

    // "Fermer tout", then a new pair.
    form->findChild<QAction*>(QStringLiteral("MenuClose_RazAll"))->trigger();
    EXPECT_TRUE(form->StaticTextAuto->isHidden());
    loadPair(Grey(640, 480, 70), Grey(640, 480, 70));
    EXPECT_EQ(form->StaticTextRotation->text(), fresh);
    EXPECT_EQ(form->StaticTextdZoom->text(), ZoomInfoText(1, 1, QLatin1Char('.')));
    EXPECT_TRUE(form->StaticTextAuto->isHidden());
    EXPECT_TRUE(form->StaticTextDisparity->isHidden());

    // An MPO opened over an aligned pair.
    loadPair(scene.left, TurnedView(scene.right, 2.0, 1.0, -6));
    click("SBAutoAlign");
    ASSERT_FALSE(form->StaticTextAuto->isHidden());
    QByteArray l, r, mpo;
    for (auto [picture, bytes] : {std::pair{&scene.left, &l}, std::pair{&scene.right, &r}}) {
        QBuffer b(bytes);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture->save(&b, "JPEG", 90));
    }
    ASSERT_TRUE(AssembleMpo(l, r, mpo));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pair.mpo"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(mpo);
    f.close();
    ASSERT_TRUE(form->Loader().LoadMpoPair(file));
    EXPECT_EQ(form->StaticTextRotation->text(), fresh);
    EXPECT_TRUE(form->StaticTextAuto->isHidden());
    EXPECT_TRUE(form->StaticTextDisparity->isHidden());
}

TEST_F(MontageInfo, AWidthReadFromTheSettingsComesBackInsideTheColumn) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect s = screen->geometry();
    tappwindowlist windows({form});
    // Saved 609 px wide at the right edge by an earlier run.
    const QRect saved(s.right() + 1 - 609, s.top(), 609, 700);
    windows.ApplyWindow(0, true, &saved);
    const int column = MontageColumnWidth(s.width(), form->minimumSizeHint().width());
    EXPECT_EQ(form->width(), column);
    EXPECT_EQ(form->x() + form->width(), s.right() + 1);
}

} // namespace
