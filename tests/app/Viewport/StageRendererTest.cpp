// The stage renderer's frame on Mesa: pictures compared with what the
// stage's numbers predict (tests/app/Viewport/StageRenderHarness.h).
#include "G3D/Matrix3.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Film.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Light.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Scene.h"
#include "GLG3D/Shader.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glheaders.h"
#include "Panel.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageRenderHarness.h"
#include "Viewport/StageSelectionHighlight.h"
#include <algorithm>
#include <cmath>

using namespace stagerender;
using G3D::Color3;
using G3D::Vector3;

namespace {

const Color3 kBackground(0.1f, 0.1f, 0.1f);

class StageRenderer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StageRenderGL::get().ok()) << StageRenderGL::get().error(); }
};

bool isBackground(const Picture& p, int x, int y) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(p.byte(x, y, c) - int(std::lround(kBackground[c] * 255.0f))) > 2) return false;
    return true;
}

// The corners of a cube of side 2 centred at `centre`, turned by `turn`,
// and its 12 triangles (faces outwards).
struct Cube {
    std::vector<Vector3> corners;
    std::vector<int> indices;
};

Cube cube(const Vector3& centre, const G3D::Matrix3& turn) {
    Cube c;
    for (int i = 0; i < 8; ++i) {
        const Vector3 v(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
        c.corners.push_back(centre + turn * v);
    }
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) c.indices.insert(c.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    return c;
}

// The convex hull of points (x, y), counter-clockwise in y-down pixels seen as a plane.
std::vector<std::array<double, 2>> hull(std::vector<std::array<double, 2>> p) {
    std::sort(p.begin(), p.end());
    std::vector<std::array<double, 2>> h(2 * p.size());
    const auto cross = [](const auto& o, const auto& a, const auto& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

// Signed distance of (x, y) to a convex polygon: negative inside.
double signedDistance(const std::vector<std::array<double, 2>>& poly, double x, double y) {
    double inside = -1e300, outside = 0.0;
    bool in = true;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
        // Outward normal of a counter-clockwise polygon (in x-right, y-up terms).
        const double d = ((x - a[0]) * ey - (y - a[1]) * ex) / len;
        inside = std::max(inside, d);
        if (d > 0) in = false;
        // Distance to the segment, for points outside.
        const double t = std::clamp(((x - a[0]) * ex + (y - a[1]) * ey) / (len * len), 0.0, 1.0);
        const double sx = a[0] + t * ex - x, sy = a[1] + t * ey - y;
        outside = i == 0 ? std::hypot(sx, sy) : std::min(outside, std::hypot(sx, sy));
    }
    return in ? inside : outside;
}

} // namespace

// The silhouette of a cube lands where the camera's pinhole (or parallel)
// projection puts its corners: pixels more than a pixel inside the
// projected outline are covered, pixels more than a pixel outside are not,
// and every corner of the outline has a covered pixel within reach.
TEST_F(StageRenderer, CubeSilhouetteMatchesTheCameraProjection) {
    struct Case {
        const char* name;
        int panelW, panelH, viewW, viewH;
        bool orthographic;
    } cases[] = {
        {"16:9 panel in a 4:3 view", 160, 90, 160, 120, false},
        {"16:9 panel in a 21:9 view", 160, 90, 210, 90, false},
        {"equal aspects", 160, 90, 192, 108, false},
        {"orthographic in 4:3", 160, 90, 160, 120, true},
        {"orthographic in 21:9", 160, 90, 210, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageRenderFixture f(c.panelW, c.panelH, c.viewW, c.viewH);
        f.settings().setStageBackgroundColor(kBackground);
        f.look(Vector3(1.5f, 2.0f, 9.0f), Vector3(0.2f, 0.1f, 0.0f));
        f.camera()->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
        if (c.orthographic) {
            f.camera()->setCameraType(StageEntryCameraTypeOrthographic);
            f.camera()->setCameraOrthographicWidth(7.0f);
        }
        const G3D::Matrix3 turn = G3D::Matrix3::fromAxisAngle(Vector3(0.3f, 1.0f, 0.2f), 0.7f);
        const Cube shape = cube(Vector3(0.4f, 0.2f, 0.0f), turn);
        f.addMesh("Cube", shape.corners, shape.indices, Color3(0.9f, 0.8f, 0.2f));
        const Picture picture = f.frame();

        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), c.panelW, c.panelH, c.viewW, c.viewH);
        std::vector<std::array<double, 2>> projected;
        for (const Vector3& v : shape.corners) {
            double x, y;
            pinhole.project(v, x, y);
            // y up, so the hull comes out counter-clockwise in the usual sense.
            projected.push_back({x, -y});
        }
        const auto outline = hull(projected);
        int wrong = 0;
        for (int y = 0; y < c.viewH; ++y) {
            for (int x = 0; x < c.viewW; ++x) {
                const double d = signedDistance(outline, x + 0.5, -(y + 0.5));
                const bool covered = !isBackground(picture, x, y);
                if ((d < -1.0 && !covered) || (d > 1.0 && covered)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels off the projected outline by more than one pixel";
        for (const auto& corner : outline) {
            // Corners outside the view have nothing to land on.
            if (corner[0] < 1 || corner[0] > c.viewW - 1 || -corner[1] < 1 || -corner[1] > c.viewH - 1) continue;
            double nearest = 1e9;
            for (int y = 0; y < c.viewH; ++y)
                for (int x = 0; x < c.viewW; ++x)
                    if (!isBackground(picture, x, y))
                        nearest = std::min(nearest, std::hypot(x + 0.5 - corner[0], -(y + 0.5) - corner[1]));
            EXPECT_LE(nearest, 1.0 + std::sqrt(0.5)) << "corner (" << corner[0] << ", " << -corner[1] << ")";
        }
        if (HasFailure()) picture.save(std::string("StageRenderer-cube-") + std::to_string(c.viewW));
    }
}

// Fast mode: material colour x clamp(ambient + light x max(0, n.l), 0, 1),
// with l towards the camera light at the eye, at every sampled pixel.
TEST_F(StageRenderer, FastModeShadesByTheFastSum) {
    StageRenderFixture f(160, 120, 160, 120);
    f.settings().setStageBackgroundColor(kBackground);
    f.settings().setStageCameraLightIntensity(1.2f);
    f.settings().setStageCameraLightColor(Color3(1.0f, 0.9f, 0.8f));
    f.settings().setStageEnvironmentLightIntensity(2.0f);
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeFastQuality);
    // A plane turned 50 degrees about y, so n.l changes across it.
    const G3D::Matrix3 turn = G3D::Matrix3::fromAxisAngle(Vector3(0, 1, 0), 0.87f);
    const Vector3 normal = turn * Vector3(0, 0, 1);
    std::vector<Vector3> corners;
    for (const auto& [x, y] : {std::pair{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}})
        corners.push_back(turn * Vector3(x, y, 0));
    const Color3 material(0.8f, 0.6f, 0.4f);
    f.addMesh("Plane", corners, {0, 1, 2, 0, 2, 3}, material, std::vector<Vector3>(4, normal));
    const Picture picture = f.frame();

    const Color3 light = Color3(1.0f, 0.9f, 0.8f) * 1.2f * 0.7f;
    const Color3 ambient = Color3::white() * 2.0f * 0.1f;
    const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
    double n[3];
    pinhole.toCamera(pinhole.frame.translation + normal, n);
    int sampled = 0;
    for (int y = 20; y < 100; y += 13) {
        for (int x = 58; x <= 102; x += 8) {
            double p[3];
            ASSERT_TRUE(pinhole.pixelOnPlane(x, y, Vector3(0, 0, 0), normal, p));
            const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            const double nl = std::max(0.0, -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2]) / length);
            Color3 expected;
            for (int c = 0; c < 3; ++c)
                expected[c] = float(material[c] * std::clamp(ambient[c] + light[c] * nl, 0.0, 1.0));
            EXPECT_TRUE(colorNear(picture, x, y, expected, 1.0));
            ++sampled;
        }
    }
    EXPECT_GT(sampled, 30);
    if (HasFailure()) picture.save("StageRenderer-fast");
}

