// The paste, drop and copy rules of the views: which source of a clipboard
// wins, which view a picture goes to and what StereoType becomes.
#include "input/pictureexchange.h"

#include "input/mpofile.h"

#include "core/paths.h"
#include "core/qimageview.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "engine/transform.h"
#include "input/pictureload.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A text is a file name only when it names an existing file: any other text
// on the clipboard is left alone without a message.
QString AsFileName(const QString& text) {
    QString name = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (name.startsWith(QLatin1String("file:"))) name = QUrl(name).toLocalFile();
    return name;
}

bool IsFile(const QString& name) {
    return !name.isEmpty() && QFileInfo(name).isFile();
}

// Upper-casing first makes the suffix test ignore case: "pair.prm" and "PAIR.Prm" both match. The
// file is not checked for existence.
bool IsParamFile(const QString& name) {
    return name.toUpper().endsWith(QLatin1String(".PRM"));
}

// Returns the picture itself when it is already ARGB32, otherwise a converted copy, so clipboard
// and dropped pictures reach LoadSingleView in the same 32-bit format.
QImage AsViewPicture(const QImage& picture) {
    return picture.format() == QImage::Format_ARGB32
               ? picture
               : picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Collects every source the mime data offers without choosing between them; PasteStereo and
// PasteView decide which wins. URLs that are not local files are dropped.
texchangecontent ExchangeContentOf(const QMimeData& mime) {
    texchangecontent c;
    if (mime.hasUrls()) {
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile()) c.files << url.toLocalFile();
    }
    if (mime.hasText()) c.text = mime.text();
    // The named format other programs put beside a copied file.
    for (const QString& format : mime.formats()) {
        // Matches a format called exactly FileName, or one whose name ends in the quoted
        // "FileName".
        if (format == QLatin1String("FileName") || format.endsWith(QLatin1String("\"FileName\""))) {
            const QByteArray raw = mime.data(format);
            // The name ends at the first NUL byte; with none, indexOf gives -1 and left(-1) keeps
            // the whole array.
            c.fileName = QString::fromLocal8Bit(raw.left(raw.indexOf('\0')));
            break;
        }
    }
    if (mime.hasImage()) c.picture = qvariant_cast<QImage>(mime.imageData());
    return c;
}

// Loading into the left view gives KindPair when the pair was already KindPair or KindRight (the
// right view alone), otherwise KindLeft; the right view mirrors this with KindLeft.
int StereoTypeAfterViewLoad(bool intoLeft, int stereoType) {
    const int alone = intoLeft ? KindRight : KindLeft; // the other view alone
    return stereoType == KindPair || stereoType == alone ? int(KindPair)
                                                         : int(intoLeft ? KindLeft : KindRight);
}

// Builds an upright copy of the view turned by its rot: the four corners are turned by -rot,
// truncated toward zero, and their bounding box sets the size of the new picture.
QImage TurnedViewCopy(const timg& view) {
    const ImageView src = ReadView(view.bitmap);
    if (src.Empty()) return QImage();
    const double W = view.Width(), H = view.Height(), t = -view.rot;
    const double cs = std::cos(t), sn = std::sin(t);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {W - 1, 0.0}, {0.0, H - 1}, {W - 1, H - 1}}) {
        const double tx = std::trunc(x * cs - y * sn);
        const double ty = std::trunc(x * sn + y * cs);
        minX = first ? tx : std::min(minX, tx);
        maxX = first ? tx : std::max(maxX, tx);
        minY = first ? ty : std::min(minY, ty);
        maxY = first ? ty : std::max(maxY, ty);
        first = false;
    }
    // Corner (0,0) always maps to (0,0), so minX and minY are never positive: Left and Top end up
    // 0 and the offsets shift the turned picture into the box. With rot 0 and a 100 by 50 view, r
    // runs from (0,0) to (99,49) and the copy is 100 by 50.
    const double offX = minX < 0 ? -minX : 0;
    const double offY = minY < 0 ? -minY : 0;
    EngineRect r;
    r.Left = int(std::max(minX, 0.0));
    r.Top = int(std::max(minY, 0.0));
    r.Right = int(maxX + offX);
    r.Bottom = int(maxY + offY);
    QImage out(std::abs(r.Right - r.Left) + 1, std::abs(r.Bottom - r.Top) + 1,
               QImage::Format_ARGB32);
    // Opaque black shows wherever the turned picture does not cover the box.
    out.fill(0xFF000000u);
    BmpTransformSmooth(src, WritableView(out), src.Bounds(), r, 0, 0, offX, offY, 0, 0, view.rot,
                       view.dz, 0, 0xFFFFFF, 0);
    return out;
}

