/*
 * Checks shadow maps, posed and sorted surfaces, decal arguments and debug drawing, mostly by
 * rendering a simple scene from straight above and probing pixels. The common view covers x and z
 * from -2 to 2 over 64 pixels, so one unit is 16 pixels and z grows down the screen; the expected
 * positions depend on that scale. Small shaders written inline stand between the library's
 * arguments and the pixels, so a test sees the values that setShaderArgs binds. Shadow maps are
 * rendered before the receiver is drawn, and entities are posed before their bounds are.
 */
#include "GLG3D/Args.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Decal.h"
#include "GLG3D/DecalCollectionNew.h"
#include "GLG3D/Draw.h"
#include "GLG3D/Light.h"
#include "GLG3D/NullEntity.h"
#include "GLG3D/Shader.h"
#include "GLG3D/ShadowMap.h"
#include "GLG3D/Surface.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "StageGLTestSupport.h"
#include <cmath>

using namespace G3D;

namespace {

// Draws white where the light reaches and black in shadow. The projected position is used directly
// as a texture coordinate, so shadowMap_MVP must map world space to 0..1 and not to clip space.
// The bias is subtracted from the receiver's depth to keep a lit surface from shadowing itself.
// The shader is static, so both lights share one object built on the first call.
std::shared_ptr<Shader> shadowReceiver() {
    static auto shader = Shader::fromStrings("receiver", R"(#version 120
attribute vec4 g3d_Vertex;
uniform mat4 g3d_ObjectToScreenMatrix;
uniform mat4 g3d_ObjectToWorldMatrix;
varying vec3 wsPosition;
void main() {
    wsPosition = (g3d_ObjectToWorldMatrix * vec4(g3d_Vertex.xyz, 1.0)).xyz;
    gl_Position = g3d_ObjectToScreenMatrix * vec4(g3d_Vertex.xyz, 1.0);
}
)",
                                             R"(#version 120
uniform sampler2D shadowMap_buffer;
uniform mat4 shadowMap_MVP;
uniform float shadowMap_bias;
varying vec3 wsPosition;
void main() {
    vec4 s = shadowMap_MVP * vec4(wsPosition, 1.0);
    s.xyz /= s.w;
    float lit = s.z - shadowMap_bias > texture2D(shadowMap_buffer, s.xy).r ? 0.0 : 1.0;
    gl_FragColor = vec4(lit, lit, lit, 1.0);
}
)");
    return shader;
}

std::vector<Vector3> boxCorners(const AABox& b) {
    std::vector<Vector3> c;
    // The order matters: kBoxIndices refers to the corners by this number.
    for (int i = 0; i < 8; ++i) c.push_back(b.corner(i));
    return c;
}

// The twelve triangles of a box of corners numbered by their bits.
const std::vector<int> kBoxIndices = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};

} // namespace

using StageShadow = StageGLTest;