namespace {

// Two overlapping rectangles, the near one (z = 1) red and the far one
// (z = -1) blue, seen from the front; both draw orders of their surfaces.
struct Overlap {
    std::shared_ptr<StageEntryModel> nearRect, farRect;
};

Overlap overlap(StageRenderFixture& f) {
    f.settings().setStageBackgroundColor(kBackground);
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    Overlap o;
    // The near one's left edge (x = 0.5) crosses the far one's top edge
    // (y = -0.3); the diagonals of both stay away from that crossing.
    o.nearRect = f.addRectangle("Near", 0.5f, -3.0f, 3.0f, 3.0f, 1.0f, Color3(0.9f, 0.1f, 0.1f));
    o.farRect = f.addRectangle("Far", -3.0f, -3.0f, 3.0f, -0.3f, -1.0f, Color3(0.1f, 0.1f, 0.9f));
    return o;
}

G3D::Array<std::shared_ptr<G3D::Surface>> reversed(G3D::Array<std::shared_ptr<G3D::Surface>> s) {
    std::reverse(s.begin(), s.end());
    return s;
}

const Color3 kWire(0.125f, 0.321f, 0.27f);
const Color3 kSelected(0.95f, 0.7f, 0.0f);
const Color3 kDescendant(0.75f, 0.5f, 0.0f);

bool is(const Picture& p, int x, int y, const Color3& c) { return colorNear(p, x, y, c, 1.0); }

// The first column of row y, and the first row of column x, holding colour c.
int columnOf(const Picture& p, int y, const Color3& c) {
    for (int x = 0; x < p.width; ++x)
        if (is(p, x, y, c)) return x;
    return -1;
}
int rowOf(const Picture& p, int x, const Color3& c) {
    for (int y = 0; y < p.height; ++y)
        if (is(p, x, y, c)) return y;
    return -1;
}

} // namespace

