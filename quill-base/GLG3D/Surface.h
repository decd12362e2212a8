#pragma once
#include "G3D/AABox.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/ReferenceCountedObject.h"
#include "GLG3D/glg3dExport.h"
#include <string>

namespace G3D {

// Something posed for drawing. Posing runs off the GL thread, so a surface
// holds only CPU data; its GPU geometry is resolved when it is drawn.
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