// Computes on the CPU where the box's top corners should throw their shadow, and probes the
// rendered plane on both sides of each point. Running it for a spot and a directional light covers
// both a perspective and a parallel projection.
TEST_F(StageShadow, ABoxShadowFallsWhereItsCornersProjectFromTheLight) {
    struct Case {
        const char* name;
        std::shared_ptr<Light> light;
    };
    auto spot = Light::spot("spot", Vector3(0, 4, 0), Vector3(0, -1, 0), 1.2f, Color3::white(), 1, 0, 0, true, 512);
    auto sun =
        Light::spot("sun", Vector3(0, 10, 0), Vector3(0.25f, -1, 0.1f), 1.0f, Color3::white(), 1, 0, 0, true, 512);
    sun->type = Light::DIRECTIONAL;
    // The box floats between y = 1 and y = 2, clear of the plane at y = 0, so its shadow is offset
    // from it.
    const AABox box(Vector3(-0.5f, 1, -0.5f), Vector3(0.5f, 2, 0.5f));
    auto material = UniversalMaterial::createDiffuse(Color3::white());
    auto caster = meshSurface(boxCorners(box), kBoxIndices, material);
    auto plane = meshSurface({Vector3(-2, 0, -2), Vector3(2, 0, -2), Vector3(2, 0, 2), Vector3(-2, 0, 2)},
                             {0, 2, 1, 0, 3, 2}, material);
    Array<std::shared_ptr<Surface>> surfaces;
    surfaces.append(caster, plane);
    AABox scene = box;
    // The bounds take in the receiving plane as well as the box, so both are part of the scene
    // passed to the shadow pass.
    scene.merge(AABox(Vector3(-2, 0, -2), Vector3(2, 0, 2)));

    for (const Case& c : {Case{"spot", spot}, Case{"directional", sun}}) {
        Array<std::shared_ptr<Light>> lights;
        lights.append(c.light);
        // Has to run before setShaderArgs below, which hands over the map and matrix this pass
        // produces.
        Surface::renderShadowMaps(rd(), lights, surfaces, scene);

        // The plane only, seen from straight above: x, z in -2..2 over 64 pixels.
        rd()->pushState();
        // Half red is neither white nor black: it reads about 128, below the threshold for lit, so
        // a plane that failed to draw cannot pass as lit.
        rd()->setColorClearValue(Color4(0.5f, 0, 0, 1));
        rd()->clear();
        rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, 1, 20, 1));
        rd()->setCameraToWorldMatrix(lookingDown(Vector3(0, 10, 0)));
        rd()->setObjectToWorldMatrix(plane->frame());
        Args args;
        plane->setShaderArgs(args);
        c.light->shadowMap()->setShaderArgs(args);
        rd()->apply(shadowReceiver(), args);
        rd()->popState();

        // Each top corner's shadow, where its ray from the light meets y = 0.
        const auto onPlane = [&](const Vector3& corner) {
            // A directional light shines along its frame's -z axis everywhere; for a spot the ray
            // runs from its position to the corner.
            const Vector3 d = c.light->type == Light::DIRECTIONAL ? -c.light->frame().rotation.column(2)
                                                                  : corner - c.light->frame().translation;
            // For the spot at (0, 4, 0) and corner (0.5, 2, 0.5), d is (0.5, -2, 0.5) and the
            // factor is -1, giving (1, 0, 1). The length of d cancels out, but d.y must not be 0.
            return corner - d * (corner.y / d.y);
        };
        // The point (1, 0, 1) maps to pixel (48, 48).
        const auto toPixel = [](const Vector3& p) { return Vector2((p.x + 2) * 16, (p.z + 2) * 16); };
        // Red alone decides, since the receiver writes the same value to all three channels.
        const auto lit = [&](const Vector2& px) { return channel(pixel(int(px.x), int(px.y)), 0) > 200; };
        for (int i = 0; i < 4; ++i) {
            // Bit 0 of i picks the side in x and bit 1 the side in z, at the height of the box's
            // top.
            const Vector3 corner(i & 1 ? 0.5f : -0.5f, 2, i & 2 ? 0.5f : -0.5f);
            const Vector2 at = toPixel(onPlane(corner));
            // Outward from the shadow's centre along the diagonal: lit two
            // pixels out, shadowed two pixels in (1 pixel of tolerance).
            const Vector2 out((i & 1) ? 2.0f : -2.0f, (i & 2) ? 2.0f : -2.0f);
            EXPECT_TRUE(lit(at + out)) << c.name << " corner " << i << " at " << at.x << ", " << at.y;
            EXPECT_FALSE(lit(at - out)) << c.name << " corner " << i << " at " << at.x << ", " << at.y;
        }
        // The plane far from the box is lit.
        EXPECT_TRUE(lit(Vector2(2, 2))) << c.name;
    }
}

// Gives the shadow pass one light of a type it does not handle and one that is disabled, both
// created with a map, and checks that neither map was touched.
TEST_F(StageShadow, OnlyEnabledSpotAndDirectionalLightsWithMapsDraw) {
    auto omni = Light::spot("omni", Vector3(0, 4, 0), Vector3(0, -1, 0), 1.0f, Color3::white(), 1, 0, 0, true, 16);
    omni->type = Light::OMNI;
    auto off = Light::spot("off", Vector3(0, 4, 0), Vector3(0, -1, 0), 1.0f, Color3::white(), 1, 0, 0, true, 16);
    off->enabled = false;
    CoordinateFrame frame;
    Matrix4 projection;
    // False means no matrices exist for this type; an omni light shines in all directions, so one
    // projection cannot cover it.
    EXPECT_FALSE(ShadowMap::computeMatrices(*omni, AABox(Vector3(-1, -1, -1), Vector3(1, 1, 1)), frame, projection));
    Array<std::shared_ptr<Light>> lights;
    lights.append(omni, off);
    Array<std::shared_ptr<Surface>> none;
    Surface::renderShadowMaps(rd(), lights, none, AABox());
    // The matrix still equals a default one, so the pass never stored a light transform here.
    EXPECT_EQ(omni->shadowMap()->lightMVP(), Matrix4());
    EXPECT_EQ(off->shadowMap()->lightMVP(), Matrix4());
}

using StageSurfaces = StageGLTest;

