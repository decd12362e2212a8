#include "ImageFileIO.h"
#include "Canvas.h"
#include "FileReplacement.h"
#include "SimpleImage.h"
#include "G3D/stringutils.h"
#include <FreeImagePlus.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <turbojpeg.h>

namespace {

const char* typeName(FREE_IMAGE_TYPE type) {
    switch (type) {
        case FIT_INT16: return "signed 16-bit grey";
        case FIT_UINT32: return "32-bit grey";
        case FIT_INT32: return "signed 32-bit grey";
        case FIT_DOUBLE: return "64-bit float grey";
        case FIT_COMPLEX: return "complex number";
        default: return "unknown";
    }
}

unsigned char unit(float v) {
    // NaN and out-of-range values from HDR files end up at the nearest end.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<unsigned char>(v * 255.0f + 0.5f);
}

// Rebuilds `image` as 32-bit BGRA, pixel by pixel from the source rows.
template <class Pixel>
bool convertRows(fipImage& image, const Pixel& pixel) {
    const unsigned w = image.getWidth(), h = image.getHeight();
    fipImage target(FIT_BITMAP);
    if (!target.setSize(FIT_BITMAP, w, h, 32)) return false;
    for (unsigned y = 0; y < h; ++y) {
        const BYTE* src = image.getScanLine(y);
        BYTE* dst = target.getScanLine(y);
        if (!src || !dst) return false;
        for (unsigned x = 0; x < w; ++x) pixel(src, x, dst + 4 * size_t(x));
    }
    image = target;
    return true;
}

using G3D::uint64;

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

// Sizes of the formats FreeImage cannot report without decoding.
bool parsedSize(const Reader& r, FREE_IMAGE_FORMAT fif, Size& s) {
    switch (fif) {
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
        case FIF_JPEG: return ImageFileIO::jpegFits(w, h, n) ? w * h : 0;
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

bool ImageFileIO::jpegFits(uint64 w, uint64 h, uint64 bytes) {
    const uint64 blocks = ((w + 7) / 8) * ((h + 7) / 8);
    return blocks <= bytes * 8;
}

bool ImageFileIO::checkDeclaredSize(const unsigned char* bytes, uint64 n, int format, std::string& error) {
    const FREE_IMAGE_FORMAT fif = FREE_IMAGE_FORMAT(format);
    const Reader r{bytes, n};
    Size size;
    if (FreeImage_FIFSupportsNoPixels(fif) && fif != FIF_JPEG) {
        fipMemoryIO header(const_cast<BYTE*>(bytes), DWORD(n));
        fipImage image(FIT_BITMAP);
        if (!image.loadFromMemory(fif, header, FIF_LOAD_NOPIXELS)) {
            error = "The image could not be decoded.";
            return false;
        }
        size.atLeast(image.getWidth(), image.getHeight());
        // The first icon (the one loaded) is a PNG or a bitmap of its own
        // size, and its bytes must be there.
        if (fif == FIF_ICO) {
            const uint64 at = r.le32(18), length = r.le32(14);
            if (!r.has(6, 16) || !r.has(at, std::max<uint64>(length, 40))) {
                error = "The file is too short for its icon.";
                return false;
            }
            if (std::memcmp(bytes + at, "\x89PNG", 4) == 0) {
                size.atLeast(r.be32(at + 16), r.be32(at + 20));
            } else {
                const int32_t height = int32_t(r.le32(at + 8));
                size.atLeast(r.le32(at + 4), uint64(height < 0 ? -int64_t(height) : height) / 2);
            }
        }
    } else if (!parsedSize(r, fif, size)) {
        error = "The image's size could not be read.";
        return false;
    }
    const uint64 w = size.w, h = size.h;
    if (w == 0 || h == 0) {
        error = "The image has no pixels.";
        return false;
    }
    if (w > uint64(Canvas::maxSide) || h > uint64(Canvas::maxSide) || w * h * 4 > SimpleImage::maxBufferBytes) {
        error = G3D::format("The image of %llu x %llu pixels is larger than the largest canvas (%d pixels a side, "
                            "%llu million pixels).",
                            (unsigned long long)w, (unsigned long long)h, Canvas::maxSide,
                            (unsigned long long)(SimpleImage::maxBufferBytes / 4 / 1000000));
        return false;
    }
    const uint64 needed = bytesNeeded(r, fif, w, h);
    if ((needed > 0 && n < needed) || w * h > pixelsReachable(r, fif, w, h)) {
        error = G3D::format("The file is too short for an image of %llu x %llu pixels.", (unsigned long long)w,
                            (unsigned long long)h);
        return false;
    }
    return true;
}

int ImageFileIO::loadFlags(int format) { return format == FIF_PNG ? PNG_IGNOREGAMMA : 0; }

bool ImageFileIO::toBgra32(fipImage& image, std::string& error) {
    bool ok = false;
    switch (image.getImageType()) {
        case FIT_BITMAP:
        case FIT_RGB16:
        case FIT_RGBA16: ok = image.convertTo32Bits() != FALSE; break;
        case FIT_UINT16:
            // FreeImage has no standard conversion for 16-bit grey that keeps
            // the values: its own stretches them between their extremes.
            ok = convertRows(image, [](const BYTE* row, unsigned x, BYTE* out) {
                uint16_t v;
                std::memcpy(&v, row + 2 * size_t(x), 2);
                out[0] = out[1] = out[2] = BYTE(v >> 8);
                out[3] = 255;
            });
            break;
        case FIT_FLOAT:
            ok = convertRows(image, [](const BYTE* row, unsigned x, BYTE* out) {
                float v;
                std::memcpy(&v, row + 4 * size_t(x), 4);
                out[0] = out[1] = out[2] = unit(v);
                out[3] = 255;
            });
            break;
        case FIT_RGBF:
        case FIT_RGBAF: {
            const size_t channels = image.getImageType() == FIT_RGBF ? 3 : 4;
            ok = convertRows(image, [channels](const BYTE* row, unsigned x, BYTE* out) {
                float v[4] = {0, 0, 0, 1};
                std::memcpy(v, row + 4 * channels * size_t(x), 4 * channels);
                out[0] = unit(v[2]);
                out[1] = unit(v[1]);
                out[2] = unit(v[0]);
                out[3] = unit(v[3]);
            });
            break;
        }
        default:
            error = std::string("The image holds ") + typeName(image.getImageType()) +
                    " pixels, which cannot be converted to colours.";
            return false;
    }
    if (!ok) error = "The image could not be converted to 32-bit colour.";
    return ok;
}

bool ImageFileIO::save(fipImage& image, const std::string& path) {
    return save(image, path, int(FreeImage_GetFIFFromFilename(path.c_str())), 0);
}

bool ImageFileIO::save(fipImage& image, const std::string& path, int format, int flags) {
    if (!image.isValid()) return false;
    const auto fif = FREE_IMAGE_FORMAT(format);
    if (fif == FIF_UNKNOWN) return false;
    const FREE_IMAGE_TYPE type = image.getImageType();
    const bool supported = type == FIT_BITMAP ? FreeImage_FIFSupportsWriting(fif) &&
                                                    FreeImage_FIFSupportsExportBPP(fif, int(image.getBitsPerPixel()))
                                              : FreeImage_FIFSupportsExportType(fif, type);
    if (!supported) return false;
    // FreeImage does not look at what its writes return: every write goes
    // through here, so a short one (a full disk) fails the save.
    struct Output {
        FILE* file;
        bool failed = false;
    } output{std::fopen(FileReplacement::tempPath(path).c_str(), "w+b")};
    if (!output.file) return false;
    FreeImageIO io;
    io.read_proc = [](void* buffer, unsigned size, unsigned count, fi_handle h) {
        return unsigned(std::fread(buffer, size, count, static_cast<Output*>(h)->file));
    };
    io.write_proc = [](void* buffer, unsigned size, unsigned count, fi_handle h) {
        auto* o = static_cast<Output*>(h);
        const size_t written = std::fwrite(buffer, size, count, o->file);
        if (written != count) o->failed = true;
        return unsigned(written);
    };
    io.seek_proc = [](fi_handle h, long offset, int origin) {
        // A seek writes out what is buffered, and can fail on that.
        auto* o = static_cast<Output*>(h);
        const int result = std::fseek(o->file, offset, origin);
        if (result != 0) o->failed = true;
        return result;
    };
    io.tell_proc = [](fi_handle h) { return std::ftell(static_cast<Output*>(h)->file); };
    bool ok = FreeImage_SaveToHandle(fif, image, &io, &output, flags) && !output.failed;
    ok = std::fflush(output.file) == 0 && !std::ferror(output.file) && ok;
    ok = ::fsync(fileno(output.file)) == 0 && ok;
    ok = std::fclose(output.file) == 0 && ok;
    const std::string temp = FileReplacement::tempPath(path);
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    return FileReplacement::moveIntoPlace(temp, path);
}