// Filled modes: where the rectangles overlap the near one's colour shows,
// whichever surface is drawn first.
TEST_F(StageRenderer, NearerSurfaceWinsInTheFilledModes) {
    for (const StageEntryCameraRenderMode mode :
         {StageEntryCameraRenderModeFastQuality, StageEntryCameraRenderModeHighQuality}) {
        StageRenderFixture f(160, 120, 160, 120);
        overlap(f);
        f.settings().setStageAmbientOcclusionIntensity(0.0f);
        f.camera()->setCameraRenderMode(mode);
        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
        double bothX, bothY, farX, farY;
        pinhole.project(Vector3(1.5f, -1.5f, 1.0f), bothX, bothY); // in front of the far one
        pinhole.project(Vector3(-1.5f, -2.0f, -1.0f), farX, farY); // the far one alone
        for (bool flip : {false, true}) {
            SCOPED_TRACE(std::string(mode == StageEntryCameraRenderModeFastQuality ? "fast" : "high quality") +
                         (flip ? ", far drawn first" : ", near drawn first"));
            const Picture p = f.frame(flip ? reversed(f.surfaces()) : f.surfaces());
            const Color3 both = p.at(int(bothX), int(bothY)), far = p.at(int(farX), int(farY));
            EXPECT_GT(both.r, both.b + 0.2f) << "the near red rectangle covers the far blue one";
            EXPECT_GT(far.b, far.r + 0.2f) << "the far one shows where nothing covers it";
        }
    }
}

