// The EXIF structure walked by its IFDs and patched in place for an output.
#include "output/exifpatch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Type codes as an entry's type field holds them. SetNumber rewrites only these four, and every
// entry this code adds is a SHORT or a LONG.
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kSShort = 8;
constexpr std::uint16_t kSLong = 9;

// Tags looked up by number. The three IFD pointer tags hold, in their value field, the offset of
// another IFD from the start of the structure.
constexpr std::uint16_t kImageWidth = 0x0100;
constexpr std::uint16_t kImageLength = 0x0101;
constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kExifIfd = 0x8769;
constexpr std::uint16_t kGpsIfd = 0x8825;
constexpr std::uint16_t kInteropIfd = 0xA005;
constexpr std::uint16_t kPixelX = 0xA002;
constexpr std::uint16_t kPixelY = 0xA003;
constexpr std::uint16_t kThumbOffset = 0x0201;
constexpr std::uint16_t kThumbLength = 0x0202;
constexpr std::uint16_t kStripOffsets = 0x0111;
constexpr std::uint16_t kStripCounts = 0x0117;

// The most an APP1 segment holds after its length and "Exif\0\0".
constexpr int kMaxTiff = 65535 - 2 - 6;

// One 12-byte IFD entry as read. For a LONG, `value` is the number itself; for a value too large
// for the field, it is the offset of the value's bytes. An entry this code adds has `at` set to
// -1, and Append then writes it from `value`.
struct tentry {
    std::uint16_t tag, type;
    std::uint32_t count, value; // value: the field's four bytes read as a LONG
    int at;                     // offset of the entry
};

// End() is the offset just past the IFD's next-IFD link. For example, 10 entries at offset 8 end
// at 8 + 2 + 120 + 4 = 134, with the link at 130.
struct tifd {
    int at = 0;
    std::vector<tentry> entries;
    std::uint32_t next = 0;
    int End() const { return at + 2 + 12 * int(entries.size()) + 4; }
};

// A half-open span [begin, end) of the structure, in 64 bits so that an offset plus a length taken
// from the camera cannot wrap.
struct trange {
    std::int64_t begin, end;
};

// Reads and patches the caller's array in the byte order its first two bytes name. Offsets held in
// the tifd values stay valid because bytes are only ever cut off or appended at the end.
class twalker {
public:
    explicit twalker(QByteArray& b) : b_(b), big_(b.startsWith("MM")) {}

    // The header is at least eight bytes, "II" or "MM", then 42. ifd0 is the LONG at byte 4 and is
    // not checked here; Read checks it.
    bool Header(std::uint32_t& ifd0) const {
        if (b_.size() < 8 || !(b_.startsWith("II") || b_.startsWith("MM")) || Get16(2) != 42)
            return false;
        ifd0 = Get32(4);
        return true;
    }
    // No bounds check is made here: Read makes sure an IFD lies whole inside the array before it
    // reads any entry.
    std::uint16_t Get16(int at) const {
        const auto* d = reinterpret_cast<const std::uint8_t*>(b_.constData()) + at;
        return big_ ? std::uint16_t(d[0] << 8 | d[1]) : std::uint16_t(d[1] << 8 | d[0]);
    }
    // The two halves are joined by byte order. In "MM", bytes 00 00 00 08 give 8; in "II", bytes
    // 08 00 00 00 give 8.
    std::uint32_t Get32(int at) const {
        const std::uint32_t a = Get16(at), b = Get16(at + 2);
        return big_ ? (a << 16 | b) : (b << 16 | a);
    }
    // Set16 and Set32 write `v` so that Get16 or Get32 at the same offset reads it back in either
    // order.
    void Set16(int at, std::uint16_t v) {
        b_[at + (big_ ? 1 : 0)] = char(v & 0xFF);
        b_[at + (big_ ? 0 : 1)] = char(v >> 8);
    }
    void Set32(int at, std::uint32_t v) {
        Set16(at + (big_ ? 2 : 0), std::uint16_t(v & 0xFFFF));
        Set16(at + (big_ ? 0 : 2), std::uint16_t(v >> 16));
    }
    // Put16 and Put32 build new bytes in the structure's order; Append adds them to the end of the
    // array.
    void Put16(QByteArray& out, std::uint16_t v) const {
        out.append(char(big_ ? v >> 8 : v & 0xFF)).append(char(big_ ? v & 0xFF : v >> 8));
    }
    void Put32(QByteArray& out, std::uint32_t v) const {
        Put16(out, std::uint16_t(big_ ? v >> 16 : v & 0xFFFF));
        Put16(out, std::uint16_t(big_ ? v & 0xFFFF : v >> 16));
    }

