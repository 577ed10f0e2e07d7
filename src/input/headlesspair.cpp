// The command-line commands' pair loading.
#include "input/headlesspair.h"

#include "core/regularfile.h"
#include "core/settings.h"
#include "core/userreport.h"
#include "core/viewops.h"
#include "engine/transform.h"
#include "input/decodeahead.h"
#include "input/mpofile.h"
#include "input/pictureload.h"
#include "input/viewloader.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

// The global qualifier is needed because this member's own name hides the free function it
// forwards to.
void theadlesshost::ReduceView(timg& view, double factor) {
    ::ReduceView(view, factor);
}

// `right` is declared before `loader`, so it is built before the reload starts and destroyed only
// after `loader.ReloadViews` returns. The right view's decode thus overlaps the whole reload.
void theadlesshost::ReloadViews(int stereoType) {
    // The right view decodes on another core while the loader reads the left,
    // when the render has more than one.
    std::optional<tdecodeahead> right;
    // No decode ahead when the right name is empty or the same file as the left, or when it is an
    // MPO, whose right view is a picture inside the file rather than the whole file.
    if (stereoType == KindPair && threads > 1 && !pair_.ImgRight.filename.isEmpty() &&
        pair_.ImgRight.filename != pair_.ImgLeft.filename &&
        !IsMpoFileName(pair_.ImgRight.filename))
        right.emplace(pair_.ImgRight.filename, jpeg);
    tviewloader loader(*this, settings_, jpeg);
    loader.ReloadViews(stereoType);
}

void theadlesshost::ShowMessage(const QString& text) {
    // Every message counts, whether it is held or said, so `Messages()` still rises during a hold.
    ++messages_;
    if (holding_)
        held_ << text;
    else
        UserReport().ShowMessage(text);
}

QStringList theadlesshost::ReleaseMessages() {
    holding_ = false;
    QStringList held;
    // The swap hands back the held list and leaves `held_` empty for the next hold.
    held.swap(held_);
    return held;
}

// A notice bypasses both the count and the hold, so it never marks a load as failed.
void theadlesshost::ShowNotice(const QString& text) {
    UserReport().ShowMessage(text);
}

// Printed at once, even while messages are held.
void theadlesshost::PictureFoundBesideParams(const QString& stored, const QString& found) {
    std::fprintf(stderr, "%s: picture '%s' not found; using '%s' beside the parameter file\n",
                 ProductCaption, qPrintable(stored), qPrintable(found));
}

// The word is trimmed and uppercased first, so " bi " gives KindDouble. A number is taken only
// inside KindCrossed..KindDouble or equal to KindMpo; "abc" fails toInt and gives -1.
int CompositeKindOfText(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == "X") return KindCrossed;
    if (t == "P") return KindParallel;
    if (t == "V") return KindOverUnder;
    if (t == "A") return KindAnaglyph;
    if (t == "BI") return KindDouble;
    if (t == "MPO") return KindMpo;
    bool ok = false;
    const int code = t.toInt(&ok);
    if (ok && ((code >= KindCrossed && code <= KindDouble) || code == KindMpo)) return code;
    return -1;
}

bool CheckPairSourceOptions(bool hasParamFile, const tpairsource& source, QString& error) {
    const bool pictures = !source.left.isEmpty() || !source.right.isEmpty();
    // Each kind of source counts once. For example, --prm together with --composite gives 2 and is
    // refused, and --left alone counts 1 but fails the next check.
    const int sources =
        (hasParamFile ? 1 : 0) + (pictures ? 1 : 0) + (source.composite.isEmpty() ? 0 : 1);
    if (sources != 1) {
        error = QStringLiteral("give exactly one of --prm, --left/--right or --composite");
        return false;
    }
    if (pictures && (source.left.isEmpty() || source.right.isEmpty())) {
        error = QStringLiteral("--left and --right go together");
        return false;
    }
    return true;
}

