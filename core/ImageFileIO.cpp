/*
 * Checks image bytes before they are decoded, converts decoded images to 32-bit BGRA, and writes
 * images through a temporary file. checkImageBytes() finds the format from the content and passes
 * it to checkDeclaredSize(), which turns G3D's verdict on the header into an error text.
 * Conversion has two routes: toBgra32() changes a whole image in place, while convertsByRows(),
 * rowConversion() and convertRowToBgra32(), called in that order, fill the caller's buffer a row
 * at a time. Saving gives the file its final name only after the writing has succeeded.
 */
#include "ImageFileIO.h"
#include "Canvas.h"
#include "FileReplacement.h"
#include "SimpleImage.h"
#include "G3D/ImageDeclaredSize.h"
#include "G3D/stringutils.h"
#include <FreeImagePlus.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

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
    return static_cast<unsigned char>(std::lround(v * 255.0f));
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

} // namespace

bool ImageFileIO::jpegFits(uint64 w, uint64 h, uint64 bytes) { return G3D::jpegCanHold(w, h, bytes); }

bool ImageFileIO::checkDeclaredSize(const unsigned char* bytes, uint64 n, int format, std::string& error) {
    // A pixel takes four bytes in the buffer, so the byte limit divided by 4 is the largest pixel
    // count allowed.
    const G3D::DeclaredImageSize size =
        G3D::readDeclaredImageSize(bytes, n, format, uint64(Canvas::maxSide), SimpleImage::maxBufferBytes / 4);
    const unsigned long long w = size.width, h = size.height;
    // Every verdict but Fits fills error and leaves the switch for the false at the end, so a new
    // verdict needs a case here or it fails without a reason.
    switch (size.verdict) {
        case G3D::DeclaredImageSize::Fits: return true;
        case G3D::DeclaredImageSize::Undecodable: error = "The image could not be decoded."; break;
        case G3D::DeclaredImageSize::Damaged:
            error = "The file is damaged: a part its header announces reaches past the end of the file.";
            break;
        case G3D::DeclaredImageSize::Unreadable: error = "The image's size could not be read."; break;
        case G3D::DeclaredImageSize::Empty: error = "The image has no pixels."; break;
        case G3D::DeclaredImageSize::TooLarge:
            // The sides are tested first to choose the text; otherwise the total is what was too
            // big. With a limit of 4,000,000,000 bytes the second text would say 1000 million
            // pixels.
            if (w > uint64(Canvas::maxSide) || h > uint64(Canvas::maxSide))
                error = G3D::format("The image of %llu x %llu pixels is wider or taller than the largest canvas (%d "
                                    "pixels a side).",
                                    w, h, Canvas::maxSide);
            else
                error = G3D::format("The image of %llu x %llu pixels has more pixels than the largest canvas holds "
                                    "(%llu million pixels).",
                                    w, h, (unsigned long long)(SimpleImage::maxBufferBytes / 4 / 1000000));
            break;
        case G3D::DeclaredImageSize::TooManyScans:
            error = G3D::format("The JPEG image has %llu scans; pictures have at most %llu, and each takes a pass over "
                                "the whole image.",
                                (unsigned long long)size.scans, (unsigned long long)G3D::maxJpegScans);
            break;
        case G3D::DeclaredImageSize::TooShort:
            error = G3D::format("The file is too short for an image of %llu x %llu pixels.", w, h);
            break;
    }
    return false;
}

bool ImageFileIO::readsFormat(int format) {
    switch (FREE_IMAGE_FORMAT(format)) {
        case FIF_PNG:
        case FIF_JPEG:
        case FIF_TARGA:
        case FIF_TIFF:
        case FIF_BMP:
        case FIF_DDS:
        case FIF_WEBP:
        case FIF_EXR: return true;
        default: return false;
    }
}