    // The IFD at `at`, false when it does not lie whole inside the structure.
    bool Read(std::uint32_t at, tifd& ifd) const {
        const std::int64_t size = b_.size();
        // An offset below 8 would fall inside the header. The checks use 64 bits so that an offset
        // near 4 GiB cannot wrap round.
        if (at < 8 || std::int64_t(at) + 2 > size) return false;
        const int n = Get16(int(at));
        if (n == 0 || std::int64_t(at) + 2 + 12 * std::int64_t(n) + 4 > size) return false;
        ifd.at = int(at);
        ifd.entries.clear();
        for (int i = 0; i < n; ++i) {
            const int e = int(at) + 2 + 12 * i;
            // The value field of every entry is read as a LONG, whatever the entry's type.
            ifd.entries.push_back(tentry{Get16(e), Get16(e + 2), Get32(e + 4), Get32(e + 8), e});
        }
        ifd.next = Get32(ifd.End() - 4);
        return true;
    }

    // The bytes an entry's value takes outside the IFD, when it does.
    static bool OutOfLine(const tentry& e, trange& r) {
        // Bytes per unit, indexed by type code. A type of 14 or more counts as zero bytes and is
        // never out of line. A value of four bytes or fewer sits in the entry itself; for example,
        // unit 2 with count 3 is 6 bytes, at [value, value + 6).
        static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        const int unit = e.type < 14 ? sizes[e.type] : 0;
        const std::int64_t bytes = std::int64_t(unit) * e.count;
        if (bytes <= 4) return false;
        r = {e.value, std::int64_t(e.value) + bytes};
        return true;
    }

    // The value of a count-1 integer entry (SHORT, LONG or their signed
    // kinds, as some cameras write them) rewritten in place.
    void SetNumber(const tentry& e, std::uint32_t v) {
        // A value the type cannot hold, such as a width of 70000 in a SHORT, leaves the camera's
        // number as it was. A count other than 1, or any other type, is left alone.
        if (e.count != 1) return;
        if ((e.type == kShort && v <= 0xFFFF) || (e.type == kSShort && v <= 0x7FFF))
            Set16(e.at + 8, std::uint16_t(v));
        if (e.type == kLong || (e.type == kSLong && v <= 0x7FFFFFFF)) Set32(e.at + 8, v);
    }

    // An IFD with `entries` (sorted by tag) appended at the end, on an even
    // offset; returns its offset.
    std::uint32_t Append(const std::vector<tentry>& entries, std::uint32_t next) {
        // The pad keeps the new IFD on an even offset. For example, an array of 1001 bytes grows
        // to 1002, and the IFD starts at 1002.
        if (b_.size() % 2) b_.append('\0');
        const std::uint32_t at = std::uint32_t(b_.size());
        QByteArray out;
        Put16(out, std::uint16_t(entries.size()));
        for (const tentry& e : entries) {
            Put16(out, e.tag);
            Put16(out, e.type);
            Put32(out, e.count);
            // A camera entry keeps its four value bytes exactly, so an out-of-line offset still
            // points where it did. A new SHORT fills the first two bytes with zeros after; a new
            // LONG fills all four.
            if (e.at >= 0) {
                out.append(b_.mid(e.at + 8, 4)); // the value field as it was
            } else if (e.type == kShort) {
                Put16(out, std::uint16_t(e.value));
                Put16(out, 0);
            } else {
                Put32(out, e.value);
            }
        }
        Put32(out, next);
        b_.append(out);
        return at;
    }

private:
    QByteArray& b_;
    bool big_;
};

// The pointer returned points into ifd.entries and stays valid only while that vector is
// unchanged.
const tentry* Find(const tifd& ifd, std::uint16_t tag) {
    for (const tentry& e : ifd.entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

// Adds the IFD's own bytes and each of its out-of-line values.
void AddRanges(const tifd& ifd, std::vector<trange>& ranges) {
    ranges.push_back({ifd.at, ifd.End()});
    for (const tentry& e : ifd.entries) {
        trange r;
        if (twalker::OutOfLine(e, r)) ranges.push_back(r);
    }
}

// stable_sort keeps the camera's order among equal tags and places each added tag by number,
// because Append writes the entries in the order given.
std::vector<tentry> WithAdded(std::vector<tentry> entries, const std::vector<tentry>& added) {
    entries.insert(entries.end(), added.begin(), added.end());
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tentry& a, const tentry& b) { return a.tag < b.tag; });
    return entries;
}

} // namespace

