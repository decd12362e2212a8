#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include <memory>

class BrushPreset;
class SimpleImage;

// Pictures of a brush for the user interface, painted by the dab renderer
// into a throw-away layer. Both change the preset while they run and put it
// back before returning: give them a private copy when another thread may
// read the preset.
class QUILLCORE_API BrushPreview {
public:
    // An S-shaped sample stroke whose pressure rises from nothing to full,
    // as an RGBA picture of width x height (times scale). Always true.
    static bool strokePreview(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int width,
                              int height, float scale, const G3D::Color3& color, bool supersample);
    // One dab of radius size x scale cropped to its extent. False, leaving
    // the image alone, when the dab leaves no pixel.
    static bool thumbnailPreview(std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, float size,
                                 float scale, const G3D::Color3& color, bool supersample);
};