// The current ImageInfo and the loader's JPEG options go to LoadPictureFile; the result is false
// when the file does not load.
bool tpictureexchange::Load(const QString& name, QImage& work) {
    return LoadPictureFile(work, name, host_.Pair().ImageInfo, loader_.JpegOptions(), nullptr,
                           &host_, 0, FreshOrientation(host_));
}

void tpictureexchange::Refresh() {
    host_.Recompose();
    // The kind changes after the views are installed: the caption follows it.
    host_.RefreshCaption();
}

// On success the crop index is reset and both views' open folders become the MPO file's folder.
bool tpictureexchange::InstallMpo(const QString& name) {
    // Its first picture is the left view, its second the right view; a file
    // that does not load leaves the views as they were.
    if (!loader_.LoadMpoPair(name)) return false;
    settings_.CropIndex = 0;
    settings_.OpenDirL = settings_.OpenDirR = FileFolder(name);
    host_.ShowFirstMontageTab();
    Refresh();
    return true;
}

void tpictureexchange::SetFolder(bool left, const QString& name) {
    // A pseudo name has no folder.
    const QString folder = IsFile(name) ? FileFolder(name) : QString();
    (left ? settings_.OpenDirL : settings_.OpenDirR) = folder;
}

// When asking is on and the question is turned down, nothing changes, StereoType included. Without
// an AskFileType callback there is no question.
void tpictureexchange::InstallSingle(const QImage& work, timg& target, const QString& name) {
    if (settings_.DragDropAsk && AskFileType && !AskFileType()) return;
    if (!loader_.SplitByKind(settings_.DragDropFileType, work, name)) {
        // Only the composite kinds split; any other choice is a single view.
        settings_.DragDropFileType = 0;
        loader_.LoadSingleView(work, target, name, nullptr);
    }
    // Whatever StereoType the caller set beforehand is overwritten here with the chosen file type,
    // or 0 after a failed split.
    host_.Pair().StereoType = settings_.DragDropFileType;
}

// Sources are tried in a fixed order: a single MPO file, the file list, the text, the FileName
// format, then the picture itself. The first that loads wins.
texchangesource tpictureexchange::PasteStereo(const texchangecontent& content, timg& current) {
    tviewpair& pair = host_.Pair();
    const tbusyguard busy(host_);
    QImage work;
    QString name1, name2;
    int n = 1;
    timg* target = &current;
    texchangesource source = texchangesource::None;

    // A camera's MPO file holds the whole pair.
    if (content.files.size() == 1 && IsMpoFileName(content.files[0]))
        return InstallMpo(content.files[0]) ? texchangesource::Files : texchangesource::None;
    if (!content.files.isEmpty()) {
        const int count = int(content.files.size());
        // Only the first file's load decides whether the list is used; with three or more files, n
        // is their count, but only the first two are read.
        if (Load(content.files[0], work)) {
            // Two files or more: the first goes to the left view.
            if (count > 1) target = &pair.ImgLeft;
            n = count;
            name1 = content.files[0];
            if (n > 1) name2 = content.files[1];
            source = texchangesource::Files;
        }
    }
    const QString text = AsFileName(content.text);
    if (source == texchangesource::None && IsFile(text) && Load(text, work)) {
        name1 = text;
        source = texchangesource::Text;
    }
    const QString named = AsFileName(content.fileName);
    if (source == texchangesource::None && IsFile(named) && Load(named, work)) {
        name1 = named;
        source = texchangesource::FileName;
    }
    if (source == texchangesource::None && !content.picture.isNull()) {
        work = AsViewPicture(content.picture);
        name1 = QString::fromLatin1(kNameClipboard);
        source = texchangesource::Picture;
    }
    if (source == texchangesource::None) return source;

    // With two files or more, the left view becomes the current view before anything is installed.
    if (n > 1) host_.MakeCurrent(pair.ImgLeft);
    settings_.CropIndex = 0;
    const bool left = target == &pair.ImgLeft;
    pair.StereoType = StereoTypeAfterViewLoad(left, pair.StereoType);
    SetFolder(left, name1);
    // A clipboard picture carries no file information, so ImageInfo is built from its size as 32
    // bits.
    if (source == texchangesource::Picture)
        pair.ImageInfo = FormatImageInfo(work.width(), work.height(), 32);

    if (n == 1) {
        InstallSingle(work, *target, name1);
    } else {
        // The left view is installed first; the right is loaded only if its own file loads, and
        // StereoType is KindPair either way.
        loader_.LoadSingleView(work, pair.ImgLeft, name1, nullptr);
        pair.StereoType = StereoTypeAfterViewLoad(false, pair.StereoType);
        SetFolder(false, name2);
        QImage second;
        if (Load(name2, second)) loader_.LoadSingleView(second, pair.ImgRight, name2, nullptr);
        pair.StereoType = KindPair;
    }
    host_.ShowFirstMontageTab();
    Refresh();
    return source;
}

