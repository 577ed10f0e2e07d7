// The save dialog's values, defaults, stored settings and size calculator.
#include "output/savevalues.h"

#include "core/paths.h"
#include "core/settings.h"
#include "core/stereokinds.h"
#include "core/timg.h"
#include "core/viewpair.h"
#include "output/sourceframe.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Holds the save dialog's values apart from any window and keeps its four size fields in step. The
// view size (EditW, EditH) and the whole composite's size (EditWt, EditHt) follow each other
// through the Couple layout, the band S and the frame's width/height ratio. SizeComboChange fills
// all four from a preset, the real frame or the stored user size. SizeFieldTyped recomputes the
// others when one is typed. The Show functions fill the values, StoreDialogValues writes them
// back, and SaveOptionsFromValues turns them into the pass's options.
const char* const SizePresetNames[kSizePresetCount] = {"Taille Personalisée",
                                                       "Taille Réelle",
                                                       "320*240",
                                                       "640*480",
                                                       "800*600",
                                                       "1024*768",
                                                       "1152*864",
                                                       "1280*1024"};

QSize PresetSize(int preset) {
    static const QSize sizes[] = {{320, 240},  {640, 480},  {800, 600},
                                  {1024, 768}, {1152, 864}, {1280, 1024}};
    // Presets 0 and 1 and out-of-range indices give an invalid empty QSize; preset 2 reads
    // sizes[0], so preset 3 gives 640×480.
    if (preset < 2 || preset >= kSizePresetCount) return {};
    return sizes[preset - 2];
}

QString SizeText(int value) {
    // Width 7, right-aligned, with a precision of 2 that zero-pads to two digits: 5 gives "
    // 05", and 1024 gives "   1024".
    return QString::asprintf("%7.2d", value);
}

bool ReadSizeField(const QString& text, int& value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // toInt rejects decimals and empty text, and negatives are refused too; on failure `value` is
    // left untouched.
    if (!ok || v < 0) return false;
    value = v;
    return true;
}

void NormalizeManualCrop(timg& view) {
    if (view.mancropw < 0) {
        // For example, left 300 and width -100 become left 200 and width 100: the edge moves back
        // by the width.
        view.mancropl -= std::fabs(view.mancropw);
        view.mancropw = -view.mancropw;
    }
    if (view.mancroph < 0) {
        view.mancropt -= std::fabs(view.mancroph);
        view.mancroph = -view.mancroph;
    }
}

namespace {

int Trunc(double v) {
    // Truncates toward zero, so -2.7 gives -2, not -3.
    return int(std::trunc(v));
}

int NonNegative(int v) {
    return std::max(0, v);
}

// The size fields' composite size from one view's (c, b).
QSize CompositeOfView(int couple, int c, int b, int S) {
    // With c=640, b=480 and S=20: CoupleV stacks the two views (640×980), CoupleBi places three
    // side by side (1960×480), and the default places two side by side (1300×480).
    switch (couple) {
    case CoupleV:
        return {c, 2 * b + S};
    case CoupleBi:
        return {3 * c + 2 * S, b};
    default:
        return {2 * c + S, b};
    }
}

// One view's size from the composite's (c, b); never negative.
QSize ViewOfComposite(int couple, int c, int b, int S) {
    // This is the inverse of CompositeOfView with integer division, so a leftover odd pixel is
    // dropped (1301 wide with S=20 gives 640). A composite narrower than its bands gives 0.
    switch (couple) {
    case CoupleV:
        return {c, NonNegative((b - S) / 2)};
    case CoupleBi:
        return {NonNegative((c - 2 * S) / 3), b};
    default:
        return {NonNegative((c - S) / 2), b};
    }
}

// A field that holds a size gives it; another gives `fallback`.
int FieldOr(const QString& text, int fallback) {
    int v = 0;
    return ReadSizeField(text, v) ? v : fallback;
}

// Reads a field into a setting, or rewrites the field from the setting.
void StoreSize(QString& field, int& setting, int fallback) {
    int v = 0;
    // On bad text, the setting takes `fallback` and the field is rewritten to show it, so the two
    // agree afterwards.
    if (ReadSizeField(field, v)) {
        setting = v;
    } else {
        setting = fallback;
        field = SizeText(setting);
    }
}

} // namespace

