// The Montage window's commands at work: levelling, quick turns, the window
// tab, the image program, the focus buttons, the option dialogs and the
// automatic alignment on real and generated pairs.
#include "montage/montagewindowfixture.h"

namespace {

// Drives the Montage window's commands through its buttons, actions and menus, then checks the
// views' offsets, rotations, labels and the shared Settings and CurPoint. Most tests place
// homologous points on both views with PlacePoint before a command or AdvanceAfterPair reads them,
// so placement has to come first. Warnings and modal dialogs are answered from a zero-delay timer
// queued before the click, because the click blocks until they close. Dialogs registered in
// AppWindows are locals, so their pointers are set back to null before the test ends.
class MontageWindowCommands : public MontageWindow {};

} // namespace

TEST_F(MontageWindowCommands, LevelButtonBringsTheCentrePointsTogether) {
    left().PlacePoint(1, 100, 50);
    right().PlacePoint(1, 110, 60);
    // The point tab has to be current, or the level button would not act on the C pair placed
    // above.
    form->PageControl1->setCurrentIndex(TabPoint);
    form->findChild<QToolButton*>(QStringLiteral("SBVertCalPoint"))->click();
    // The left view is current and stays put; the right view's C point is
    // shifted onto the left one: (100 - 110, 50 - 60).
    EXPECT_DOUBLE_EQ(left().posx, 0);
    EXPECT_DOUBLE_EQ(left().posy, 0);
    EXPECT_DOUBLE_EQ(right().posx, -10);
    EXPECT_DOUBLE_EQ(right().posy, -10);
}

TEST_F(MontageWindowCommands, CompletingCWithAutomaticAlignmentLevelsThePair) {
    // With CalAuto set, completing the C pair levels at once: the right offset is (40 - 45, 30 -
    // 20) = (-5, 10), and MaxPtsIndex 2 moves the sequence on to point 2.
    Settings.CalAuto = true;
    Settings.MaxPtsIndex = 2;
    form->PageControl1->setCurrentIndex(TabPoint);
    left().PlacePoint(1, 40, 30);
    right().PlacePoint(1, 45, 20);
    form->AdvanceAfterPair();
    EXPECT_DOUBLE_EQ(right().posx, -5);
    EXPECT_DOUBLE_EQ(right().posy, 10);
    EXPECT_EQ(CurPoint, 2);
}

TEST_F(MontageWindowCommands, QuickRotationMenuTurnsThePairAndShowsTheCodes) {
    // Turning an 8 by 4 bitmap by 90 degrees makes it 4 wide, which shows the bitmap itself was
    // turned.
    left().bitmap = NewViewBitmap(8, 4);
    right().bitmap = NewViewBitmap(8, 4);
    QMenu* rotations = form->Submenu(QStringLiteral("MenuFile_Rotations"));
    // DoMenuItem returns the index of the child it ran; child 0, the 90-degree pair turn, is
    // remembered in DefRotationsIndex for the repeat.
    EXPECT_EQ(form->DoMenuItem(rotations, 0), 0);
    EXPECT_EQ(left().bitmap.width(), 4);
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("90"));
    EXPECT_EQ(form->SpeedButton2->text(), QStringLiteral("90"));
    EXPECT_EQ(Settings.DefRotationsIndex, 0);
    // Ctrl+R in the display repeats it.
    form->MenuFile_RotationsCurrentMenu();
    EXPECT_EQ(form->SpeedButton1->text(), QStringLiteral("180"));
}

TEST_F(MontageWindowCommands, ResetParametersLocksAndForgetsThePairs) {
    form->PageControl1->setCurrentIndex(TabPoint);
    // SBA1 selects a pair, so the reset has a selection to forget and LastPoint falls back to 0.
    form->SBA1->click();
    left().posx = 12;
    act("MenuClose_RazParams")->trigger();
    EXPECT_DOUBLE_EQ(left().posx, 0);
    EXPECT_EQ(form->LastPoint(), 0);
    EXPECT_EQ(Settings.GridIndex, 0);
    for (QToolButton* b : lockButtons()) EXPECT_TRUE(b->isChecked());
}

