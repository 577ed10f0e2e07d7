// The camera's EXIF in the outputs, read back with exiv2 tag by tag: every
// tag of the source reads the same except the orientation, the pixel size
// and the thumbnail; maker notes keep their bytes and offsets. On the
// shared camera files and on EXIF structures written here.
#include "output/camerawrite.h"
#include "output/exifcopy.h"
#include "output/exifpatch.h"
#include "output/imagewrite.h"

#include "core/qimageview.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
#include <exiv2/exiv2.hpp>

#include <cstdlib>
#include <map>
#include <string>

namespace {

using ttags = std::map<std::string, std::string>;

// Every EXIF tag exiv2 reads in a file's bytes, by key (a key that comes
// again gets its rank after it).
ttags Tags(const QByteArray& bytes) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    ttags tags;
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()));
    image->readMetadata();
    for (const Exiv2::Exifdatum& d : image->exifData()) {
        std::string key = d.key();
        while (tags.count(key)) key += "+";
        tags[key] = d.toString();
    }
    return tags;
}

// The tags an output changes: orientation, pixel size and thumbnail.
bool Changed(const std::string& key) {
    return key.rfind("Exif.Thumbnail.", 0) == 0 || key == "Exif.Image.Orientation" ||
           key == "Exif.Image.ImageWidth" || key == "Exif.Image.ImageLength" ||
           key == "Exif.Photo.PixelXDimension" || key == "Exif.Photo.PixelYDimension";
}

