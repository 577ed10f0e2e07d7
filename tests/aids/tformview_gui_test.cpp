// The preview window offscreen: its presentation buttons reach the picture's
// source, a picture presses its button, keys and the measuring drag.
#include "aids/tformview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace {

class trecordingsource : public tpreviewsource {
public:
    std::vector<int> modes;
    void PreviewModeRequested(int mode) override { modes.push_back(mode); }
};

QImage Picture(int w, int h) {
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(qRgb(10, 200, 30));
    return p;
}

// With no request target a presentation button has no one to ask, and the mode stays at 2. Once a
// source is set, the buttons A, V, P and X send 8, 4, 0 and 2, in the order clicked.
TEST(FormView, ButtonsAskTheSourceForTheirPresentation) {
    TFormView form;
    form.ToolButtonXview->click(); // no source yet: nothing to ask
    EXPECT_EQ(form.PreviewMode(), 2);
    trecordingsource source;
    tpreviewwindow& window = form;
    window.SetRequestTarget(&source);
    form.ToolButtonAview->click();
    form.ToolButtonVview->click();
    form.ToolButtonPview->click();
    form.ToolButtonXview->click();
    EXPECT_EQ(source.modes, (std::vector<int>{8, 4, 0, 2}));
    // Still 2 after three other buttons: a button only asks the source, and the mode changes only
    // when a picture comes back in that presentation.
    EXPECT_EQ(form.PreviewMode(), 2);
    window.SetRequestTarget(nullptr);
    form.ToolButtonAview->click();
    // With the target cleared, a click records nothing more, so the count stays at the four
    // earlier requests.
    EXPECT_EQ(source.modes.size(), 4u);
}

// The title gives the picture's width and height. Mode 9 leaves the mode and its pressed button as
// they were, while mode 3 falls back to parallel (0) and presses P.
TEST(FormView, APicturePressesTheButtonOfItsPresentation) {
    TFormView form;
    form.ShowPicture(Picture(200, 100), 2);
    EXPECT_TRUE(form.ToolButtonXview->isChecked());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("View - 200 * 100 "));
    form.ShowPicture(Picture(200, 100), 9); // kept
    EXPECT_EQ(form.PreviewMode(), 2);
    EXPECT_TRUE(form.ToolButtonXview->isChecked());
    form.ShowPicture(Picture(200, 100), 3); // not a presentation: parallel
    EXPECT_EQ(form.PreviewMode(), 0);
    EXPECT_TRUE(form.ToolButtonPview->isChecked());
}

// Ctrl+A zooms by the smaller of the two ratios of area to picture, so the 2000 x 700 picture fits
// whole in both directions. The zoom panel then shows the view's own zoom text.
TEST(FormView, CtrlAFitsTheWholePicture) {
    TFormView form;
    form.resize(700, 500);
    form.show();
    form.ShowPicture(Picture(2000, 700), 0);
    QTest::keyClick(&form, Qt::Key_A, Qt::ControlModifier);
    const tpreviewarea a = form.ComputeArea();
    EXPECT_DOUBLE_EQ(form.View.PreviewZoom, std::min(a.Width() / 2000.0, a.Height() / 700.0));
    EXPECT_EQ(form.Panels[4]->text(), form.View.ZoomText());
    form.ToolButtonZoom100->click();
    EXPECT_EQ(form.View.PreviewZoom, 1);
}

