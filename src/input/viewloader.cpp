// The open commands, the installation of loaded pictures into the views, the
// composite splits and the reload of the pair from its files.
#include "input/viewloader.h"

#include "core/freetexts.h"

#include "core/paths.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/viewkeystone.h"
#include "input/colourprofile.h"
#include "input/composite.h"
#include "input/exiforientation.h"
#include "input/mpofile.h"
#include "input/picturelimits.h"
#include "input/pictureload.h"

#include <QFileInfo>
#include <QTransform>

#include <cmath>

namespace {

// Passed to SetColorMask by every load path, so a freshly loaded picture shows all three colour
// channels again.
constexpr quint32 kAllChannels = 0xFFFFFF;
// Blank fills the views it empties with this colour.
constexpr quint32 kBlack = 0xFF000000u; // the display background, opaque

// Views hold Format_ARGB32, the format Blank also creates; a picture already in it is returned as
// is, any other one as a converted copy.
QImage AsViewBitmap(const QImage& picture) {
    return picture.format() == QImage::Format_ARGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32);
}

// Quarter turns are exact pixel moves (Qt rotates multiples of 90 degrees
// without resampling); a positive angle turns clockwise on screen.
QImage Turned(const QImage& img, int degrees) {
    // InstallViewImage calls this only with 90, 180 or 270.
    return img.transformed(QTransform().rotate(degrees));
}

// Runs its action when the scope ends, whichever way it ends.
template <typename F> class tfinally {
public:
    // ReloadViews uses this so that the Reloading flag is lowered and the description set on every
    // exit from it.
    explicit tfinally(F f) : f_(std::move(f)) {}
    ~tfinally() { f_(); }
    // Copying is refused so that the action can never run twice, once for each copy.
    tfinally(const tfinally&) = delete;
    tfinally& operator=(const tfinally&) = delete;

private:
    F f_;
};

} // namespace

int FreshOrientation(const tdisplayhost& host) {
    // kOrientationFromTag turns a new picture upright as its tag says; 1 keeps the pixels as
    // stored.
    return host.ReadUpright() ? kOrientationFromTag : 1;
}

int ReloadOrientation(const timg& view) {
    // A reload uses the view's own flag, recorded when it was installed, so the picture is turned
    // as it was when first opened even if the host's setting has changed since.
    return view.upright ? kOrientationFromTag : 1;
}

void tviewloader::InstallViewImage(timg& View, const QString& FileName) {
    const QString name = FileName; // may be the view's own filename, cleared below
    View.filename.clear();
    // While reloading, the reset, the keystone, the upright flag and the slot are all kept, so the
    // picture read again keeps the view's alignment.
    if (!Reloading) {
        View.Reset();
        View.keystone = Keystone{};
        // Recorded here so that ReloadOrientation later reads the picture the same way.
        View.upright = host_.ReadUpright();
        host_.ResetSlot(View);
    }
    View.filename = name;
    // The colours' profile comes with the picture; the right view's colours
    // are put into the left view's.
    View.icc = PictureIccProfile(View.bitmap);
    tviewpair& pair = host_.Pair();
    // A blanked left view (no file) has no colours to match.
    if (&View == &pair.ImgRight && !pair.ImgLeft.filename.isEmpty())
        MatchRightViewColours(pair.ImgLeft, View);
    host_.MakeCurrent(View);

    // In C++ the remainder keeps the sign, so -90 % 360 is -90; adding 360 gives 270, which takes
    // case 3 below.
    View.autorot %= 360;
    if (View.autorot < 0) View.autorot += 360;
    if (!View.bitmap.isNull()) {
        // Angles that are not multiples of 90 round down: 135 turns by 90, and anything from 0 to
        // 89 leaves the picture as it is.
        switch (View.autorot / 90) {
        case 1:
            View.bitmap = Turned(View.bitmap, 90);
            break;
        case 2:
            View.bitmap = Turned(View.bitmap, 180);
            break;
        case 3:
            View.bitmap = Turned(View.bitmap, 270);
            break;
        default:
            break;
        }
        // mirrored(false, true) flips top to bottom, mirrored(true, false) left to right.
        if (View.mirror == 4) View.bitmap = View.bitmap.mirrored(false, true);
        if (View.mirror == 8) View.bitmap = View.bitmap.mirrored(true, false);
    }

    // Read after the quarter turn, so a 90 or 270 degree turn has already swapped width and height
    // for the scroll ranges.
    const int w = View.Width();
    const int h = View.Height();
    host_.SetScrollRanges(w, h);
    const QSize area = host_.DisplayArea(View);
    // Only a picture wider and taller than the display area is centred on the area; otherwise its
    // own centre is used, e.g. 1000 by 600 gives 500, 300.
    if (w > area.width() && h > area.height())
        host_.CentreOnArea(View);
    else
        host_.SetDisplayCentre(View, w / 2.0, h / 2.0);
    host_.Redraw();
    host_.RefreshSaveSizes();
    host_.PictureInstalled();
}