QSize SourceFrameSize(const tsizesource& src, int source) {
    if (!src.pair) return {0, 0};
    timg& left = src.pair->ImgLeft;
    timg& right = src.pair->ImgRight;
    // Both views' crops are normalised in place before one is read. Without a manual crop
    // (mancropd false), the frame is 0×0.
    if (source == 1) {
        NormalizeManualCrop(left);
        NormalizeManualCrop(right);
        const timg* current = src.current ? src.current : &left;
        if (!current->mancropd) return {0, 0};
        return {std::abs(Trunc(current->mancropw)), std::abs(Trunc(current->mancroph))};
    }
    const tcommonframe f = ComputeSourceFrame(&left, &right, false, src.ratioH, src.ratioW);
    // An invalid automatic frame gives 0×0, and a negative width or height is clamped to 0.
    if (!f.valid) return {0, 0};
    return {NonNegative(Trunc(f.width)), NonNegative(Trunc(f.height))};
}

void RecomputeFrameRatio(tsavevalues& v, const tsizesource& src) {
    int a = 0, b = 0;
    if (src.pair) {
        // The ratio comes from the frame without the ratio constraint, manual when Source is 1.
        // With no pair or an invalid frame, a and b stay 0 and the ratio becomes 1. For example,
        // 1600×1200 gives 1.333.
        const tcommonframe f =
            ComputeSourceFrame(&src.pair->ImgLeft, &src.pair->ImgRight, v.Source == 1, 0, 0);
        if (f.valid) {
            a = Trunc(f.width);
            b = Trunc(f.height);
        }
    }
    QString& wField = v.CoupleSize ? v.EditWt : v.EditW;
    QString& hField = v.CoupleSize ? v.EditHt : v.EditH;
    wField = SizeText(a);
    hField = SizeText(b);
    v.FrameRatio = b == 0 ? 1.0 : double(a) / b;
    // A negative frame (views that do not overlap) gives no usable ratio.
    if (v.FrameRatio <= 0) v.FrameRatio = 1.0;
}

void SizeComboChange(tsavevalues& v, const tsizesource& src, const tsettings& settings) {
    const QSize frame = SourceFrameSize(src, v.Source);
    // "Taille Réelle" is one view's own frame, so the composite mode is turned off and cannot be
    // chosen.
    v.CoupleEnabled = v.SizePreset != PresetReal;
    if (!v.CoupleEnabled) v.CoupleSize = false;
    int c = 0, b = 0;
    if (v.SizePreset == PresetCustom) {
        c = settings.SaveWUser;
        b = settings.SaveHUser;
    } else if (v.SizePreset == PresetReal) {
        c = frame.width();
        b = frame.height();
    } else {
        const QSize p = PresetSize(v.SizePreset);
        c = p.width();
        b = p.height();
    }
    RecomputeFrameRatio(v, src);
    int S = 0;
    // A separation field that holds no size falls back on SaveSepar and is rewritten to show it.
    if (!ReadSizeField(v.EditSepar, S)) {
        S = settings.SaveSepar;
        v.EditSepar = SizeText(S);
    }
    // With a ratio of 1.5, Adapt 1 turns c=1024 into b=682 (682.67 truncated), and Adapt 2 turns
    // b=768 into c=1152.
    if (v.Adapt == 1) b = Trunc(c / v.FrameRatio);
    if (v.Adapt == 2) c = Trunc(b * v.FrameRatio);
    // In view mode, c and b are one view and the composite is derived from them; in Couple mode
    // they are the composite and one view is derived.
    if (!v.CoupleSize) {
        const QSize t = CompositeOfView(v.Couple, c, b, S);
        v.EditW = SizeText(c);
        v.EditH = SizeText(b);
        v.EditWt = SizeText(t.width());
        v.EditHt = SizeText(t.height());
    } else {
        const QSize one = ViewOfComposite(v.Couple, c, b, S);
        v.EditWt = SizeText(c);
        v.EditHt = SizeText(b);
        v.EditW = SizeText(one.width());
        v.EditH = SizeText(one.height());
    }
}

