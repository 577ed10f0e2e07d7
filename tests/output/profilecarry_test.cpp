// The left picture's colour profile in every JPEG, MPO, PNG and TIFF output,
// read back by libjpeg's own ICC reader and by Qt's readers; a BMP and an
// output without profile carry none.
#include "output/bandpipeline.h"
#include "output/camerawrite.h"
#include "output/imagewrite.h"

#include "core/qimageview.h"
#include "core/stereokinds.h"
#include "input/mpofile.h"
#include "outputfixtures.h"
#include "support/iccprofiles.h"

#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace testicc;

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The profile of a written file by its own kind of reader.
QByteArray ProfileOf(const QString& path) {
    if (path.endsWith(".jpg")) return JpegProfile(Read(path));
    return QImage(path).colorSpace().iccProfile();
}

TEST(ProfileOutput, EveryPictureFormatButBmpCarriesTheProfile) {
    QTemporaryDir dir;
    const QImage picture = Gradient(40, 30, 5);
    for (const QByteArray& icc : {AdobeLike(), Wide(), QByteArray()}) {
        for (const char* ext : {"jpg", "png", "tif", "bmp"}) {
            SCOPED_TRACE(ext);
            const QString path = dir.filePath(QString("out.%1").arg(ext));
            ASSERT_TRUE(WritePictureOutput(ReadView(picture), path, tjpegoptions(), nullptr,
                                           nullptr, true, icc));
            const bool bmp = QString(ext) == "bmp";
            EXPECT_EQ(ProfileOf(path), bmp ? QByteArray() : icc);
            // The pixels are written as they are: the profile only names them.
            const QString plain = dir.filePath(QString("plain.%1").arg(ext));
            ASSERT_TRUE(WritePictureOutput(ReadView(picture), plain, tjpegoptions(), nullptr));
            QImage back(path), reference(plain);
            back.setColorSpace(QColorSpace());
            reference.setColorSpace(QColorSpace());
            EXPECT_EQ(MaxDifference(back, reference), 0);
            if (QString(ext) != "jpg") {
                EXPECT_EQ(MaxDifference(back.convertToFormat(QImage::Format_ARGB32), picture), 0);
            }
        }
    }
}

TEST(ProfileOutput, BothPicturesOfAnMpoCarryTheProfile) {
    const QByteArray icc = Wide();
    QByteArray bytes;
    ASSERT_TRUE(EncodeMpo(ReadView(Gradient(32, 24, 1)), ReadView(Gradient(32, 24, 2)),
                          tjpegoptions(), nullptr, bytes, nullptr, icc));
    std::vector<tmpopicture> p;
    ASSERT_EQ(FindMpoPictures(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              std::size_t(bytes.size()), p),
              tmpoindex::Index);
    ASSERT_EQ(p.size(), 2u);
    for (const tmpopicture& one : p)
        EXPECT_EQ(JpegProfile(bytes.mid(qsizetype(one.offset), qsizetype(one.size))), icc);
}

// A tall picture made in bands: the profile once, in the file's headers.
TEST(ProfileOutput, PictureMadeInBandsCarriesTheProfileOnce) {
    QTemporaryDir dir;
    timg l, r;
    MakePatternView(l, 40, 1700, 2);
    MakePatternView(r, 40, 1700, 4);
    const tcommonframe frame = ComputeSourceFrame(&l, &r, false, 0, 0);
    std::vector<tbandoutput> outputs(1);
    outputs[0].c.kind = KindLeft;
    outputs[0].c.W = 40;
    outputs[0].c.H = 1700;
    outputs[0].meta.icc = AdobeLike();
    ASSERT_TRUE(EncodeOutputsInBands(l, r, frame, outputs, 2));
    ASSERT_GT(outputs[0].bands.size(), 1u);
    const QString path = dir.filePath("banded.jpg");
    ASSERT_TRUE(WriteCompressedPicture(outputs[0].bands, 40, 1700, path));
    const QByteArray bytes = Read(path);
    EXPECT_EQ(JpegProfile(bytes), AdobeLike());
    EXPECT_EQ(bytes.count("ICC_PROFILE"), 1);
    EXPECT_EQ(QImage(path).size(), QSize(40, 1700));
}

} // namespace
