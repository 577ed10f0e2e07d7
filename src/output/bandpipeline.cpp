// The band-by-band making of the JPEG outputs of a pass.
#include "output/bandpipeline.h"

#include "core/stereokinds.h"
#include "core/timg.h"
#include "engine/parallel.h"
#include "input/picturelimits.h"
#include "output/bandrows.h"
#include "output/jpegbands.h"
#include "output/jpegrowencoder.h"

#include <QBuffer>

#include <algorithm>
#include <cstdio>
#include <new>

#include <jpeglib.h> // JPEG_MAX_DIMENSION

namespace {

// One band of every output: rows [y0, y0 + rows) of each, compressed alone
// with a restart marker after every row of blocks.
bool EncodeBand(const tcellrows& leftCell, const tcellrows& rightCell,
                std::vector<tbandoutput>& outputs, int y0, int rows,
                std::vector<QByteArray>& bytes) {
    // All outputs share their cells, so the first output's width and depth set the two view chunks
    // drawn once per chunk for every output: 24-bit outputs use three-byte BGR rows, the others
    // four-byte BGRA.
    const tcomposition& first = outputs.front().c;
    const PixelFormat format = first.bits24 ? PixelFormat::Bgr24 : PixelFormat::Bgra32;
    const std::size_t count = outputs.size();
    trowchunk left, right;
    std::vector<trowchunk> own(count); // side-by-side and anaglyph rows
    // One buffer device and one compressor per output, so each output's band is a JPEG stream of
    // its own, written straight into the caller's slot bytes[o].
    std::vector<QBuffer> devices(count);
    std::vector<tjpegrowencoder> encoders(count);
    left.Make(first.W, format);
    right.Make(first.W, format);
    for (std::size_t o = 0; o < count; ++o) {
        const tcomposition& c = outputs[o].c;
        const QSize size = OutputBitmapSize(c.kind, c.W, c.H, c.S);
        // Only composed kinds get an own chunk as wide as the output; a view alone is handed its
        // view chunk as it is, so its own chunk stays unmade.
        if (c.kind != KindLeft && c.kind != KindRight) own[o].Make(size.width(), format);
        // Room for two bytes a pixel, more than even quality 100 takes: no
        // copies as the band grows, and pages never written are never taken.
        bytes[o].reserve(qsizetype(size.width()) * rows * 2);
        devices[o].setBuffer(&bytes[o]);
        devices[o].open(QIODevice::WriteOnly);
        // The first band's headers are the file's: they carry the source's.
        if (!encoders[o].Start(size.width(), rows, format, true, outputs[o].jpeg, devices[o],
                               y0 == 0 ? &outputs[o].meta : nullptr))
            return false;
    }
    // Row pointers for one chunk; n never exceeds kBandChunkRows.
    std::uint8_t* scanlines[kBandChunkRows];
    // A band of 40 rows goes in chunks of 16, 16 and 8; y0 + done is the picture row each chunk
    // starts at, so both cells draw only this band's rows.
    for (int done = 0; done < rows; done += kBandChunkRows) {
        const int n = std::min(kBandChunkRows, rows - done);
        // Cleared before each draw, so any pixel the cells leave undrawn is zero rather than left
        // from the previous chunk.
        left.Clear(n);
        right.Clear(n);
        leftCell.Draw(left.Rows(n), y0 + done);
        rightCell.Draw(right.Rows(n), y0 + done);
        for (std::size_t o = 0; o < count; ++o) {
            const ImageView picture = ComposeOutputRows(outputs[o].c, outputs[o].method,
                                                        left.Rows(n), right.Rows(n), own[o]);
            for (int y = 0; y < n; ++y) scanlines[y] = picture.Row(y);
            if (!encoders[o].Write(scanlines, n)) return false;
        }
    }
    // Each output's stream is closed only after all its rows; one failing output fails the whole
    // band.
    for (std::size_t o = 0; o < count; ++o)
        if (!encoders[o].Finish()) return false;
    return true;
}

} // namespace

// False for kinds not made from view rows, progressive encoding, an empty size, a side beyond
// libjpeg's limit or the picture limits, and a height JpegBandCount leaves in a single band.
bool BandsCanMake(const tcomposition& c, const tjpegoptions& jpeg) {
    if (!KindMadeFromViewRows(c.kind)) return false;
    const QSize size = OutputBitmapSize(c.kind, c.W, c.H, c.S);
    return !jpeg.progressiveEncoding && !size.isEmpty() && size.width() <= JPEG_MAX_DIMENSION &&
           size.height() <= JPEG_MAX_DIMENSION && PictureSizeAllowed(size.width(), size.height()) &&
           JpegBandCount(c.H) > 1;
}

// Only the fields that decide how the views' cells are drawn; kind, gap, anaglyph method and JPEG
// options may differ between outputs.
bool SameCells(const tcomposition& a, const tcomposition& b) {
    return a.W == b.W && a.H == b.H && a.m == b.m && a.centre == b.centre && a.bits24 == b.bits24;
}

bool EncodeOutputsInBands(const timg& left, const timg& right, const tcommonframe& frame,
                          std::vector<tbandoutput>& outputs, int threads) {
    if (outputs.empty()) return false;
    const tcomposition& first = outputs.front().c;
    for (const tbandoutput& o : outputs)
        if (!BandsCanMake(o.c, o.jpeg) || !SameCells(o.c, first)) return false;
    const int height = first.H;
    // Ceiling division: a height of 2.5 × kJpegPieceRows gives three bands, the last one half as
    // tall.
    const int bandCount = (height + kJpegPieceRows - 1) / kJpegPieceRows;
    // bands[b][o]: band b of output o.
    std::vector<std::vector<QByteArray>> bands;
    // char rather than bool: std::vector<bool> packs its elements into bits, so threads writing
    // neighbouring bands would share a byte.
    std::vector<char> ok;
    tcellrows leftCell, rightCell;
    // The cells and every band's slots are made before any thread starts; running out of memory
    // here sends the caller to whole pictures.
    try {
        if (!leftCell.Prepare(left, true, frame, first) ||
            !rightCell.Prepare(right, false, frame, first))
            return false;
        bands.assign(std::size_t(bandCount), std::vector<QByteArray>(outputs.size()));
        ok.assign(std::size_t(bandCount), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Each task writes only its own ok and bands slot; a bad_alloc inside leaves that band's ok at
    // 0.
    ParallelFor(bandCount, threads, [&](int b) {
        const int y0 = b * kJpegPieceRows;
        try {
            ok[std::size_t(b)] =
                EncodeBand(leftCell, rightCell, outputs, y0, std::min(kJpegPieceRows, height - y0),
                           bands[std::size_t(b)]);
        } catch (const std::bad_alloc&) {
        }
    });
    bool all = std::all_of(ok.begin(), ok.end(), [](char v) { return v != 0; });
    // The loop stops at the first output whose bands fail to join.
    for (std::size_t o = 0; all && o < outputs.size(); ++o) {
        std::vector<QByteArray>& parts = outputs[o].bands;
        parts.clear();
        // Band b of output o is moved out in band order, leaving the band table hollow.
        for (std::vector<QByteArray>& band : bands) parts.push_back(std::move(band[o]));
        std::vector<tjpegpiece> pieces;
        // Only the check that the bands join; the pieces are made again when the file is written.
        all = JpegBandPieces(parts, height, pieces);
    }
    // On any failure every output is emptied, including those already filled, so the caller never
    // mixes band and whole-picture outputs.
    if (!all)
        for (tbandoutput& o : outputs) o.bands.clear();
    return all;
}