// A press, a move with the left button held, and a release: during the drag the panel shows a " W=
// " reading, and after the release both the panel and the measure are empty.
TEST(FormView, MeasuringDragReportsItsSizeAndEndsEmpty) {
    TFormView form;
    form.resize(700, 500);
    form.show();
    form.ShowPicture(Picture(600, 400), 0);
    const tpreviewarea a = form.ComputeArea();
    const QPoint start(a.Left + 100, a.Top + 100);
    QTest::mousePress(&form, Qt::LeftButton, Qt::NoModifier, start);
    // Sent directly as a move event whose buttons hold Qt::LeftButton while its own button is
    // Qt::NoButton, which is how a move during a drag is reported.
    QMouseEvent move(QEvent::MouseMove, QPointF(a.Left + 160, a.Top + 150),
                     QPointF(form.mapToGlobal(QPoint(a.Left + 160, a.Top + 150))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &move);
    EXPECT_TRUE(form.Panels[5]->text().startsWith(QStringLiteral(" W=  ")));
    EXPECT_TRUE(form.View.Measure.Active);
    QTest::mouseRelease(&form, Qt::LeftButton, Qt::NoModifier, QPoint(a.Left + 160, a.Top + 150));
    EXPECT_TRUE(form.Panels[5]->text().isEmpty());
    EXPECT_FALSE(form.View.Measure.Shown);
}

// A middle click at x 50 of a 400-wide two-view picture lands in half 0. Space then moves it to
// the other half: 250 is 50 plus the half width of 200, and the horizontal bar moves by the same
// 200.
TEST(FormView, SpaceAfterAClickSwapsHalves) {
    TFormView form;
    form.resize(700, 500);
    form.show();
    form.ShowPicture(Picture(400, 100), 2);
    const tpreviewarea a = form.ComputeArea();
    QTest::mouseClick(&form, Qt::MiddleButton, Qt::NoModifier, QPoint(a.Left + 50, a.Top + 20));
    ASSERT_EQ(form.View.ClickHalf, 0);
    QTest::keyClick(&form, Qt::Key_Space);
    EXPECT_EQ(form.View.ClickHalf, 1);
    EXPECT_DOUBLE_EQ(form.View.ClickX, 250);
    EXPECT_EQ(form.ScrollBarX->value(), 200);
}

// A 10398 x 600 composite opens at the fitting zoom, not at 100 %, and its drawn block is no wider
// than the area, with one pixel allowed for rounding.
TEST(FormView, APreviewOpensFittedAndBothBarsShowOneZoom) {
    TFormView form;
    form.resize(900, 600);
    tpreviewwindow& window = form;
    // A wide composite opens whole, not at 100 % on a corner of it.
    window.ShowWithCaption(QStringLiteral("..."));
    window.ShowPicture(Picture(10398, 600), 2);
    const tpreviewarea a = form.ComputeArea();
    const double fit = std::min(a.Width() / 10398.0, a.Height() / 600.0);
    EXPECT_DOUBLE_EQ(form.View.PreviewZoom, fit);
    EXPECT_LE(form.View.Block.width(), a.Width() + 1);
    // int() truncates, so a fit of 0.0865 reads as 8 %.
    const int percent = int(100 * fit);
    // "%3.3d" pads to three digits: 8 % reads "Zoom = 008" and 100 % reads "Zoom = 100". The label
    // shows the plain number.
    EXPECT_EQ(form.Panels[4]->text(), QString::asprintf("Zoom = %3.3d", percent));
    EXPECT_EQ(form.LabelZoom->text(), QStringLiteral("%1 %").arg(percent));
    // The user's zoom stays for the other presentations while it is open.
    form.ToolButtonZoom100->click();
    EXPECT_EQ(form.LabelZoom->text(), QStringLiteral("100 %"));
    EXPECT_EQ(form.Panels[4]->text(), QStringLiteral("Zoom = 100"));
    window.ShowWithCaption(QStringLiteral("..."));
    window.ShowPicture(Picture(10398, 600), 8);
    // While the window stays open, a new picture in another presentation keeps the user's zoom of
    // 1 instead of fitting again.
    EXPECT_EQ(form.View.PreviewZoom, 1);
    // Opened again: fitted again; a picture that fits opens at 100 %.
    form.hide();
    window.ShowWithCaption(QStringLiteral("..."));
    window.ShowPicture(Picture(10398, 600), 2);
    EXPECT_DOUBLE_EQ(form.View.PreviewZoom, fit);
    form.hide();
    window.ShowWithCaption(QStringLiteral("..."));
    window.ShowPicture(Picture(300, 200), 2);
    EXPECT_EQ(form.View.PreviewZoom, 1);
    EXPECT_EQ(form.View.ScrollX, 0);
    EXPECT_EQ(form.LabelZoom->text(), QStringLiteral("100 %"));
}

} // namespace