void SizeFieldTyped(tsavevalues& v, tsizefield field, tsettings& settings) {
    const QString* typed[] = {&v.EditW, &v.EditH, &v.EditWt, &v.EditHt};
    int t = 0;
    // Text that is not a size returns before anything changes, the preset included.
    if (!ReadSizeField(*typed[field], t)) return;
    v.SizePreset = PresetCustom;
    // A bad separation counts as 0 here, unlike SizeComboChange, which falls back on the setting.
    const int S = FieldOr(v.EditSepar, 0);
    // The fields are derived through this ratio, but only the view size is stored, in SaveWUser
    // and SaveHUser.
    const double r = v.FrameRatio > 0 ? v.FrameRatio : 1.0;
    const bool keep = v.KeepRatio;
    auto put = [](QString& f, int value) { f = SizeText(value); };
    switch (field) {
    case FieldW: {
        // For example, with XP, t=800, r=1.5 and S=10: EditH becomes 533, EditWt 1610 and EditHt
        // 1073. Without KeepRatio, only the composite width follows.
        if (keep) put(v.EditH, Trunc(t / r));
        // The other dimension is passed as 0 because only the width of the result is read.
        const int wt = NonNegative(CompositeOfView(v.Couple, t, 0, S).width());
        put(v.EditWt, wt);
        if (keep) put(v.EditHt, Trunc(wt / r));
        settings.SaveWUser = t;
        settings.SaveHUser = FieldOr(v.EditH, settings.SaveHUser);
        break;
    }
    case FieldWt: {
        if (keep) put(v.EditHt, Trunc(t / r));
        // With XP and S=10, a composite width of 1610 gives a view width of 800.
        const int w = ViewOfComposite(v.Couple, t, 0, S).width();
        put(v.EditW, w);
        if (keep) put(v.EditH, Trunc(w / r));
        settings.SaveWUser = w;
        settings.SaveHUser = FieldOr(v.EditH, settings.SaveHUser);
        break;
    }
    case FieldHt: {
        if (keep) put(v.EditWt, Trunc(t * r));
        const int h = ViewOfComposite(v.Couple, 0, t, S).height();
        put(v.EditH, h);
        if (keep) put(v.EditW, Trunc(h * r));
        settings.SaveHUser = h;
        settings.SaveWUser = FieldOr(v.EditW, settings.SaveWUser);
        break;
    }
    case FieldH: {
        if (keep) put(v.EditW, Trunc(t * r));
        const int ht = NonNegative(CompositeOfView(v.Couple, 0, t, S).height());
        put(v.EditHt, ht);
        if (keep) put(v.EditWt, Trunc(ht * r));
        settings.SaveHUser = t;
        settings.SaveWUser = FieldOr(v.EditW, settings.SaveWUser);
        break;
    }
    }
}

void AnchorRelativePaths(tnamingfields& fields) {
    // Each non-empty picture name becomes absolute against the current folder.
    for (QString* file : {&fields.LeftFile, &fields.RightFile})
        if (!file->isEmpty()) *file = QFileInfo(NativePath(*file)).absoluteFilePath();
    const QString base = fields.RepBase.trimmed();
    // An empty base, or one starting with '.', is left as typed.
    if (!base.isEmpty() && !base.startsWith(QLatin1Char('.')) &&
        QDir::isRelativePath(NativePath(base)))
        fields.RepBase = QDir::current().absoluteFilePath(NativePath(base));
}

void ShowDefaultValues(tsavevalues& v, const tsettings& settings, const QString& programFolder,
                       const tviewpair& pair) {
    tnamingfields& n = v.naming;
    n.Rename = false;
    v.ForceBase = false;
    n.FileName = QStringLiteral("3d");
    n.RepBase = NormalizeFolder(programFolder);
    // Only kinds that have output fields get a folder, a suffix and a tick; the crossed, anaglyph
    // and parameter outputs start ticked.
    for (int kind = 0; kind < kOutputKindCount; ++kind) {
        if (!KindHasOutputFields(kind)) continue;
        n.Folder[kind] = KindDefaultFolder(kind);
        n.Suffix[kind] = KindDefaultSuffix(kind);
        n.Ticked[kind] = kind == KindCrossed || kind == KindAnaglyph || kind == KindParams;
    }
    n.Jpeg = settings.SaveJpeg;
    n.LeftFile = pair.ImgLeft.filename;
    n.RightFile = pair.ImgRight.filename;
    v.KeepRatio = true;
    v.Adapt = 0;
    v.Centre = true;
    v.EditW = QStringLiteral("1024");
    v.EditH = QStringLiteral("768");
    v.EditSepar = QStringLiteral("0");
    // AutoCrop selects the automatic frame (0), and otherwise the manual frame (1).
    v.Source = settings.AutoCrop ? 0 : 1;
    v.SizePreset = PresetReal;
}