void tviewloader::Blank(timg& view, QSize size) {
    // The blank takes the loaded picture's size, so both views keep the same dimensions.
    view.bitmap = QImage(size, QImage::Format_ARGB32);
    view.bitmap.fill(kBlack);
    // There is no file left to turn upright on a reload.
    view.upright = false;
    // A black view no longer comes from its old file: keeping the name would
    // show it in the caption and write it into the parameter file.
    view.filename.clear();
}

void tviewloader::LoadSingleView(const QImage& Picture, timg& Target, const QString& FileName,
                                 timg* Other) {
    const QString name = FileName;
    // A single view resets the colour mask, sets Transp1 to 256 where the pair loads set 128, and
    // clears the separation.
    host_.SetColorMask(kAllChannels);
    host_.SetTransp1(256);
    settings_.OpenSepar = 0;
    Target.bitmap = AsViewBitmap(Picture);
    // The other view is blanked before Target is installed; Blank clears its file name, so
    // installing a right view finds no left file and no colour match is attempted.
    if (Other != nullptr && Other != &Target) {
        Blank(*Other, Picture.size());
        Other->Reset();
    }
    InstallViewImage(Target, name);
    tviewpair& pair = host_.Pair();
    // The blanked view takes the profile of the installed view.
    if (Other != nullptr && Other != &Target)
        Other->icc = Target.icc; // black in any profile
    else if (&Target == &pair.ImgLeft && !pair.ImgRight.filename.isEmpty())
        MatchRightViewColours(pair.ImgLeft, pair.ImgRight);
    host_.RefreshCaption();
}

bool tviewloader::AskOne(const QString& title, const QString& folder, bool multi,
                         QStringList& files) {
    // The dialog proposes the name part of the last file chosen in any open dialog.
    files = host_.AskOpenPictures(title, folder, FileNamePart(lastDialogFile_), multi);
    if (files.isEmpty()) return false;
    // Only the first chosen file is remembered for the next dialog.
    lastDialogFile_ = files.first();
    return true;
}

QString RightViewDialogFolder(const QString& leftFile, const QString& rememberedFolder) {
    // A blank or space-only left name falls back on the remembered folder; so does a left file
    // whose folder is empty or no longer a directory.
    if (leftFile.trimmed().isEmpty()) return rememberedFolder;
    const QString folder = FileFolder(leftFile);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : rememberedFolder;
}

bool tviewloader::AskRight(const QString& title, const QString& folder, QStringList& files) {
    // The left file is not offered again: the right view is another file.
    files = host_.AskOpenPictures(
        title, RightViewDialogFolder(host_.Pair().ImgLeft.filename, folder), QString(), true);
    if (files.isEmpty()) return false;
    lastDialogFile_ = files.first();
    return true;
}