TEST_F(StageSurfaces, PosedSurfacesDrawWithTheMaterialOverriddenPerMesh) {
    // Two quads side by side, each its own mesh; the override list covers
    // the second mesh only, so the first keeps its own material.
    auto model = ArticulatedModel::createEmpty("pair");
    const int part = model->addPart("root");
    const auto own = UniversalMaterial::createDiffuse(Color3(1, 0, 0));
    const auto other = UniversalMaterial::createDiffuse(Color3(0, 0, 1));
    for (int m = 0; m < 2; ++m) {
        auto g = model->addGeometry("quad" + std::to_string(m));
        // The quads cover x from -2 to 0 and from 0 to 2, meeting at the middle of the screen.
        const float x0 = m == 0 ? -2.0f : 0.0f;
        for (auto [x, z] : {std::pair{x0, -2.0f}, {x0 + 2, -2.0f}, {x0 + 2, 2.0f}, {x0, 2.0f}}) {
            CPUVertexArray::Vertex v;
            v.position = Vector3(x, 0, z);
            v.normal = Vector3(0, 1, 0);
            g->cpuVertexArray.vertex.append(v);
        }
        auto mesh = model->addMesh("mesh" + std::to_string(m), part, g, own);
        // Wound counter-clockwise seen from above, towards the camera.
        mesh->cpuIndexArray = {0, 2, 1, 0, 3, 2};
        // Bounds are computed once the vertices and indices are in place, as they depend on them.
        g->computeBounds();
        mesh->computeBounds();
    }
    // Entries match meshes in the order they were added; a null entry means no override.
    model->setMaterialOverrides({nullptr, other});
    Array<std::shared_ptr<Surface>> surfaces;
    model->pose(surfaces, CoordinateFrame(), ArticulatedModel::Pose(), CoordinateFrame(), ArticulatedModel::Pose());
    ASSERT_EQ(surfaces.size(), 2u);

    static auto flat = Shader::fromStrings("flat", R"(#version 120
attribute vec4 g3d_Vertex;
uniform mat4 g3d_ObjectToScreenMatrix;
void main() { gl_Position = g3d_ObjectToScreenMatrix * vec4(g3d_Vertex.xyz, 1.0); }
)",
                                           R"(#version 120
uniform vec4 lambertianConstant;
void main() { gl_FragColor = lambertianConstant; }
)");
    rd()->pushState();
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, 1, 20, 1));
    rd()->setCameraToWorldMatrix(lookingDown(Vector3(0, 10, 0)));
    for (const auto& s : surfaces) {
        // The pose fills a list of base Surface pointers, and the material arguments are wanted
        // from the derived type. The assertion stops the test before a null pointer is used.
        auto u = std::dynamic_pointer_cast<UniversalSurface>(s);
        ASSERT_TRUE(u);
        // The shader takes its object-to-screen matrix from the device, so the surface's frame
        // must be set before each apply.
        rd()->setObjectToWorldMatrix(u->frame());
        Args args;
        u->setShaderArgs(args);
        rd()->apply(flat, args);
    }
    rd()->popState();
    // Pixel 10 is near x = -1.3, on the first quad; pixel 54 is near x = 1.4, on the second.
    EXPECT_EQ(pixel(10, 32), rgba(255, 0, 0));
    EXPECT_EQ(pixel(54, 32), rgba(0, 0, 255));
}

TEST_F(StageSurfaces, SortFrontToBackAlongTheLookVector) {
    auto material = UniversalMaterial::createDiffuse(Color3::white());
    Array<std::shared_ptr<Surface>> surfaces;
    // Given out of order, so an unsorted list would fail.
    for (float z : {-5.0f, -1.0f, -9.0f})
        surfaces.append(meshSurface({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0)}, {0, 1, 2}, material,
                                    CoordinateFrame(Vector3(0, 0, z))));
    // Looking down -z, the distances along the view are 5, 1 and 9, so the nearest surface is the
    // one at z = -1.
    Surface::sortFrontToBack(surfaces, Vector3(0, 0, -1));
    EXPECT_EQ(surfaces[0]->frame().translation.z, -1.0f);
    EXPECT_EQ(surfaces[1]->frame().translation.z, -5.0f);
    EXPECT_EQ(surfaces[2]->frame().translation.z, -9.0f);
}

