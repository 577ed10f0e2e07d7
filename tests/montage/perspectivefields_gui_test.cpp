// The "Perspective" fields of the Montage window: a value set applies to the
// current view at once and its points stay on their details, the fields
// follow the current view, the parameter file and the cancellations, the
// keys typed stay in the field, the menu items, the narrow column.
#include "app/appwindows_ui.h"
#include "core/inifile.h"
#include "core/paramfile.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/userreport.h"
#include "display/tformmain.h"
#include "input/viewloader.h"
#include "montage/montagewindowfixture.h"
#include "montage/paramhost_ui.h"
#include "montage/perspective.h"
#include "montage/perspectivefields_ui.h"
#include "montage/tformbuild2.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 400, kHeight = 300;

struct tmessages : tuserreport {
    QStringList shown;
    void ShowMessage(const QString& text) override { shown << text; }
};
constexpr int kBackground = 40;

// A grey picture with a white 4 x 4 block whose top left pixel is (x, y).
QImage Dot(int x, int y) {
    QImage p(kWidth, kHeight, QImage::Format_RGB32);
    p.fill(qRgb(kBackground, kBackground, kBackground));
    for (int j = y; j < y + 4; ++j)
        for (int i = x; i < x + 4; ++i) p.setPixel(i, j, qRgb(255, 255, 255));
    return p;
}

// Where the white block lies in `picture`: the centroid of what is brighter
// than the background, pixel (i, j) counting at (i, j).
QPointF BlockCentre(const QImage& picture) {
    double sum = 0, sx = 0, sy = 0;
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i) {
            const double w = qGray(picture.pixel(i, j)) - (kBackground + 4);
            if (w <= 0) continue;
            sum += w;
            sx += w * i;
            sy += w * j;
        }
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF(-1, -1);
}

class PerspectiveFields : public MontageWindow {
protected:
    void SetUp() override {
        MontageWindow::SetUp();
        fields = form->PerspectiveFields;
        ASSERT_NE(fields, nullptr);
        ASSERT_TRUE(dir.isValid());
    }
    talignhost& host() { return form->AlignHost(); }
    // A pair read from files, as opened: each view a block at its own place,
    // the left view current.
    void LoadPair() {
        const QString l = dir.filePath(QStringLiteral("l.png"));
        const QString r = dir.filePath(QStringLiteral("r.png"));
        ASSERT_TRUE(Dot(60, 50).save(l));
        ASSERT_TRUE(Dot(330, 240).save(r));
        form->Loader().LoadSingleView(QImage(l), left(), l, nullptr);
        form->Loader().LoadSingleView(QImage(r), right(), r, nullptr);
        AppWindows.FormMain->Pair.StereoType = KindPair;
        host().MakeCurrent(true);
        // A point on each block.
        left().PlacePoint(PtStereo1, 61.5, 51.5);
        right().PlacePoint(PtStereo1, 331.5, 241.5);
    }
    void Run(const char* item) {
        ASSERT_TRUE(form->RunAction(form->Action(QString::fromLatin1(item)))) << item;
    }
    // What the fields show, (horizontal, vertical).
    std::pair<double, double> Shown() const {
        return {fields->Horizontal->value(), fields->Vertical->value()};
    }

    tperspectivefields* fields = nullptr;
    QTemporaryDir dir;
};

TEST_F(PerspectiveFields, AValueSetAppliesToTheCurrentViewAndItsPointStaysOnItsDetail) {
    struct tcase {
        bool leftCurrent;
        bool horizontal;
        double degrees;
        double dz; // the current view's magnification correction
    };
    const tcase cases[] = {
        {true, true, 8.0, 1.0},    // right side of the left view taller
        {false, false, -6.5, 1.0}, // the right view's bottom wider
        {false, true, -20.0, 1.0}, // the hand limit
        {true, false, 0.05, 1.0},  // one step
        // A magnified view is read again and reduced: its points stay on
        // their details, not divided by the magnification once more.
        {false, true, 6.0, 1.25},
        {true, false, -5.0, 0.8},
    };
    for (const tcase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.leftCurrent << " " << c.horizontal << " " << c.degrees << " " << c.dz);
        LoadPair();
        host().MakeCurrent(c.leftCurrent);
        timg& view = c.leftCurrent ? left() : right();
        timg& other = c.leftCurrent ? right() : left();
        if (c.dz != 1.0) {
            ASSERT_TRUE(host().ReduceViewPicture(view, c.dz));
            view.dz = c.dz;
        }
        const QPointF before(view.pt[PtStereo1].x, view.pt[PtStereo1].y);
        (c.horizontal ? fields->Horizontal : fields->Vertical)->setValue(c.degrees);

        EXPECT_EQ(view.keystone.yawDegrees, c.horizontal ? c.degrees : 0.0);
        EXPECT_EQ(view.keystone.pitchDegrees, c.horizontal ? 0.0 : c.degrees);
        EXPECT_TRUE(other.keystone.IsNone());
        EXPECT_EQ(host().LeftIsCurrent(), c.leftCurrent) << "the current view stays current";
        // The point follows its block on the picture as now drawn.
        const QPointF block = BlockCentre(view.bitmap);
        const QPointF point(view.pt[PtStereo1].x, view.pt[PtStereo1].y);
        // Within 0.3 px of the picture as read (an enlarged view's pixels
        // are smaller).
        const double near = 0.3 * std::max(1.0, 1.0 / c.dz);
        EXPECT_NEAR(point.x(), block.x(), near);
        EXPECT_NEAR(point.y(), block.y(), near);
        if (std::abs(c.degrees) > 1) {
            EXPECT_GT(QLineF(before, point).length(), 2.0) << "the correction moved the block";
        }
        // The other view's block and point are where they were.
        EXPECT_NEAR(BlockCentre(other.bitmap).x(), other.pt[PtStereo1].x, 0.3);
        EXPECT_EQ(Shown(), (c.horizontal ? std::pair{c.degrees, 0.0} : std::pair{0.0, c.degrees}));
    }
}

