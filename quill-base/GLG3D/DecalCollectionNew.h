#pragma once
#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Rect2D.h"
#include "G3D/CPUPixelTransferBuffer.h"
#include "GLG3D/Projection.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glg3dExport.h"
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace G3D {

class Args;
class Decal;
class UniversalMaterial;

// The decals of one material packed for the tiled decal pass: an info
// texture with each slot's inverse decal matrix and UV rectangle (three
// texel columns of two rows per slot) and an index texture listing the
// slots one draw uses. Everything here works on CPU buffers; the textures
// reach GL when the renderer first uses them.
class GLG3D_API DecalCollectionNew {
public:
    static constexpr int defaultMaxDecals = 512;

    // Decal entity name -> slot, in name order.
    std::map<std::string, int> decalSlots;
    // Occupied slots in name order; the first numActive entries are valid.
    Array<int> activeIndices;
    int numActive = 0;
    bool activeIndicesChanged = true;
    std::deque<int> freeSlots;
    std::shared_ptr<Texture> infoTexture;
    std::shared_ptr<CPUPixelTransferBuffer> infoBuffer;
    bool infoChanged = true;
    std::shared_ptr<Texture> indexTexture;
    std::shared_ptr<CPUPixelTransferBuffer> indexBuffer;
    // World-space bounds of each slot's box.
    Array<AABox> bounds;
    int maxDecals = defaultMaxDecals;
    int numVisibleDecals = 0;
    std::shared_ptr<UniversalMaterial> material;
    // Slots whose decal has a zero (or non-finite) scale: their matrix has
    // no inverse, so they stay filed but are never drawn and their texels
    // are not written.
    Array<bool> degenerate;

    // The textures are named after the material; callers never pass none.
    explicit DecalCollectionNew(const std::shared_ptr<UniversalMaterial>& material, int maxDecals = defaultMaxDecals);

    // Files the decal under its name (a new name takes the first free slot)
    // and rewrites that slot's texels and bounds. False, with a line on
    // stderr, for a new name when every slot is taken. A decal with a zero
    // scale is filed but left out of the textures and the index lists.
    bool update(const std::shared_ptr<Decal>& decal);
    // Frees the slot of that name; its texels and bounds stay as they were.
    void remove(const std::string& name);
    void updateActiveIndices();
    // Only reads: safe from several threads at once.
    void appendActiveIndices(std::deque<int>& indices) const;
    // Pushes the active slots whose bounds the region's frustum does not cull.
    void cull(const CoordinateFrame& cameraFrame, const Projection& projection, const Rect2D& viewport,
              const Rect2D& region, std::deque<int>& indices) const;
    // Writes the filed slots the region's frustum does not cull into the index buffer.
    void cullToIndexBuffer(const CoordinateFrame& cameraFrame, const Projection& projection, const Rect2D& viewport,
                           const Rect2D& region);
    void setVisibleIndices(const std::deque<int>& indices);
    // Hands the info pixels (after a change) and the index pixels (always)
    // to the textures, and on the render thread sends them to GL at once.
    void upload();
    // "NUM_DECALS" (int), "decalMats", "decalIndices" and "decalMap" (the
    // material's lambertian texture), none optional.
    void setShaderArgs(Args& args) const;

    int numDecals() const { return maxDecals - int(freeSlots.size()); }
    int numVisible() const { return numVisibleDecals; }

    // Texel (x, y) of the info buffer, for the renderer and tests.
    Vector4 infoTexel(int x, int y) const;
    float indexTexel(int i) const;

private:
    void clipPlanes(const CoordinateFrame& cameraFrame, const Projection& projection, const Rect2D& viewport,
                    const Rect2D& region, Array<Plane>& planes) const;
};

} // namespace G3D
