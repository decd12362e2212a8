#pragma once
#include "G3D/AABox.h"
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "G3D/Box.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/PhysicsFrame.h"
#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Ray.h"
#include "G3D/Sphere.h"
#include "G3D/ReferenceCountedObject.h"
#include "G3D/Vector3.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class AnyTableReader;
class Color4;
class RenderDevice;
class Scene;
class Surface;

using SimTime = double;
using RealTime = double;

// An object of an engine scene. Besides the engine's frame and motion track
// it carries the stage's labels, a look-at point and pre-baked frames played
// at 60 per second.
class GLG3D_API Entity : public ReferenceCountedObject {
public:
    // Where an entity is at a given time.
    class GLG3D_API Track {
    public:
        virtual ~Track() = default;
        virtual CoordinateFrame computeFrame(SimTime time) const = 0;

        // A spline ("PFrameSpline"), a CFrame, or a bare point.
        static std::shared_ptr<Track> create(Entity* entity, Scene* scene, const Any& a);
    };

    class GLG3D_API SplineTrack : public Track {
    public:
        SplineTrack() = default;
        explicit SplineTrack(const PhysicsFrameSpline& s) : m_spline(s) {}

        CoordinateFrame computeFrame(SimTime time) const override;
        const PhysicsFrameSpline& spline() const { return m_spline; }
        void setSpline(const PhysicsFrameSpline& s) {
            m_spline = s;
            m_changed = true;
        }
        // Set when the spline was replaced after creation; only such tracks are written.
        bool changed() const { return m_changed; }

    protected:
        PhysicsFrameSpline m_spline;
        bool m_changed = false;
    };

    std::string sceneParent;
    std::string sceneLabel;
    std::string sceneLabelSecondary;

    virtual ~Entity();

    const std::string& name() const { return m_name; }
    void setName(const std::string& n) { m_name = n; }
    Scene* scene() const { return m_scene; }

    const CoordinateFrame& frame() const { return m_frame; }
    const CoordinateFrame& previousFrame() const { return m_previousFrame; }
    const Vector3& lookAtPoint() const { return m_lookAtPoint; }
    const Any& sourceAny() const { return m_sourceAny; }
    bool canChange() const { return m_canChange; }
    void setCanChange(bool c) { m_canChange = c; }
    bool shouldBeSaved() const { return m_shouldBeSaved; }
    void setShouldBeSaved(bool s) { m_shouldBeSaved = s; }
    RealTime lastChangeTime() const { return m_lastChangeTime; }
    void setLastChangeTime(RealTime t) { m_lastChangeTime = t; }

    // Stamp and store only when the value differs.
    virtual void setFrame(const CoordinateFrame& f);
    virtual void setLookAtPoint(const Vector3& p);
    virtual void setFrameSpline(const PhysicsFrameSpline& spline);
    virtual void setTrack(const std::shared_ptr<Track>& t) { m_track = t; }
    virtual std::shared_ptr<Track> track() const { return m_track; }
    virtual const Array<PhysicsFrame>& simpleAnimatedFrames() const { return m_simpleAnimatedFrames; }

    virtual Any toAny() const;
    virtual void onSimulation(SimTime absoluteTime, SimTime deltaTime);
    virtual void onPose(Array<std::shared_ptr<Surface>>& surfaceArray, bool flag);

    // Bounds of the last pose, in world space; empty until something posed.
    virtual void getLastBounds(AABox& box) const { box = m_lastAABoxBounds; }
    virtual void getLastBounds(Box& box) const { box = Box(m_lastAABoxBounds); }
    virtual void getLastBounds(Sphere& sphere) const;
    virtual bool intersect(const Ray& r, float& maxDistance, void* info = nullptr) const;
    virtual bool intersectBounds(const Ray& r, float& maxDistance, void* info = nullptr) const;
    // The engine's debug drawing of the bounds: the last box bound as edges
    // in `color` (nothing before the first pose). Render thread only.
    virtual void debugDrawBounds(RenderDevice* rd, const Color4& color) const;

    // Replaces the frame list with the frames of an ".lba" file. A missing or
    // damaged file is logged and leaves the list as it was.
    void loadSimpleAnimatedFrames(const std::string& filename);
    // Writes the frame list as an ".lba" file.
    void saveSimpleAnimatedFrames(const std::string& filename) const;

    // Parses ".lba" bytes. False (and `out` untouched) when they are damaged:
    // the count must fit the bytes present. The trailer is what follows the
    // records up to a NUL or the end, whatever it holds.
    static bool readSimpleAnimatedFrames(const unsigned char* data, size_t size, Array<PhysicsFrame>& out,
                                         std::string& trailer, std::string& error);

    // The frame list only changes together with the time; exposed for copies.
    void setSimpleAnimatedFrames(const Array<PhysicsFrame>& frames) { m_simpleAnimatedFrames = frames; }

protected:
    Entity();
    Entity(const Entity&) = default;
    Entity& operator=(const Entity&) = default;

    // Reads the entity keys from a scene file table (see Entity::toAny).
    void init(const std::string& name, Scene* scene, AnyTableReader& propertyTable);
    // The engine's own initialisation once the keys are known.
    void init(const std::string& name, Scene* scene, const CoordinateFrame& frame, const std::shared_ptr<Track>& track,
              bool canChange, bool shouldBeSaved);

    static bool sameFrame(const CoordinateFrame& a, const CoordinateFrame& b);

    std::string m_name;
    Scene* m_scene = nullptr;
    CoordinateFrame m_frame;
    CoordinateFrame m_previousFrame;
    Vector3 m_lookAtPoint;
    Any m_sourceAny;
    Array<PhysicsFrame> m_simpleAnimatedFrames;
    std::shared_ptr<Track> m_track;
    AABox m_lastAABoxBounds;
    RealTime m_lastChangeTime = 0.0;
    bool m_canChange = true;
    bool m_shouldBeSaved = true;
};

} // namespace G3D
