// The fuzz targets over the readers: bytes in, any result, never a crash, a
// hang or an allocation past the picture budget.
#include "targets.h"

#include "core/inifile.h"
#include "core/paramfile.h"
#include "core/settings.h"
#include "core/viewpair.h"
#include "input/composite.h"
#include "input/jpegdecode.h"
#include "input/mpofile.h"
#include "input/pictureload.h"
#include "lng/lngfile.h"
#include "output/exifpatch.h"
#include "output/renderlist.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

// One private folder for the files the readers want by name.
const QTemporaryDir& Scratch() {
    // Made on first use and kept for the process; its files go with it at exit.
    static QTemporaryDir dir;
    return dir;
}

QString WriteScratch(const QString& name, const std::uint8_t* data, std::size_t size) {
    const QString path = Scratch().filePath(name);
    QFile f(path);
    // Aborts rather than run a reader on a file that could not be written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

// Every question gets "no" or an empty answer and every notice is dropped, so a reading never
// waits on a dialog.
class tquietparams : public tparamhost {
public:
    bool AskSaveParamName(QString&) override { return false; }
    QString AskOpenParamName(const QString&, const QString&) override { return {}; }
    void AskRedirectFolders(const QString&, const QString&) override {}
    void ReloadViews(int) override {}
    void ShowMessage(const QString&) override {}
};

} // namespace

int FuzzJpeg(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    tjpegoptions options;
    // Bits 0-1 scale, bit 2 smoothing, bit 3 performance, bit 4 pixel format, bit 5 progressive
    // display; for 0x2D this gives scale 1, smoothing, performance, the first pixel format and
    // progressive display.
    options.scale = data[0] & 3;
    options.smoothing = data[0] & 4;
    options.performance = (data[0] >> 3) & 1;
    options.pixelFormat = (data[0] >> 4) & 1;
    options.progressiveDisplay = data[0] & 32;
    tjpegpicture picture;
    QString error;
    // With progressive display an empty callback is passed, so the pass-by-pass path runs with
    // nothing shown.
    DecodeJpeg(data + 1, size - 1, options, picture, error,
               options.progressiveDisplay ? tjpegpasscallback([](const QImage&) {})
                                          : tjpegpasscallback());
    return 0;
}

int FuzzPicture(const std::uint8_t* data, std::size_t size) {
    // A length byte, then the extension, then the file.
    if (size < 1 || data[0] > 8 || size < 1u + data[0]) return 0;
    const std::size_t n = data[0];
    QString extension = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(n));
    // Anything but letters and digits becomes 'x', so "j/g" gives "fuzz.jxg" and the name stays
    // one file in the scratch folder.
    for (QChar& c : extension)
        if (!c.isLetterOrNumber()) c = u'x';
    const QString path = WriteScratch("fuzz." + extension, data + 1 + n, size - 1 - n);
    QImage image;
    int bits = 0;
    QString error;
    DecodePictureFile(path, image, bits, error, JpegDefaults);
    QFile::remove(path);
    return 0;
}

int FuzzParams(const std::uint8_t* data, std::size_t size) {
    const QString path = WriteScratch("fuzz.prm", data, size);
    tviewpair pair;
    tsettings settings;
    tquietparams host;
    // Bit 0 of the first byte decides whether the pictures the file names are loaded too; an empty
    // file reads without them.
    const bool withImages = size > 0 && (data[0] & 1);
    ReadParams(pair, path, withImages, host, settings);
    return 0;
}

int FuzzLng(const std::uint8_t* data, std::size_t size) {
    tinifile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    tlngstrings strings;
    ReadLngStrings(ini, strings);
    tlngwindow w;
    // Three controls of known kinds, each with two items and index 1 set beforehand, give the
    // reader something to replace or keep.
    w.name = QStringLiteral("FormSave");
    const std::pair<tlngkind, const char*> controls[] = {{tlngkind::Combo, "ComboBox1"},
                                                         {tlngkind::Tabs, "PageControl1"},
                                                         {tlngkind::Button, "Button1"}};
    for (const auto& [kind, name] : controls) {
        tlngcontrol c;
        c.kind = kind;
        c.name = QString::fromLatin1(name);
        c.items = QStringList{QStringLiteral("a"), QStringLiteral("b")};
        c.itemIndex = 1;
        w.controls.push_back(c);
    }
    ReadLngWindow(ini, w);
    for (const tlngcontrol& c : w.controls) {
        // Whatever the file says, no control exceeds LngMaxItems and a combo's index is -1 or a
        // valid item.
        if (c.items.size() > LngMaxItems) std::abort();
        if (c.kind == tlngkind::Combo && (c.itemIndex < -1 || c.itemIndex >= c.items.size()))
            std::abort();
    }
    // Written again, the window reads back the same texts.
    tinifile out;
    WriteLngWindow(out, w);
    // The copy starts from the window as read, so only the texts written out decide what comes
    // back.
    tlngwindow again = w;
    ReadLngWindow(out, again);
    for (size_t i = 0; i < w.controls.size(); ++i)
        if (again.controls[i].items != w.controls[i].items) std::abort();
    return 0;
}

