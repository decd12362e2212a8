/*
 * Checks ProjectDefaults in memory: the three scale presets, the changed mark that its setters
 * leave on the owning Project, and the binary record it writes and reads. One helper holds the
 * expected values and takes the scale as a factor, so the fresh object and the presets are held to
 * the same table. The mark checks clear the project's flag first and then make one call, so the
 * flag can come from that call alone.
 */
#include "Project.h"
#include "ProjectDefaults.h"
#include <gtest/gtest.h>
#include <functional>
#include <utility>

namespace {

struct Preset {
    const char* name;
    // A pointer to member function, so that one loop can run the three presets on the same object.
    void (ProjectDefaults::*apply)();
    // Factor for the lengths: with 10, the camera far clip has to be 10000 * 10 = 100000.
    float unit;
};

// Lengths grow with the unit, while shadow flag, shadow resolution, focal length, aperture and
// camera light stay the same in every preset.
void expectPreset(const ProjectDefaults& d, float unit) {
    EXPECT_EQ(d.lightDisplaySize(), 1 * unit);
    EXPECT_FALSE(d.lightShadow());
    EXPECT_EQ(d.lightShadowResolution(), 1024);
    EXPECT_EQ(d.lightShadowNearClip(), 1 * unit);
    EXPECT_EQ(d.lightShadowFarClip(), 1000 * unit);
    EXPECT_EQ(d.nullDisplaySize(), 1 * unit);
    EXPECT_EQ(d.cameraPositionOffset(), 20 * unit);
    EXPECT_EQ(d.cameraDisplayScale(), 1 * unit);
    EXPECT_EQ(d.cameraFocalLength(), 35.0f);
    EXPECT_EQ(d.cameraAperture(), G3D::Vector2(35.9918f, 20.2438f));
    EXPECT_TRUE(d.cameraLight());
    EXPECT_EQ(d.cameraNearClip(), 1 * unit);
    EXPECT_EQ(d.cameraFarClip(), 10000 * unit);
}

} // namespace

TEST(ProjectDefaults, PresetsSetEveryValueAndKeepTheProject) {
    Project project;
    Project* owner = &project;
    ProjectDefaults d(owner);
    // A fresh object already holds the values of the meter preset, unit 1.
    expectPreset(d, 1);
    const Preset presets[] = {{"mm", &ProjectDefaults::setMillimeterScale, 100},
                              {"cm", &ProjectDefaults::setCentimeterScale, 10},
                              {"m", &ProjectDefaults::setMeterScale, 1}};
    for (const Preset& p : presets) {
        SCOPED_TRACE(p.name);
        // Both flags are moved away from their preset values, so a preset that left them alone
        // would fail.
        d.setLightShadow(true);
        d.setCameraLight(false);
        // The two setters above mark the project as well, so the flag is cleared after them and
        // not before.
        project.setChangedSinceSave(false);
        (d.*p.apply)();
        expectPreset(d, p.unit);
        EXPECT_EQ(d.project(), owner);
        EXPECT_TRUE(project.changedSinceSave());
    }
}

// The defaults are saved with the project: a change to one of them must
// make the project ask to be saved, or closing it loses the change.
TEST(ProjectDefaults, SettersMarkTheProject) {
    Project project;
    ProjectDefaults d(&project);
    // The camera light is set to true, which it already is: a setter marks the project even when
    // the value stays the same.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"light display size", [&] { d.setLightDisplaySize(3); }},
        {"light shadow", [&] { d.setLightShadow(true); }},
        {"shadow resolution", [&] { d.setLightShadowResolution(512); }},
        {"shadow near clip", [&] { d.setLightShadowNearClip(2); }},
        {"shadow far clip", [&] { d.setLightShadowFarClip(90); }},
        {"null display size", [&] { d.setNullDisplaySize(4); }},
        {"camera display scale", [&] { d.setCameraDisplayScale(2); }},
        {"focal length", [&] { d.setCameraFocalLength(50); }},
        {"aperture", [&] { d.setCameraAperture(G3D::Vector2(36, 24)); }},
        {"camera light", [&] { d.setCameraLight(true); }},
        {"camera near clip", [&] { d.setCameraNearClip(0.5f); }},
        {"camera far clip", [&] { d.setCameraFarClip(500); }},
    };
    for (const auto& [what, set] : setters) {
        project.setChangedSinceSave(false);
        set();
        EXPECT_TRUE(project.changedSinceSave()) << what;
    }
}

// The offset is written as 500, yet the reader keeps its own 7, which shows that the record does
// not carry it.
TEST(ProjectDefaults, RecordIs50BytesAndSkipsThePositionOffset) {
    ProjectDefaults written;
    written.setCentimeterScale();
    written.setLightShadow(true);
    written.setCameraPositionOffset(500);
    G3D::BinaryOutput out;
    std::string error;
    ASSERT_TRUE(written.streamOut(out, error));
    EXPECT_EQ(out.size(), 50);
    EXPECT_TRUE(error.empty());

    ProjectDefaults read;
    read.setCameraPositionOffset(7);
    G3D::BinaryInput in(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
    ASSERT_TRUE(read.streamIn(in, error));
    // Nothing may be left over: reading consumes the same 50 bytes that writing produced.
    EXPECT_FALSE(in.hasMore());
    EXPECT_EQ(read.cameraPositionOffset(), 7);
    EXPECT_TRUE(read.lightShadow());
    EXPECT_EQ(read.lightDisplaySize(), 10);
    EXPECT_EQ(read.cameraFarClip(), 100000);
}

// With one byte missing, streamIn neither returns false nor fills the error. What is thrown is a
// const char*, which a handler for std::exception does not catch.
TEST(ProjectDefaults, ShortRecordThrowsTheStreamError) {
    ProjectDefaults d;
    G3D::BinaryOutput out;
    std::string error;
    d.streamOut(out, error);
    G3D::BinaryInput in(out.getCArray(), out.size() - 1, G3D::G3D_LITTLE_ENDIAN);
    EXPECT_THROW(d.streamIn(in, error), const char*);
}