TEST_F(PerspectiveFields, FieldsFollowTheCurrentViewTheParameterFileAndTheCancellations) {
    EXPECT_FALSE(fields->isEnabled()) << "no picture to correct";
    LoadPair();
    EXPECT_TRUE(fields->isEnabled());
    const double fl = ViewFocal(left()), fr = ViewFocal(right());
    ASSERT_TRUE(SetPairKeystones(host(), {3.25, -1.5, fl}, {-2.0, 0.75, fr}));
    EXPECT_EQ(Shown(), (std::pair{3.25, -1.5}));
    host().MakeCurrent(false);
    EXPECT_EQ(Shown(), (std::pair{-2.0, 0.75}));
    host().MakeCurrent(true);
    EXPECT_EQ(Shown(), (std::pair{3.25, -1.5}));

    // Swapped, the current slot shows the view now in it.
    Run("MenuFile_Swap");
    const Keystone& now = CurrentView(host()).keystone;
    EXPECT_EQ(Shown(), (std::pair{now.yawDegrees, now.pitchDegrees}));
    Run("MenuFile_Swap");

    // Written to a parameter file, cancelled, read back with the pictures.
    const QString prm = dir.filePath(QStringLiteral("pair.prm"));
    tformparamhost params(*AppWindows.FormMain);
    ASSERT_TRUE(WriteParams(AppWindows.FormMain->Pair, prm, false, params, Settings));
    CancelKeystones(host());
    host().MakeCurrent(true);
    EXPECT_EQ(Shown(), (std::pair{0.0, 0.0}));
    ASSERT_EQ(ReadParams(AppWindows.FormMain->Pair, prm, true, params, Settings), tparamread::Read);
    host().MakeCurrent(false);
    EXPECT_EQ(Shown(), (std::pair{-2.0, 0.75}));

    // Each cancellation puts both views back, the fields at 0 and the points
    // on their blocks.
    for (const char* item : {"MenuRaz_Perspective", "MenuRaz_Geometry"}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(SetPairKeystones(host(), {3.25, -1.5, fl}, {-2.0, 0.75, fr}));
        Run(item);
        EXPECT_TRUE(left().keystone.IsNone());
        EXPECT_TRUE(right().keystone.IsNone());
        EXPECT_EQ(Shown(), (std::pair{0.0, 0.0}));
        EXPECT_NEAR(right().pt[PtStereo1].x, 331.5, 0.05);
        EXPECT_NEAR(right().pt[PtStereo1].y, 241.5, 0.05);
    }

    // More than the hand allows, from a parameter file: shown as it is, and
    // never cut to the limit when the other field changes.
    CurrentView(host()).keystone = {30.0, 0.0, fl};
    host().MakeCurrent(host().LeftIsCurrent());
    EXPECT_EQ(Shown(), (std::pair{30.0, 0.0}));
    fields->Vertical->setValue(1.0);
    EXPECT_EQ(CurrentView(host()).keystone.yawDegrees, 30.0);
    EXPECT_EQ(Shown().first, 30.0);
    CancelKeystones(host());
    EXPECT_EQ(fields->Horizontal->maximum(), kMaxHandKeystoneDegrees);

    // New pictures come without correction.
    fields->Horizontal->setValue(4);
    ASSERT_FALSE(CurrentView(host()).keystone.IsNone());
    LoadPair();
    EXPECT_EQ(Shown(), (std::pair{0.0, 0.0}));
}

