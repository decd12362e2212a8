#pragma once
#include "G3D/platform.h"
#include <string>

class fipImage;

// The rules between FreeImage and our image buffers that are not FreeImage's
// own: how a file is decoded and how its pixels become 32-bit BGRA.
class ImageFileDecoder {
public:
    // FreeImage's load flags for a format (its FREE_IMAGE_FORMAT value).
    // PNG gamma is ignored for every colour type, as most painting programs
    // and Pillow do: the samples are the colours.
    static int loadFlags(int format);

    // Turns a decoded image into a 32-bit BGRA bitmap in place. 16-bit
    // samples keep their high byte; float samples are clamped to 0..1.
    // False, with the reason in `error`, for pixel types we cannot show.
    static bool toBgra32(fipImage& image, std::string& error);
};