bool tviewloader::LoadMpoPair(const QString& FileName) {
    const QString name = FileName;
    tviewpair& pair = host_.Pair();
    QImage left, right;
    // Both loads write into a copy, so pair.ImageInfo changes only when both pictures load; it
    // then holds the right picture's description, written last.
    QString info = pair.ImageInfo;
    const int orientation = FreshOrientation(host_);
    // Both pictures are read before any view changes: if the second fails, the first is dropped
    // and both views stay as they were.
    if (!LoadPictureFile(left, name, info, jpeg_, nullptr, &host_, 0, orientation) ||
        !LoadPictureFile(right, name, info, jpeg_, nullptr, &host_, 1, orientation))
        return false;
    pair.ImageInfo = info;
    host_.SetColorMask(kAllChannels);
    host_.SetTransp1(128);
    settings_.OpenSepar = 0;
    pair.ImgLeft.bitmap = AsViewBitmap(left);
    pair.ImgRight.bitmap = AsViewBitmap(right);
    // Both views are installed under the one file name.
    pair.StereoType = KindPair;
    InstallViewImage(pair.ImgLeft, name);
    InstallViewImage(pair.ImgRight, name);
    host_.RefreshCaption();
    return true;
}

bool tviewloader::OpenedMpo(const QString& file, QString& folder, bool& ok) {
    // True for any MPO name, even when its loading failed; `ok` carries the result.
    if (!IsMpoFileName(file)) return false;
    ok = LoadMpoPair(file);
    if (ok) {
        folder = FileFolder(file);
        host_.Recompose();
    }
    // The display is redrawn whether or not the pair loaded.
    host_.Redraw();
    return true;
}

bool tviewloader::OpenIntoView(timg& Target, timg* Other, const QString& Title, QString& Folder,
                               bool rightView) {
    QStringList files;
    if (!(rightView ? AskRight(Title, Folder, files) : AskOne(Title, Folder, true, files)))
        return false;
    // An MPO holds the whole pair, whichever view was asked for.
    bool mpo = false;
    // The MPO path ends the command: its result is the whole command's result.
    if (OpenedMpo(files.first(), Folder, mpo)) return mpo;
    QImage work;
    // The description is written straight into the pair's; the loader changes it only for a loaded
    // or empty picture.
    if (!LoadPictureFile(work, files.first(), host_.Pair().ImageInfo, jpeg_, nullptr, &host_, 0,
                         FreshOrientation(host_)))
        return false;
    // The folder is remembered only once the picture has been read.
    Folder = FileFolder(files.first());
    LoadSingleView(work, Target, files.first(), Other);
    return true;
}

bool tviewloader::OpenImage() {
    settings_.CropIndex = 0;
    tviewpair& pair = host_.Pair();
    // Passing the right view as Other blanks it, so a single picture stands alone.
    if (!OpenIntoView(pair.ImgLeft, &pair.ImgRight, OpenDialogTitle(KindSingle),
                      settings_.OpenDirImg))
        return false;
    // An MPO has filled both views and keeps the pair kind.
    if (pair.StereoType == KindPair && IsMpoFileName(pair.ImgLeft.filename)) return true;
    pair.StereoType = KindLeft;
    host_.RefreshCaption();
    host_.Recompose();
    return true;
}

bool tviewloader::OpenLeft() {
    settings_.CropIndex = 0;
    tviewpair& pair = host_.Pair();
    bool ok = false;
    QStringList files;
    QImage work;
    bool mpo = false;
    const bool asked = AskOne(OpenDialogTitle(KindPair), settings_.OpenDirL, true, files);
    // An MPO chosen first ends the command and takes the pair from that file.
    if (asked && OpenedMpo(files[0], settings_.OpenDirL, mpo)) return mpo;
    if (asked && LoadPictureFile(work, files[0], pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                                 FreshOrientation(host_))) {
        settings_.OpenDirL = FileFolder(files[0]);
        LoadSingleView(work, pair.ImgLeft, files[0], nullptr);
        // A right view already on screen completes the pair; a pair being opened by OpenPair stays
        // marked as opening; anything else becomes a left view alone.
        int& st = pair.StereoType;
        st = (st == KindPair || st == KindRight)                 ? KindPair
             : (st == KindPairOpening || st == KindRightOpening) ? KindPairOpening
                                                                 : KindLeft;
        ok = true;
        // A second file chosen in the same dialog goes into the right view, so two selected files
        // make the pair in one step.
        if (files.size() >= 2) {
            QImage second;
            if (LoadPictureFile(second, files[1], pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                                FreshOrientation(host_))) {
                settings_.OpenDirR = FileFolder(files[1]);
                LoadSingleView(second, pair.ImgRight, files[1], nullptr);
                st = (st == KindPair || st == KindLeft || st == KindPairOpening) ? KindPair
                                                                                 : KindRight;
            } else {
                // The left view stays installed, but the command reports failure.
                ok = false;
            }
        }
        host_.RefreshCaption();
        host_.Recompose();
    }
    // Redrawn even when the dialog was cancelled or the picture refused.
    host_.Redraw();
    return ok;
}