int FuzzIni(const std::uint8_t* data, std::size_t size) {
    tinifile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Every value is read both as a float with a comma separator and as an integer; only a crash
    // or hang counts as a failure.
    for (const QString& section : ini.Sections())
        for (const QString& key : ini.Keys(section)) {
            ini.ReadFloat(section, key, 0, u',');
            ini.ReadInteger(section, key, 0);
        }
    // What is written reads back to the same text.
    const QByteArray text = ini.ToText();
    tinifile again;
    again.LoadFromBytes(text);
    if (again.ToText() != text) std::abort();
    return 0;
}

int FuzzComposite(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // Width 1..96 and height 1..64, never zero.
    const int w = 1 + data[0] % 96;
    const int h = 1 + data[1] % 64;
    // Kinds 2 to 6, five in all.
    const int kind = 2 + data[2] % 5; // crossed, parallel, anaglyph, over-under, double
    // A signed byte doubled: even separations from -256 to 254.
    const int separation = int(std::int8_t(data[3])) * 2;
    QImage picture(w, h, QImage::Format_ARGB32);
    std::size_t at = 4;
    // Three bytes per pixel after the four header bytes; where the data runs out the pixels are
    // black, so 4 + 3 * w * h bytes fill the whole picture.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, at += 3)
            picture.setPixel(
                x, y, at + 2 < size ? qRgb(data[at], data[at + 1], data[at + 2]) : qRgb(0, 0, 0));
    const int band = AutoSeparation(picture, kind);
    if (band < 0) std::abort();
    const tcompositegeometry g = CompositeGeometry(kind, w, h, separation);
    const QRect whole(0, 0, w, h);
    if (!whole.contains(g.left) || !whole.contains(g.right)) std::abort();
    QImage left, right;
    // Cut once with the detected band and once with the raw separation, which may be negative.
    CutComposite(picture, kind, band, left, right);
    CutComposite(picture, kind, separation, left, right);
    return 0;
}

int FuzzRenderList(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // A base folder is given, so every name in an entry must come out absolute.
    const trenderlist list = ParseRenderList(text, QStringLiteral("/lists"));
    // Every line is an entry, a bad line or skipped, once, in the file's order.
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    if (qsizetype(list.entries.size()) + list.badLines.size() > lines) std::abort();
    int previous = 0;
    for (const trenderentry& e : list.entries) {
        // Line numbers start at 1 and strictly increase, so no line yields two entries.
        if (e.line <= previous || e.line > lines || e.first.isEmpty()) std::abort();
        if (!QDir::isAbsolutePath(e.first)) std::abort();
        // A pair entry has a second name; every other kind has none.
        if ((e.kind == trenderentry::tkind::Pair) == e.second.isEmpty()) std::abort();
        previous = e.line;
    }
    return 0;
}

int FuzzMpo(const std::uint8_t* data, std::size_t size) {
    // The index reader and the scan, then the two views decoded.
    std::vector<tmpopicture> pictures;
    FindMpoPictures(data, size, pictures, 2);
    if (pictures.size() > 2) std::abort();
    for (const tmpopicture& p : pictures) {
        // Bounds are checked as size - offset so that offset + size cannot overflow.
        if (p.size == 0 || p.offset >= size || size - p.offset < p.size) std::abort();
        if (data[p.offset] != 0xFF || data[p.offset + 1] != 0xD8) std::abort();
        tjpegpicture picture;
        QString error;
        DecodeJpeg(data + p.offset, p.size, tjpegoptions(), picture, error);
    }
    // Many pictures asked for: still bounded by the data.
    FindMpoPictures(data, size, pictures, 1000);
    for (const tmpopicture& p : pictures)
        if (p.offset >= size || size - p.offset < p.size) std::abort();
    return 0;
}

int FuzzExif(const std::uint8_t* data, std::size_t size) {
    // The output's size from the first bytes, the structure after them.
    if (size < 4) return 0;
    // Two big-endian 16-bit values plus one: width and height from 1 to 65536.
    const int width = 1 + (data[0] << 8 | data[1]), height = 1 + (data[2] << 8 | data[3]);
    const QByteArray tiff(reinterpret_cast<const char*>(data + 4), int(size - 4));
    const QByteArray out = ExifForOutput(tiff, width, height);
    if (out.size() > 65535 - 8) std::abort();
    // What comes out can be walked again.
    if (!out.isEmpty() && ExifForOutput(out, width, height).isEmpty()) std::abort();
    return 0;
}

// The count must match the extern declaration in the header.
const tfuzztarget FuzzTargets[9] = {
    {"jpeg", FuzzJpeg},
    {"picture", FuzzPicture},
    {"params", FuzzParams},
    {"ini", FuzzIni},
    {"composite", FuzzComposite},
    {"renderlist", FuzzRenderList},
    {"mpo", FuzzMpo},
    {"lng", FuzzLng},
    {"exif", FuzzExif},
};