TEST_F(MontageWindowCommands, WindowTabShowsTheAutomaticWindowSize) {
    // Same-sized views with one shifted by 40 columns overlap on 640 - 40 = 600 columns and all
    // 480 rows; the label pads both numbers to four digits.
    left().bitmap = NewViewBitmap(640, 480);
    right().bitmap = NewViewBitmap(640, 480);
    right().posx = 40; // the views overlap on 600 columns
    form->PageControl1->setCurrentIndex(TabWindow);
    EXPECT_EQ(form->LabelAutoWin->text(), QString::fromUtf8("Fenêtre Auto: 0600 * 0480"));
}

TEST_F(MontageWindowCommands, ImageProcessingButtonWarnsWhenTheProgramIsMissing) {
    // The program named in the settings file, or the one beside ours.
    const std::pair<QString, QString> cases[] = {
        {"no-such-image-program", "Programme de traitement d'image introuvable\n"
                                  "no-such-image-program\n\n" +
                                      FreeText("ImageProgramHow") + "\n" + SettingsFile()},
        {"", QStringLiteral("Programme de traitement d'image introuvable\n") +
                 QCoreApplication::applicationDirPath() + QStringLiteral("/tralfe.exe\n\n") +
                 FreeText("ImageProgramHow") + "\n" + SettingsFile()},
    };
    // Each case sets ImageProgram, queues a timer that reads and closes the warning, then clicks;
    // the warning is modal, so the timer fires while it is open. An empty name makes the message
    // name the file beside the application.
    for (const auto& [program, expected] : cases) {
        Settings.ImageProgram = program;
        QString text;
        // text is captured by reference; if no message box is the active modal widget, it stays
        // empty and the comparison fails.
        QTimer::singleShot(0, [&text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        form->ToolButtonTTMT->click();
        EXPECT_EQ(text, expected) << qPrintable(program);
    }
}

TEST_F(MontageWindowCommands, FocusButtonsMakeTheirViewCurrent) {
    // A disabled button would ignore the click, and the checks below would only see the default
    // state.
    ASSERT_TRUE(form->ToolButtonRight->isEnabled());
    form->ToolButtonRight->click();
    EXPECT_EQ(AppWindows.FormMain->GetCurrent().img, &right());
    EXPECT_TRUE(form->ToolButtonRight->isChecked());
    EXPECT_FALSE(form->ToolButtonLeft->isChecked());
    // The focus item toggles, so from the right view it returns to the left one.
    act("MenuEdit_Focus")->trigger();
    EXPECT_EQ(AppWindows.FormMain->GetCurrent().img, &left());
    EXPECT_TRUE(form->ToolButtonLeft->isChecked());
}

TEST_F(MontageWindowCommands, OptionsOpenTheSeparationAndRedirectionDialogs) {
    QMenu* options = form->Submenu(QStringLiteral("MenuOptions"));
    // aboutToShow refreshes which items are enabled; with no dialog registered, the separation
    // item stays disabled.
    Q_EMIT options->aboutToShow();
    EXPECT_FALSE(act("MenuOptions_MakeStereo")->isEnabled()) << "no dialog yet";

    TSeparDialog separ;
    TFormRepOpenImg redirect;
    AppWindows.SeparDialog = &separ;
    AppWindows.FormRepOpenImg = &redirect;
    Q_EMIT options->aboutToShow();
    ASSERT_TRUE(act("MenuOptions_MakeStereo")->isEnabled());
    ASSERT_TRUE(act("MenuOptions_ImageDirectory")->isEnabled());

    // OpenSepar appears in the manual width field.
    Settings.OpenSepar = 24;
    Settings.ExtractOption = 2; // the dialog keeps the manual width for this choice
    act("MenuOptions_MakeStereo")->trigger();
    EXPECT_TRUE(separ.isVisible());
    EXPECT_EQ(separ.EditSeparManuel->text(), QStringLiteral("24"));
    separ.hide();

    bool wasModal = false;
    // The redirection dialog is run modally; the timer records that it is the active modal widget
    // and rejects it so trigger can return.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &redirect;
        redirect.reject();
    });
    act("MenuOptions_ImageDirectory")->trigger();
    EXPECT_TRUE(wasModal);
    AppWindows.SeparDialog = nullptr;
    AppWindows.FormRepOpenImg = nullptr;
}

TEST_F(MontageWindowCommands, OptionsShowTheJpegOptionsWindow) {
    TFormOpJpeg jpeg(nullptr);
    AppWindows.FormOpJpeg = &jpeg;
    ASSERT_TRUE(act("MenuOptions_Jpeg")->isEnabled());
    act("MenuOptions_Jpeg")->trigger();
    EXPECT_TRUE(jpeg.isVisible());
    jpeg.hide();
    AppWindows.FormOpJpeg = nullptr;
}

