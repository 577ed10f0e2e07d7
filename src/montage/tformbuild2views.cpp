// The commands the Montage window carries out on the views itself: locking
// the points, opening, extracting, closing and turning views grey, the
// automatic and four-point alignments.
#include "montage/tformbuild2.h"

#include "core/qimageview.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "core/userreport.h"
#include "display/tformmain.h"
#include "engine/bitmapops.h"
#include "input/pictureload.h"
#include "input/tsepardialog.h"
#include "input/viewloader.h"
#include "montage/autoalign.h"
#include "montage/fourpoints.h"
#include "montage/magnification.h"
#include "montage/manualmoves.h"
#include "montage/orientation.h"
#include "montage/perspectivefields_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/tformgeometry.h"

#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>

// Returns false when the Geometry dialog does not exist, so the dy mode applies by default.
bool TFormBuild2::DistanceMode() const {
    const TFormGeometry* g = AppWindows.Geometry();
    return g && g->DistanceMode;
}

// Returns 0, 1 or 2 for Simple, Double or Homologue. It returns -1 if none of the three is checked
// or the buttons have not been built.
int TFormBuild2::RotationItem() const {
    for (int i = 0; i < 3; ++i) {
        auto* rb = findChild<QRadioButton*>(QStringLiteral("RadioGroupRotationItem%1").arg(i));
        if (rb && rb->isChecked()) return i;
    }
    return -1;
}

int TFormBuild2::CropToRepeat() {
    bool hasFrame = false;
    if (TFormMain* main = AppWindows.FormMain) {
        const timg* current = main->GetCurrent().img;
        hasFrame = current && current->mancropd;
    }
    // The result is written back into Settings.CropIndex, so each call feeds the previous index
    // into the next one.
    Settings.CropIndex =
        CropRepeatIndex(Settings.CropIndex, SBCadre1 && SBCadre1->isChecked(), hasFrame);
    return Settings.CropIndex;
}

void TFormBuild2::LockPoints() {
    // The manual frame button is unchecked before locking, and the Geometry dialog's own lock
    // follows afterwards.
    if (SBCadre1) SBCadre1->setChecked(false);
    sequencer_.LockPoints();
    // The Geometry dialog carries a Lock button of its own that follows.
    if (TFormGeometry* geometry = AppWindows.Geometry()) geometry->PressLock();
}

void TFormBuild2::AlignRotation() {
    ::AlignRotation(host_);
}

tviewloader& TFormBuild2::Loader() {
    // One loader for the run, so the open dialog offers the last file's name.
    if (!loader_)
        loader_ =
            std::make_unique<tviewloader>(AppWindows.FormMain->DisplayHost, Settings, JpegDefaults);
    return *loader_;
}

void TFormBuild2::OpenFromLoadTab(bool left) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    // Switches to the Load tab and clears any crop selection before the dialog opens. Redraw runs
    // after both single-view and pair opens.
    PageControl1->setCurrentIndex(TabLoad);
    SelectNoCrop();
    tviewloader& loader = Loader();
    if (left)
        loader.OpenLeft();
    else
        loader.OpenRight();
    Redraw();
}

void TFormBuild2::OpenCommand(int index) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    PageControl1->setCurrentIndex(TabLoad);
    // Composite pictures are shown with the transparency of the bar when
    // the default vision mode is forced at loading.
    const bool composite = index >= 3 && index <= 7;
    if (composite && Settings.VisuLoad) {
        main->Display.Transp1 = ScrollBarTransp->value();
        main->Display.Transp2 = ScrollBarTransp2->value();
    }
    SelectNoCrop();
    tviewloader& loader = Loader();
    switch (index) {
    case 0:
        loader.OpenPair();
        break;
    case 1:
        loader.OpenLeft();
        break;
    case 2:
        loader.OpenRight();
        break;
    case 3:
        loader.OpenCrossed();
        break;
    case 4:
        loader.OpenParallel();
        break;
    case 5:
        loader.OpenVertical();
        break;
    case 6:
        loader.OpenDouble();
        break;
    case 7:
        loader.OpenAnaglyph();
        break;
    default:
        // An index outside 0 to 7 returns without redrawing.
        return;
    }
    Redraw();
}