QByteArray ExifForOutput(const QByteArray& tiff, int width, int height) {
    // The copy is what gets patched, so `tiff` itself is never changed.
    if (width <= 0 || height <= 0) return {};
    QByteArray b = tiff;
    twalker w(b);
    std::uint32_t at0 = 0;
    tifd ifd0, exif, ifd1;
    // No readable header or IFD0 means no EXIF for the output.
    if (!w.Header(at0) || !w.Read(at0, ifd0)) return {};
    const tentry* exifPointer = Find(ifd0, kExifIfd);
    // When the Exif pointer exists but leads nowhere readable, hasExif is false: both pixel tags
    // then go into a new Exif IFD, and the existing pointer is redirected to it.
    const bool hasExif = exifPointer != nullptr && w.Read(exifPointer->value, exif);

    // Everything but the thumbnail's IFD, to know whether that one comes last.
    std::vector<trange> kept;
    // `kept` ends up holding every byte span that must survive the cut.
    AddRanges(ifd0, kept);
    if (hasExif) {
        AddRanges(exif, kept);
        tifd interop;
        const tentry* p = Find(exif, kInteropIfd);
        if (p != nullptr && w.Read(p->value, interop)) AddRanges(interop, kept);
    }
    tifd gps;
    const tentry* g = Find(ifd0, kGpsIfd);
    if (g != nullptr && w.Read(g->value, gps)) AddRanges(gps, kept);

    // The thumbnail: IFD0 no longer leads to it; its bytes go when nothing
    // kept lies after them.
    if (ifd0.next != 0) {
        // IFD0's link is zeroed even when IFD1 cannot be read, so no reader reaches the thumbnail.
        w.Set32(ifd0.End() - 4, 0);
        std::vector<trange> thumb;
        // The cut is tried only when IFD1 is readable and is the last IFD in the chain.
        bool known = w.Read(ifd0.next, ifd1) && ifd1.next == 0;
        if (known) {
            AddRanges(ifd1, thumb);
            const tentry* o = Find(ifd1, kThumbOffset);
            const tentry* n = Find(ifd1, kThumbLength);
            if (o != nullptr && n != nullptr)
                thumb.push_back({o->value, std::int64_t(o->value) + n->value});
            const tentry* so = Find(ifd1, kStripOffsets);
            const tentry* sc = Find(ifd1, kStripCounts);
            // A strip thumbnail counts as known only with one offset and one count; otherwise its
            // bytes stay.
            if (so != nullptr || sc != nullptr) {
                known = so != nullptr && sc != nullptr && so->count == 1 && sc->count == 1;
                if (known) thumb.push_back({so->value, std::int64_t(so->value) + sc->value});
            }
        }
        if (known) {
            // The cut is placed at the lowest start of any thumbnail span; keptEnd is the highest
            // end of anything kept, and at least 8. For example, kept ends at 9000, IFD1 spans
            // 9000..9070 and the JPEG 9100..15000, in 15000 bytes: the array is truncated to 9000.
            std::int64_t cut = b.size(), keptEnd = 8;
            for (const trange& r : thumb) cut = std::min(cut, r.begin);
            for (const trange& r : kept) keptEnd = std::max(keptEnd, r.end);
            bool inside = true;
            for (const trange& r : thumb) inside = inside && r.end <= b.size();
            // The array is cut only when every thumbnail span lies within it and nothing kept lies
            // after the cut.
            if (inside && cut >= keptEnd && cut < b.size()) b.truncate(int(cut));
        }
    }

    // The values of the output: in place where the camera wrote them.
    if (const tentry* e = Find(ifd0, kOrientation)) w.SetNumber(*e, 1);
    if (const tentry* e = Find(ifd0, kImageWidth)) w.SetNumber(*e, std::uint32_t(width));
    if (const tentry* e = Find(ifd0, kImageLength)) w.SetNumber(*e, std::uint32_t(height));
    // Pixel tags the Exif IFD lacks, which can be added only by rebuilding that IFD.
    std::vector<tentry> exifAdded;
    if (hasExif) {
        if (const tentry* e = Find(exif, kPixelX))
            w.SetNumber(*e, std::uint32_t(width));
        else
            exifAdded.push_back({kPixelX, kLong, 1, std::uint32_t(width), -1});
        if (const tentry* e = Find(exif, kPixelY))
            w.SetNumber(*e, std::uint32_t(height));
        else
            exifAdded.push_back({kPixelY, kLong, 1, std::uint32_t(height), -1});
    } else {
        exifAdded.push_back({kPixelX, kLong, 1, std::uint32_t(width), -1});
        exifAdded.push_back({kPixelY, kLong, 1, std::uint32_t(height), -1});
    }

    // Tags the camera did not write: their IFD rebuilt at the end, pointing
    // to the same values.
    std::vector<tentry> ifd0Added;
    // A missing orientation can be added only by rebuilding IFD0.
    if (Find(ifd0, kOrientation) == nullptr) ifd0Added.push_back({kOrientation, kShort, 1, 1, -1});
    if (!exifAdded.empty()) {
        // The Exif IFD is appended before IFD0, so its offset is known when IFD0 is written. The
        // old Exif IFD stays in place with nothing pointing to it, and the rebuilt one keeps
        // exif.next.
        const std::uint32_t newExif = hasExif
                                          ? w.Append(WithAdded(exif.entries, exifAdded), exif.next)
                                          : w.Append(exifAdded, 0);
        // An existing Exif pointer is redirected in place; without one, the pointer is added to
        // IFD0.
        if (exifPointer != nullptr)
            w.Set32(exifPointer->at + 8, newExif);
        else
            ifd0Added.push_back({kExifIfd, kLong, 1, newExif, -1});
    }
    // The rebuilt IFD0 has a next link of 0, and the header's offset at byte 4 is set to it.
    if (!ifd0Added.empty()) w.Set32(4, w.Append(WithAdded(ifd0.entries, ifd0Added), 0));
    // 65535 - 2 - 6 = 65527 bytes at most; anything larger gives an empty result and no EXIF.
    return b.size() <= kMaxTiff ? b : QByteArray();
}
