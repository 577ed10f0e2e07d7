// The camera's EXIF carried over to the outputs: read from the left source
// picture (the first picture of an MPO) as the bytes of its APP1 segment,
// and given to each output with the orientation set to 1, the pixel size set
// to the output's and the thumbnail removed, every other byte where the
// camera put it.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The EXIF of one source picture, read once for every output of a pass.
class texifsource {
public:
    texifsource();
    ~texifsource();
    texifsource(const texifsource&) = delete;
    texifsource& operator=(const texifsource&) = delete;

    // Reads the EXIF of `file`; false when it has none or cannot be read
    // (the outputs then carry none).
    bool Read(const QString& file);
    bool Empty() const;

    // The APP1 payload ("Exif\0\0" and the TIFF structure) of an output of
    // width x height; empty when there is none.
    QByteArray App1(int width, int height) const;

private:
    struct tdata;
    std::unique_ptr<tdata> data_;
};

// What the tests and the outputs' readers look at: the tags of a JPEG's
// EXIF by their exiv2 key ("Exif.Image.Orientation"), empty when absent.
QString ExifTagText(const QByteArray& jpeg, const char* key);
// The JPEG holds an EXIF thumbnail.
bool ExifHasThumbnail(const QByteArray& jpeg);