bool tviewloader::OpenRight() {
    settings_.CropIndex = 0;
    tviewpair& pair = host_.Pair();
    // No Other view: the left view stays as it is.
    if (!OpenIntoView(pair.ImgRight, nullptr, OpenDialogTitle(KindRight), settings_.OpenDirR, true))
        return false;
    // A left view or a pair already on screen makes a pair; otherwise the right view stands alone.
    pair.StereoType =
        (pair.StereoType == KindLeft || pair.StereoType == KindPair) ? KindPair : KindRight;
    // Both names equal to one MPO file means that file filled both views.
    if (IsMpoFileName(pair.ImgRight.filename) && pair.ImgLeft.filename == pair.ImgRight.filename)
        pair.StereoType = KindPair;
    host_.RefreshCaption();
    host_.Recompose();
    return true;
}

bool tviewloader::OpenPair() {
    tviewpair& pair = host_.Pair();
    int& st = pair.StereoType;
    // Mark the pair as being opened, so OpenLeft tells a new left view from
    // the completion of a pair already on screen.
    if (st == KindPair) st = KindPairOpening;
    if (st == KindRight) st = KindRightOpening;
    // Its result is not used; the stereo kind it leaves tells what it did.
    OpenLeft();
    if (st == KindPair && IsMpoFileName(pair.ImgLeft.filename) &&
        pair.ImgLeft.filename == pair.ImgRight.filename) {
        // The MPO gave the whole pair: no right view to ask for.
        return true;
    }
    // A pair here means the left dialog's two files have already filled both views, so the right
    // dialog is not shown.
    if (st == KindPair || st == KindRight) {
        host_.Redraw();
        return false;
    }
    settings_.CropIndex = 0;
    bool ok = false;
    if (OpenIntoView(pair.ImgRight, nullptr, OpenDialogTitle(KindRight), settings_.OpenDirR,
                     true)) {
        // A left view alone, or a pair on screen that was being reopened, becomes a pair;
        // otherwise the right view stands alone.
        st = (st == KindLeft || st == KindPairOpening) ? KindPair : KindRight;
        if (IsMpoFileName(pair.ImgRight.filename) &&
            pair.ImgLeft.filename == pair.ImgRight.filename)
            st = KindPair;
        host_.RefreshCaption();
        host_.Recompose();
        ok = true;
    }
    host_.Redraw();
    return ok;
}

bool tviewloader::OpenComposite(int kind, QString& folder) {
    settings_.CropIndex = 0;
    tviewpair& pair = host_.Pair();
    QStringList files;
    if (!AskOne(OpenDialogTitle(kind), folder, true, files)) return false;
    bool mpo = false;
    if (OpenedMpo(files.first(), folder, mpo)) return mpo;
    // The names and the kind are cleared before reading, so after a failed read the caption
    // refreshed below shows no file.
    pair.ImgLeft.filename.clear();
    pair.ImgRight.filename.clear();
    pair.StereoType = KindNone;
    QImage work;
    if (!LoadPictureFile(work, files.first(), pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                         FreshOrientation(host_))) {
        host_.RefreshCaption();
        return false;
    }
    folder = FileFolder(files.first());
    // SplitByKind sets the stereo kind and installs both views.
    SplitByKind(kind, work, files.first());
    host_.Recompose();
    return true;
}