void ShowCurrentValues(tsavevalues& v, tsettings& settings, const tsizesource& src) {
    // An empty pair stands in when the source has none, so NamingFieldsFromSettings always gets
    // one.
    static const tviewpair none;
    const tviewpair& pair = src.pair ? *src.pair : none;
    // The typed name is kept before `naming` is replaced, so that ForceFileName restores it.
    const QString typedName = v.naming.FileName.trimmed();
    v.naming = NamingFieldsFromSettings(settings, pair);
    AnchorRelativePaths(v.naming);
    if (settings.ForceFileName) v.naming.FileName = typedName;
    v.ForceBase = settings.ForceRepBase;
    v.Centre = settings.SaveCenter;
    v.Adapt = std::clamp(settings.SaveAdaptImage, 0, 2);
    v.KeepRatio = settings.SaveRatioWH;
    v.Source = settings.AutoCrop ? 0 : 1;
    // SizeComboChange below rewrites the width and height fields from the preset; of these values,
    // a valid EditSepar survives and is used as the band.
    if (v.SizePreset != PresetCustom) {
        v.EditW = SizeText(settings.SaveW);
        v.EditH = SizeText(settings.SaveH);
        v.EditSepar = SizeText(settings.SaveSepar);
    } else {
        v.EditW = SizeText(settings.SaveWUser);
        v.EditH = SizeText(settings.SaveHUser);
        v.EditSepar = SizeText(settings.SaveSUser);
    }
    RecomputeFrameRatio(v, src);
    SizeComboChange(v, src, settings);
}

QString SaveDialogCaption(const tviewpair& pair) {
    return FileFolder(pair.ImgLeft.filename) + QStringLiteral(" | ") +
           FileNamePart(pair.ImgLeft.filename) + QStringLiteral(" | ") +
           FileNamePart(pair.ImgRight.filename);
}

void StoreDialogValues(tsavevalues& v, tsettings& settings) {
    const tnamingfields& n = v.naming;
    settings.ForceRepBase = v.ForceBase;
    settings.ForceFileName = n.Rename;
    settings.DirBase = n.RepBase;
    settings.DirFileName = n.FileName;
    for (int kind = 0; kind < kOutputKindCount; ++kind) {
        if (!KindHasOutputFields(kind)) continue;
        // Each kind's folder, suffix and tick are written through member pointers to their setting
        // fields.
        settings.*KindFolderSetting(kind) = n.Folder[kind];
        settings.*KindSuffixSetting(kind) = n.Suffix[kind];
        settings.*KindTickSetting(kind) = n.Ticked[kind];
    }
    settings.SaveJpeg = n.Jpeg;
    settings.SaveCenter = v.Centre;
    settings.SaveAdaptImage = v.Adapt;
    settings.SaveRatioWH = v.KeepRatio;
    settings.AutoCrop = v.Source == 0;
    // Fixed and real presets store into SaveW, SaveH and SaveSepar, with fallbacks of 1024, 768
    // and 0. The custom preset stores into the user settings, where a bad field falls back on the
    // setting's current value.
    if (v.SizePreset != PresetCustom) {
        StoreSize(v.EditW, settings.SaveW, 1024);
        StoreSize(v.EditH, settings.SaveH, 768);
        StoreSize(v.EditSepar, settings.SaveSepar, 0);
    } else {
        StoreSize(v.EditW, settings.SaveWUser, settings.SaveWUser);
        StoreSize(v.EditH, settings.SaveHUser, settings.SaveHUser);
        StoreSize(v.EditSepar, settings.SaveSUser, settings.SaveSUser);
    }
}

tsaveoptions SaveOptionsFromValues(const tsavevalues& v, const tsettings& settings,
                                   const trendercontext& context) {
    tsaveoptions o;
    // Bad fields fall back on the user settings whatever the preset. threads, waiter, askFirst and
    // the frame and whole sizes keep the tsaveoptions defaults.
    o.W = FieldOr(v.EditW, settings.SaveWUser);
    o.H = FieldOr(v.EditH, settings.SaveHUser);
    o.S = FieldOr(v.EditSepar, settings.SaveSUser);
    o.adapt = std::clamp(v.Adapt, 0, 2);
    o.manual = v.Source == 1;
    o.centre = v.Centre;
    o.bits24 = settings.Save24bit;
    o.askBeforeCreateDir = settings.AskBeforeCreateDir;
    // The ratio constraint, the anaglyph method, the camera's EXIF and the
    // JPEG options as the program chose them; the half-width and half-height
    // frames take the dialog's size.
    o.context = context;
    return o;
}

QSize ExportFrameSize(const tsizesource& src, bool useAuto) {
    // Choosing the manual crop also normalises both views' crops in place.
    return SourceFrameSize(src, useAuto ? 0 : 1);
}
