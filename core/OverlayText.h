#pragma once
#include "G3D/Color4.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

// How one caption drawn over the panels looks. The two offset-unit fields
// code percent differently (1 horizontally, 2 vertically): the overlay
// dialog reads and writes them so.
class QUILLCORE_API OverlayText {
public:
    static const unsigned int fileVersion;

    std::string textPrefix;
    float textSize = 2.3f;
    int32_t textSizeUnits = 2; // 0 pixels, 1 points, 2 percent
    G3D::Color4 textColor = G3D::Color4(1.0f, 1.0f, 1.0f, 1.0f);
    G3D::Color4 backgroundColor = G3D::Color4(0.0f, 0.0f, 0.0f, 0.4f);
    int32_t horizontalAlignment = 0; // 0 left, 1 centre, 2 right
    int32_t verticalAlignment = 0;   // 0 top, 1 centre, 2 bottom
    float horizontalOffset = 10.0f;
    float verticalOffset = 10.0f;
    int32_t horizontalOffsetUnits = 1; // 0 pixels, 1 percent
    int32_t verticalOffsetUnits = 2;   // 0 pixels, 2 percent

    OverlayText() = default;
    OverlayText(const OverlayText&) = default;
    OverlayText& operator=(const OverlayText&) = default;

    // The codes travel as 16-bit values.
    bool streamOut(G3D::BinaryOutput& out, std::string& error) const;
    bool streamIn(G3D::BinaryInput& in, std::string& error);
};
