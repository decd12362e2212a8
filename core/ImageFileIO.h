#pragma once
#include "QuillCoreExport.h"
#include "G3D/platform.h"
#include <string>

class fipImage;

// The rules between FreeImage and our image buffers that are not FreeImage's
// own: how a file is checked and decoded, how its pixels become 32-bit
// BGRA, and how an image is written.
class QUILLCORE_API ImageFileIO {
public:
    // The formats image files are read in (FREE_IMAGE_FORMAT values): PNG,
    // JPEG, TGA, TIFF, BMP, DDS, WebP and OpenEXR. Bytes of any other kind
    // never reach a decoder, whatever the file is called.
    static bool readsFormat(int format);

    // FreeImage's load flags for a format (its FREE_IMAGE_FORMAT value).
    // PNG gamma is ignored for every colour type, as most painting programs
    // and Pillow do: the samples are the colours.
    static int loadFlags(int format);

    // Checks what an image file declares before anything is decoded: an
    // image larger than the largest canvas, or larger than its bytes could
    // hold, is refused with the reason in `error`. Uncompressed formats must
    // hold every declared pixel; compressed ones may not declare more than
    // their format could inflate to (formats without a firm ratio get a
    // generous one). So no small file can make a decoder ask for much.
    static bool checkDeclaredSize(const unsigned char* bytes, G3D::uint64 n, int format, std::string& error);

    // Both checks on bytes of any kind: a format we read (found by content)
    // whose declared size passes `checkDeclaredSize`. For decoders other than
    // ours (Qt's, on clipboard bytes) before they see the bytes.
    static bool checkImageBytes(const unsigned char* bytes, G3D::uint64 n, std::string& error);

    // Whether a JPEG of `bytes` can hold a w x h image: every 8 x 8 block of
    // a complete JPEG takes at least one bit.
    static bool jpegFits(G3D::uint64 w, G3D::uint64 h, G3D::uint64 bytes);

    // Turns a decoded image into a 32-bit BGRA bitmap in place. 16-bit
    // samples keep their high byte; float samples are clamped to 0..1.
    // False, with the reason in `error`, for pixel types we cannot show.
    static bool toBgra32(fipImage& image, std::string& error);
    // Whether `image` is a standard bitmap whose rows convertRowToBgra32
    // turns into what toBgra32 gives, one row at a time.
    static bool convertsByRows(fipImage& image);
    // What a row's conversion needs of the image, asked once a picture:
    // FreeImage answers isTransparent() of a 32-bit image by scanning its
    // alpha, which for an opaque picture is every pixel.
    struct RowConversion {
        int width = 0;
        unsigned bitsPerPixel = 0;
        void* palette = nullptr; // RGBQUAD*
        bool transparent = false;
        unsigned char* table = nullptr;
        int entries = 0;
        bool is565 = false;
    };
    static RowConversion rowConversion(fipImage& image);
    static void convertRowToBgra32(const RowConversion& conversion, const unsigned char* row, unsigned char* bgra);

    // Writes `image` in the format its file name gives, beside `path` first
    // and moved into place once complete, so a failed write leaves the old
    // file. False for a format that cannot take the image, and on failure.
    static bool save(fipImage& image, const std::string& path);
    // The same in a given format (a FREE_IMAGE_FORMAT value) with FreeImage's
    // save flags, whatever the file name says.
    static bool save(fipImage& image, const std::string& path, int format, int flags);
};
