#include "G3D/ImageDeclaredSize.h"
#include <FreeImage.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <turbojpeg.h>

namespace G3D {

namespace {

// Formats without a firm bound on how far they inflate (fax TIFF, for one)
// may declare this many pixels per byte, and at least a megapixel.
constexpr uint64 genericPixelsPerByte = 4096;
constexpr uint64 genericFloorPixels = uint64(1) << 20;

struct Reader {
    const unsigned char* p;
    uint64 n;
    bool has(uint64 at, uint64 len) const { return at <= n && len <= n - at; }
    uint32_t be16(uint64 at) const { return has(at, 2) ? uint32_t(p[at]) << 8 | p[at + 1] : 0; }
    uint32_t be32(uint64 at) const { return has(at, 4) ? be16(at) << 16 | be16(at + 2) : 0; }
    uint32_t le16(uint64 at) const { return has(at, 2) ? uint32_t(p[at + 1]) << 8 | p[at] : 0; }
    uint32_t le32(uint64 at) const { return has(at, 4) ? le16(at + 2) << 16 | le16(at) : 0; }
    // The first offset of `what` from `from`, or n.
    uint64 find(const char* what, uint64 len, uint64 from = 0) const {
        for (uint64 i = from; has(i, len); ++i)
            if (std::memcmp(p + i, what, len) == 0) return i;
        return n;
    }
};

struct Size {
    uint64 w = 0, h = 0;
    uint64 scans = 0;     // of a JPEG
    bool damaged = false; // a length or offset reaches past the file
    void atLeast(uint64 w2, uint64 h2) {
        if (w2 * h2 > w * h) w = w2, h = h2;
    }
};

bool pnmSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A PNM header: the magic number, then the width, the height and (but for
// bitmaps) the largest sample, as decimal numbers each after white space
// or comments, and one white space byte before the data. FreeImage reads
// the numbers into an int and passes over other bytes, so only a header
// of this form with numbers of at most nine digits is taken.
bool pnmSize(const Reader& r, Size& s) {
    if (!r.has(0, 2) || r.p[0] != 'P' || r.p[1] < '1' || r.p[1] > '6') return false;
    const int count = r.p[1] == '1' || r.p[1] == '4' ? 2 : 3;
    uint64 at = 2;
    uint64 v[3] = {0, 0, 0};
    for (int k = 0; k < count; ++k) {
        bool separated = false;
        while (r.has(at, 1) && (pnmSpace(r.p[at]) || r.p[at] == '#')) {
            if (r.p[at] == '#')
                while (r.has(at, 1) && r.p[at] != '\n' && r.p[at] != '\r') ++at;
            else
                ++at;
            separated = true;
        }
        int digits = 0;
        for (; r.has(at, 1) && r.p[at] >= '0' && r.p[at] <= '9'; ++at, ++digits) {
            if (digits == 9) return false;
            v[k] = v[k] * 10 + uint64(r.p[at] - '0');
        }
        if (!separated || digits == 0 || !r.has(at, 1) || !pnmSpace(r.p[at])) return false;
    }
    if (count == 3 && (v[2] == 0 || v[2] > 65535)) return false;
    s.atLeast(v[0], v[1]);
    return true;
}

bool markDamaged(Size& s) {
    s.damaged = true;
    return false;
}

// A PNG in bytes [at, end): the header chunk first, then chunks whose
// lengths stay within the bytes, so no decoder is asked to allocate for a
// chunk the file does not hold (libpng allocates a chunk's declared length
// before reading it).
bool pngSize(const Reader& r, uint64 at, uint64 end, Size& s) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!r.has(at, 8) || at + 8 > end || std::memcmp(r.p + at, signature, 8) != 0) return false;
    uint64 chunk = at + 8;
    if (!r.has(chunk, 8) || r.be32(chunk) != 13 || std::memcmp(r.p + chunk + 4, "IHDR", 4) != 0) return false;
    const uint64 w = r.be32(chunk + 8), h = r.be32(chunk + 12);
    if (!r.has(chunk + 8, 13) || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    while (chunk + 8 <= end) {
        const uint64 length = r.be32(chunk);
        if (length > 0x7FFFFFFFu || length + 12 > end - chunk) return markDamaged(s);
        const bool last = std::memcmp(r.p + chunk + 4, "IEND", 4) == 0;
        chunk += length + 12;
        if (last) break;
    }
    s.atLeast(w, h);
    return true;
}

bool validBits(uint32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A bitmap information header at `at` of a bitmap file or an icon:
// positive sides, one plane, a bit count the format has.
bool dibHeader(const Reader& r, uint64 at, uint64& w, uint64& h, uint32_t& bits) {
    const uint32_t header = r.le32(at);
    if (header == 12) {
        if (!r.has(at, 12) || r.le16(at + 8) != 1) return false;
        w = r.le16(at + 4);
        h = r.le16(at + 6);
        bits = r.le16(at + 10);
    } else {
        if (header != 40 && header != 52 && header != 56 && header != 64 && header != 108 && header != 124)
            return false;
        if (!r.has(at, 40) || r.le16(at + 12) != 1) return false;
        const int32_t width = int32_t(r.le32(at + 4)), height = int32_t(r.le32(at + 8));
        if (width <= 0 || height == 0 || height == INT32_MIN) return false;
        w = uint64(width);
        h = uint64(height < 0 ? -int64_t(height) : int64_t(height));
        bits = r.le16(at + 14);
        const uint32_t compression = r.le32(at + 16);
        // Plain, run-length (8 and 4 bits) and bit-field rows.
        if (compression > 3 && compression != 6) return false;
    }
    return validBits(bits) && bits != 2;
}

bool bmpSize(const Reader& r, Size& s) {
    if (!r.has(0, 18) || r.p[0] != 'B' || r.p[1] != 'M') return false;
    uint64 w = 0, h = 0;
    uint32_t bits = 0;
    if (!dibHeader(r, 14, w, h, bits)) return false;
    s.atLeast(w, h);
    return true;
}

// The first icon of the directory (the one loaded): a PNG or a bitmap
// whose colour table, colour rows and mask rows are all in the file.
bool icoSize(const Reader& r, Size& s) {
    if (!r.has(0, 22) || r.le16(0) != 0 || r.le16(2) != 1 || r.le16(4) == 0) return false;
    if (!r.has(6, uint64(r.le16(4)) * 16)) return markDamaged(s);
    const uint64 at = r.le32(18), length = r.le32(14);
    if (!r.has(at, 40) || (length > 0 && !r.has(at, length))) return markDamaged(s);
    if (std::memcmp(r.p + at, "\x89PNG", 4) == 0) return pngSize(r, at, length > 0 ? at + length : r.n, s);
    uint64 w = 0, h = 0;
    uint32_t bits = 0;
    if (r.le32(at) != 40 || !dibHeader(r, at, w, h, bits) || r.le32(at + 16) != 0 || int32_t(r.le32(at + 8)) < 0)
        return false;
    h /= 2; // the colour rows and the mask rows
    const uint64 used = r.le32(at + 32);
    if (bits <= 8 && used > (uint64(1) << bits)) return false;
    const uint64 palette = bits <= 8 ? 4 * (used ? used : uint64(1) << bits) : 0;
    const uint64 rows = ((w * bits + 31) / 32) * 4 * h + ((w + 31) / 32) * 4 * h;
    if (!r.has(at, 40 + palette + rows)) return markDamaged(s);
    s.atLeast(w, h);
    return true;
}

// The first directory's width and length tags of a classic TIFF; the
// directory must lie within the file.
bool tiffSize(const Reader& r, Size& s) {
    if (!r.has(0, 8)) return false;
    const bool le = r.p[0] == 'I' && r.p[1] == 'I';
    if (!le && !(r.p[0] == 'M' && r.p[1] == 'M')) return false;
    const auto u16 = [&](uint64 at) { return le ? r.le16(at) : r.be16(at); };
    const auto u32 = [&](uint64 at) { return le ? r.le32(at) : r.be32(at); };
    if (u16(2) != 42) return false;
    const uint64 dir = u32(4);
    if (!r.has(dir, 2) || !r.has(dir + 2, uint64(u16(dir)) * 12)) return markDamaged(s);
    uint64 w = 0, h = 0;
    // The entries of the strips' or tiles' offsets and byte counts.
    uint64 offsets = 0, counts = 0;
    for (uint64 i = 0, count = u16(dir); i < count; ++i) {
        const uint64 e = dir + 2 + 12 * i;
        const uint32_t tag = u16(e), type = u16(e + 2);
        if (tag == 273 || tag == 324) offsets = e;
        if (tag == 279 || tag == 325) counts = e;
        if ((tag != 256 && tag != 257) || u32(e + 4) != 1) continue;
        const uint64 v = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : 0;
        (tag == 256 ? w : h) = v;
    }
    if (w == 0 || h == 0) return false;
    // Every strip or tile lies within the file: libtiff reads one past the
    // end as nothing, and the image comes out blank.
    if (offsets && counts && u32(offsets + 4) == u32(counts + 4)) {
        const uint64 pieces = u32(offsets + 4);
        const auto values = [&](uint64 e, uint64& at, uint64& size) {
            const uint32_t type = u16(e + 2);
            if (type != 3 && type != 4) return false;
            size = type == 3 ? 2 : 4;
            at = pieces * size <= 4 ? e + 8 : u32(e + 8);
            return r.has(at, pieces * size);
        };
        uint64 at0 = 0, size0 = 0, at1 = 0, size1 = 0;
        if (!values(offsets, at0, size0) || !values(counts, at1, size1)) return markDamaged(s);
        for (uint64 i = 0; i < pieces; ++i) {
            const uint64 from = size0 == 2 ? u16(at0 + 2 * i) : u32(at0 + 4 * i);
            const uint64 length = size1 == 2 ? u16(at1 + 2 * i) : u32(at1 + 4 * i);
            if (!r.has(from, length)) return markDamaged(s);
        }
    }
    s.atLeast(w, h);
    return true;
}

// The bytes OpenEXR reads for a value of a type it knows by a fixed size;
// 0 for types of their own length and for those it does not know, whose
// declared size it reads.
uint64 exrFixedSize(const Reader& r, uint64 type) {
    static const struct {
        const char* name;
        uint64 size;
    } fixed[] = {{"box2i", 16},      {"box2f", 16},   {"chromaticities", 32},
                 {"compression", 1}, {"double", 8},   {"envmap", 1},
                 {"float", 4},       {"int", 4},      {"keycode", 28},
                 {"lineOrder", 1},   {"m33f", 36},    {"m33d", 72},
                 {"m44f", 64},       {"m44d", 128},   {"rational", 8},
                 {"tiledesc", 9},    {"timecode", 8}, {"v2i", 8},
                 {"v2f", 8},         {"v2d", 16},     {"v3i", 12},
                 {"v3f", 12},        {"v3d", 24},     {"deepImageState", 1}};
    for (const auto& f : fixed) {
        const uint64 len = std::strlen(f.name) + 1;
        if (r.has(type, len) && std::memcmp(r.p + type, f.name, len) == 0) return f.size;
    }
    return 0;
}

// Whether OpenEXR reads a value of the type in exactly the declared `size`
// bytes at `at`: it reads the value by its type, not by the size, so a value
// shorter or longer than its size leaves the reader inside the next
// attribute, where any four bytes become a size it tries to read.
bool exrValueFits(const Reader& r, uint64 type, uint64 at, uint64 size, uint64 maxName) {
    const auto is = [&](const char* text) {
        const uint64 len = std::strlen(text) + 1;
        return r.has(type, len) && std::memcmp(r.p + type, text, len) == 0;
    };
    if (const uint64 fixed = exrFixedSize(r, type)) return size == fixed;
    const uint64 end = at + size;
    if (is("chlist")) {
        // Channels of a name and 16 bytes each, then an empty name.
        for (;;) {
            if (at >= end) return false;
            if (r.p[at] == 0) return at + 1 == end;
            const uint64 name = at;
            while (at < end && r.p[at] != 0) ++at;
            if (at - name > maxName || end - at < 17) return false;
            at += 17;
        }
    }
    if (is("stringvector")) {
        // Strings led by their length, read while bytes of the size remain.
        while (at < end) {
            if (end - at < 4) return false;
            const uint64 length = r.le32(at);
            at += 4;
            if (length > end - at) return false;
            at += length;
        }
        return true;
    }
    if (is("floatvector")) return size % 4 == 0;
    if (is("preview")) return size >= 8 && uint64(r.le32(at)) * r.le32(at + 4) * 4 == size - 8;
    // A compressed manifest leads with its two sizes.
    if (is("idmanifest")) return size >= 8 && r.le32(at + 4) == size - 8;
    return true;
}

// An OpenEXR header: single-part scan-line or tiled images only; every
// attribute within the file and read in exactly its declared size, a
// channel list and a data window, and then the table of chunk offsets.
bool exrSize(const Reader& r, Size& s) {
    if (!r.has(0, 8) || r.le32(0) != 20000630u || r.p[4] != 2) return false;
    const unsigned flags = r.p[5];
    if ((flags & ~0x06u) != 0 || r.p[6] != 0 || r.p[7] != 0) return false; // deep or multi-part
    const uint64 maxName = (flags & 0x04) ? 255 : 31;
    uint64 at = 8;
    bool channels = false, window = false;
    int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    unsigned compression = 0;
    for (int attributes = 0;; ++attributes) {
        if (!r.has(at, 1)) return markDamaged(s);
        if (r.p[at] == 0) {
            ++at;
            break;
        }
        if (attributes == 1000) return false;
        const uint64 name = at;
        while (r.has(at, 1) && r.p[at] != 0) ++at;
        const uint64 nameLength = at - name;
        const uint64 type = ++at;
        while (r.has(at, 1) && r.p[at] != 0) ++at;
        ++at;
        if (!r.has(at, 4) || nameLength > maxName || at - type - 1 > maxName) return markDamaged(s);
        const uint64 size = r.le32(at);
        at += 4;
        if (size > 0x7FFFFFFFu || !r.has(at, size)) return markDamaged(s);
        if (!exrValueFits(r, type, at, size, maxName)) return markDamaged(s);
        const auto is = [&](uint64 from, const char* text) {
            const uint64 len = std::strlen(text) + 1;
            return r.has(from, len) && std::memcmp(r.p + from, text, len) == 0;
        };
        if (is(name, "channels") && is(type, "chlist")) channels = size > 1;
        if (is(name, "compression") && is(type, "compression") && size == 1) compression = r.p[at];
        if (is(name, "dataWindow") && is(type, "box2i") && size == 16) {
            x0 = int32_t(r.le32(at));
            y0 = int32_t(r.le32(at + 4));
            x1 = int32_t(r.le32(at + 8));
            y1 = int32_t(r.le32(at + 12));
            window = true;
        }
        at += size;
    }
    if (!channels || !window || x1 < x0 || y1 < y0 || compression > 9) return false;
    const uint64 w = uint64(x1 - x0 + 1), h = uint64(y1 - y0 + 1);
    // Scan lines per chunk by compression; a tiled file has at least one tile.
    static const uint64 lines[10] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
    const uint64 chunks = (flags & 0x02) ? 1 : (h + lines[compression] - 1) / lines[compression];
    if (!r.has(at, chunks * 8)) return markDamaged(s);
    s.atLeast(w, h);
    return true;
}

// A Radiance picture: "#?" and header lines up to an empty line, then the
// one orientation FreeImage reads, "-Y height +X width", in numbers an int
// holds.
bool hdrSize(const Reader& r, Size& s) {
    if (!r.has(0, 2) || r.p[0] != '#' || r.p[1] != '?') return false;
    uint64 at = 0;
    for (;;) {
        const uint64 line = at;
        while (r.has(at, 1) && r.p[at] != '\n') ++at;
        if (!r.has(at, 1)) return false;
        ++at;
        if (at - line == 1) break;
    }
    const auto number = [&](uint64& v) {
        int digits = 0;
        for (v = 0; r.has(at, 1) && r.p[at] >= '0' && r.p[at] <= '9'; ++at, ++digits) {
            if (digits == 9) return false;
            v = v * 10 + uint64(r.p[at] - '0');
        }
        return digits > 0;
    };
    const auto text = [&](const char* t) {
        const uint64 len = std::strlen(t);
        if (!r.has(at, len) || std::memcmp(r.p + at, t, len) != 0) return false;
        at += len;
        return true;
    };
    uint64 w = 0, h = 0;
    if (!text("-Y ") || !number(h) || !text(" +X ") || !number(w) || !text("\n")) return false;
    s.atLeast(w, h);
    return true;
}

// A layered-image file as a picture (textures): the header's fields in
// the format's ranges, its sections within the file, and the merged image
// stored plainly or by runs, whose rows are all there.
bool psdSize(const Reader& r, Size& s) {
    if (!r.has(0, 26) || r.be32(0) != 0x38425053u || r.be16(4) != 1) return false;
    for (int i = 6; i < 12; ++i)
        if (r.p[i] != 0) return false;
    const uint64 channels = r.be16(12), h = r.be32(14), w = r.be32(18);
    const uint32_t depth = r.be16(22), mode = r.be16(24);
    if (channels < 1 || channels > 56 || w < 1 || h < 1 || w > 30000 || h > 30000) return false;
    bool fits = false;
    switch (mode) {
        case 0: fits = depth == 1; break;
        case 1:
        case 3: fits = depth == 8 || depth == 16 || depth == 32; break;
        case 2: fits = depth == 8; break;
        case 4:
        case 7:
        case 8:
        case 9: fits = depth == 8 || depth == 16; break;
        default: break;
    }
    const uint64 least = mode == 3 || mode == 9 ? 3 : mode == 4 ? 4 : 1;
    if (!fits || channels < least) return false;
    uint64 at = 26;
    for (int section = 0; section < 3; ++section) {
        if (!r.has(at, 4) || !r.has(at + 4, r.be32(at))) return markDamaged(s);
        at += 4 + uint64(r.be32(at));
    }
    if (!r.has(at, 2)) return markDamaged(s);
    const uint32_t compression = r.be16(at);
    at += 2;
    const uint64 rowBytes = (w * depth + 7) / 8, rows = channels * h;
    if (compression == 0) {
        if (!r.has(at, rows * rowBytes)) return markDamaged(s);
    } else if (compression == 1) {
        // Every row within the file and unpacking to exactly its bytes: the
        // decoders write a run wherever it ends.
        if (!r.has(at, rows * 2)) return markDamaged(s);
        for (uint64 i = 0, row = at + rows * 2; i < rows; ++i) {
            const uint64 packed = r.be16(at + 2 * i);
            if (!r.has(row, packed)) return markDamaged(s);
            if (!unpackBitsRow(r.p + row, packed, nullptr, rowBytes)) return markDamaged(s);
            row += packed;
        }
    } else {
        return false;
    }
    s.atLeast(w, h);
    return true;
}

// A WebP file: the RIFF header, then a lossy, lossless or extended first
// chunk whose header gives the canvas.
bool webpSize(const Reader& r, Size& s) {
    if (!r.has(0, 30) || std::memcmp(r.p, "RIFF", 4) != 0 || std::memcmp(r.p + 8, "WEBP", 4) != 0) return false;
    if (!r.has(8, r.le32(4)) || !r.has(20, r.le32(16))) return markDamaged(s);
    const unsigned char* tag = r.p + 12;
    if (std::memcmp(tag, "VP8X", 4) == 0) {
        s.atLeast((r.le32(24) & 0xFFFFFF) + 1, (r.le32(27) & 0xFFFFFF) + 1);
    } else if (std::memcmp(tag, "VP8L", 4) == 0) {
        if (r.p[20] != 0x2F) return false;
        const uint32_t bits = r.le32(21);
        s.atLeast((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    } else if (std::memcmp(tag, "VP8 ", 4) == 0) {
        if (r.p[23] != 0x9D || r.p[24] != 0x01 || r.p[25] != 0x2A) return false;
        s.atLeast(r.le16(26) & 0x3FFF, r.le16(28) & 0x3FFF);
    } else {
        return false;
    }
    return true;
}

// Where FreeImage's Targa reader takes the pixels from: after the id and,
// for 8-bit pixels, the colour map's bits in whole bytes; for 15 and 16
// bits, the map in whole bytes an entry; 24 and 32 bits right after the id,
// whether there is a map or not.
uint64 targaPixelStart(const Reader& r) {
    const uint64 id = 18 + uint64(r.p[0]), entries = r.le16(5), bits = r.p[7];
    switch (r.p[16]) {
        case 8: return id + (r.p[1] != 0 ? entries * bits / 8 : 0);
        case 15:
        case 16: return id + (r.p[1] != 0 ? (bits + 7) / 8 * entries : 0);
        default: return id;
    }
}

// FreeImage reads a run-length Targa through a cache of (the bytes after the
// pixels' start) / height bytes, refilled from its file position; a pixel
// across the cache's end seeks back from there, which after a short fill is
// the file's end, not the cache's. Its only check against packets past the
// image counts no row padding, so packets holding more pixels than the image
// are written past its end. Every byte it takes must be one of the file's,
// and the packets it reads hold at most the image; a file packed so tight
// that the cache holds no more than a pixel (runs across many rows) it
// cannot read at all.
DeclaredImageSize::Verdict targaRunsVerdict(const Reader& r, uint64 w, uint64 h) {
    constexpr auto damaged = DeclaredImageSize::Damaged;
    const unsigned type = r.p[2], depth = r.p[16];
    const bool runs =
        depth == 8 ? type == 9 || type == 11 : (depth == 15 || depth == 16 || depth == 24 || depth == 32) && type == 10;
    if (!runs) return DeclaredImageSize::Fits;
    const uint64 pixelBytes = (depth + 7) / 8;
    const uint64 start = targaPixelStart(r);
    // First the packets as they lie in the file: within it, and the image.
    for (uint64 at = start, done = 0; done < w * h;) {
        if (!r.has(at, 1)) return damaged;
        const unsigned packet = r.p[at++];
        const uint64 count = (packet & 0x7F) + 1;
        if (done + count > w * h) return damaged;
        at += (packet & 0x80) ? pixelBytes : count * pixelBytes;
        if (at > r.n) return damaged;
        done += count;
    }
    // Then as FreeImage reads them.
    const uint64 size = (r.n - start) / h;
    if (size <= pixelBytes) return DeclaredImageSize::Undecodable;
    uint64 pos = start, base = 0, filled = 0, at = size;
    const auto refill = [&] {
        base = pos;
        filled = pos < r.n ? std::min(size, r.n - pos) : 0;
        pos = pos + size <= r.n ? pos + size : r.n;
    };
    const auto takeByte = [&](unsigned& byte) {
        if (at >= size) {
            at = 0;
            refill();
        }
        if (at >= filled) return false;
        byte = r.p[base + at++];
        return true;
    };
    const auto takePixel = [&] {
        if (at + pixelBytes >= size) {
            const uint64 back = size - at;
            if (pos >= back) pos -= back; // a seek before the start fails
            at = 0;
            refill();
        }
        if (at + pixelBytes > filled) return false;
        at += pixelBytes;
        return true;
    };
    for (uint64 done = 0, total = w * h; done < total;) {
        unsigned packet = 0;
        if (!takeByte(packet)) return damaged;
        const uint64 count = (packet & 0x7F) + 1;
        if (done + count > total) return damaged;
        for (uint64 i = 0; i < ((packet & 0x80) ? 1 : count); ++i)
            if (!takePixel()) return damaged;
        done += count;
    }
    return DeclaredImageSize::Fits;
}

// A Targa ending in the version 2 signature: FreeImage follows its footer to
// the extension area and from there to the postage stamp, a small picture
// of the image's depth it copies row by row without looking at the bytes
// there; for 15 bits it copies rows wider than the picture it makes.
DeclaredImageSize::Verdict targaFooterVerdict(const Reader& r) {
    static const char signature[] = "TRUEVISION-XFILE.";
    if (r.n < 18 || std::memcmp(r.p + r.n - 18, signature, 18) != 0) return DeclaredImageSize::Fits;
    if (r.n < 18 + 26) return DeclaredImageSize::Damaged;
    const uint64 footer = r.n - 26, extension = r.le32(footer);
    if (extension == 0) return DeclaredImageSize::Fits;
    if (extension + 495 > footer) return DeclaredImageSize::Damaged;
    const uint64 stamp = r.le32(extension + 486);
    if (stamp == 0 || stamp >= footer) return DeclaredImageSize::Fits;
    if (stamp + 2 > footer) return DeclaredImageSize::Damaged;
    const uint64 w = r.p[stamp], h = r.p[stamp + 1], depth = r.p[16];
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return DeclaredImageSize::Fits;
    if (depth == 15 && w * h > 0) return DeclaredImageSize::Undecodable;
    return h * (depth * w / 8) <= footer - stamp - 2 ? DeclaredImageSize::Fits : DeclaredImageSize::Damaged;
}

// FreeImage's Dr. Halo reader moves up a row at every line end without
// counting them: a run after the last row's end writes below the image.
bool cutRunsStayInside(const Reader& r, uint64 w, uint64 h) {
    uint64 at = 8, written = 0, column = 0, lineEnds = 0;
    // Every step takes at least one byte, so the walk ends within the file.
    while (written < w * h && r.has(at, 1)) {
        uint64 count = r.p[at++];
        if (count == 0) {
            column = 0;
            ++lineEnds;
            at += 2; // two bytes some writers add after each line end
            continue;
        }
        if (count & 0x80) {
            count &= 0x7F;
            if (!r.has(at, 1)) return true; // the reader stops before the run
            ++at;
        } else {
            at += count;
        }
        if (column + count > w) return true; // the reader refuses a run past the row
        if (count > 0 && lineEnds >= h) return false;
        column += count;
        written += count;
    }
    return true;
}

// An X pixmap's strings as FreeImage reads them: after the first brace,
// each string runs from a quote to the next one, and counts up to its first
// zero byte. The first holds width, height, colours and characters per
// pixel; then come a string per colour and one per row. FreeImage keeps a
// colour string shorter than a pixel's characters when it refuses it,
// quotes a colour name it does not know into a message of 256 bytes, and
// reads a row's pixels past the end of a short row, so each of those is
// refused here, as is a file that ends before its last row.
bool xpmSize(const Reader& r, Size& s) {
    // The start and length of the string after `at`; false at the end of the file.
    const auto next = [&r](uint64& at, uint64& start, uint64& length) {
        const uint64 open = r.find("\"", 1, at);
        if (open >= r.n) return false;
        const uint64 close = r.find("\"", 1, open + 1);
        if (close >= r.n) return false;
        start = open + 1;
        length = 0;
        while (start + length < close && r.p[start + length] != 0) ++length;
        at = close + 1;
        return true;
    };
    uint64 at = r.find("{", 1);
    if (at >= r.n) return false;
    ++at;
    uint64 start = 0, length = 0;
    if (!next(at, start, length)) return false;
    uint64 v[4] = {0, 0, 0, 0};
    uint64 i = start;
    for (int k = 0; k < 4; ++k) {
        while (i < start + length && (r.p[i] == ' ' || r.p[i] == '\t')) ++i;
        int digits = 0;
        for (; i < start + length && r.p[i] >= '0' && r.p[i] <= '9'; ++i, ++digits) {
            if (digits == 9) return false;
            v[k] = v[k] * 10 + uint64(r.p[i] - '0');
        }
        if (digits == 0) return false;
    }
    const uint64 w = v[0], h = v[1], colours = v[2], perPixel = v[3];
    if (colours == 0 || perPixel == 0 || perPixel > 8) return false;
    // "Unknown color name '%s'" and its end in 256 bytes.
    constexpr uint64 longestColour = 256 - 22;
    for (uint64 c = 0; c < colours; ++c) {
        if (!next(at, start, length)) return markDamaged(s);
        if (length < perPixel || length > longestColour) return false;
    }
    for (uint64 y = 0; y < h; ++y) {
        if (!next(at, start, length)) return markDamaged(s);
        if (length < w * perPixel) return false;
    }
    s.atLeast(w, h);
    return true;
}

// Every header is read here, never by a decoder: FreeImage's own header
// reads act on fields they did not check (icons' bit counts, Radiance
// heights of twenty digits, OpenEXR headers of a few bytes). False when the
// size cannot be read; `s.verdict` says a damaged file apart.
bool parsedSize(const Reader& r, FREE_IMAGE_FORMAT fif, Size& s) {
    switch (fif) {
        case FIF_PNG: return pngSize(r, 0, r.n, s);
        case FIF_BMP: return bmpSize(r, s);
        case FIF_ICO: return icoSize(r, s);
        case FIF_TIFF: return tiffSize(r, s);
        case FIF_EXR: return exrSize(r, s);
        case FIF_HDR: return hdrSize(r, s);
        case FIF_PSD: return psdSize(r, s);
        case FIF_WEBP: return webpSize(r, s);
        case FIF_PCX: {
            if (!r.has(0, 128) || r.p[0] != 0x0A || r.p[2] != 1) return false;
            const unsigned bits = r.p[3], planes = r.p[65];
            if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || planes < 1 || planes > 4) return false;
            const uint32_t x0 = r.le16(4), y0 = r.le16(6), x1 = r.le16(8), y1 = r.le16(10);
            if (x1 < x0 || y1 < y0) return false;
            s.atLeast(x1 - x0 + 1, y1 - y0 + 1);
            return true;
        }
        case FIF_RAS: {
            if (r.be32(0) != 0x59A66A95u || !r.has(0, 32)) return false;
            const uint32_t depth = r.be32(12);
            if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return false;
            if (!r.has(32, r.be32(28))) return markDamaged(s);
            s.atLeast(r.be32(4), r.be32(8));
            return true;
        }
        case FIF_CUT:
            if (!r.has(0, 8)) return false;
            s.atLeast(r.le16(0), r.le16(2));
            return cutRunsStayInside(r, r.le16(0), r.le16(2)) || markDamaged(s);
        case FIF_XPM: return xpmSize(r, s);
        // Photo CD files hold their base image at one size.
        case FIF_PCD: s.atLeast(768, 512); return true;
        case FIF_PBM:
        case FIF_PBMRAW:
        case FIF_PGM:
        case FIF_PGMRAW:
        case FIF_PPM:
        case FIF_PPMRAW: return pnmSize(r, s);
        case FIF_GIF: {
            // The logical screen, and the first image in it.
            s.atLeast(r.le16(6), r.le16(8));
            uint64 at = 13;
            if (r.has(10, 1) && (r.p[10] & 0x80)) at += 3 * (uint64(2) << (r.p[10] & 7));
            while (r.has(at, 1) && r.p[at] == 0x21) { // extensions: label, then sub-blocks
                at += 2;
                while (r.has(at, 1) && r.p[at] != 0) at += 1 + uint64(r.p[at]);
                ++at;
            }
            if (r.has(at, 10) && r.p[at] == 0x2C) s.atLeast(r.le16(at + 5), r.le16(at + 7));
            return r.has(6, 4);
        }
        case FIF_DDS: s.atLeast(r.le32(16), r.le32(12)); return r.has(12, 8);
        case FIF_SGI: s.atLeast(r.be16(6), r.be16(8)); return r.has(6, 4);
        case FIF_WBMP: {
            uint64 at = 0;
            uint64 v[3] = {0, 0, 0};
            // Type, then (after one header byte) width and height, 7 bits a byte.
            for (int k = 0; k < 3; ++k) {
                for (int bytes = 0;; ++bytes) {
                    if (!r.has(at, 1) || bytes > 4) return false;
                    const unsigned char c = r.p[at++];
                    v[k] = v[k] << 7 | (c & 0x7F);
                    if (!(c & 0x80)) break;
                }
                // Extension headers (never written for the black-and-white
                // kind) would move FreeImage's width and height elsewhere.
                if (k == 0 && (!r.has(at, 1) || (r.p[at++] & 0x80))) return false;
            }
            s.atLeast(v[1], v[2]);
            return true;
        }
        case FIF_JNG: {
            // The stream's header and every image header inside it.
            bool any = false;
            for (const char* tag : {"MHDR", "IHDR", "JHDR"}) {
                for (uint64 at = r.find(tag, 4); at < r.n; at = r.find(tag, 4, at + 4)) {
                    s.atLeast(r.be32(at + 4), r.be32(at + 8));
                    any = any || r.has(at + 4, 8);
                }
            }
            return any;
        }
        case FIF_J2K:
        case FIF_JP2: {
            bool any = false;
            const char siz[2] = {char(0xFF), char(0x51)};
            for (uint64 at = r.find(siz, 2); at < r.n; at = r.find(siz, 2, at + 2)) {
                if (!r.has(at + 6, 16)) break;
                const uint64 xs = r.be32(at + 6), ys = r.be32(at + 10), x0 = r.be32(at + 14), y0 = r.be32(at + 18);
                s.atLeast(xs > x0 ? xs - x0 : xs, ys > y0 ? ys - y0 : ys);
                any = true;
            }
            const uint64 ihdr = r.find("ihdr", 4);
            if (r.has(ihdr + 4, 8)) {
                s.atLeast(r.be32(ihdr + 8), r.be32(ihdr + 4));
                any = true;
            }
            return any;
        }
        case FIF_IFF: {
            const uint64 at = r.find("BMHD", 4);
            s.atLeast(r.be16(at + 8), r.be16(at + 10));
            return r.has(at + 8, 4);
        }
        case FIF_PICT: {
            // The picture frame, after the 512-byte file header and the size
            // word, then the version opcode; the picture must end with the
            // end opcode, since FreeImage reads past a picture cut short
            // without end. FreeImage always skips the file header: without
            // one it looks for the version past the end of the bytes, for ever.
            if (!r.has(0, 2) || r.p[r.n - 2] != 0x00 || r.p[r.n - 1] != 0xFF) return false;
            const uint64 frame = 514;
            if (!r.has(frame, 12)) return false;
            const bool v1 = r.p[frame + 8] == 0x11 && r.p[frame + 9] == 0x01;
            const bool v2 = r.be16(frame + 8) == 0x0011 && r.be16(frame + 10) == 0x02FF;
            if (!v1 && !v2) return false;
            const int32_t top = int16_t(r.be16(frame)), left = int16_t(r.be16(frame + 2));
            const int32_t bottom = int16_t(r.be16(frame + 4)), right = int16_t(r.be16(frame + 6));
            if (right <= left || bottom <= top) return false;
            s.atLeast(uint64(right - left), uint64(bottom - top));
            return true;
        }
        case FIF_XBM: {
            uint64 v[2] = {0, 0};
            const char* keys[2] = {"_width", "_height"};
            for (int k = 0; k < 2; ++k) {
                uint64 at = r.find(keys[k], std::strlen(keys[k]));
                if (at >= r.n) return false;
                at += std::strlen(keys[k]);
                while (r.has(at, 1) && (r.p[at] == ' ' || r.p[at] == '\t')) ++at;
                for (int digits = 0; r.has(at, 1) && r.p[at] >= '0' && r.p[at] <= '9' && digits < 10; ++digits, ++at)
                    v[k] = v[k] * 10 + (r.p[at] - '0');
            }
            s.atLeast(v[0], v[1]);
            return true;
        }
        case FIF_TARGA: s.atLeast(r.le16(12), r.le16(14)); return r.has(0, 18);
        case FIF_JPEG: {
            s.scans = jpegScanCount(r.p, r.n);
            // FreeImage's header-only load starts the decompressor, which
            // for a progressive file sets up buffers of the full size.
            int w = 0, h = 0, subsampling = 0, colourspace = 0;
            tjhandle handle = tjInitDecompress();
            const bool read =
                handle && tjDecompressHeader3(handle, r.p, (unsigned long)r.n, &w, &h, &subsampling, &colourspace) == 0;
            if (handle) tjDestroy(handle);
            if (read) s.atLeast(uint64(w), uint64(h));
            return read;
        }
        default: return false;
    }
}

// The least number of file bytes an image of the format and size needs,
// when the format says it exactly; 0 when it does not.
uint64 bytesNeeded(const Reader& r, FREE_IMAGE_FORMAT fif, uint64 w, uint64 h) {
    switch (fif) {
        case FIF_BMP: {
            const uint32_t header = r.le32(14);
            const uint32_t compression = header >= 40 ? r.le32(30) : 0;
            const uint64 bpp = header >= 40 ? r.le16(28) : r.le16(24);
            // Plain rows (BI_RGB, BI_BITFIELDS, BI_ALPHABITFIELDS) padded to
            // four bytes; the last row's padding may be missing.
            if (compression != 0 && compression != 3 && compression != 6) return 0;
            return 14 + header + ((w * bpp + 31) / 32) * 4 * (h - 1) + (w * bpp + 7) / 8;
        }
        case FIF_TARGA: {
            // The header, the image id and the colour map come first in any
            // kind; uncompressed kinds (1 to 3) then hold every pixel.
            if (!r.has(0, 18)) return 18;
            const unsigned type = r.p[2];
            const uint64 map = r.p[1] == 1 ? uint64(r.le16(5)) * ((uint64(r.p[7]) + 7) / 8) : 0;
            const uint64 head = 18 + r.p[0] + map;
            return type >= 1 && type <= 3 ? head + w * h * ((uint64(r.p[16]) + 7) / 8) : head + 1;
        }
        case FIF_PBM:
        case FIF_PBMRAW:
        case FIF_PGM:
        case FIF_PGMRAW:
        case FIF_PPM:
        case FIF_PPMRAW:
            // By the magic number: text gives each pixel a digit, each grey or
            // colour sample a number and a space; binary forms hold the samples.
            switch (r.has(1, 1) ? r.p[1] : 0) {
                case '1': return w * h;
                case '2': return 2 * w * h - 1;
                case '3': return 6 * w * h - 1;
                case '4': return (w + 7) / 8 * h;
                case '5': return w * h;
                case '6': return 3 * w * h;
                default: return 0;
            }
        case FIF_PFM: return 4 * w * h;
        case FIF_WBMP: return (w + 7) / 8 * h;
        // The base image's luma and chroma rows after the file's header.
        case FIF_PCD: return 0x30000 + w * h * 3 / 2;
        default: return 0;
    }
}

// The most pixels a file of `n` bytes of the format can give.
uint64 pixelsReachable(const Reader& r, FREE_IMAGE_FORMAT fif, uint64 w, uint64 h) {
    const uint64 n = r.n;
    switch (fif) {
        case FIF_PNG: {
            // Deflate inflates at most 1032 to 1; the rows it gives hold the
            // pixels with their filter bytes.
            static const uint64 channels[7] = {1, 0, 3, 1, 2, 0, 4};
            const unsigned depth = r.has(24, 1) ? r.p[24] : 8, type = r.has(25, 1) ? r.p[25] : 6;
            const uint64 c = type < 7 && channels[type] ? channels[type] : 4;
            const uint64 rows = h * (1 + (w * c * depth + 7) / 8);
            return rows <= n * 1040 ? w * h : 0;
        }
        case FIF_JPEG: return jpegCanHold(w, h, n) ? w * h : 0;
        // LZW codes of at most 12 bits each give at most 4096 pixels.
        case FIF_GIF: return 2731 * n + 4096;
        // Run packets: a count byte and one pixel give at most 128 pixels.
        case FIF_TARGA: return 64 * n;
        // Block compression gives at least half a byte per pixel.
        case FIF_DDS: return 2 * n + 16;
        // Their decoders allocate the image and at most a strip of it, in
        // time with its pixels: the caller's limits bound them, and well
        // compressed files (a blank fax page, a lossless plain colour) are
        // far smaller than any ratio.
        case FIF_TIFF:
        case FIF_WEBP: return w * h;
        default: return std::max(genericFloorPixels, genericPixelsPerByte * n);
    }
}

} // namespace

bool isTextureImageFormat(int format) {
    switch (FREE_IMAGE_FORMAT(format)) {
        case FIF_JPEG:
        case FIF_ICO:
        case FIF_DDS:
        case FIF_PNG:
        case FIF_TARGA:
        case FIF_BMP:
        case FIF_PPM:
        case FIF_PPMRAW:
        case FIF_PGM:
        case FIF_PGMRAW:
        case FIF_PBM:
        case FIF_PBMRAW:
        case FIF_TIFF:
        case FIF_EXR:
        case FIF_CUT:
        case FIF_PSD:
        case FIF_XBM:
        case FIF_XPM:
        case FIF_GIF:
        case FIF_HDR:
        case FIF_IFF:
        case FIF_JNG:
        case FIF_PICT:
        case FIF_RAS:
        case FIF_WBMP:
        case FIF_SGI:
        case FIF_PCD:
        case FIF_J2K:
        case FIF_JP2:
        case FIF_PCX: return true;
        default: return false;
    }
}

bool unpackBitsRow(const unsigned char* src, size_t srcSize, unsigned char* dst, size_t width) {
    size_t i = 0, o = 0;
    while (i < srcSize) {
        // The count byte is signed: 0..127 a literal run, -127..-1 a repeat.
        const int h = src[i] < 128 ? int(src[i]) : int(src[i]) - 256;
        ++i;
        if (h >= 0) {
            const size_t n = size_t(h) + 1;
            if (n > srcSize - i || n > width - o) return false;
            if (dst) std::memcpy(dst + o, src + i, n);
            i += n;
            o += n;
        } else if (h != -128) {
            const size_t n = size_t(1 - h);
            if (i >= srcSize || n > width - o) return false;
            if (dst) std::memset(dst + o, src[i], n);
            ++i;
            o += n;
        }
    }
    return o == width;
}

uint64 jpegScanCount(const unsigned char* p, uint64 n) {
    uint64 scans = 0, at = 2;
    if (n < 2 || p[0] != 0xFF || p[1] != 0xD8) return 0;
    while (at + 1 < n) {
        if (p[at] != 0xFF) return scans;      // not a marker: the decoder stops here too
        while (at < n && p[at] == 0xFF) ++at; // fill bytes
        if (at >= n) break;
        const unsigned marker = p[at++];
        if (marker == 0xD9) break;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (at + 2 > n) break;
        at += (uint64(p[at]) << 8 | p[at + 1]);
        if (marker != 0xDA) continue;
        ++scans;
        // The scan's coded bytes, up to the next marker that is neither a
        // stuffed zero nor a restart.
        while (at + 1 < n && !(p[at] == 0xFF && p[at + 1] != 0 && (p[at + 1] < 0xD0 || p[at + 1] > 0xD7))) ++at;
    }
    return scans;
}

bool jpegCanHold(uint64 w, uint64 h, uint64 bytes) {
    const uint64 blocks = ((w + 7) / 8) * ((h + 7) / 8);
    return blocks <= bytes * 8;
}

DeclaredImageSize readDeclaredImageSize(const unsigned char* bytes, uint64 n, int format, uint64 maxSide,
                                        uint64 maxPixels) {
    const FREE_IMAGE_FORMAT fif = FREE_IMAGE_FORMAT(format);
    const Reader r{bytes, n};
    DeclaredImageSize out;
    Size size;
    if (fif == FIF_TARGA) {
        // The colour-mapped, true-colour and grey kinds, plain or run-length.
        const unsigned type = r.has(2, 1) ? r.p[2] : 0;
        // A colour map is there or not: other values are none of the format's.
        if ((type & ~8u) < 1 || (type & ~8u) > 3 || (r.has(1, 1) && r.p[1] > 1)) {
            out.verdict = DeclaredImageSize::Undecodable;
            return out;
        }
    }
    if (!parsedSize(r, fif, size)) {
        if (size.damaged) out.verdict = DeclaredImageSize::Damaged;
        return out;
    }
    const uint64 w = size.w, h = size.h;
    out.width = w;
    out.height = h;
    if (w == 0 || h == 0) {
        out.verdict = DeclaredImageSize::Empty;
    } else if (w > maxSide || h > maxSide || w * h > maxPixels) {
        out.verdict = DeclaredImageSize::TooLarge;
    } else {
        const uint64 needed = bytesNeeded(r, fif, w, h);
        const bool short_ = (needed > 0 && n < needed) || w * h > pixelsReachable(r, fif, w, h);
        out.verdict = short_ ? DeclaredImageSize::TooShort : DeclaredImageSize::Fits;
        out.scans = size.scans;
        // Each scan of a progressive JPEG is decoded over the whole image.
        if (out.verdict == DeclaredImageSize::Fits && size.scans > maxJpegScans)
            out.verdict = DeclaredImageSize::TooManyScans;
        if (out.verdict == DeclaredImageSize::Fits && fif == FIF_TARGA) {
            out.verdict = targaFooterVerdict(r);
            if (out.verdict == DeclaredImageSize::Fits) out.verdict = targaRunsVerdict(r, w, h);
        }
    }
    return out;
}

} // namespace G3D
