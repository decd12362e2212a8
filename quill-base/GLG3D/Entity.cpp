/*
 * Holds an entity's frame, its motion and its last bounds, and converts them to and from scene
 * tables and ".lba" frame files. The table init reads the keys and then calls the second init,
 * which sets the starting frame. From then on onSimulation moves the entity, first by its track
 * and then by any pre-baked frames. Picking and debug drawing work from m_lastAABoxBounds, which
 * starts out empty, and toAny writes back keys that init can read.
 */
#include "GLG3D/Entity.h"
#include "GLG3D/Draw.h"
#include "G3D/AnyTableReader.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileSystem.h"
#include "G3D/Quat.h"
#include "G3D/System.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3D/Surface.h"
#include <cmath>
#include <cstring>
#include <iostream>

namespace G3D {

namespace {
// One ".lba" record: quaternion x, y, z, w then translation x, y, z.
constexpr size_t kLbaRecordBytes = 28;
// A two-byte field that the reader skips, followed by the four-byte frame count.
constexpr size_t kLbaHeaderBytes = 2 + 4;
} // namespace

CoordinateFrame Entity::SplineTrack::computeFrame(SimTime time) const {
    // A track without control points gives the default frame instead of evaluating an empty
    // spline.
    if (m_spline.size() == 0) return CoordinateFrame();
    return m_spline.evaluate(float(time)).toCoordinateFrame();
}

std::shared_ptr<Entity::Track> Entity::Track::create(Entity*, Scene*, const Any& a) {
    if (a.type() == Any::TABLE && (a.name() == "PFrameSpline" || a.name() == "PhysicsFrameSpline")) {
        return std::make_shared<SplineTrack>(PhysicsFrameSpline(a));
    }
    // A constant track: one control point.
    PhysicsFrameSpline s;
    s.append(PhysicsFrame(CoordinateFrame(a)));
    return std::make_shared<SplineTrack>(s);
}

Entity::Entity() : m_lastAABoxBounds(AABox::empty()) {}

Entity::~Entity() = default;

// NaN differs from itself, so a frame containing one counts as changed on every comparison.
bool Entity::sameFrame(const CoordinateFrame& a, const CoordinateFrame& b) {
    // Exact, scale included: any change of the stored frame counts.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.rotation[r][c] != b.rotation[r][c]) return false;
    return a.translation == b.translation && a.scale == b.scale;
}

void Entity::setFrame(const CoordinateFrame& f) {
    // Setting an equal frame leaves the change time alone, so callers may repeat the call without
    // making the entity look modified.
    if (sameFrame(f, m_frame)) return;
    m_lastChangeTime = System::time();
    m_frame = f;
}

void Entity::setLookAtPoint(const Vector3& p) {
    if (p == m_lookAtPoint) return;
    m_lastChangeTime = System::time();
    m_lookAtPoint = p;
}

void Entity::setFrameSpline(const PhysicsFrameSpline& spline) {
    auto st = std::dynamic_pointer_cast<SplineTrack>(m_track);
    // An existing spline track is edited in place, while any other kind of track, or none, is
    // replaced. Both paths go through setSpline, which marks the track as changed so that toAny
    // writes it.
    if (!st) {
        st = std::make_shared<SplineTrack>();
        m_track = st;
    }
    st->setSpline(spline);
}

void Entity::init(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    propertyTable.getIfPresent("sceneParent", sceneParent);
    propertyTable.getIfPresent("sceneLabel", sceneLabel);
    propertyTable.getIfPresent("sceneLabelSecondary", sceneLabelSecondary);

    m_name = name;
    m_sourceAny = propertyTable.any();

    std::string framesFile;
    // A file that fails to load is logged and initialisation carries on, leaving the entity
    // without baked frames.
    if (propertyTable.getIfPresent("simpleAnimatedFramesFilename", framesFile) && !framesFile.empty()) {
        loadSimpleAnimatedFrames(framesFile);
    }

    std::shared_ptr<Track> track;
    Any trackAny;
    if (propertyTable.getIfPresent("track", trackAny)) track = Track::create(this, scene, trackAny);

    bool canChange = true;
    propertyTable.getIfPresent("canChange", canChange);
    bool shouldBeSaved = true;
    propertyTable.getIfPresent("shouldBeSaved", shouldBeSaved);
    CoordinateFrame frame;
    propertyTable.getIfPresent("frame", frame);

    // toAny always writes the look-at point, so reading it back keeps a
    // written scene loadable.
    propertyTable.getIfPresent("lookAtPoint", m_lookAtPoint);

    init(name, scene, frame, track, canChange, shouldBeSaved);
}

void Entity::init(const std::string& name, Scene* scene, const CoordinateFrame& frame,
                  const std::shared_ptr<Track>& track, bool canChange, bool shouldBeSaved) {
    m_name = name;
    m_scene = scene;
    m_track = track;
    m_canChange = canChange;
    m_shouldBeSaved = shouldBeSaved;
    // A track takes precedence over the given frame and is evaluated at time 0. The previous frame
    // starts out equal, so the entity shows no motion before its first step.
    m_frame = track ? track->computeFrame(0.0) : frame;
    m_previousFrame = m_frame;
    m_lastChangeTime = System::time();
}

void Entity::onSimulation(SimTime absoluteTime, SimTime deltaTime) {
    // Has to happen before the frame is moved. A step of zero length keeps the older previous
    // frame, so the last motion is still visible while time stands still.
    if (deltaTime != 0.0) m_previousFrame = m_frame; // NaN counts as a step
    if (m_track) {
        m_frame = m_track->computeFrame(absoluteTime);
        if (!sameFrame(m_frame, m_previousFrame)) m_lastChangeTime = System::time();
    }

    if (!m_simpleAnimatedFrames.empty()) {
        // Rounds up at 60 frames per second: 0.5 s gives index 30 and 0.51 s gives 30.6, hence 31.
        // A frame found here overrides the track's result. Past the end of the list the track's
        // frame stands, or without a track the last one set.
        const float index = std::ceil(float(absoluteTime * 60.0));
        // Compare as float first: NaN, negative or huge times have no frame.
        if (index >= 0.0f && index < float(m_simpleAnimatedFrames.size())) {
            const PhysicsFrame& pf = m_simpleAnimatedFrames[size_t(index)];
            m_frame = CoordinateFrame(pf.rotation.toRotationMatrix(), pf.translation);
        }
    }
}

// The base class poses no surfaces; derived classes override this.
void Entity::onPose(Array<std::shared_ptr<Surface>>&, bool) {}

void Entity::debugDrawBounds(RenderDevice* rd, const Color4& color) const {
    Box box;
    getLastBounds(box);
    // The fully transparent solid colour makes Draw::box skip the faces, leaving just the edges.
    Draw::box(box, rd, Color4(0, 0, 0, 0), color);
}

void Entity::getLastBounds(Sphere& sphere) const {
    if (m_lastAABoxBounds.isEmpty()) {
        sphere = Sphere(m_frame.translation, 0.0f);
    } else {
        // Half the box diagonal reaches every corner: an extent of (2, 2, 1) has length 3 and
        // gives a radius of 1.5. With empty bounds the sphere is a point at the entity's origin.
        sphere = Sphere(m_lastAABoxBounds.center(), m_lastAABoxBounds.extent().length() * 0.5f);
    }
}

bool Entity::intersect(const Ray& r, float& maxDistance, void*) const {
    if (m_lastAABoxBounds.isEmpty()) return false;
    const float t = r.intersectionTime(m_lastAABoxBounds);
    // maxDistance is both limit and result: a hit counts only if it is nearer, and then lowers the
    // limit. Passing the same variable through many entities therefore leaves the nearest hit.
    if (t < maxDistance) {
        maxDistance = t;
        return true;
    }
    return false;
}

bool Entity::intersectBounds(const Ray& r, float& maxDistance, void* info) const {
    // The qualified name bypasses virtual dispatch, so this tests the box even where a derived
    // class overrides intersect with a finer test.
    return Entity::intersect(r, maxDistance, info);
}

Any Entity::toAny() const {
    Any a(Any::TABLE);
    a["sceneParent"] = sceneParent;
    a["sceneLabel"] = sceneLabel;
    a["sceneLabelSecondary"] = sceneLabelSecondary;
    a["frame"] = m_frame.toAny();
    a["lookAtPoint"] = m_lookAtPoint.toAny();
    // Just the file name is stored here, built from the entity's current name. The frames
    // themselves are written by saveSimpleAnimatedFrames.
    if (!m_simpleAnimatedFrames.empty()) a["simpleAnimatedFramesFilename"] = m_name + ".lba";

    const auto st = std::dynamic_pointer_cast<SplineTrack>(m_track);
    if (st && st->changed()) {
        const PhysicsFrameSpline& s = st->spline();
        // A single control point is a constant track, so it is written in the shorter forms that
        // Track::create also accepts: a bare point when there is no rotation, otherwise a whole
        // frame.
        if (s.control.size() == 1) {
            const PhysicsFrame& p = s.control[0];
            if (p.rotation == Quat()) {
                a["track"] = p.translation.toAny();
            } else {
                a["track"] = p.toCoordinateFrame().toAny();
            }
        } else {
            a["track"] = s.toAny();
        }
    }
    a.setName("Entity");
    return a;
}

bool Entity::readSimpleAnimatedFrames(const unsigned char* data, size_t size, Array<PhysicsFrame>& out,
                                      std::string& trailer, std::string& error) {
    // Both header fields must be present before any read. This also rejects an empty file, whose
    // data pointer may be null.
    if (size < kLbaHeaderBytes) {
        error = "file too short";
        return false;
    }
    try {
        BinaryInput in(data, int64(size), G3D_LITTLE_ENDIAN, false, false);
        in.skip(2);
        // The count comes from the file, so it is checked before it sizes an allocation. Two
        // frames need 2 * 28 = 56 bytes after the 6-byte header. The product is taken in 64 bits
        // so that a large count cannot wrap around and pass.
        const int32 count = in.readInt32();
        // Check the count against the bytes present before reserving anything.
        if (count < 0 || uint64(count) * kLbaRecordBytes > uint64(in.remaining())) {
            error = "frame count " + std::to_string(count) + " does not fit the file";
            return false;
        }
        Array<PhysicsFrame> frames;
        frames.reserve(size_t(count));
        for (int32 i = 0; i < count; ++i) {
            PhysicsFrame f;
            f.rotation.x = in.readFloat32();
            f.rotation.y = in.readFloat32();
            f.rotation.z = in.readFloat32();
            f.rotation.w = in.readFloat32();
            f.translation = in.readVector3();
            frames.push_back(f);
        }
        // Only logged: a missing or unterminated trailer still gives the frames.
        const size_t at = size - size_t(in.remaining());
        const char* rest = reinterpret_cast<const char*>(data) + at;
        // strnlen stops at the end of the data, so a trailer without a NUL is not read past the
        // buffer, and a file ending right after its records gives an empty string.
        trailer.assign(rest, strnlen(rest, size - at));
        // The frames are swapped in only after every record has been read, which is what keeps the
        // caller's list intact on failure.
        out.swap(frames);
        return true;
    } catch (const char* e) {
        error = e;
        return false;
    }
}

void Entity::loadSimpleAnimatedFrames(const std::string& filename) {
    const std::string path = System::findDataFile(filename, false, false);
    {
        // The lock covers the existence check and is released at the end of this block, before the
        // file is read.
        GMutexLock lock(&engineFileSystemMutex());
        if (path.empty() || !FileSystem::exists(path, false, false)) {
            std::cerr << "! FAILED TO LOAD LBA: " << path << std::endl;
            return;
        }
    }
    std::cerr << "+ LOAD LBA: " << path << std::endl;

    std::vector<uint8> bytes;
    std::string trailer, error;
    if (!FileSystem::readWholeFile(path, bytes)) {
        std::cerr << "! FAILED TO LOAD LBA: " << path << " (unreadable)" << std::endl;
        return;
    }
    // The member can be passed directly as the output, since a failed parse does not touch it.
    if (!readSimpleAnimatedFrames(bytes.data(), bytes.size(), m_simpleAnimatedFrames, trailer, error)) {
        std::cerr << "! FAILED TO LOAD LBA: " << path << " (" << error << ")" << std::endl;
        return;
    }
    std::cerr << "LBA Load was.. " << trailer << std::endl;
}

void Entity::saveSimpleAnimatedFrames(const std::string& filename) const {
    // Byte order, field order and field sizes must match readSimpleAnimatedFrames, so a change to
    // one needs the same change in the other.
    BinaryOutput out(filename, G3D_LITTLE_ENDIAN);
    out.writeUInt16(1);
    out.writeInt32(int32(m_simpleAnimatedFrames.size()));
    for (const PhysicsFrame& f : m_simpleAnimatedFrames) {
        out.writeFloat32(f.rotation.x);
        out.writeFloat32(f.rotation.y);
        out.writeFloat32(f.rotation.z);
        out.writeFloat32(f.rotation.w);
        out.writeVector3(f.translation);
    }
    // The reader puts this text in its log line but does not require it.
    out.writeString("OK!");
    out.commit();
}

} // namespace G3D
