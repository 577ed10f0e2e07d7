// JPEG decoding with libjpeg-turbo: rows go straight into the 32-bit picture.
// libjpeg reports errors by calling back; we leave its frames with longjmp,
// so the functions that hold a setjmp keep only plain data on their stack.
#include "input/jpegdecode.h"

#include "core/freetexts.h"

#include "input/picturelimits.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct terrormgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Once every row is out, a missing end marker no longer harms the picture.
    bool finishing;
    bool singleScan; // known after the header
    bool sawEof;     // the source ran dry; `message` holds its warning
};

[[noreturn]] void FailExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<terrormgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings that mean pixels are missing or made up. libjpeg would go on and
// paint grey or repeated blocks; a stereo pair aligned on such a picture is
// worthless, so they end the decode. Harmless ones (extra bytes between
// markers, an unknown JFIF revision) are let through.
bool IsDamageWarning(int code) {
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
        return true;
    default:
        return false;
    }
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace output
    auto* err = reinterpret_cast<terrormgr*>(cinfo->err);
    err->pub.num_warnings++;
    if (err->finishing || !IsDamageWarning(err->pub.msg_code)) return;
    if (err->pub.msg_code == JWRN_JPEG_EOF && err->singleScan) {
        // The source ran dry and libjpeg made up an end marker. In a single
        // scan that harms nothing unless the entropy decoder then starves,
        // which it says with a second warning: writers that drop the final
        // end marker are common enough to be let through.
        (*cinfo->err->format_message)(cinfo, err->message);
        err->sawEof = true;
        return;
    }
    // A file cut short reads best as such, not as the decoder's later complaint.
    if (!err->sawEof) (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

struct tsession {
    jpeg_decompress_struct cinfo;
    terrormgr err;
    bool created;
    bool palette;     // 8-bit quantised output
    bool cmyk;        // four-channel file, converted by hand
    bool progressive; // buffered-image mode, one output pass per scan
};

// Reads the header and sets the output parameters. Plain data only.
// `source`: the file's reader; null for the bytes `data`.
bool OpenSession(tsession& s, const unsigned char* data, std::size_t size, jpeg_source_mgr* source,
                 const tjpegoptions& options, bool wantPasses) {
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = FailExit;
    s.err.pub.emit_message = OnMessage;
    s.err.finishing = false;
    s.err.singleScan = false;
    s.err.sawEof = false;
    s.err.message[0] = 0;
    if (setjmp(s.err.jump)) return false;
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    if (source != nullptr)
        s.cinfo.src = source;
    else
        jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    // The colour profile's segments, read after the header.
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);

    s.cinfo.scale_num = 1;
    s.cinfo.scale_denom = JpegScaleDenominator(options.scale);
    s.cinfo.dct_method = options.performance == JpegBestSpeed ? JDCT_IFAST : JDCT_ISLOW;
    s.cinfo.do_fancy_upsampling = options.smoothing ? TRUE : FALSE;
    s.cinfo.do_block_smoothing = options.smoothing ? TRUE : FALSE;

    s.cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
    s.palette = options.pixelFormat == JpegPixels8 && !s.cmyk;
    if (s.cmyk) {
        s.cinfo.out_color_space = JCS_CMYK;
    } else if (s.palette) {
        s.cinfo.out_color_space =
            s.cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
        s.cinfo.quantize_colors = TRUE;
        s.cinfo.desired_number_of_colors = 256;
        // Quality: an optimal palette from a first pass over the picture,
        // error diffusion; speed: the fixed colour cube.
        s.cinfo.two_pass_quantize = options.performance == JpegBestSpeed ? FALSE : TRUE;
        s.cinfo.dither_mode = options.performance == JpegBestSpeed ? JDITHER_ORDERED : JDITHER_FS;
    } else {
        // libjpeg-turbo writes B, G, R, 255: the view's own memory layout.
        s.cinfo.out_color_space = JCS_EXT_BGRA;
    }
    const bool multiScan = jpeg_has_multiple_scans(&s.cinfo);
    s.err.singleScan = !multiScan;
    // Passes are only worth showing for a progressive file in colour.
    s.progressive = wantPasses && !s.palette && multiScan;
    s.cinfo.buffered_image = s.progressive ? TRUE : FALSE;
    // The decoder's own working memory (the whole-picture coefficients of a
    // multi-scan file, the quantiser's histogram) within the budget too: a
    // file that needs more fails with the library's out-of-memory message.
    s.cinfo.mem->max_memory_to_use = long(kMaxPicturePixels * 7);
    jpeg_calc_output_dimensions(&s.cinfo);
    return true;
}