void TFormBuild2::ExtractCommand(int index) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    QMenu* extract = Submenu(QStringLiteral("MenuFile_Extract"));
    tviewloader& loader = Loader();
    if (index == 0) {
        TSeparDialog* dialog = AppWindows.Separation();
        if (!dialog) return;
        extract->actions()[1]->setChecked(true);
        dialog->SetManualText(QString::number(Settings.OpenSepar));
        dialog->exec();
        loader.ReloadViews(main->Pair.StereoType);
        Redraw();
        return;
    }
    // Kinds of the split items, in menu order after the separation item.
    static constexpr int kKinds[] = {KindCrossed, KindParallel, KindAnaglyph, KindOverUnder,
                                     KindDouble};
    // Indexes 1 to 5 map to kKinds[index - 1]. For example, index 3 gives KindAnaglyph.
    if (index < 1 || index > 5) return;
    const timg* current = main->GetCurrent().img;
    if (!current) current = &main->ImgLeft();
    QImage picture;
    const QString file = current->filename;
    // Clipboard views have no file to decode, so their bitmap is copied directly. Any other view
    // is read again from disk, and a failed decode ends the command silently.
    if (file == QLatin1String("ClipBoard") || file == QLatin1String("ClipBoardLeft") ||
        file == QLatin1String("ClipBoardRight")) {
        picture = current->bitmap.copy();
    } else {
        int bits = 0;
        QString error;
        if (DecodePictureFile(file, picture, bits, error, JpegDefaults) != LoadStatus::Loaded)
            return;
    }
    if (picture.isNull()) return;
    loader.SplitByKind(kKinds[index - 1], picture, file);
    Redraw();
}

void TFormBuild2::CloseView(bool left) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    // Clearing gBusy before clearing the view lets later commands run even if one was left marked
    // busy.
    gBusy = false;
    main->ClearView(left ? main->ImgLeft() : main->ImgRight());
    Redraw();
}

void TFormBuild2::CloseAll() {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    gBusy = false;
    main->ClearView(main->ImgLeft());
    main->ClearView(main->ImgRight());
    main->ResetViews();
    PageControl1->setCurrentIndex(TabLoad);
    Redraw();
    // The point counters and pair selection are reset, so the next point entry starts from the
    // beginning.
    CurPoint = 0;
    sequencer_.LastPoint = 0;
    SelectPair(0);
    // Nothing is left for the information texts to describe.
    ViewsLoaded();
}

void TFormBuild2::ConvertToGrey(bool both) {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return;
    const bool anaglyph = main->Pair.StereoType == KindAnaglyph;
    auto grey = [](timg& view, std::uint32_t mask) {
        // Only 32-bit bitmaps are greyed; null bitmaps and other depths are left unchanged.
        if (view.bitmap.isNull() || view.bitmap.depth() != 32) return;
        const ImageView v = WritableView(view.bitmap);
        GreyBitmap(v, v, mask);
    };
    if (both) {
        // In an anaglyph pair the two views get complementary masks, 0xFF0000 and 0x00FFFF, whose
        // bits together make 0xFFFFFF, the mask used for every other kind.
        grey(main->ImgLeft(), anaglyph ? 0xFF0000u : 0xFFFFFFu);
        grey(main->ImgRight(), anaglyph ? 0x00FFFFu : 0xFFFFFFu);
    } else {
        timg* current = main->GetCurrent().img;
        if (!current) return;
        // The current view's side is found by comparing its address with the left image.
        const bool isLeft = current == &main->ImgLeft();
        grey(*current, anaglyph ? (isLeft ? 0xFF0000u : 0x00FFFFu) : 0xFFFFFFu);
    }
    Redraw();
}

void TFormBuild2::AutoAlignClick() {
    QString line;
    std::vector<tpointmatch> inliers;
    const bool done = RunAutoAlignCommand(host_, line, &inliers);
    if (line.isEmpty()) return; // already running
    StaticTextAuto->setText(line);
    StaticTextAuto->setVisible(true);
    PerspectiveFields->Refresh();
    // On success the disparity is shown with the matched inliers. On failure the same line is also
    // shown in a message.
    if (done) ShowDisparityInfo(&inliers);
    if (!done) UserReport().ShowMessage(line);
}

void TFormBuild2::FourPointsClick() {
    QString line;
    bool done = false;
    {
        // The pair is read again, magnified or not: the hour-glass meanwhile.
        const tbusyguard busy(UserReport());
        done = RunRectangleKeystone(host_, line);
    }
    if (!done) {
        UserReport().ShowMessage(line);
        return;
    }
    // The line of an earlier automatic alignment gives way to this one.
    autoMatches_.clear();
    StaticTextAuto->setText(line);
    StaticTextAuto->setVisible(true);
    PerspectiveFields->Refresh();
    ShowDisparityInfo();
}