// Line modes: at the pixel where the near rectangle's edge crosses the far
// one's, the near edge's colour shows; a selected far edge stays hidden
// there behind the unselected near one, a selected near edge shows.
TEST_F(StageRenderer, NearerLineWinsInWireframeAndBoundingBoxes) {
    for (const StageEntryCameraRenderMode mode :
         {StageEntryCameraRenderModeWireframe, StageEntryCameraRenderModeBoundingBox}) {
        StageRenderFixture f(160, 120, 160, 120);
        const Overlap o = overlap(f);
        f.camera()->setCameraRenderMode(mode);
        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
        double x, y;
        pinhole.project(Vector3(0.5f, 1.0f, 1.0f), x, y);
        const int alongNear = int(y); // a row where only the near edge runs
        pinhole.project(Vector3(-2.0f, -0.3f, -1.0f), x, y);
        const int alongFar = int(x); // a column where only the far edge runs
        for (bool flip : {false, true}) {
            for (bool nearSelected : {false, true}) {
                SCOPED_TRACE(std::string(mode == StageEntryCameraRenderModeWireframe ? "wireframe" : "boxes") +
                             (flip ? ", far drawn first" : "") + (nearSelected ? ", near selected" : ", far selected"));
                f.select({nearSelected ? std::static_pointer_cast<StageEntry>(o.nearRect)
                                       : std::static_pointer_cast<StageEntry>(o.farRect)});
                const Picture p = f.frame(flip ? reversed(f.surfaces()) : f.surfaces());
                const Color3 nearColor = nearSelected ? kSelected : kWire;
                const Color3 farColor = nearSelected ? kWire : kSelected;
                const int column = columnOf(p, alongNear, nearColor);
                const int row = rowOf(p, alongFar, farColor);
                ASSERT_GE(column, 0) << "the near edge in its colour";
                ASSERT_GE(row, 0) << "the far edge in its colour";
                EXPECT_TRUE(is(p, column, row, nearColor)) << "the crossing shows the near edge";
                if (HasFailure()) p.save("StageRenderer-lines");
            }
        }
    }
}

// The selection shows in the selection colour and the selected group's
// descendants in the darker one, in wireframe and over the fast picture;
// bounding boxes of entries in the wire colour, selected ones in gold.
TEST_F(StageRenderer, SelectionColoursAtTheEdges) {
    StageRenderFixture f(160, 120, 160, 120);
    f.settings().setStageBackgroundColor(kBackground);
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    auto group = std::make_shared<StageEntryNull>("Rig");
    f.stage().addEntryToRoot(group);
    const auto child = f.addRectangle("Crate", -2.5f, -1.0f, -0.5f, 1.0f, 0.0f, Color3(0.5f, 0.5f, 0.5f), group);
    const auto loose = f.addRectangle("Loose", 0.5f, -1.0f, 2.5f, 1.0f, 0.0f, Color3(0.5f, 0.5f, 0.5f));
    f.select({group, loose});
    const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
    double cx, cy, lx, ly;
    pinhole.project(Vector3(-1.5f, -1.0f, 0.0f), cx, cy); // the child's bottom edge
    pinhole.project(Vector3(1.5f, -1.0f, 0.0f), lx, ly);  // the loose one's bottom edge

    // The edge pixel holding the colour, in the column through the edge's middle.
    const auto edgeHas = [](const Picture& p, double x, double y, const Color3& c) {
        for (int dy = -2; dy <= 2; ++dy)
            if (is(p, int(x), int(y) + dy, c)) return true;
        return false;
    };
    for (const StageEntryCameraRenderMode mode :
         {StageEntryCameraRenderModeWireframe, StageEntryCameraRenderModeFastQuality}) {
        f.camera()->setCameraRenderMode(mode);
        const Picture p = f.frame();
        EXPECT_TRUE(edgeHas(p, cx, cy, kDescendant)) << "a descendant of the selected group, mode " << int(mode);
        EXPECT_TRUE(edgeHas(p, lx, ly, kSelected)) << "a selected entry, mode " << int(mode);
        if (HasFailure()) p.save("StageRenderer-selection-" + std::to_string(int(mode)));
    }

    f.camera()->setCameraRenderMode(StageEntryCameraRenderModeBoundingBox);
    f.select({loose});
    const Picture boxes = f.frame();
    EXPECT_TRUE(edgeHas(boxes, cx, cy, kWire)) << "an unselected entry's box";
    EXPECT_TRUE(edgeHas(boxes, lx, ly, kSelected)) << "a selected entry's box";
    if (HasFailure()) boxes.save("StageRenderer-boxes");
}

