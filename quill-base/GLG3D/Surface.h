#pragma once
#include "G3D/AABox.h"
#include "G3D/Array.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/ReferenceCountedObject.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class GBuffer;
class Light;
class RenderDevice;

// Something posed for drawing. Posing runs off the GL thread, so a surface
// holds only CPU data; its GPU geometry is resolved when it is drawn. The
// passes over many surfaces draw the UniversalSurfaces among them and skip
// every other kind.
class GLG3D_API Surface : public ReferenceCountedObject {
public:
    virtual ~Surface() = default;

    virtual std::string name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }

    virtual void getCoordinateFrame(CoordinateFrame& cframe, bool previous = false) const {
        cframe = previous ? m_previousFrame : m_frame;
    }
    const CoordinateFrame& frame() const { return m_frame; }
    const CoordinateFrame& previousFrame() const { return m_previousFrame; }

    virtual void getObjectSpaceBoundingBox(AABox& box, bool previous = false) const { box = m_objectSpaceBounds; }
    // The object-space box taken through the frame.
    AABox worldSpaceBoundingBox() const;

    // Nearest first along the look vector (by the centres of their boxes).
    static void sortFrontToBack(Array<std::shared_ptr<Surface>>& surfaces, const Vector3& wsLookVector);
    // Depth only, into the framebuffer bound now; colour writes off. Cull
    // face: 0 front, 1 back, 2 none (RenderDevice::CullFace).
    static void renderDepthOnly(RenderDevice* rd, const Array<std::shared_ptr<Surface>>& surfaces, int cullFace);
    // Every field of the G-buffer from the surfaces, with the device's
    // projection and camera; the buffer was prepared for the frame.
    static void renderIntoGBuffer(RenderDevice* rd, const Array<std::shared_ptr<Surface>>& surfaces,
                                  const std::shared_ptr<GBuffer>& gbuffer);
    // The depth maps of the enabled lights that cast shadows and have a
    // shadow map, spot and directional ones, fitted to `sceneBounds`.
    static void renderShadowMaps(RenderDevice* rd, const Array<std::shared_ptr<Light>>& lights,
                                 const Array<std::shared_ptr<Surface>>& surfaces, const AABox& sceneBounds);

protected:
    Surface() = default;
    Surface(const std::string& name, const CoordinateFrame& frame, const CoordinateFrame& previousFrame,
            const AABox& bounds)
        : m_name(name), m_frame(frame), m_previousFrame(previousFrame), m_objectSpaceBounds(bounds) {}

    std::string m_name;
    CoordinateFrame m_frame;
    CoordinateFrame m_previousFrame;
    AABox m_objectSpaceBounds;
};

} // namespace G3D
