#pragma once
#include "G3D/Color3.h"
#include <cstddef>
#include <string>

class ColorSwatch;

// The colour drag payload ("application/x-quillmere-color"): the swatch's
// uuid and label, each followed by a zero byte, then red, green and blue as
// little-endian 32-bit floats. Any program can drop bytes under that name, so
// the reader takes only a payload it can read whole.
class ColorDragPayload {
public:
    static constexpr const char* mimeType = "application/x-quillmere-color";

    std::string uuid;
    std::string label;
    G3D::Color3 color;

    static std::string write(const ColorSwatch& swatch);
    // False with the reason for a short payload, a text without its zero
    // byte, a channel that is not a number, or bytes left over. Channels
    // outside 0 to 1 are clamped, since every holder of a colour treats it
    // as 0 to 1.
    static bool read(const unsigned char* data, size_t size, ColorDragPayload& payload, std::string& error);
};