bool tviewloader::OpenCrossed() {
    // Each composite kind keeps its own remembered folder in the settings.
    return OpenComposite(KindCrossed, settings_.OpenDirSX);
}
bool tviewloader::OpenParallel() {
    return OpenComposite(KindParallel, settings_.OpenDirSP);
}
bool tviewloader::OpenVertical() {
    return OpenComposite(KindOverUnder, settings_.OpenDirSV);
}
bool tviewloader::OpenDouble() {
    return OpenComposite(KindDouble, settings_.OpenDirBi);
}
bool tviewloader::OpenAnaglyph() {
    return OpenComposite(KindAnaglyph, settings_.OpenDirAna);
}

void tviewloader::SplitSideBySide(int kind, const QImage& picture, const QString& fileName) {
    const QString name = fileName;
    host_.SetColorMask(kAllChannels);
    host_.SetTransp1(128);
    // The separation comes from the picture and the settings; CutComposite then writes both views'
    // bitmaps with it.
    const int s = DetectSeparation(picture, kind, settings_);
    tviewpair& pair = host_.Pair();
    CutComposite(picture, kind, s, pair.ImgLeft.bitmap, pair.ImgRight.bitmap);
    pair.StereoType = kind;
    InstallViewImage(pair.ImgLeft, name);
    InstallViewImage(pair.ImgRight, name);
    host_.RefreshCaption();
}

void tviewloader::SplitCrossed(const QImage& Picture, const QString& FileName) {
    SplitSideBySide(KindCrossed, Picture, FileName);
}
void tviewloader::SplitParallel(const QImage& Picture, const QString& FileName) {
    SplitSideBySide(KindParallel, Picture, FileName);
}
void tviewloader::SplitVertical(const QImage& Picture, const QString& FileName) {
    SplitSideBySide(KindOverUnder, Picture, FileName);
}
void tviewloader::SplitDouble(const QImage& Picture, const QString& FileName) {
    SplitSideBySide(KindDouble, Picture, FileName);
}

void tviewloader::SplitAnaglyph(const QImage& Picture, const QString& FileName) {
    const QString name = FileName;
    // An anaglyph is cut with separation 0, and the manual separation in the settings is set to 0
    // to match.
    SetManualSeparation(settings_, 0);
    host_.SetColorMask(kAllChannels);
    host_.SetTransp1(128);
    tviewpair& pair = host_.Pair();
    CutComposite(Picture, KindAnaglyph, 0, pair.ImgLeft.bitmap, pair.ImgRight.bitmap);
    pair.StereoType = KindAnaglyph;
    InstallViewImage(pair.ImgLeft, name);
    InstallViewImage(pair.ImgRight, name);
    host_.RefreshCaption();
}

bool tviewloader::SplitByKind(int Kind, const QImage& Picture, const QString& FileName) {
    switch (Kind) {
    case KindCrossed:
        SplitCrossed(Picture, FileName);
        return true;
    case KindParallel:
        SplitParallel(Picture, FileName);
        return true;
    case KindAnaglyph:
        SplitAnaglyph(Picture, FileName);
        return true;
    case KindOverUnder:
        SplitVertical(Picture, FileName);
        return true;
    case KindDouble:
        SplitDouble(Picture, FileName);
        return true;
    // Any other kind leaves both views untouched.
    default:
        return false;
    }
}

