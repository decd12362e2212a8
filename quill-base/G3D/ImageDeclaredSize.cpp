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

// Formats whose header we read ourselves: FreeImage's header-only load of a
// TGA acts on a footer it did not manage to read (a file shorter than
// header and footer), and its PNM reader overflows on long numbers.
bool ownHeader(FREE_IMAGE_FORMAT fif) {
    switch (fif) {
        case FIF_TARGA:
        case FIF_PBM:
        case FIF_PBMRAW:
        case FIF_PGM:
        case FIF_PGMRAW:
        case FIF_PPM:
        case FIF_PPMRAW: return true;
        default: return false;
    }
}

// Sizes of the formats FreeImage cannot report without decoding, and of
// those whose header we read ourselves.
bool parsedSize(const Reader& r, FREE_IMAGE_FORMAT fif, Size& s) {
    switch (fif) {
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
                if (k == 0) ++at;
            }
            s.atLeast(v[1], v[2]);
            return true;
        }
        case FIF_MNG:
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
        case FIF_PICT:
            // The picture frame, after the 512-byte file header and the size word.
            for (uint64 frame : {uint64(514), uint64(2)}) {
                if (!r.has(frame, 8)) continue;
                const int32_t top = int16_t(r.be16(frame)), left = int16_t(r.be16(frame + 2));
                const int32_t bottom = int16_t(r.be16(frame + 4)), right = int16_t(r.be16(frame + 6));
                if (right > left && bottom > top) s.atLeast(uint64(right - left), uint64(bottom - top));
            }
            return r.has(2, 8);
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
        case FIF_KOALA: s.atLeast(320, 200); return true;
        case FIF_JPEG: {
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
        case FIF_KOALA: return 320 * 200;
        default: return std::max(genericFloorPixels, genericPixelsPerByte * n);
    }
}

} // namespace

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
        if ((type & ~8u) < 1 || (type & ~8u) > 3) {
            out.verdict = DeclaredImageSize::Undecodable;
            return out;
        }
    }
    if (FreeImage_FIFSupportsNoPixels(fif) && fif != FIF_JPEG && !ownHeader(fif)) {
        FIMEMORY* mem = FreeImage_OpenMemory(const_cast<BYTE*>(bytes), DWORD(n));
        FIBITMAP* header = mem ? FreeImage_LoadFromMemory(fif, mem, FIF_LOAD_NOPIXELS) : nullptr;
        if (mem) FreeImage_CloseMemory(mem);
        if (!header) {
            out.verdict = DeclaredImageSize::Undecodable;
            return out;
        }
        size.atLeast(FreeImage_GetWidth(header), FreeImage_GetHeight(header));
        FreeImage_Unload(header);
        // The first icon (the one loaded) is a PNG or a bitmap of its own
        // size, and its bytes must be there.
        if (fif == FIF_ICO) {
            const uint64 at = r.le32(18), length = r.le32(14);
            if (!r.has(6, 16) || !r.has(at, std::max<uint64>(length, 40))) {
                out.verdict = DeclaredImageSize::IconTooShort;
                return out;
            }
            if (std::memcmp(bytes + at, "\x89PNG", 4) == 0) {
                size.atLeast(r.be32(at + 16), r.be32(at + 20));
            } else {
                const int32_t height = int32_t(r.le32(at + 8));
                size.atLeast(r.le32(at + 4), uint64(height < 0 ? -int64_t(height) : height) / 2);
            }
        }
    } else if (!parsedSize(r, fif, size)) {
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
    }
    return out;
}

} // namespace G3D