TEST_F(StageSurfaces, DecalAndCollectionBindTheirShaderArguments) {
    auto material = UniversalMaterial::createDiffuse(Color3(1, 1, 1));
    material->specification().lambertianTexture = Texture::createEmpty("sticker", 2, 2);
    auto decal = Decal::create("d", nullptr);
    decal->setScale(Vector3(2, 1, 4));
    decal->material = material;
    // Called after the scale is set and before the arguments are taken.
    decal->updateGeometry();
    Args args;
    decal->setShaderArgs(args);
    // Six faces of four vertices make 24: the corners are repeated so that each face has its own
    // normal. Two triangles a face give 36 indices.
    EXPECT_EQ(args.attributeArrays().at("g3d_Vertex").array.size(), 24);
    EXPECT_EQ(args.attributeArrays().at("g3d_Normal").array.size(), 24);
    EXPECT_EQ(args.indexStream().size(), 36);
    EXPECT_EQ(args.primitiveType(), PrimitiveType::TRIANGLES);
    ASSERT_TRUE(args.uniform("decalMat"));
    EXPECT_FALSE(args.uniform("decalMat")->optional);
    EXPECT_EQ(args.uniform("decalMap")->texture, material->specification().lambertianTexture);

    // Without a material the decal still binds its arguments but leaves the texture out, so a
    // shader must not count on decalMap.
    decal->material.reset();
    Args bare;
    decal->setShaderArgs(bare);
    EXPECT_FALSE(bare.hasUniform("decalMap"));

    DecalCollectionNew decals(material, 4);
    decals.update(decal);
    // Index 0 is the one decal just added, so the count bound below is 1 and not the capacity of
    // 4.
    decals.setVisibleIndices(std::deque<int>{0});
    Args collection;
    decals.setShaderArgs(collection);
    EXPECT_EQ(collection.uniform("NUM_DECALS")->type, Args::Uniform::INT);
    EXPECT_EQ(collection.uniform("NUM_DECALS")->integer, 1);
    // Per-decal data reaches the shader through textures, one for the decals and one for the
    // visible indices.
    EXPECT_EQ(collection.uniform("decalMats")->texture, decals.infoTexture);
    EXPECT_EQ(collection.uniform("decalIndices")->texture, decals.indexTexture);
    EXPECT_EQ(collection.uniform("decalMap")->texture, material->specification().lambertianTexture);
}

using StageDraw = StageGLTest;

TEST_F(StageDraw, BoxArrowAndEntityBoundsDrawWhereTheyAreAndLeaveTheStateAlone) {
    rd()->setColorClearValue(Color4(0, 0, 0, 1));
    rd()->clear();
    rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, 1, 20, 1));
    rd()->setCameraToWorldMatrix(lookingDown(Vector3(0, 10, 0)));
    // Taken after the clear and the matrices, so later differences can come only from the drawing
    // helpers.
    const auto before = dumpGLState();
    Draw::box(AABox(Vector3(-2, 0, -2), Vector3(-1, 1, -1)), rd(), Color4(0, 1, 0, 1), Color4(0, 0, 0, 0));
    // The second argument is a vector, not an end point: starting at x = 0 with length 1.5, the
    // tip is at pixel 56. Pixel 54 is just inside it and pixel 60 beyond it.
    Draw::arrow(Vector3(0, 0, 1), Vector3(1.5f, 0, 0), rd(), Color4(1, 0, 0, 1));
    EXPECT_EQ(stateDifference(before, dumpGLState()), "");
    // The box covers x, z in -2..-1: the top left 16 x 16 pixels.
    EXPECT_EQ(pixel(8, 8), rgba(0, 255, 0));
    EXPECT_EQ(pixel(24, 24), rgba(0, 0, 0));
    // The arrow's tip cone ends at x = 1.5, z = 1.
    EXPECT_EQ(pixel(54, 48), rgba(255, 0, 0));
    EXPECT_EQ(pixel(60, 48), rgba(0, 0, 0));

    // An entity's debug drawing outlines the bounds of its last pose: a
    // model of one quad over x, z in 0..1 (pixels 32 to 48) posed by its entity.
    rd()->clear();
    auto model = ArticulatedModel::createEmpty("quad");
    const int part = model->addPart("root");
    auto g = model->addGeometry("g");
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
        CPUVertexArray::Vertex v;
        v.position = Vector3(x, 0, z);
        g->cpuVertexArray.vertex.append(v);
    }
    // No material is needed, because only the bounds are drawn.
    auto mesh = model->addMesh("m", part, g, nullptr);
    mesh->cpuIndexArray = {0, 2, 1, 0, 3, 2};
    g->computeBounds();
    mesh->computeBounds();
    auto entity = VisibleEntity::create("e", nullptr, model);
    Array<std::shared_ptr<Surface>> posed;
    // Posing is what gives the entity its bounds, so it must come before debugDrawBounds; the
    // surfaces it returns are not drawn.
    entity->onPose(posed, false);
    entity->debugDrawBounds(rd(), Color4(1, 1, 1, 1));
    EXPECT_EQ(stateDifference(before, dumpGLState()), "");
    EXPECT_EQ(pixel(40, 32), rgba(255, 255, 255)); // the edge at z = 0
    EXPECT_EQ(pixel(40, 40), rgba(0, 0, 0));       // inside: edges only

    // An entity that posed nothing has no bounds to draw.
    rd()->clear();
    NullEntity::create("n", nullptr, true, true)->debugDrawBounds(rd(), Color4(1, 1, 1, 1));
    const auto pixels = readTopDown();
    // Four bytes a pixel, and only red is read: the outline would be white on a black clear, so a
    // single drawn pixel would show there.
    for (size_t i = 0; i < pixels.size(); i += 4) ASSERT_EQ(pixels[i], 0) << i / 4;
}
