/*
 * Turns a swatch into the bytes of a drag and reads such bytes back. Nothing in the bytes marks
 * the fields, so write() and read() must keep the same fields, order and byte order. read() fills
 * a local object and assigns it last, so a refused payload leaves the caller's object unchanged.
 */
#include "UI/Colors/ColorDragPayload.h"
#include "ColorSwatch.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <algorithm>
#include <cmath>

std::string ColorDragPayload::write(const ColorSwatch& swatch) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeString(swatch.uuid());
    out.writeString(swatch.label());
    out.writeFloat32(swatch.color().r);
    out.writeFloat32(swatch.color().g);
    out.writeFloat32(swatch.color().b);
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool ColorDragPayload::read(const unsigned char* data, size_t size, ColorDragPayload& payload, std::string& error) {
    if (!data || size == 0) {
        error = "the colour payload is empty";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        ColorDragPayload read;
        read.uuid = in.readString();
        read.label = in.readString();
        float channels[3];
        for (float& c : channels) {
            c = in.readFloat32();
            // This test has to precede the clamp, which would let a NaN through and turn an
            // infinity into 0 or 1. A finite 1.5 is accepted as 1.
            if (!std::isfinite(c)) {
                error = "the colour payload holds a channel that is not a number";
                return false;
            }
            c = std::clamp(c, 0.0f, 1.0f);
        }
        // The size must match exactly: uuid "ab" and label "c" take 3 + 2 bytes with their zero
        // bytes, the channels 12, so an 18th byte is refused.
        if (in.hasMore()) {
            error = "the colour payload has bytes after its colour";
            return false;
        }
        read.color = G3D::Color3(channels[0], channels[1], channels[2]);
        payload = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the colour payload is damaged: ") + reason;
    }
    return false;
}