TEST_F(PerspectiveFields, TypedKeysStayInTheFieldAndAValueAppliesWhenItIsEntered) {
    LoadPair();
    form->show();
    QApplication::setActiveWindow(form);
    Run("MenuBuild_Perspective");
    EXPECT_EQ(form->PageControl1->currentIndex(), int(TabPoint));
    EXPECT_TRUE(fields->Horizontal->hasFocus());

    QDoubleSpinBox* h = fields->Horizontal;
    h->setLocale(QLocale::c());
    const double scrollY = AppWindows.FormMain->Display.ScrollY;
    h->selectAll();
    QTest::keyClicks(h, "2.5");
    EXPECT_TRUE(left().keystone.IsNone()) << "nothing applied while typing";
    QTest::keyClick(h, Qt::Key_Return);
    EXPECT_EQ(left().keystone.yawDegrees, 2.5);
    // The arrows step the field, they do not scroll the display.
    QTest::keyClick(h, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(left().keystone.yawDegrees, 2.55);
    EXPECT_EQ(AppWindows.FormMain->Display.ScrollY, scrollY);
    // Delete edits the text, it does not clear the current point.
    CurPoint = PtStereo1;
    QTest::keyClick(h, Qt::Key_Delete);
    EXPECT_TRUE(left().pt[PtStereo1].d);
    form->hide();
}

TEST_F(PerspectiveFields, FieldsFitTheNarrowColumnInEitherLanguage) {
    LoadPair();
    form->resize(290, 900);
    form->show();
    form->PageControl1->setCurrentIndex(TabPoint);
    const tinifile english(QStringLiteral(ORVANEL_SOURCE_DIR "/lng/english.lng"));
    for (const bool inEnglish : {false, true}) {
        SCOPED_TRACE(inEnglish ? "English" : "French");
        if (inEnglish) {
            for (QLabel* l : fields->findChildren<QLabel*>()) {
                const QString text =
                    english.ReadString(l->objectName(), QStringLiteral("Caption"), QString());
                ASSERT_FALSE(text.isEmpty()) << l->objectName().toStdString();
                l->setText(text);
            }
            fields->setTitle(
                english.ReadString(fields->objectName(), QStringLiteral("Caption"), QString()));
        }
        form->resize(290, 900);
        QApplication::processEvents();
        EXPECT_EQ(form->width(), 290);
        const QRect page = form->PageControl1->currentWidget()->rect();
        if (inEnglish)
            fields->FourPoints->setText(english.ReadString(fields->FourPoints->objectName(),
                                                           QStringLiteral("Caption"), QString()));
        for (QWidget* w : std::initializer_list<QWidget*>{fields->Horizontal, fields->Vertical,
                                                          fields->FourPoints}) {
            const QRect r(w->mapTo(form->PageControl1->currentWidget(), QPoint(0, 0)), w->size());
            EXPECT_TRUE(page.contains(r)) << w->objectName().toStdString();
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
        }
        for (QLabel* l : fields->findChildren<QLabel*>())
            EXPECT_GE(l->width(), l->minimumSizeHint().width()) << l->text().toStdString();
    }
    form->hide();
}

TEST_F(PerspectiveFields, FourPointsFromTheMenuOrTheButtonShowTheirValuesInTheFields) {
    tmessages messages;
    SetUserReport(&messages);
    // A3 selects the fourth pair, whose points the display shows and grabs
    // with the other homologous points.
    form->SBA3->click();
    EXPECT_EQ(CurPoint, PtStereo3);
    EXPECT_EQ(Settings.MouseTool, 2);
    // A trapezium in the left view, whose right side is the shorter; a
    // rectangle in the right view. C, A1, A2, A3 in no particular order.
    const double l[4][2] = {{100, 60}, {300, 220}, {300, 80}, {100, 240}};
    const double r[4][2] = {{90, 70}, {290, 230}, {290, 70}, {90, 230}};
    for (const char* how : {"menu", "button"}) {
        SCOPED_TRACE(how);
        LoadPair();
        for (int i = 0; i < 4; ++i) {
            left().PlacePoint(PtStereo0 + i, l[i][0], l[i][1]);
            right().PlacePoint(PtStereo0 + i, r[i][0], r[i][1]);
        }
        if (std::string(how) == "menu")
            Run("MenuBuild_Perspective4");
        else
            fields->FourPoints->click();
        EXPECT_TRUE(messages.shown.isEmpty());
        // The left view's right side made taller, half the difference each.
        EXPECT_GT(left().keystone.yawDegrees, 1);
        EXPECT_EQ(right().keystone.yawDegrees, -left().keystone.yawDegrees);
        host().MakeCurrent(true);
        form->PerspectiveFields->Refresh();
        EXPECT_DOUBLE_EQ(Shown().first, std::round(left().keystone.yawDegrees * 100) / 100);
        host().MakeCurrent(false);
        fields->Refresh();
        EXPECT_DOUBLE_EQ(Shown().first, std::round(right().keystone.yawDegrees * 100) / 100);
        EXPECT_TRUE(form->StaticTextAuto->isVisible() || !form->isVisible());
        EXPECT_TRUE(form->StaticTextAuto->text().startsWith(QStringLiteral("Perspective par 4")));
        Run("MenuRaz_Perspective");
    }
    // Three pairs: the user is told what to place, nothing changes.
    LoadPair();
    left().ResetPoint(PtStereo3);
    for (int i = 0; i < 3; ++i) {
        left().PlacePoint(PtStereo0 + i, l[i][0], l[i][1]);
        right().PlacePoint(PtStereo0 + i, r[i][0], r[i][1]);
    }
    right().PlacePoint(PtStereo3, r[3][0], r[3][1]);
    Run("MenuBuild_Perspective4");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("C, A1, A2 et A3")));
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("3 sur 4")));
    EXPECT_TRUE(left().keystone.IsNone());
    SetUserReport(nullptr);
}

} // namespace
