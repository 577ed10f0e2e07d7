// The separation dialog: its texts, what it shows for each ExtractOption,
// and its answers to DetectSeparation.
#include "input/tsepardialog.h"

#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/viewpair.h"

#include "guiapp.h"
#include "inputfixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Each test gets a new dialog that is registered as the one DetectSeparation shows. The global
// Settings are put back from the copy `saved` took when the fixture was built, which is before
// SetUp and the test body change anything.
class SeparDialog : public ::testing::Test {
protected:
    void SetUp() override {
        GuiApp();
        dialog = new TSeparDialog;
        SetSeparationDialog(dialog);
    }
    void TearDown() override {
        // The dialog is unregistered before it is deleted, so no deleted dialog stays registered.
        SetSeparationDialog(nullptr);
        delete dialog;
        Settings = saved;
    }
    // Runs `action` once the modal loop has started.
    void WhenShown(std::function<void()> action) {
        // With a zero delay, the action runs from the event loop, which here is the modal loop
        // DetectSeparation starts. The dialog is the context object, so the timer is dropped if
        // the dialog is destroyed first. A failed ASSERT returns only from this lambda, not from
        // the test.
        QTimer::singleShot(0, dialog, [this, action] {
            ASSERT_TRUE(dialog->isVisible());
            action();
        });
    }
    // A 200 x 100 pattern with a black vertical band over columns 95 to 104, so the band is 10
    // pixels wide, as OkWithTheMeasuredWidth expects.
    QImage BandPicture() {
        QImage pic = PatternImage(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 95; x < 105; ++x) pic.setPixel(x, y, qRgb(0, 0, 0));
        return pic;
    }
    TSeparDialog* dialog = nullptr;
    tsettings saved = Settings;
};

TEST_F(SeparDialog, ShowsItsTextsExactly) {
    EXPECT_EQ(dialog->windowTitle(), "Extraction des Vues Stéréo");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("RadioGroup1")->title(),
              "Taille de la Séparation entre les Vues (en pixels):");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("RadioGroupDemander")->title(),
              "Afficher cette Fenêtre:");
    EXPECT_EQ(dialog->RadioGroup1->button(0)->text(), "Valeur Automatique");
    EXPECT_EQ(dialog->RadioGroup1->button(1)->text(), "Valeur Manuelle");
    const char* items[] = {"Toujours", "Jamais,  Prendre Séparation Nulle",
                           "Jamais,  Prendre Valeur Manuelle",
                           "Jamais,  Prendre Valeur Automatique"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dialog->RadioGroupDemander->button(i)->text(), QString::fromUtf8(items[i]));
    // Before any showing, the automatic width field is read-only, both widths read "0" and the
    // automatic choice (id 0) is checked.
    EXPECT_FALSE(dialog->EditSeparAuto->isEnabled());
    EXPECT_EQ(dialog->EditSeparAuto->text(), "0");
    EXPECT_EQ(dialog->EditSeparManuel->text(), "0");
    EXPECT_EQ(dialog->RadioGroup1->checkedId(), 0);
}

TEST_F(SeparDialog, OpeningFollowsTheStoredChoice) {
    Settings.OpenSepar = 14;
    struct tcase {
        int option;
        int sizeChoice;
        const char* manual;
    };
    // Option 0 leaves the size choice as it was: set it to manual first.
    const tcase cases[] = {{1, 1, "0"}, {2, 1, "14"}, {3, 0, "14"}, {0, 0, "14"}};
    // One dialog serves every row, so each row sees the state the previous row left. The option 0
    // row expects the automatic choice and "14", as the option 3 row left them.
    for (const tcase& c : cases) {
        Settings.ExtractOption = c.option;
        dialog->show();
        EXPECT_EQ(dialog->RadioGroupDemander->checkedId(), c.option);
        EXPECT_EQ(dialog->RadioGroup1->checkedId(), c.sizeChoice) << c.option;
        EXPECT_EQ(dialog->EditSeparManuel->text(), c.manual) << c.option;
        dialog->hide();
    }
}

// Ignore returns 0 even though the picture has a 10-pixel band. The "never, automatic" choice
// picked in the dialog is not stored, and OpenSepar keeps its value.
TEST_F(SeparDialog, IgnoreSplitsWithoutABandAndChangesNoSetting) {
    Settings.ExtractOption = 0;
    Settings.OpenSepar = 6;
    WhenShown([this] {
        dialog->RadioGroupDemander->button(3)->setChecked(true);
        dialog->BitBtnIgnore->click();
    });
    // DetectSeparation blocks in the modal loop until the queued action clicks a button.
    EXPECT_EQ(DetectSeparation(BandPicture(), KindCrossed, Settings), 0);
    EXPECT_EQ(Settings.ExtractOption, 0);
    EXPECT_EQ(Settings.OpenSepar, 6);
    EXPECT_EQ(dialog->EditSeparAuto->text(), "0");
}

TEST_F(SeparDialog, OkWithTheMeasuredWidth) {
    Settings.ExtractOption = 0;
    WhenShown([this] {
        // The measured width 10 is the band over columns 95 to 104. Ignore has the focus, or no
        // widget has it, which can happen when no window is active.
        EXPECT_EQ(dialog->EditSeparAuto->text(), "10");
        EXPECT_TRUE(dialog->BitBtnIgnore->hasFocus() || !QApplication::focusWidget());
        dialog->RadioGroupDemander->button(3)->setChecked(true);
        dialog->BitBtnOk->click();
    });
    // OK returns the measured width and stores the option picked, 3.
    EXPECT_EQ(DetectSeparation(BandPicture(), KindParallel, Settings), 10);
    EXPECT_EQ(Settings.ExtractOption, 3);
}

TEST_F(SeparDialog, OkWithATypedWidthStoresItAsTyped) {
    Settings.ExtractOption = 0;
    WhenShown([this] {
        dialog->RadioGroup1->button(1)->setChecked(true);
        dialog->EditSeparManuel->setText("17");
        dialog->RadioGroupDemander->button(2)->setChecked(true);
        dialog->BitBtnOk->click();
    });
    // With the manual choice, OK returns the typed width and writes it to OpenSepar.
    EXPECT_EQ(DetectSeparation(BandPicture(), KindParallel, Settings), 17);
    EXPECT_EQ(Settings.OpenSepar, 17);
    EXPECT_EQ(Settings.ExtractOption, 2);
}

TEST_F(SeparDialog, ClosingTheWindowCountsAsAnAnswer) {
    Settings.ExtractOption = 0;
    Settings.OpenSepar = 4;
    WhenShown([this] {
        dialog->RadioGroup1->button(1)->setChecked(true);
        dialog->EditSeparManuel->setText("douze");
        dialog->RadioGroupDemander->button(0)->setChecked(true);
        dialog->reject();
    });
    // Not an integer: 0. The manual width setting is only written by OK.
    EXPECT_EQ(DetectSeparation(BandPicture(), KindParallel, Settings), 0);
    EXPECT_EQ(Settings.ExtractOption, 0);
    EXPECT_EQ(Settings.OpenSepar, 4);
}

// The menu path measures the left view's band (10) and shows the dialog without a modal loop. It
// returns at once, so the test hides the dialog itself.
TEST_F(SeparDialog, MenuOpeningMeasuresTheLeftView) {
    tviewpair pair;
    pair.ImgLeft.bitmap = BandPicture();
    pair.StereoType = KindCrossed;
    Settings.ExtractOption = 3;
    dialog->ShowFromMenu(pair);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->EditSeparAuto->text(), "10");
    dialog->hide();
}

} // namespace
