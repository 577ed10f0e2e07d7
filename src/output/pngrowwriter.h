// A PNG file written as its rows come: 8-bit RGB, the rows gathered in bands
// that are filtered (Up) and deflated each on its own, on any thread, and
// written in order as IDAT chunks as soon as those before them are.
#pragma once

#include "engine/imageview.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class QIODevice;

// Rows of a band of a picture `width` pixels wide: about 4 MiB of filtered
// bytes. The bands depend on the width alone, so the file is the same
// however the rows come and whichever threads compress them.
int PngBandRows(int width);

// Buffers of bands already written, kept for the next bands of the writers
// that share them: fresh memory costs a page fault a page, more than
// compressing into it. A couple of each kind, so that writers of several
// outputs at once hold no more than the bands in work.
class tpngspares {
public:
    // A kept buffer of the kind (the filtered rows, or the deflated data);
    // empty when none is.
    std::vector<std::uint8_t> Take(bool filtered);
    void Give(std::vector<std::uint8_t> buffer, bool filtered);

private:
    std::mutex mutex_;
    std::vector<std::vector<std::uint8_t>> kept_[2];
};

class tpngrowwriter {
public:
    // `spares`: the pool shared with other writers; null, one of its own.
    explicit tpngrowwriter(tpngspares* spares = nullptr);
    ~tpngrowwriter();
    tpngrowwriter(const tpngrowwriter&) = delete;
    tpngrowwriter& operator=(const tpngrowwriter&) = delete;

    // Writes the signature, the header and `icc` as the iCCP chunk when not
    // empty (a profile the PNG library refuses is left out), for a picture of
    // the size whose rows come in `format` (Bgra32, its alpha dropped, or
    // Bgr24). False, with Error(), when a write fails.
    bool Start(QIODevice& device, int width, int height, PixelFormat format,
               const QByteArray& icc = QByteArray());

    int BandCount() const;
    // Bands whose rows have all been given.
    int Complete() const;

    // The next rows of the picture, copied; one caller at a time, beside
    // the compression of complete bands. False when the writer has failed.
    bool Put(const ImageView& rows);
    // The whole picture at once, not copied: it must outlive the writer's
    // compression. Every band is complete.
    void Hold(const ImageView& picture);

    // Deflates complete band `band`, then writes it and any after it that
    // are ready once every band before it is written. Any thread; each band
    // once. After a failure the other bands are dropped.
    void DeflateAndWrite(int band);

    // After every band: the end chunk, and the file's buffers flushed.
    bool Finish();

    bool Failed() const;
    // The cause of the failure in a few English words ("disk full", ...).
    QString Error() const;

private:
    struct tstate;
    std::unique_ptr<tstate> s_;
};
