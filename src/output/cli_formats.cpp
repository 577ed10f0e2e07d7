// Parsing and applying the command line's format options.
#include "output/cli_formats.h"

#include "core/settings.h"
#include "core/stereokinds.h"
#include "output/naming.h"
#include "output/savepass.h"

#include <algorithm>

// Only the three added kind letters are known here. " hsbs " and "Hou" match after trimming and
// upper-casing, while older letters such as X or Bi give -1 and are left to the caller.
int ExtraKindOfLetter(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == "MPO") return KindMpo;
    if (t == "HSBS") return KindHsbs;
    if (t == "HOU") return KindHou;
    return -1;
}

// The numbers are positions in AnaglyphMethodName's list, so the two stay in step: "Gray" gives 2,
// which is named back as "grey".
int AnaglyphMethodOfText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "colour" || t == "color") return 0;
    if (t == "half") return 1;
    if (t == "grey" || t == "gray") return 2;
    if (t == "dubois") return 3;
    return -1;
}

// Returns the canonical spelling: "JPEG" gives "jpg" and "TIF" gives "tiff".
QString FormatOfText(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == "bmp") return t;
    if (t == "jpg" || t == "jpeg") return QStringLiteral("jpg");
    if (t == "png") return t;
    if (t == "tif" || t == "tiff") return QStringLiteral("tiff");
    return {};
}

QString AnaglyphMethodName(int method) {
    static const char* const names[] = {"colour", "half", "grey", "dubois"};
    return method >= 0 && method < 4 ? QLatin1String(names[method]) : QString();
}

bool ParseFormatsOption(const QStringList& args, int& i, tcliformats& f, bool& handled,
                        QString& error) {
    handled = false;
    const QString& o = args[i];
    // --no-exif takes no value, so i is not moved.
    if (o == "--no-exif") {
        f.noExif = true;
        handled = true;
        return true;
    }
    // Any other option returns true with handled false and i unchanged, for the caller to handle.
    if (o != "--anaglyph" && o != "--format") return true;
    handled = true;
    if (i + 1 >= args.size()) {
        error = QString("option %1 needs a value").arg(o);
        return false;
    }
    const QString v = args[++i];
    if (o == "--anaglyph") {
        std::vector<int> methods;
        // split keeps empty parts, so "half," or an empty value fails on the empty word. methods
        // therefore holds at least one entry when front() is read.
        for (const QString& word : v.split(',')) {
            const int m = AnaglyphMethodOfText(word);
            if (m < 0) {
                error =
                    QString("bad anaglyph method '%1' (colour, half, grey or dubois)").arg(word);
                return false;
            }
            // Repeats are dropped in first-seen order: "half,dubois,half" gives anaglyph 1 and
            // moreAnaglyphs {3}.
            if (std::find(methods.begin(), methods.end(), m) == methods.end()) methods.push_back(m);
        }
        f.anaglyph = methods.front();
        f.moreAnaglyphs.assign(methods.begin() + 1, methods.end());
        return true;
    }
    const QString format = FormatOfText(v);
    if (format.isEmpty()) {
        error = QString("bad format '%1' (bmp, jpg, png or tiff)").arg(v);
        return false;
    }
    // A later --format replaces an earlier one entirely: png after jpg clears jpeg. bmp and jpg
    // both leave format empty and are told apart by the jpeg flag.
    f.jpeg = format == "jpg";
    f.format = f.jpeg || format == "bmp" ? QString() : OtherFormatExtension(format);
    return true;
}

void ApplyFormatsOptions(const tcliformats& f, const tsettings& settings, bool sizeGiven, int w,
                         int h, tsaveoptions& o) {
    // -1 means --anaglyph was not given, so the settings' method is used. EXIF is kept only when
    // the settings allow it and --no-exif was not given.
    o.context.anaglyph = f.anaglyph >= 0 ? f.anaglyph : settings.AnaglyphMethod;
    o.context.keepExif = settings.KeepExif && !f.noExif;
    // Without --size the half kinds get the 1920 x 1080 frame, and w and h are ignored.
    o.frameW = sizeGiven ? w : kDefaultFrameW;
    o.frameH = sizeGiven ? h : kDefaultFrameH;
}