ttags Unchanged(const ttags& all) {
    ttags kept;
    for (const auto& [key, value] : all)
        if (!Changed(key)) kept[key] = value;
    return kept;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A JPEG of w x h carrying the EXIF `exif` makes for it.
QByteArray OutputWith(const texifsource& exif, int w, int h) {
    QImage picture(w, h, QImage::Format_ARGB32);
    picture.fill(qRgb(120, 80, 40));
    const tsourcemetadata meta = OutputMetadata(&exif, QByteArray(), w, h);
    QByteArray out;
    EXPECT_TRUE(EncodeJpeg(ReadView(picture), tjpegoptions(), out, nullptr, &meta));
    return out;
}

void ExpectCarried(const QByteArray& source, const QByteArray& output, int w, int h) {
    const ttags before = Tags(source), after = Tags(output);
    const ttags same = Unchanged(before);
    ASSERT_FALSE(same.empty());
    for (const auto& [key, value] : same) {
        const auto it = after.find(key);
        ASSERT_TRUE(it != after.end()) << key << " lost";
        EXPECT_EQ(it->second, value) << key;
    }
    for (const auto& [key, value] : after)
        if (!Changed(key)) {
            EXPECT_TRUE(before.count(key)) << key << " added";
        }
    EXPECT_EQ(after.at("Exif.Image.Orientation"), "1");
    EXPECT_EQ(after.at("Exif.Photo.PixelXDimension"), std::to_string(w));
    EXPECT_EQ(after.at("Exif.Photo.PixelYDimension"), std::to_string(h));
    // A picture size in IFD0 is the output's or is gone.
    for (const auto& [key, size] :
         {std::pair{"Exif.Image.ImageWidth", w}, std::pair{"Exif.Image.ImageLength", h}})
        if (after.count(key)) {
            EXPECT_EQ(after.at(key), std::to_string(size)) << key;
        }
    for (const auto& [key, value] : after) EXPECT_NE(key.rfind("Exif.Thumbnail.", 0), 0u) << key;
}

// The bytes of the maker notes exiv2 finds, empty when none.
QByteArray MakerNoteBytes(const QByteArray& jpeg) {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.MakerNote"));
    if (it == exif.end()) return {};
    QByteArray bytes(int(it->size()), '\0');
    it->copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
    return bytes;
}

// The TIFF structure of a JPEG's first EXIF segment.
QByteArray ExifStructure(const QByteArray& jpeg) {
    const int at = jpeg.indexOf(QByteArray("Exif\0\0", 6));
    if (at < 4) return {};
    const int len = (uchar(jpeg[at - 2]) << 8) | uchar(jpeg[at - 1]);
    return jpeg.mid(at + 6, len - 2 - 6);
}

struct tcamerafile {
    const char* name;
    const char* makerGroup; // the maker notes' exiv2 group, when exiv2 decodes them
};

class CameraExif : public ::testing::TestWithParam<tcamerafile> {};

TEST_P(CameraExif, EveryTagButTheChangedOnesReadsTheSame) {
    const char* data = std::getenv("ORVANEL_TESTDATA");
    if (!data) GTEST_SKIP() << "ORVANEL_TESTDATA not set";
    const QString file = QString::fromLocal8Bit(data) + "/" + GetParam().name;
    const QByteArray source = Read(file);
    ASSERT_FALSE(source.isEmpty()) << file.toStdString();
    // The maker notes are among the tags compared: decoded by exiv2, or
    // whole, their bytes at the same offset of the EXIF structure.
    int maker = 0;
    for (const auto& [key, value] : Tags(source))
        maker += key.rfind(std::string("Exif.") + GetParam().makerGroup + ".", 0) == 0;
    const QByteArray notes = MakerNoteBytes(source);
    ASSERT_TRUE(maker > 2 || notes.size() > 16);
    texifsource exif;
    ASSERT_TRUE(exif.Read(file));
    for (const QSize size : {QSize(640, 480), QSize(1000, 301)}) {
        SCOPED_TRACE(size.width());
        const QByteArray out = OutputWith(exif, size.width(), size.height());
        ExpectCarried(source, out, size.width(), size.height());
        if (!notes.isEmpty()) {
            EXPECT_EQ(MakerNoteBytes(out), notes);
            EXPECT_EQ(ExifStructure(out).indexOf(notes), ExifStructure(source).indexOf(notes));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SharedPhotographs, CameraExif,
                         ::testing::Values(tcamerafile{"3ds_sugarshack.mpo", "Nintendo"},
                                           tcamerafile{"3ds_frozenpond.mpo", "Nintendo"},
                                           tcamerafile{"panasonic_3d1_mario.jps", "Panasonic"},
                                           tcamerafile{"handheld_vase_L.jpg", "Sony1"}));

// An EXIF structure written here, in big-endian order: IFD0 (picture width
// and length, make, orientation 8, Exif and GPS pointers), the Exif IFD (exposure time, maker
// notes, pixel size), the GPS IFD, and IFD1 with its thumbnail last or in
// the middle.
struct tbuilt {
    QByteArray tiff;
    int makerAt = 0, makerSize = 0, thumbAt = 0;
};

class ttiffwriter {
public:
    QByteArray b{"MM\0*\0\0\0\x08", 8};
    void U16(int v) { b.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF)); }
    void U32(quint32 v) {
        U16(int(v >> 16));
        U16(int(v & 0xFFFF));
    }
    void Set32(int at, quint32 v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    }
    // An entry; returns the offset of its value field.
    int Entry(int tag, int type, quint32 count, quint32 value) {
        U16(tag);
        U16(type);
        U32(count);
        const int at = int(b.size());
        if (type == 3 && count == 1) {
            U16(int(value));
            U16(0);
        } else {
            U32(value);
        }
        return at;
    }
};

tbuilt BuildExif(bool thumbnailLast, const QByteArray& thumbnail) {
    ttiffwriter t;
    tbuilt r;
    t.U16(6); // IFD0 at 8
    // The camera's picture size in IFD0 too, as some cameras write it.
    t.Entry(0x0100, 3, 1, 4000);
    t.Entry(0x0101, 4, 1, 3000);
    const int make = t.Entry(0x010F, 2, 8, 0);
    t.Entry(0x0112, 3, 1, 8);
    const int exifPtr = t.Entry(0x8769, 4, 1, 0);
    const int gpsPtr = t.Entry(0x8825, 4, 1, 0);
    const int next = int(t.b.size());
    t.U32(0);
    t.Set32(make, quint32(t.b.size()));
    t.b.append("TestCam\0", 8);

    const auto thumb = [&] {
        t.Set32(next, quint32(t.b.size()));
        t.U16(3);
        t.Entry(0x0103, 3, 1, 6);
        const int at = t.Entry(0x0201, 4, 1, 0);
        t.Entry(0x0202, 4, 1, quint32(thumbnail.size()));
        t.U32(0);
        r.thumbAt = int(t.b.size());
        t.Set32(at, quint32(r.thumbAt));
        t.b.append(thumbnail);
        if (t.b.size() % 2) t.b.append('\0');
    };
    if (!thumbnailLast) thumb();

    t.Set32(exifPtr, quint32(t.b.size()));
    t.U16(4);
    const int rational = t.Entry(0x829A, 5, 1, 0);
    const int maker = t.Entry(0x927C, 7, 32, 0);
    t.Entry(0xA002, 3, 1, 4000);
    t.Entry(0xA003, 3, 1, 3000);
    t.U32(0);
    t.Set32(rational, quint32(t.b.size()));
    t.U32(1);
    t.U32(125);
    r.makerAt = int(t.b.size());
    r.makerSize = 32;
    t.Set32(maker, quint32(r.makerAt));
    // Maker notes with an offset of their own into the structure.
    for (int i = 0; i < 32; ++i) t.b.append(char(i * 7 + 3));
    t.Set32(r.makerAt + 4, quint32(r.makerAt + 16));

    t.Set32(gpsPtr, quint32(t.b.size()));
    t.U16(1);
    t.Entry(0x0000, 1, 4, 0x02020000);
    t.U32(0);

    if (thumbnailLast) thumb();
    r.tiff = t.b;
    return r;
}

QByteArray SmallJpeg() {
    QImage small(8, 8, QImage::Format_ARGB32);
    small.fill(qRgb(9, 9, 9));
    QByteArray out;
    EXPECT_TRUE(EncodeJpeg(ReadView(small), tjpegoptions(), out));
    return out;
}

QByteArray JpegWithTiff(const QByteArray& tiff) {
    QByteArray app1("\xFF\xE1", 2);
    const int len = 2 + 6 + int(tiff.size());
    app1.append(char(len >> 8)).append(char(len & 0xFF)).append("Exif\0\0", 6).append(tiff);
    const QByteArray jpeg = SmallJpeg();
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

TEST(WrittenExif, TagsMakerNotesAndTheirOffsetsStayThumbnailGoes) {
    for (const bool last : {true, false}) {
        SCOPED_TRACE(last);
        const tbuilt built = BuildExif(last, SmallJpeg());
        const QByteArray source = JpegWithTiff(built.tiff);
        ASSERT_EQ(Tags(source).at("Exif.Image.Orientation"), "8");
        ASSERT_EQ(Tags(source).at("Exif.Image.ImageWidth"), "4000");
        ASSERT_EQ(Tags(source).at("Exif.Image.ImageLength"), "3000");
        ASSERT_TRUE(Tags(source).count("Exif.Thumbnail.JPEGInterchangeFormat"));
        const QByteArray out = ExifForOutput(built.tiff, 1280, 720);
        ASSERT_FALSE(out.isEmpty());
        // Maker notes at their offset, byte for byte, their own offset with them.
        EXPECT_EQ(out.mid(built.makerAt, built.makerSize),
                  built.tiff.mid(built.makerAt, built.makerSize));
        // A thumbnail at the end is cut off; one in the middle stays unread.
        if (last)
            EXPECT_EQ(out.size(), built.thumbAt - 42); // IFD1: 2 + 3 * 12 + 4 bytes
        else
            EXPECT_EQ(out.size(), built.tiff.size());
        ExpectCarried(source, JpegWithTiff(out), 1280, 720);
    }
}

TEST(WrittenExif, TagsTheCameraLeftOutAreAddedForTheOutput) {
    // IFD0 with the make alone: no orientation, no Exif IFD.
    ttiffwriter t;
    t.U16(1);
    t.Entry(0x010F, 2, 4, 0x43616D00); // "Cam"
    t.U32(0);
    const QByteArray out = ExifForOutput(t.b, 300, 200);
    ASSERT_FALSE(out.isEmpty());
    const ttags tags = Tags(JpegWithTiff(out));
    EXPECT_EQ(tags.at("Exif.Image.Make"), "Cam");
    EXPECT_EQ(tags.at("Exif.Image.Orientation"), "1");
    EXPECT_EQ(tags.at("Exif.Photo.PixelXDimension"), "300");
    EXPECT_EQ(tags.at("Exif.Photo.PixelYDimension"), "200");
}

TEST(WrittenExif, DamagedStructuresGiveNoExifAndNeverCrash) {
    const QByteArray good = BuildExif(true, SmallJpeg()).tiff;
    ttiffwriter self;
    self.U16(1);
    self.Entry(0x8769, 4, 1, 8); // Exif IFD is IFD0
    self.U32(8);
    const struct {
        const char* what;
        QByteArray tiff;
        bool empty;
    } cases[] = {
        {"nothing", QByteArray(), true},
        {"no byte order", QByteArray("XX\0*\0\0\0\x08", 8) + good.mid(8), true},
        {"cut in IFD0", good.left(20), true},
        {"IFD0 beyond the end", QByteArray("MM\0*\x7F\0\0\0", 8) + good.mid(8), true},
        {"pointers to itself", self.b, false},
        {"cut in the thumbnail", good.left(good.size() - 5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray out = ExifForOutput(c.tiff, 64, 48);
        EXPECT_EQ(out.isEmpty(), c.empty);
        if (!out.isEmpty()) {
            EXPECT_NO_THROW(Tags(JpegWithTiff(out)));
        }
    }
}

} // namespace

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
