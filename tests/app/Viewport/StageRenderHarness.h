// The stage renderer on a real context: OpenGL 2.1 compatibility on EGL
// surfaceless Mesa, a target of any size, and a project of one panel whose
// stage is in memory and mirrored in its engine scene. Pictures the tests
// expect are worked out here, from the stage's own numbers, never by the
// renderer.
#pragma once
#include "G3D/Array.h"
#include "G3D/Color3.h"
#include "G3D/CoordinateFrame.h"
#include "ColorDepthTarget.h"
#include "G3D/Vector3.h"
#include "Project.h"
#include "Viewport/StageLumenbaseApp.h"
#include "StagePreferences.h"
#include "Viewport/StageRenderWindow.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class Panel;
class Stage;
class StageEntryCamera;
class StageEntry;
class StageEntryModel;
class StageMaterial;
namespace G3D {
class RenderDevice;
class Surface;
} // namespace G3D

namespace stagerender {

// The resources folder of the source tree: shaders and the cube map.
std::string resourcesDir();

// The process's stage context and render device. The host target is an
// RGBA8 colour and depth-stencil framebuffer of the size last asked for.
class StageRenderGL {
public:
    static StageRenderGL& get();
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    G3D::RenderDevice& device();
    // Makes the target w x h, binds it and puts the device in its default state.
    void setTarget(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    StageRenderGL();
    std::string m_error;
    ColorDepthTarget m_target;
    int m_width = 0, m_height = 0;
};

// What a stage GL window tells the renderer, as the test sets it.
class FakeStageWindow : public StageRenderWindow {
public:
    float ratio = 1.0f;
    int dragState = 0;
    G3D::Vector2 press, current;
    bool drop = false;
    int manipulatorDraws = 0;
    float screenDevicePixelRatio() const override { return ratio; }
    int selectionDragState() const override { return dragState; }
    G3D::Vector2 pressMousePos() const override { return press; }
    G3D::Vector2 currentMousePos() const override { return current; }
    bool dropHighlight() const override { return drop; }
    void drawTransformManipulator(G3D::RenderDevice*, const std::shared_ptr<StageEntryCamera>&, float, float) override {
        ++manipulatorDraws;
    }
};

// 8-bit RGBA, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    G3D::Color3 at(int x, int y) const;
    // Channel c (0 r, 1 g, 2 b, 3 a) as a byte.
    int byte(int x, int y, int c) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)]; }
    // Saved under the build's test-artefacts folder for a person to look at.
    void save(const std::string& name) const;
};
Picture readTarget();

// A project of one panel of panelWidth x panelHeight whose stage (in
// memory, with its engine scene) is drawn by a renderer made for a view
// of viewWidth x viewHeight, through the panel camera. The project shows
// no grid and no canvas overlays; the view shows no navigation or
// transform overlays; only the panel camera of the stage's five shows.
class StageRenderFixture {
public:
    StageRenderFixture(int panelWidth, int panelHeight, int viewWidth, int viewHeight);
    ~StageRenderFixture();

    Project project;
    std::shared_ptr<Panel> panel;
    StagePreferences preferences;
    FakeStageWindow window;
    std::unique_ptr<StageLumenbaseApp> app;

    Stage& stage();
    ProjectSettings& settings();
    std::shared_ptr<StageEntryCamera> camera();
    // The panel camera at `eye` looking at `target` (up +y), perspective.
    void look(const G3D::Vector3& eye, const G3D::Vector3& target);
    // A model entry of one mesh of triangles in a stage material of its
    // own, under `parent` (the root when null).
    std::shared_ptr<StageEntryModel> addMesh(const std::string& label, const std::vector<G3D::Vector3>& positions,
                                             const std::vector<int>& indices, const G3D::Color3& color,
                                             const std::vector<G3D::Vector3>& normals = {},
                                             const std::shared_ptr<StageEntry>& parent = nullptr);
    // A rectangle from (x0, y0) to (x1, y1) at depth z, facing +z (towards a camera on +z).
    std::shared_ptr<StageEntryModel> addRectangle(const std::string& label, float x0, float y0, float x1, float y1,
                                                  float z, const G3D::Color3& color,
                                                  const std::shared_ptr<StageEntry>& parent = nullptr);
    std::shared_ptr<StageMaterial> materialOf(const std::shared_ptr<StageEntryModel>& entry);
    void select(const std::vector<std::shared_ptr<StageEntry>>& entries);
    // The scene's surfaces, posed and sorted front to back for the camera.
    G3D::Array<std::shared_ptr<G3D::Surface>> surfaces();
    // One frame through the panel camera, read back.
    Picture frame();
    Picture frame(const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces);

    int viewWidth, viewHeight;
};

// Captures what is written to QuillCore's `out` and Shellkit's `err` while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::string out() const { return m_out.str(); }
    std::string err() const { return m_err.str(); }
    // Lines equal to `line`.
    static int count(const std::string& text, const std::string& line);

private:
    std::ostringstream m_out, m_err;
    std::ostream* m_savedOut;
    std::ostream* m_savedErr;
};

// Where a camera-space point lands in a view, from the camera's own
// numbers: the pinhole (or orthographic) projection the stage camera
// describes, in double precision. x right, y down, pixel (0, 0) spans
// [0, 1] x [0, 1].
struct PinholeCamera {
    bool orthographic = false;
    // Half extents of the view at camera distance 1 (perspective) or in
    // world units (orthographic).
    double halfWidth = 1.0, halfHeight = 1.0;
    double viewWidth = 1.0, viewHeight = 1.0;
    G3D::CoordinateFrame frame;
    static PinholeCamera of(const StageEntryCamera& camera, int panelWidth, int panelHeight, int viewWidth,
                            int viewHeight);
    // Camera-space position of a world point, in double precision.
    void toCamera(const G3D::Vector3& world, double out[3]) const;
    void project(const G3D::Vector3& world, double& x, double& y) const;
    // The camera-space point of a plane (world point and normal) seen
    // through the centre of pixel (px, py).
    bool pixelOnPlane(int px, int py, const G3D::Vector3& planePoint, const G3D::Vector3& planeNormal,
                      double out[3]) const;
};

// Each channel within `tolerance` (in 1/255) of `expected` (0..1).
::testing::AssertionResult colorNear(const Picture& picture, int x, int y, const G3D::Color3& expected,
                                     double tolerance);

} // namespace stagerender