namespace {

QString absolute(const QString& path) {
    // An empty name stays empty, so later emptiness checks still see that no picture was given.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

// The views a pair of this kind is read into: both for a separate pair,
// the right one alone for kind 8, the left one (or the composite) else.
bool NeedsView(int stereoType, bool left) {
    if (stereoType == KindPair) return true;
    // For KindRight the left view is not needed and the right one is; for every other kind except
    // KindPair, only the left view is needed.
    return left ? stereoType != KindRight : stereoType == KindRight;
}

} // namespace

QString PictureFailureText(const QString& file, const QString& reason) {
    // The file's state is checked before the reason is used, so a missing or unreadable file is
    // reported as such whatever reason was passed in.
    const tfilestate state = ProbeRegularFile(file);
    if (state == tfilestate::Missing) return QStringLiteral("picture '%1' not found").arg(file);
    if (state != tfilestate::Regular)
        return QStringLiteral("cannot read picture '%1': %2").arg(file, FileStateText(state));
    if (reason.isEmpty()) return QStringLiteral("cannot read picture '%1'").arg(file);
    return QStringLiteral("cannot read picture '%1': %2").arg(file, reason);
}

namespace {

// Says the messages held while the pair loaded, all but the one a failure's
// diagnostic will carry (the last, taken out when `failure`).
QString SayHeldMessages(theadlesshost& host, bool failure) {
    QStringList held = host.ReleaseMessages();
    // The last message is taken out only for a failure; all the others are said here in the order
    // they came.
    const QString last = failure && !held.isEmpty() ? held.takeLast() : QString();
    for (const QString& text : held) UserReport().ShowMessage(text);
    return last;
}

// The reason a loader's message gives for a file: the message without the
// file's name on its first line, on one line.
QString ReasonOfMessage(const QString& message, const QString& file) {
    // Loader messages name the file with native separators, so the prefix is built the same way.
    // For example, "C:\p\a.jpg\nbad marker" becomes "bad marker".
    const QString named = QDir::toNativeSeparators(file) + u'\n';
    return (message.startsWith(named) ? message.mid(named.size()) : message).simplified();
}

// Reads `paramFile` into the pair, the pictures from the file (withImages)
// or from the pair's names, and checks that every view the kind needs came.
bool ReadParamsChecked(const QString& paramFile, bool withImages, tviewpair& pair,
                       theadlesshost& host, QString& error) {
    // The count is snapshotted before reading: any message during the read means failure, even
    // when ReadParams reports Read.
    const int before = host.Messages();
    host.HoldMessages();
    const bool read =
        ReadParams(pair, paramFile, withImages, host, host.SettingsRecord()) == tparamread::Read;
    const bool told = host.Messages() != before;
    const QString last = SayHeldMessages(host, !read || told);
    if (!read || told) {
        // The held last message becomes the error, and the command then says it once.
        error = last.simplified();
        return false;
    }
    // A read that said nothing can still lack a picture the kind needs; the first missing view
    // found gives the error.
    for (const bool left : {true, false}) {
        const timg& view = left ? pair.ImgLeft : pair.ImgRight;
        if (!NeedsView(pair.StereoType, left) || !view.bitmap.isNull()) continue;
        error = view.filename.isEmpty()
                    ? QStringLiteral("'%1' names no %2 picture")
                          .arg(paramFile, left ? QStringLiteral("left") : QStringLiteral("right"))
                    : PictureFailureText(view.filename);
        return false;
    }
    return true;
}

} // namespace

bool LoadParamPairHeadless(const QString& paramFile, tviewpair& pair, theadlesshost& host,
                           QString& error) {
    return ReadParamsChecked(paramFile, true, pair, host, error);
}

bool LoadPairWithParamsHeadless(const tpairsource& source, const QString& paramFile,
                                tviewpair& pair, theadlesshost& host, QString& error) {
    // Without a composite, the pair is two separate pictures, so the kind is set to KindPair here.
    if (source.composite.isEmpty()) {
        pair.ImgLeft.filename = absolute(source.left);
        pair.ImgRight.filename = absolute(source.right);
        pair.StereoType = KindPair;
    } else {
        // A composite names both views; the reload splits it by its kind.
        pair.ImgLeft.filename = pair.ImgRight.filename = absolute(source.composite);
        pair.StereoType = source.compositeKind;
    }
    // withImages is false: the pictures come from the names just set, not from the file.
    return ReadParamsChecked(paramFile, false, pair, host, error);
}

namespace {

bool LoadPairHeld(const tpairsource& source, tviewpair& pair, theadlesshost& host,
                  QString& failed) {
    tviewloader loader(host, host.SettingsRecord(), host.jpeg);
    if (!source.composite.isEmpty()) {
        const QString file = absolute(source.composite);
        // An MPO pair is read from the file's pictures directly and is not split like a
        // side-by-side composite.
        if (source.compositeKind == KindMpo) {
            if (loader.LoadMpoPair(file)) return true;
            failed = source.composite;
            return false;
        }
        QImage picture;
        if (!LoadPictureFile(picture, file, pair.ImageInfo, host.jpeg, nullptr, &host, 0,
                             FreshOrientation(host))) {
            failed = source.composite;
            return false;
        }
        return loader.SplitByKind(source.compositeKind, picture, file);
    }
    // Declared before the loop so the right view's decode runs while the left view loads.
    std::optional<tdecodeahead> ahead;
    if (host.threads > 1 && absolute(source.right) != absolute(source.left) &&
        !IsMpoFileName(source.right))
        ahead.emplace(absolute(source.right), host.jpeg);
    for (const auto& [view, name] : {std::pair<timg*, QString>{&pair.ImgLeft, source.left},
                                     std::pair<timg*, QString>{&pair.ImgRight, source.right}}) {
        QImage picture;
        const QString file = absolute(name);
        // The right view of an MPO is its second picture, as a reload reads it.
        const int index = view == &pair.ImgRight ? 1 : 0;
        if (!LoadPictureFile(picture, file, pair.ImageInfo, host.jpeg, nullptr, &host, index,
                             FreshOrientation(host))) {
            failed = name;
            return false;
        }
        // The bitmap is set before InstallViewImage, which receives the view with its picture
        // already in it.
        view->bitmap = picture;
        loader.InstallViewImage(*view, file);
    }
    pair.StereoType = KindPair;
    return true;
}

} // namespace

bool LoadPairHeadless(const tpairsource& source, tviewpair& pair, theadlesshost& host,
                      QString& failed, QString* reason) {
    // Holding starts before anything loads, so every message from the load is caught.
    host.HoldMessages();
    const bool loaded = LoadPairHeld(source, pair, host, failed);
    // The last message is kept back only for a failure with a named file when the caller asked for
    // a reason; otherwise every held message is said.
    const bool carried = !loaded && !failed.isEmpty() && reason;
    const QString last = SayHeldMessages(host, carried);
    // The absolute name matches the one the loader was given, so its name line is stripped from
    // the reason.
    if (carried) *reason = ReasonOfMessage(last, QFileInfo(failed).absoluteFilePath());
    return loaded;
}