TEST_F(MontageWindowCommands, AutomaticSequenceAlignsARealPair) {
    // The real pair comes from the folder named by the environment variable; without it the test
    // is skipped, not failed.
    const QByteArray folder = qgetenv("ORVANEL_TESTDATA");
    if (folder.isEmpty()) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    const QString l = QString::fromLocal8Bit(folder) + QStringLiteral("/aloe_L.jpg");
    const QString r = QString::fromLocal8Bit(folder) + QStringLiteral("/aloe_R.jpg");
    QImage pl, pr;
    QString info;
    ASSERT_TRUE(LoadPictureFile(pl, l, info, JpegDefaults));
    ASSERT_TRUE(LoadPictureFile(pr, r, info, JpegDefaults));
    form->Loader().LoadSingleView(pl, left(), l, nullptr);
    form->Loader().LoadSingleView(pr, right(), r, nullptr);
    form->show();

    // The automatic preset starts a two-pair sequence at C, pair 1.
    form->SpeedButtonAutomat->click();
    ASSERT_EQ(CurPoint, 1);
    left().PlacePoint(1, 100, 100);
    right().PlacePoint(1, 120, 90);
    form->AdvanceAfterPair();
    ASSERT_EQ(CurPoint, 2);
    // A1 lies 500 pixels right of C in both views, 20 pixels lower in the
    // right one: that view turns by atan(20 / 500) = 2.29 degrees.
    left().PlacePoint(2, 600, 100);
    right().PlacePoint(2, 620, 110);
    form->AdvanceAfterPair();
    // After the last pair of the sequence the points lock and CurPoint goes back to 0; only the
    // right view turns.
    EXPECT_TRUE(PointsLocked);
    EXPECT_EQ(CurPoint, 0);
    EXPECT_NEAR(right().rot, std::atan(20.0 / 500.0), 1e-9);
    EXPECT_DOUBLE_EQ(left().rot, 0);
    // The label rounds to two decimals: atan(0.04) = 0.03998 rad, that is 2.29 degrees.
    EXPECT_TRUE(form->StaticTextRotation->text().endsWith(QString::fromUtf8("R   2.29 °")))
        << form->StaticTextRotation->text().toStdString();
    form->hide();
}

TEST_F(MontageWindowCommands, AutomaticAlignmentTurnsTheRightViewAndShowsItsLine) {
    // The right view turned 2 degrees counter-clockwise and raised 6 px.
    const tstereoscene scene = DepthScene(720, 480, 51);
    form->Loader().LoadSingleView(scene.left, left(), QStringLiteral("l.bmp"), nullptr);
    form->Loader().LoadSingleView(TurnedView(scene.right, 2.0, 1.0, -6), right(),
                                  QStringLiteral("r.bmp"), nullptr);
    ASSERT_TRUE(act("MenuBuild_Auto")->isEnabled());
    form->findChild<QToolButton*>(QStringLiteral("SBAutoAlign"))->click();
    EXPECT_TRUE(form->StaticTextAuto->text().startsWith(QStringLiteral("auto : ")));
    EXPECT_FALSE(form->StaticTextAuto->isHidden());
    // remainder folds the difference into one turn around zero, so a rotation stored as 358
    // degrees still compares with -2; 1e-3 rad is about 0.06 degrees.
    EXPECT_NEAR(std::remainder(right().rot - left().rot, 2 * M_PI), -2.0 * M_PI / 180, 1e-3);
    // The alignment also places the window pair's point 9 on the right view.
    EXPECT_TRUE(right().pt[9].d);
    // A pair with nothing to match says so and leaves the views alone.
    QImage black(720, 480, QImage::Format_RGB32);
    black.fill(Qt::black);
    form->Loader().LoadSingleView(black, right(), QStringLiteral("b.bmp"), nullptr);
    // The rotation is kept to show that a failed match leaves it unchanged.
    const double rot = right().rot;
    act("MenuBuild_Auto")->trigger();
    EXPECT_EQ(form->StaticTextAuto->text(), QStringLiteral("auto : aucune correspondance fiable"));
    EXPECT_EQ(right().rot, rot);
}
