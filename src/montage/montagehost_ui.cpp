// The alignment commands' host over the display window and the Montage window.
#include "montage/montagehost_ui.h"

#include "core/eventwaiter.h"
#include "core/runflags.h"
#include "core/settings.h"
#include "display/manualframe.h"
#include "display/tformmain.h"
#include "input/viewloader.h"
#include "montage/cropcommands_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/rendercontext_ui.h"
#include "montage/tformbuild2.h"
#include "montage/tformgeometry.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The display window comes from the window table and may be null; every member below checks it
// first.
TFormMain* display() {
    return AppWindows.FormMain;
}

} // namespace

tsettings& tmontagehost::Choices() {
    return Settings;
}

trendercontext tmontagehost::RenderContext() const {
    return ProgramRenderContext();
}

// This is the program-wide busy flag, so clearing it here is seen by any code that reads gBusy.
bool& tmontagehost::Running() {
    return gBusy;
}

// A reference to the global CurPoint, so commands change the pair in hand directly.
int& tmontagehost::CurrentPair() {
    return CurPoint;
}

bool& tmontagehost::PairsLocked() {
    return PointsLocked;
}

// Without a display window the commands work on spare_, so they never get a null pair.
tviewpair& tmontagehost::Pair() {
    return display() ? display()->Pair : spare_;
}

// Left counts as current unless the current slot shows the right image, and also when there is no
// display.
bool tmontagehost::LeftIsCurrent() const {
    TFormMain* d = display();
    if (!d) return true;
    return d->GetCurrent().img != &d->ImgRight();
}

void tmontagehost::MakeCurrent(bool left) {
    TFormMain* d = display();
    if (!d) return;
    // The slot is found from the image it shows, not from a fixed index.
    d->SetCurrent(d->Display.SlotOf(left ? &d->ImgLeft() : &d->ImgRight()));
}

double tmontagehost::Zoom() const {
    return display() ? display()->Display.Zoom : 1.0;
}

double tmontagehost::ScrollX() const {
    return display() ? display()->Display.ScrollX : 0.0;
}

double tmontagehost::ScrollY() const {
    return display() ? display()->Display.ScrollY : 0.0;
}

void tmontagehost::SetScroll(double x, double y) {
    // The display's SetScroll takes y before x.
    if (display()) display()->Display.SetScroll(y, x);
}

double tmontagehost::ZoomPercent() const {
    return display() ? display()->Display.ZoomPercent : 100.0;
}

bool tmontagehost::PrecisionMode() const {
    return form_.PrecisionMode;
}

tmanualframe tmontagehost::ManualFrame() const {
    if (!display()) return {};
    const tdisplaystate& s = display()->Display;
    return {s.FrameLeft, s.FrameTop, s.FrameW, s.FrameH};
}

void tmontagehost::SetManualFrame(const timg& view, double height, double width, double left,
                                  double top) {
    if (!display()) return;
    tdisplaystate& d = display()->Display;
    ::SetManualFrame(d, true, d.SlotOf(&view), height, width, top, left);
}

void tmontagehost::Compose() {
    if (display()) display()->Compose();
}

void tmontagehost::ShowAngleInfo() {
    form_.ShowAngleInfo();
}

void tmontagehost::ShowShiftInfo() {
    form_.ShowShiftInfo();
}

void tmontagehost::ShowZoomInfo() {
    form_.ShowZoomInfo();
}

void tmontagehost::ShowOrientationCodes(const QString& left, const QString& right) {
    // SpeedButton1 shows the left code and SpeedButton2 the right code.
    form_.SpeedButton1->setText(left);
    form_.SpeedButton2->setText(right);
}

void tmontagehost::ShowFactorText(const QString& text) {
    // When the geometry window does not exist, the text is dropped.
    if (TFormGeometry* geometry = AppWindows.Geometry()) geometry->ShowFactorText(text);
}

void tmontagehost::ProcessEvents() {
    QCoreApplication::processEvents();
}

std::unique_ptr<twaiter> tmontagehost::MakeWaiter() {
    return std::make_unique<teventwaiter>();
}

void tmontagehost::SelectPair(int index) {
    form_.SelectPair(index);
}

void tmontagehost::LockPoints() {
    form_.LockPoints();
}

void tmontagehost::ReapplyZoom() {
    // The current zoom is applied again, centred on the views.
    if (display()) display()->Display.SetZoomCentred(display()->Display.Zoom);
}

void tmontagehost::ResetViews() {
    // Without a display window, the base class resets the spare pair.
    if (display())
        display()->ResetViews();
    else
        talignhost::ResetViews();
}

void tmontagehost::AfterParametersReset() {
    form_.ForgetLastPoint();
    form_.PressLockButtons();
}

bool tmontagehost::CropShown() const {
    return display() && display()->Display.CropOn;
}

void tmontagehost::ShowWindowSlider(int position) {
    if (form_.ScrollBar1) form_.ScrollBar1->setValue(position);
}

void tmontagehost::ShowAutoWindowSize() {
    // The form fills in w and h, which are not used here.
    double w = 0, h = 0;
    form_.ShowAutoWindowSize(w, h);
}

void tmontagehost::ReloadViews() {
    if (!display()) return;
    // Views are reloaded with the pair's own stereo type.
    form_.Loader().ReloadViews(display()->Pair.StereoType);
}

void tmontagehost::RerunCropMode() {
    form_.Crop().Rerun();
}

void tmontagehost::SetAutomaticCrop() {
    form_.Crop().SetAutomatic();
}