// The selection outline draws its lines unsmoothed and leaves no program
// bound for the fixed-function drawing after it.
TEST_F(StageRenderer, TheSelectionOutlineDrawsUnsmoothedAndUnbindsItsProgram) {
    StageRenderFixture f(64, 48, 64, 48);
    f.look(Vector3(0, 0, 6), Vector3(0, 0, 0));
    const auto box = f.addRectangle("Box", -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, Color3(0.5f, 0.5f, 0.5f));
    f.select({box});
    f.frame();
    const G3D::Array<std::shared_ptr<G3D::Surface>> surfaces = f.surfaces();
    G3D::RenderDevice& rd = StageRenderGL::get().device();
    const std::shared_ptr<G3D::Shader> shader = G3D::Shader::getShaderFromPattern("unlitOffset2.*");
    ASSERT_TRUE(shader);
    glEnable(GL_LINE_SMOOTH);
    drawSelectionHighlight(&rd, f.stage(), surfaces, shader, G3D::RenderDevice::RENDER_WIREFRAME,
                           G3D::Color4(0.95f, 0.7f, 0, 1), G3D::Color4(0.75f, 0.5f, 0, 1), 1.0f);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    glDisable(GL_LINE_SMOOTH);
}

// A white cube lit by nothing but a new project's camera light, seen from
// three quarters: in both filled modes its three faces are shaded, none as
// white as paper and each apart from the others.
TEST_F(StageRenderer, DefaultCubeFacesAreShadedInTheFilledModes) {
    for (const StageEntryCameraRenderMode mode :
         {StageEntryCameraRenderModeFastQuality, StageEntryCameraRenderModeHighQuality}) {
        SCOPED_TRACE(mode == StageEntryCameraRenderModeFastQuality ? "fast" : "high quality");
        StageRenderFixture f(160, 120, 160, 120);
        f.settings().setStageBackgroundColor(Color3::white());
        std::vector<Vector3> positions, normals;
        std::vector<int> indices;
        const Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
        for (int a = 0; a < 3; ++a) {
            for (const float side : {-1.0f, 1.0f}) {
                const Vector3 n = axes[a] * side, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3] * side;
                const int base = int(positions.size());
                for (const auto& [s, t] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                    positions.push_back(n + u * s + v * t);
                    normals.push_back(n);
                }
                for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
            }
        }
        f.addMesh("Cube", positions, indices, Color3::white(), normals);
        const Vector3 eye = Vector3(0.3f, 0.55f, 0.78f).direction() * 8.0f;
        f.look(eye, Vector3(0, 0, 0));
        f.camera()->setCameraRenderMode(mode);
        const Picture picture = f.frame();
        const PinholeCamera pinhole = PinholeCamera::of(*f.camera(), 160, 120, 160, 120);
        int face[3];
        for (int a = 0; a < 3; ++a) {
            double x, y;
            pinhole.project(axes[a], x, y);
            face[a] = picture.byte(int(x), int(y), 1);
            EXPECT_LT(face[a], 235) << "face " << a << " is not paper-white";
            EXPECT_GT(face[a], 20) << "face " << a << " is lit";
        }
        for (int a = 0; a < 3; ++a)
            EXPECT_GE(std::abs(face[a] - face[(a + 1) % 3]), 20) << "faces " << a << " and " << (a + 1) % 3;
        if (HasFailure()) picture.save("StageRenderer-default-cube");
    }
}