bool ImageFileIO::checkImageBytes(const unsigned char* bytes, uint64 n, std::string& error) {
    // A FreeImage memory stream takes a 32-bit length, so anything longer is refused before the
    // cast to DWORD below can cut it short.
    if (!bytes || n == 0 || n > 0xffffffffu) {
        error = n == 0 ? "The file is empty." : "The file is too large.";
        return false;
    }
    static std::once_flag once;
    // The first caller initialises FreeImage; others that arrive meanwhile wait here until it is
    // done.
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
    // The type is found from the bytes themselves, so a misleading file extension plays no part.
    const FREE_IMAGE_FORMAT fif = fipMemoryIO(const_cast<BYTE*>(bytes), DWORD(n)).getFileType();
    if (fif == FIF_UNKNOWN || !readsFormat(fif)) {
        error = "The file is not an image of a kind we read.";
        return false;
    }
    return checkDeclaredSize(bytes, n, fif, error);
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
            // Three floats a pixel make 12 bytes, four make 16; the offset into the row and the
            // copy length both follow from this count.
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

bool ImageFileIO::convertsByRows(fipImage& image) {
    if (image.getImageType() != FIT_BITMAP) return false;
    switch (image.getBitsPerPixel()) {
        case 1:
        case 4:
        // The line conversions look colours up in the palette, so a palette depth counts only when
        // there is a palette to read.
        case 8: return image.getPalette() != nullptr;
        case 16:
        case 24:
        case 32: return true;
        default: return false;
    }
}

// Call it only for an image that convertsByRows() accepts. The palette and table are borrowed
// pointers into the image, so the result is valid only while the image lives and is not converted
// or replaced.
ImageFileIO::RowConversion ImageFileIO::rowConversion(fipImage& image) {
    RowConversion c;
    c.width = int(image.getWidth());
    c.bitsPerPixel = image.getBitsPerPixel();
    c.palette = image.getPalette();
    // Only the palette kinds map a transparency table; a 32-bit row is
    // copied whatever its alpha says.
    if (c.bitsPerPixel <= 8) {
        c.transparent = image.isTransparent() != FALSE;
        c.table = image.getTransparencyTable();
        c.entries = image.getTransparencyCount();
    }
    // 16-bit pixels come with 5, 6 and 5 bits or with 5 bits a colour. All three masks must match
    // for the first; the row conversion treats anything else as the second.
    if (c.bitsPerPixel == 16) {
        FIBITMAP* dib = image;
        c.is565 = FreeImage_GetRedMask(dib) == FI16_565_RED_MASK &&
                  FreeImage_GetGreenMask(dib) == FI16_565_GREEN_MASK &&
                  FreeImage_GetBlueMask(dib) == FI16_565_BLUE_MASK;
    }
    return c;
}

// Reads one scan line of the described image and writes width * 4 bytes to bgra, which the caller
// provides. It keeps nothing between calls, so rows can be converted in any order.
void ImageFileIO::convertRowToBgra32(const RowConversion& c, const unsigned char* row, unsigned char* bgra) {
    // The line conversions of FreeImage's own 32-bit conversion, with the
    // transparency table where it maps one.
    const int w = c.width;
    BYTE* src = const_cast<BYTE*>(row);
    auto* palette = static_cast<RGBQUAD*>(c.palette);
    switch (c.bitsPerPixel) {
        case 1:
            if (c.transparent)
                FreeImage_ConvertLine1To32MapTransparency(bgra, src, w, palette, c.table, c.entries);
            else
                FreeImage_ConvertLine1To32(bgra, src, w, palette);
            break;
        case 4:
            if (c.transparent)
                FreeImage_ConvertLine4To32MapTransparency(bgra, src, w, palette, c.table, c.entries);
            else
                FreeImage_ConvertLine4To32(bgra, src, w, palette);
            break;
        case 8:
            if (c.transparent)
                FreeImage_ConvertLine8To32MapTransparency(bgra, src, w, palette, c.table, c.entries);
            else
                FreeImage_ConvertLine8To32(bgra, src, w, palette);
            break;
        case 16:
            if (c.is565)
                FreeImage_ConvertLine16To32_565(bgra, src, w);
            else
                FreeImage_ConvertLine16To32_555(bgra, src, w);
            break;
        case 24: FreeImage_ConvertLine24To32(bgra, src, w); break;
        default: std::memcpy(bgra, src, size_t(w) * 4); break;
    }
}

bool ImageFileIO::save(fipImage& image, const std::string& path) {
    // An unknown extension gives FIF_UNKNOWN, which the other overload refuses.
    return save(image, path, int(FreeImage_GetFIFFromFilename(path.c_str())), 0);
}

bool ImageFileIO::save(fipImage& image, const std::string& path, int format, int flags) {
    if (!image.isValid()) return false;
    const auto fif = FREE_IMAGE_FORMAT(format);
    if (fif == FIF_UNKNOWN) return false;
    const FREE_IMAGE_TYPE type = image.getImageType();
    // Standard bitmaps are checked by bit depth, other images by pixel type. A 32-bit bitmap saved
    // as JPEG stops here, since FreeImage's JPEG writer takes 8 and 24 bits. The check comes
    // before the file is opened, so a refusal creates nothing on disk.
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
    // Reading works on the same handle because the file is opened w+b; a writer may go back over
    // what it has written.
    io.read_proc = [](void* buffer, unsigned size, unsigned count, fi_handle h) {
        return unsigned(std::fread(buffer, size, count, static_cast<Output*>(h)->file));
    };
    io.write_proc = [](void* buffer, unsigned size, unsigned count, fi_handle h) {
        auto* o = static_cast<Output*>(h);
        const size_t written = std::fwrite(buffer, size, count, o->file);
        // fwrite counts whole items: 7 written of 10 sets the flag, and it stays set whatever
        // later writes do.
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
    // The flag is read after FreeImage_SaveToHandle returns, since the callbacks set it during
    // that call.
    bool ok = FreeImage_SaveToHandle(fif, image, &io, &output, flags) && !output.failed;
    // Each step runs even when an earlier one failed, because ok stands last in the condition;
    // fclose must be reached to release the handle. The order matters: fflush hands stdio's buffer
    // to the system and fsync puts it on the disk, so fsync alone would miss what is still
    // buffered.
    ok = std::fflush(output.file) == 0 && !std::ferror(output.file) && ok;
    ok = ::fsync(fileno(output.file)) == 0 && ok;
    ok = std::fclose(output.file) == 0 && ok;
    const std::string temp = FileReplacement::tempPath(path);
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    // Reached only with a file that was written, synced and closed without an error; the result is
    // that of the move.
    return FileReplacement::moveIntoPlace(temp, path);
}
