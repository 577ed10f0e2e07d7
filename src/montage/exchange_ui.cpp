// The clipboard commands and the drops: the system clipboard and Qt's drop
// events read into an exchange content, the rules applied to the views.
#include "montage/exchange_ui.h"

#include "core/qimageview.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "display/clipboardmonitor_ui.h"
#include "display/tformmain.h"
#include "input/pictureexchange.h"
#include "input/tformdragdropoptions.h"
#include "montage/paramhost_ui.h"
#include "montage/programwindows_ui.h"
#include "montage/rendercontext_ui.h"
#include "montage/tformbuild2.h"
#include "output/savepass.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

// An empty content when there is no clipboard or it holds no data; otherwise whatever
// ExchangeContentOf reads from its data.
texchangecontent ClipboardContent() {
    QClipboard* c = QGuiApplication::clipboard();
    const QMimeData* mime = c ? c->mimeData() : nullptr;
    return mime ? ExchangeContentOf(*mime) : texchangecontent();
}

// The rules over the Montage window's loader and the display host.
template <typename F> void WithExchange(F&& f) {
    // Does nothing unless both the main and the Montage windows exist. Each call builds a fresh
    // exchange over the Montage loader and the main display host, sets its file-type question and
    // parameter-file opener, then hands it and the main window to `f`.
    TFormMain* main = AppWindows.FormMain;
    TFormBuild2* montage = AppWindows.FormBuild2;
    if (!main || !montage) return;
    tpictureexchange x(montage->Loader(), main->DisplayHost);
    x.AskFileType = AskDragDropOptions;
    x.OpenParamFile = [](const QString& file) { OpenParamFileWithImages(file); };
    f(x, *main);
}

timg& CurrentView(TFormMain& main) {
    // Falls back to the left view when the current slot holds no picture.
    const tviewslot& cur = main.GetCurrent();
    return cur.img ? *cur.img : main.ImgLeft();
}

// Our own pictures on the clipboard are not captured back.
bool writingClipboard = false;

void PutOnClipboard(const QImage& picture) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c || picture.isNull()) return;
    // The flag is set only while setImage runs. A capture that arrives later is stopped by the
    // ownsClipboard check in CaptureClipboard instead.
    writingClipboard = true;
    c->setImage(picture);
    writingClipboard = false;
}

void ClearCurrentView() {
    TFormMain* main = AppWindows.FormMain;
    // Clears the current view, then composes the main window again.
    if (!main) return;
    main->ClearView(CurrentView(*main));
    main->Compose();
}

} // namespace

bool CopyStereo() {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return false;
    const timg& left = main->ImgLeft();
    EngineBitmap out;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty left bitmap gives false without rendering. The picture takes the left view's height
    // and width, and AutoCrop picks 0 rather than 1 for that argument.
    const bool ok =
        !left.bitmap.isNull() &&
        RenderKindBitmap(main->Pair, KindParallel, Settings.AutoCrop ? 0 : 1, 0, left.Height(),
                         left.Width(), false, ProgramRenderContext(), out);
    // Restored before `ok` is tested, so the wait cursor goes on every path.
    QApplication::restoreOverrideCursor();
    // A failed composition leaves the clipboard as it was.
    if (!ok) return false;
    PutOnClipboard(ToQImage(out));
    return true;
}

void CutStereo() {
    CopyStereo();
    ClearCurrentView();
}

void PasteStereo() {
    // Read once, before the exchange is built.
    const texchangecontent content = ClipboardContent();
    WithExchange(
        [&](tpictureexchange& x, TFormMain& main) { x.PasteStereo(content, CurrentView(main)); });
}

bool CopyView() {
    TFormMain* main = AppWindows.FormMain;
    if (!main) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QImage copy = TurnedViewCopy(CurrentView(*main));
    QApplication::restoreOverrideCursor();
    // A null copy leaves the clipboard as it was and gives false.
    if (copy.isNull()) return false;
    PutOnClipboard(copy);
    return true;
}

void CutView() {
    CopyView();
    ClearCurrentView();
}

void PasteView() {
    const texchangecontent content = ClipboardContent();
    WithExchange(
        [&](tpictureexchange& x, TFormMain& main) { x.PasteView(content, CurrentView(main)); });
}

void SetClipboardHook(bool on) {
    // The setting is stored even when the monitor is missing. Turning the hook off empties OnDraw,
    // so the monitor stops calling CaptureClipboard.
    Settings.ClipboardHook = on;
    TFormMain* main = AppWindows.FormMain;
    if (!main || !main->ClipboardMonitor) return;
    main->ClipboardMonitor->OnDraw = on ? std::function<void()>(CaptureClipboard) : nullptr;
}

void CaptureClipboard() {
    TFormMain* main = AppWindows.FormMain;
    QClipboard* c = QGuiApplication::clipboard();
    // Returns while our own picture is being written or while the application owns the clipboard,
    // so the program's own copies are not pasted back.
    if (!main || !c || writingClipboard || c->ownsClipboard()) return;
    const texchangecontent content = ClipboardContent();
    // Anything but a picture or a picture file stays on the clipboard.
    bool taken = false;
    WithExchange([&](tpictureexchange& x, TFormMain& m) {
        // Taken when PasteStereo reports a source other than None.
        taken = x.PasteStereo(content, CurrentView(m)) != texchangesource::None;
    });
    if (!taken) return;
    // When taken, the main window comes to the front and takes focus, and the monitor then clears
    // the clipboard.
    main->show();
    main->raise();
    main->activateWindow();
    main->setFocus();
    main->ClipboardMonitor->ClearClipboard();
}

bool AskDragDropOptions() {
    TFormDragDropOptions* dialog = AppWindows.DragDropOptions();
    return dialog && dialog->Ask();
}

void DropOnView(const QMimeData& data, timg& target) {
    const texchangecontent content = ExchangeContentOf(data);
    WithExchange([&](tpictureexchange& x, TFormMain&) {
        // Files take precedence over a picture when a drop carries both; a drop with neither does
        // nothing.
        if (!content.files.isEmpty())
            x.DropFiles(content.files, target);
        else if (!content.picture.isNull())
            x.DropPicture(content.picture, target);
    });
}

void ConnectDrops(TFormMain& main, TFormBuild2& montage) {
    main.OnDrop = DropOnView;
    // When the Montage window is destroyed, OnDrop is emptied so that drops no longer build an
    // exchange. Tying the connection to `main` ends it if `main` goes first.
    QObject::connect(&montage, &QObject::destroyed, &main, [&main] { main.OnDrop = nullptr; });
}
