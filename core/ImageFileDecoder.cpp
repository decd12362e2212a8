/*
 * Turns decoded FreeImage images into 32-bit BGRA and picks the load flags for a format.
 * toBgra32() branches on the image type: standard bitmaps and 16-bit RGB go through FreeImage's
 * own conversion, while 16-bit grey and float images are rebuilt by convertRows() with a small
 * function for each pixel. Other types are refused, with their name in the error text.
 */
#include "ImageFileDecoder.h"
#include <FreeImagePlus.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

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

// Maps 0..1 to 0..255 with rounding: 0.5 gives 127.5 + 0.5, so 128.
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
    // The assignment replaces the source's pixels, so it comes after the last row has been read;
    // an early return leaves the image as it was.
    image = target;
    return true;
}

} // namespace

int ImageFileDecoder::loadFlags(int format) { return format == FIF_PNG ? PNG_IGNOREGAMMA : 0; }

bool ImageFileDecoder::toBgra32(fipImage& image, std::string& error) {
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
                // The high byte is the sample divided by 256: 0x80FF gives 0x80 in all three
                // channels.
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
                // The preset alpha of 1 survives when only three floats are copied, so RGB images
                // come out opaque. FreeImage stores float pixels red first, hence the swapped
                // indexes below.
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