// The file list is ignored here. The text and the FileName format are tried in that order, and the
// picture is the last resort, named after the side it goes to.
bool tpictureexchange::PasteView(const texchangecontent& content, timg& current) {
    tviewpair& pair = host_.Pair();
    const tbusyguard busy(host_);
    QImage work;
    for (const QString& candidate : {AsFileName(content.text), AsFileName(content.fileName)}) {
        if (IsFile(candidate) && Load(candidate, work)) {
            loader_.LoadSingleView(work, current, candidate, nullptr);
            Refresh();
            return true;
        }
    }
    if (content.picture.isNull()) return false;
    work = AsViewPicture(content.picture);
    const QString name =
        QString::fromLatin1(&current == &pair.ImgLeft ? kNameClipboardLeft : kNameClipboardRight);
    pair.ImageInfo = FormatImageInfo(work.width(), work.height(), 32);
    loader_.LoadSingleView(work, current, name, nullptr);
    Refresh();
    return true;
}

bool tpictureexchange::DropFiles(const QStringList& files, timg& target) {
    // Either one or two picture files are accepted; more are allowed only when the first is a .PRM
    // file, and then only that file is opened.
    if (files.isEmpty() || (files.size() > 2 && !IsParamFile(files[0]))) return false;
    tviewpair& pair = host_.Pair();
    if (IsParamFile(files[0])) {
        if (!OpenParamFile) return false;
        OpenParamFile(files[0]);
        Refresh();
        return true;
    }
    const tbusyguard busy(host_);
    if (files.size() == 1 && IsMpoFileName(files[0])) return InstallMpo(files[0]);
    QImage work;
    if (files.size() == 1) {
        // A file that does not load leaves the views as they were.
        if (!Load(files[0], work)) return false;
        // The target's filename is cleared and StereoType set to the drop file type before
        // InstallSingle, which may still split the picture or cancel.
        target.filename.clear();
        pair.StereoType = settings_.DragDropFileType;
        settings_.CropIndex = 0;
        SetFolder(&target == &pair.ImgLeft, files[0]);
        InstallSingle(work, target, files[0]);
        Refresh();
        return true;
    }
    // Each of the two files loads on its own; one success is enough to keep the views and set
    // KindPair.
    settings_.CropIndex = 0;
    bool any = false;
    if (Load(files[0], work)) {
        settings_.OpenDirL = FileFolder(files[0]);
        loader_.LoadSingleView(work, pair.ImgLeft, files[0], nullptr);
        any = true;
    }
    QImage second;
    if (Load(files[1], second)) {
        settings_.OpenDirR = FileFolder(files[1]);
        loader_.LoadSingleView(second, pair.ImgRight, files[1], nullptr);
        any = true;
    }
    if (!any) return false;
    pair.StereoType = KindPair;
    Refresh();
    return true;
}

bool tpictureexchange::DropPicture(const QImage& picture, timg& target) {
    if (picture.isNull()) return false;
    tviewpair& pair = host_.Pair();
    // The dropped picture has no file, so its ImageInfo is built from its size and it takes the
    // drag-and-drop pseudo name.
    pair.StereoType = StereoTypeAfterViewLoad(&target == &pair.ImgLeft, pair.StereoType);
    pair.ImageInfo = FormatImageInfo(picture.width(), picture.height(), 32);
    loader_.LoadSingleView(AsViewPicture(picture), target, QString::fromLatin1(kNameDragDrop),
                           nullptr);
    Refresh();
    return true;
}