inline quint32 Argb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Adobe writes CMYK inverted (0 = full ink), which is what nearly every
// four-channel JPEG in the wild is; r = c * k / 255 on the inverted values.
void CmykRowToArgb(const JSAMPLE* src, quint32* dst, int width, bool inverted) {
    for (int x = 0; x < width; ++x, src += 4) {
        unsigned c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        dst[x] = Argb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// One output pass into the picture rows.
void ReadPass(tsession& s, QImage& image, JSAMPLE* scratch, const quint32* lut) {
    j_decompress_ptr c = &s.cinfo;
    const int width = static_cast<int>(c->output_width);
    while (c->output_scanline < c->output_height) {
        const int y = static_cast<int>(c->output_scanline);
        if (!s.palette && !s.cmyk) {
            JSAMPROW rows[8];
            const int n = static_cast<int>(c->output_height) - y < 8
                              ? static_cast<int>(c->output_height) - y
                              : 8;
            for (int i = 0; i < n; ++i) rows[i] = image.scanLine(y + i);
            jpeg_read_scanlines(c, rows, static_cast<JDIMENSION>(n));
            continue;
        }
        JSAMPROW row = scratch;
        if (jpeg_read_scanlines(c, &row, 1) != 1) continue;
        auto* dst = reinterpret_cast<quint32*>(image.scanLine(y));
        if (s.cmyk) {
            CmykRowToArgb(scratch, dst, width, c->saw_Adobe_marker);
        } else {
            for (int x = 0; x < width; ++x) dst[x] = lut[scratch[x]];
        }
    }
}

// Decodes every row into `image`, already of the output size. Plain data only.
bool DecodeRows(tsession& s, QImage& image, JSAMPLE* scratch, const tjpegpasscallback* onPass) {
    if (setjmp(s.err.jump)) return false;
    j_decompress_ptr c = &s.cinfo;
    jpeg_start_decompress(c);

    quint32 lut[256];
    if (s.palette) {
        const int colours = c->actual_number_of_colors;
        for (int i = 0; i < 256; ++i) lut[i] = 0xFF000000u;
        for (int i = 0; i < colours && i < 256; ++i) {
            if (c->out_color_components == 1) {
                const unsigned v = c->colormap[0][i];
                lut[i] = Argb(v, v, v);
            } else {
                lut[i] = Argb(c->colormap[0][i], c->colormap[1][i], c->colormap[2][i]);
            }
        }
    }

    if (s.progressive) {
        while (!jpeg_input_complete(c)) {
            jpeg_start_output(c, c->input_scan_number);
            ReadPass(s, image, scratch, lut);
            jpeg_finish_output(c);
            if (*onPass) (*onPass)(image);
        }
    } else {
        ReadPass(s, image, scratch, lut);
    }
    s.err.finishing = true;
    jpeg_finish_decompress(c);
    return true;
}

// The ICC profile of the APP2 "ICC_PROFILE" segments, joined in their
// sequence; `damaged` when segments are there but do not make one profile.
QByteArray SavedIccProfile(const jpeg_decompress_struct& cinfo, bool& damaged) {
    static const char kSignature[] = "ICC_PROFILE";
    std::vector<const jpeg_marker_struct*> parts;
    int count = 0;
    damaged = false;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if (m->marker != JPEG_APP0 + 2 || m->data_length < 14 ||
            std::memcmp(m->data, kSignature, 12) != 0)
            continue;
        if (count == 0) count = m->data[13];
        if (m->data[13] != count) damaged = true;
        parts.push_back(m);
    }
    if (parts.empty()) return {};
    if (damaged || count == 0 || int(parts.size()) != count) {
        damaged = true;
        return {};
    }
    QByteArray icc;
    for (int seq = 1; seq <= count; ++seq) {
        const jpeg_marker_struct* part = nullptr;
        for (const jpeg_marker_struct* m : parts)
            if (m->data[12] == seq) part = part == nullptr ? m : nullptr;
        if (part == nullptr) {
            damaged = true;
            return {};
        }
        icc.append(reinterpret_cast<const char*>(part->data) + 14, int(part->data_length) - 14);
    }
    return icc;
}

QString LibMessage(const tsession& s) {
    return QString::fromLocal8Bit(s.err.message).trimmed();
}

// A file read a buffer at a time, the segments libjpeg skips skipped on the
// disk: a file padded with gigabytes of segments is never held.
struct tfilesource {
    jpeg_source_mgr pub;
    QFile* file;
    JOCTET buffer[64 * 1024];
};

void InitFileSource(j_decompress_ptr) {}
void TermFileSource(j_decompress_ptr) {}

boolean FillFileBuffer(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<tfilesource*>(cinfo->src);
    const qint64 n = src->file->read(reinterpret_cast<char*>(src->buffer), sizeof src->buffer);
    if (n <= 0) {
        // As the memory source does: an end marker made up, and a warning.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        src->pub.bytes_in_buffer = 2;
    } else {
        src->pub.bytes_in_buffer = std::size_t(n);
    }
    src->pub.next_input_byte = src->buffer;
    return TRUE;
}

void SkipFileData(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<tfilesource*>(cinfo->src);
    if (count <= 0) return;
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    const qint64 beyond = qint64(count) - qint64(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    // Past the end: the next fill finds nothing and ends the data.
    src->file->seek(std::min(src->file->size(), src->file->pos() + beyond));
}

bool DecodeFrom(const unsigned char* data, std::size_t size, jpeg_source_mgr* source,
                const tjpegoptions& options, tjpegpicture& out, QString& error,
                const tjpegpasscallback& onPass) {
    tsession s{};
    bool ok =
        OpenSession(s, data, size, source, options, options.progressiveDisplay && bool(onPass));
    bool iccDamaged = false;
    QByteArray icc;
    if (ok) icc = SavedIccProfile(s.cinfo, iccDamaged);
    QImage image;
    std::vector<JSAMPLE> scratch;
    if (!ok) {
        error = LibMessage(s);
    } else if (!PictureSizeAllowed(s.cinfo.output_width, s.cinfo.output_height)) {
        error = FreeText("PictureTooLarge").arg(s.cinfo.output_width).arg(s.cinfo.output_height);
        ok = false;
    } else {
        image = QImage(static_cast<int>(s.cinfo.output_width),
                       static_cast<int>(s.cinfo.output_height), QImage::Format_ARGB32);
        if (image.isNull()) {
            error = FreeText("OutOfMemoryFor").arg(s.cinfo.output_width).arg(s.cinfo.output_height);
            ok = false;
        } else {
            // Ordinary pages: each is cleared as the decoder first reaches it
            // and filled while still in the cache. Large pages, 2 MiB cleared
            // at a time, took two to three times the system time.
            // Progressive passes leave rows of the first pass undrawn; start opaque black.
            if (s.progressive) image.fill(0xFF000000u);
            scratch.resize(std::size_t(s.cinfo.output_width) * 4 + 16);
            ok = DecodeRows(s, image, scratch.data(), &onPass);
            if (!ok) error = LibMessage(s);
        }
    }
    const bool palette = s.palette;
    if (s.created) jpeg_destroy_decompress(&s.cinfo);
    if (!ok) {
        if (error.isEmpty()) error = FreeText("JpegUnreadable");
        return false;
    }
    out.image = std::move(image);
    out.bits = palette ? 8 : 24;
    out.icc = std::move(icc);
    out.iccDamaged = iccDamaged;
    return true;
}

} // namespace

bool DecodeJpeg(const unsigned char* data, std::size_t size, const tjpegoptions& options,
                tjpegpicture& out, QString& error, const tjpegpasscallback& onPass) {
    if (data == nullptr || size == 0) {
        error = FreeText("JpegEmpty");
        return false;
    }
    return DecodeFrom(data, size, nullptr, options, out, error, onPass);
}

bool DecodeJpegFile(const QString& fileName, const tjpegoptions& options, tjpegpicture& out,
                    QString& error, const tjpegpasscallback& onPass) {
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = FreeText("CannotOpen");
        return false;
    }
    const qint64 size = file.size();
    if (size <= 0) {
        error = FreeText("JpegEmpty");
        return false;
    }
    auto source = std::make_unique<tfilesource>();
    source->pub.init_source = InitFileSource;
    source->pub.fill_input_buffer = FillFileBuffer;
    source->pub.skip_input_data = SkipFileData;
    source->pub.resync_to_restart = jpeg_resync_to_restart;
    source->pub.term_source = TermFileSource;
    source->file = &file;
    return DecodeFrom(nullptr, 0, &source->pub, options, out, error, onPass);
}
