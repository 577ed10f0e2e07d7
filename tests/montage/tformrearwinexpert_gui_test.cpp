// The expert calculator: shooting data give the deviation at infinity, and
// "Appliquer" makes it the fraction of the image-width mode.
#include "montage/tformrearwinexpert.h"

#include "alignhost.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/tformmain.h"
#include "montage/programwindows_ui.h"
#include "montage/stereowindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

// InfinityFraction is shared, so it is set to 0.0417 here and again at the end, and the next test
// starts from that value. The pair is 1200 pixels wide, which the image size field shows once the
// host is set and the dialog is shown.
TEST(RearWinExpertDialog, ShootingDataAndApplySetTheImageWidthMode) {
    InfinityFraction = 0.0417;
    tviewpair pair;
    MakeBlankPair(pair, 1200, 100);
    trecordinghost host(pair);
    TFormRearWinExpert form;
    EXPECT_EQ(form.windowTitle(), "Distance  entre Points Homologues à l'infini (MAOFD)");
    EXPECT_EQ(form.RadioGroup2->checkedId(), trearwinexpert::ChoicePixels);
    EXPECT_EQ(form.RadioGroup1->checkedId(), trearwinexpert::UnknownE);
    form.SetHost(&host);
    form.show();
    EXPECT_EQ(form.EditImageSize->text(), "1200");

    form.EditInfini->setText("9");
    // The shooting data replace the typed 9 and make the shooting choice current.
    form.ButtonShooting->click();
    // 64.5 x 50 / (2200 - 50).
    EXPECT_EQ(form.EditInfini->text(), "1.500000");
    EXPECT_EQ(form.RadioGroup2->checkedId(), trearwinexpert::ChoiceShooting);
    EXPECT_EQ(form.Editmaofdpixel->text(), "50.000000"); // 1.5 / 36 x 1200
    // 50 / 1200 = 4.166667 percent of the width.
    EXPECT_EQ(form.LabelResultat->text(),
              "50.000000 Pixels soit 4.166667 °/o de la largeur de l'image");

    // Typing pixels chooses them: 60 / 1200.
    QFocusEvent enter(QEvent::FocusIn);
    // A focus-in alone already picks the pixel choice, before any key is typed.
    QApplication::sendEvent(form.Editmaofdpixel, &enter);
    EXPECT_EQ(form.RadioGroup2->checkedId(), trearwinexpert::ChoicePixels);
    form.Editmaofdpixel->selectAll();
    QTest::keyClicks(form.Editmaofdpixel, "60");
    EXPECT_EQ(form.RadioGroup2->checkedId(), trearwinexpert::ChoicePixels);
    EXPECT_EQ(form.EditRapport->text(), "0.0500");

    // The mode is set to something else first, so Apply's switch to CalcImageWidth can be seen.
    Settings.DefCalcIndex = CalcAtWindow;
    form.ButtonApply->click();
    EXPECT_DOUBLE_EQ(InfinityFraction, 0.05);
    EXPECT_EQ(Settings.DefCalcIndex, CalcImageWidth);
    // 0.05 x 1200 = 60 pixels of shift for the right view.
    EXPECT_NEAR(pair.ImgRight.posx, 60, 1e-9);
    InfinityFraction = 0.0417;
}

TEST(RearWinExpertDialog, OpensCentredOnTheMainWindow) {
    TFormMain main;
    main.setGeometry(100, 80, 500, 400);
    main.show();
    AppWindows.FormMain = &main;
    TFormRearWinExpert form;
    form.move(0, 0);
    form.show();
    // Placement happens during show(), so the registry is cleared at once, before main is
    // destroyed at the end of the scope.
    AppWindows = tappwindows();
    const QRect desktop = form.screen()->availableGeometry();
    // The expected frame has the same size, centred on the main window's frame and then clamped
    // into the available area. std::max keeps clamp's upper bound from falling below its lower
    // bound when the frame is larger than the area.
    QRect expected(QPoint(0, 0), form.frameGeometry().size());
    expected.moveCenter(main.frameGeometry().center());
    expected.moveTo(std::clamp(expected.left(), desktop.left(),
                               std::max(desktop.left(), desktop.right() + 1 - expected.width())),
                    std::clamp(expected.top(), desktop.top(),
                               std::max(desktop.top(), desktop.bottom() + 1 - expected.height())));
    EXPECT_EQ(form.frameGeometry().topLeft(), expected.topLeft());
}