void tviewloader::ReloadViews(int Kind) {
    tviewpair& pair = host_.Pair();
    timg& left = pair.ImgLeft;
    timg& right = pair.ImgRight;
    // Raised for the whole reload, so InstallViewImage keeps each view's reset state, keystone and
    // upright flag.
    Reloading = true;
    QImage work;
    tfinally done([&] {
        settings_.CropIndex = 0;
        // `work` keeps the last picture that loaded, since a failed load leaves it as it was: if
        // the left view loads and the right fails, the description is the left picture's.
        pair.ImageInfo = work.isNull() ? QString::fromUtf8(NoPictureText)
                                       : FormatImageInfo(work.width(), work.height(), work.depth());
        host_.ShowFirstMontageTab();
        Reloading = false;
        host_.RefreshSaveSizes();
    });

    // Copied because installing clears and rewrites the views' file names.
    const QString leftName = left.filename;
    const QString rightName = right.filename;
    // A view whose read failed keeps its bitmap and so this key; the loops below use it to touch
    // only views that were read again.
    const qint64 leftBefore = left.bitmap.cacheKey(), rightBefore = right.bitmap.cacheKey();
    // A pair opened from a parameter file is read again from its two
    // pictures: the file's own alignment would undo what changed since.
    const bool parameterPair = Kind == KindParams && !leftName.isEmpty() && !rightName.isEmpty();
    switch (parameterPair ? KindPair : Kind) {
    case KindPair:
        // The kind stored is Kind itself, so a parameter pair keeps the parameter kind.
        pair.StereoType = Kind;
        if (LoadPictureFile(work, leftName, pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                            ReloadOrientation(left))) {
            left.bitmap = work;
            InstallViewImage(left, leftName);
        }
        // Picture 1 gives the second picture of an MPO; files holding one picture ignore it.
        if (LoadPictureFile(work, rightName, pair.ImageInfo, jpeg_, nullptr, &host_, 1,
                            ReloadOrientation(right))) {
            right.bitmap = work;
            InstallViewImage(right, rightName);
        }
        break;
    case KindCrossed:
    case KindParallel:
    case KindAnaglyph:
    case KindOverUnder:
    case KindDouble:
        // A composite is read again from the left view's name and split as before.
        if (LoadPictureFile(work, leftName, pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                            ReloadOrientation(left)))
            SplitByKind(Kind, work, leftName);
        break;
    case KindRight:
        if (LoadPictureFile(work, rightName, pair.ImageInfo, jpeg_, nullptr, &host_, 1,
                            ReloadOrientation(right))) {
            LoadSingleView(work, right, rightName, &left);
            pair.StereoType = KindRight;
        }
        break;
    case KindParams:
        // Without both names, the host reads the parameter file itself; the keystone loop below
        // then leaves the views alone.
        host_.ReadParameterFile();
        break;
    case KindLeft:
    default:
        // Any unlisted kind is read as a left view alone, with the right view blanked.
        if (LoadPictureFile(work, leftName, pair.ImageInfo, jpeg_, nullptr, &host_, 0,
                            ReloadOrientation(left))) {
            LoadSingleView(work, left, leftName, &right);
            pair.StereoType = KindLeft;
        }
        break;
    }

    // A picture read again takes its keystone correction before its
    // reduction; one that could not be read keeps the picture it had.
    for (timg* view : {&left, &right}) {
        const qint64 before = view == &left ? leftBefore : rightBefore;
        // Skipped for a view without keystone, for one not read again, and when the parameter file
        // did the reading.
        if ((Kind == KindParams && !parameterPair) || view->keystone.IsNone() ||
            view->bitmap.cacheKey() == before)
            continue;
        if (!WarpViewPicture(*view)) {
            // A warp that fails drops the keystone points, so the view shows the picture as read.
            MoveKeystonePoints(*view, Keystone{});
            host_.ShowMessage(FreeText("KeystoneRefused").arg(view->filename));
        }
    }
    for (timg* view : {&left, &right}) {
        if (view->dz == 1.0) continue;
        // The reduced view starts again at scale 1.
        view->scale = 1.0;
        // A factor read from a damaged parameter file must not divide by
        // zero or blow the picture up beyond what can be held.
        const double f = view->dz;
        if (!std::isfinite(f) || f <= 0) continue;
        // A width of 4000 with a factor of 2.5 gives 1600; a factor larger than a side, e.g. 4 on
        // 3 pixels, gives 0 and is refused.
        const double w = std::trunc(view->Width() / f), h = std::trunc(view->Height() / f);
        if (w < 1 || h < 1 || w > double(kMaxPicturePixels) || h > double(kMaxPicturePixels) ||
            !PictureSizeAllowed(std::int64_t(w), std::int64_t(h))) {
            // The view stays as read, its points with it: the record says so.
            view->dz = 1.0;
            host_.ShowMessage(FreeText("MagnificationRefused")
                                  .arg(view->filename)
                                  .arg(w, 0, 'f', 0)
                                  .arg(h, 0, 'f', 0)
                                  .arg(kMaxPicturePixels));
            continue;
        }
        // Only a finite, positive factor that gives an allowed size reaches the reduction.
        host_.ReduceView(*view, f);
    }
}
