/*
 * Stores and restores a caption's look as a flat binary record. Nothing in it marks the fields, so
 * streamIn must read them in the order and widths that streamOut writes.
 */
#include "OverlayText.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

const unsigned int OverlayText::fileVersion = 1;

bool OverlayText::streamOut(G3D::BinaryOutput& out, std::string&) const {
    out.writeUInt32(fileVersion);
    out.writeString(textPrefix);
    out.writeFloat32(textSize);
    // Narrowed from 32 bits here and widened again on reading, so a code has to fit into 16 bits.
    out.writeInt16(int16_t(textSizeUnits));
    out.writeColor4(textColor);
    out.writeColor4(backgroundColor);
    out.writeInt16(int16_t(horizontalAlignment));
    out.writeInt16(int16_t(verticalAlignment));
    out.writeFloat32(horizontalOffset);
    out.writeFloat32(verticalOffset);
    out.writeInt16(int16_t(horizontalOffsetUnits));
    out.writeInt16(int16_t(verticalOffsetUnits));
    return true;
}

bool OverlayText::streamIn(G3D::BinaryInput& in, std::string&) {
    // Still read, to move past its four bytes to the prefix.
    in.readUInt32(); // every version has this layout
    textPrefix = in.readString();
    textSize = in.readFloat32();
    textSizeUnits = in.readInt16();
    textColor = in.readColor4();
    backgroundColor = in.readColor4();
    horizontalAlignment = in.readInt16();
    verticalAlignment = in.readInt16();
    horizontalOffset = in.readFloat32();
    verticalOffset = in.readFloat32();
    horizontalOffsetUnits = in.readInt16();
    verticalOffsetUnits = in.readInt16();
    return true;
}
