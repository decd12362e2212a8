/*
 * Renders a tilted plane into a G-buffer and compares texels read back on the CPU with values
 * worked out from the geometry, then checks the attachment numbers and shader text that such a
 * buffer hands out. Both tests build the buffer from one shared specification, so a format or
 * field changed there also changes the expected attachment order and the texel layouts the pointer
 * casts assume. In the drawing test the buffer is sized, the matrices are set and the buffer is
 * prepared before the surface is rendered.
 */
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/GBuffer.h"
#include "GLG3D/Surface.h"
#include "GLG3D/Texture.h"
#include "GLG3D/UniversalMaterial.h"
#include "StageGLTestSupport.h"
#include "GLG3D/glheaders.h"
#include <cmath>

using namespace G3D;

namespace {

// The stage's G-buffer formats.
GBuffer::Specification stageSpecification() {
    GBuffer::Specification s;
    // Scale 2 and offset -1 turn a stored 0..1 value back into -1..1. A normal component of 0 is
    // therefore stored as 0.5, and -0.447 as about 0.276, or byte 70.
    s.encoding[GBuffer::WS_NORMAL] = GBuffer::Encoding(ImageFormat::RGB8(), 2.0f, -1.0f);
    s.encoding[GBuffer::CS_FACE_NORMAL] = GBuffer::Encoding(ImageFormat::RGB8(), 2.0f, -1.0f);
    s.encoding[GBuffer::WS_POSITION] = GBuffer::Encoding(ImageFormat::RGB32F());
    s.encoding[GBuffer::LAMBERTIAN] = GBuffer::Encoding(ImageFormat::RGB16F());
    s.encoding[GBuffer::DEPTH] = GBuffer::Encoding(ImageFormat::DEPTH32());
    s.encoding[GBuffer::STATIC] = GBuffer::Encoding(ImageFormat::R8());
    s.encoding[GBuffer::SPECULAR] = GBuffer::Encoding(ImageFormat::RGBA16F());
    return s;
}

} // namespace

using StageGBuffer = StageGLTest;

TEST_F(StageGBuffer, FieldsOfAKnownDrawReadBackAsComputed) {
    constexpr int size = 16;
    auto gbuffer = GBuffer::create(stageSpecification());
    gbuffer->resize(size, size);
    ASSERT_TRUE(gbuffer->framebuffer()->complete());

    // A plane rising with x (y = x / 2) seen straight down from y = 5 by an
    // orthographic camera over x, z in -2..2.
    const float nearZ = 0.5f, farZ = 10.0f;
    auto material = UniversalMaterial::createDiffuse(Color3(0.25f, 0.5f, 0.75f));
    const std::vector<Vector3> corners = {Vector3(-3, -1.5f, -3), Vector3(3, 1.5f, -3), Vector3(3, 1.5f, 3),
                                          Vector3(-3, -1.5f, 3)};
    // The plane y = x / 2 has the upward normal (-0.5, 1, 0), here scaled to unit length: about
    // (-0.447, 0.894, 0).
    const Vector3 normal = Vector3(-0.5f, 1, 0).direction();
    // The triangles wind counter-clockwise seen from above, so their geometric normal agrees with
    // the vertex normals and they face the camera.
    auto plane = meshSurface(corners, {0, 2, 1, 0, 3, 2}, material, CoordinateFrame(), std::vector<Vector3>(4, normal));
    auto camera = Camera::create("top");
    camera->setFrame(lookingDown(Vector3(0, 5, 0)));

    rd()->pushState();
    rd()->setViewport(Rect2D::xywh(0, 0, size, size));
    rd()->setProjectionMatrix(Matrix4::orthogonalProjection(-2, 2, -2, 2, nearZ, farZ, 1));
    rd()->setCameraToWorldMatrix(camera->frame());
    gbuffer->prepare(rd(), *camera, 0, 0, Vector2(0, 0), Vector2(0, 0));
    Array<std::shared_ptr<Surface>> surfaces;
    surfaces.append(plane);
    Surface::renderIntoGBuffer(rd(), surfaces, gbuffer);
    rd()->popState();

    auto position = gbuffer->texture(GBuffer::WS_POSITION)->readBack();
    auto normals = gbuffer->texture(GBuffer::WS_NORMAL)->readBack();
    // The texture holds half floats; asking for RGB32F makes each texel three full floats, which
    // the cast to Vector3 below needs.
    auto lambertian = gbuffer->texture(GBuffer::LAMBERTIAN)->readBack(ImageFormat::RGB32F());
    auto depth = gbuffer->texture(GBuffer::DEPTH)->readBack();
    auto still = gbuffer->texture(GBuffer::STATIC)->readBack();
    ASSERT_TRUE(position && normals && lambertian && depth && still);
    // Steps of 5 and 3 over 16 texels give rows 0, 5, 10, 15 and columns 0, 3, ..., 15, so the
    // first and last of both are sampled.
    for (int row = 0; row < size; row += 5) {
        for (int col = 0; col < size; col += 3) {
            // Texel centres: x across, screen up is world -z; rows from the bottom.
            const float x = -2.0f + (float(col) + 0.5f) * 4.0f / size;
            // Row 0 gives z = 1.875 and column 0 gives x = -1.875.
            const float z = -(-2.0f + (float(row) + 0.5f) * 4.0f / size);
            const float y = 0.5f * x;
            const Vector3 p = static_cast<const Vector3*>(position->row(row))[col];
            EXPECT_NEAR(p.x, x, 1e-4f) << col << " " << row;
            EXPECT_NEAR(p.y, y, 1e-4f) << col << " " << row;
            EXPECT_NEAR(p.z, z, 1e-4f) << col << " " << row;

            const uint8* n = static_cast<const uint8*>(normals->row(row)) + col * 3;
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(float(n[c]), (normal[c] * 0.5f + 0.5f) * 255.0f, 1.0f) << c;

            const Vector3 l = static_cast<const Vector3*>(lambertian->row(row))[col];
            EXPECT_NEAR(l.x, 0.25f, 1e-3f);
            EXPECT_NEAR(l.y, 0.5f, 1e-3f);
            EXPECT_NEAR(l.z, 0.75f, 1e-3f);

            // Orthographic depth runs linearly from the near to the far plane.
            const float d = static_cast<const float*>(depth->row(row))[col];
            // At column 0, y is -0.9375, so the depth is (5 + 0.9375 - 0.5) / 9.5, about 0.572.
            EXPECT_NEAR(d, (5.0f - y - nearZ) / (farZ - nearZ), 1e-4f);
            EXPECT_EQ(static_cast<const uint8*>(still->row(row))[col], 255);
        }
    }
}

TEST_F(StageGBuffer, WriteDeclarationsFollowTheAttachments) {
    auto gbuffer = GBuffer::create(stageSpecification());
    // Colour fields in field order: WS_NORMAL, CS_FACE_NORMAL, WS_POSITION,
    // LAMBERTIAN, STATIC, SPECULAR.
    EXPECT_EQ(gbuffer->attachmentIndex(GBuffer::WS_NORMAL), 0);
    EXPECT_EQ(gbuffer->attachmentIndex(GBuffer::WS_POSITION), 2);
    EXPECT_EQ(gbuffer->attachmentIndex(GBuffer::SPECULAR), 5);
    // Both are -1 for different reasons: DEPTH is in the specification but takes no colour slot,
    // while GLOSSY is not in it at all.
    EXPECT_EQ(gbuffer->attachmentIndex(GBuffer::DEPTH), -1);
    EXPECT_EQ(gbuffer->attachmentIndex(GBuffer::GLOSSY), -1);
    const std::string text = gbuffer->writeDeclarations();
    // The #undef comes first because GLSL rejects redefining a macro with a different body.
    // LAMBERTIAN is the fourth colour field, hence gl_FragData[3].
    EXPECT_NE(text.find("#ifdef LAMBERTIAN\n#undef LAMBERTIAN\n#endif\n#define LAMBERTIAN gl_FragData[3]\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("#define DEPTH gl_FragDepth\n"), std::string::npos);
    EXPECT_EQ(text.find("GLOSSY"), std::string::npos);
    EXPECT_STREQ(GBuffer::fieldName(GBuffer::STATIC), "STATIC");
    EXPECT_STREQ(GBuffer::fieldName(GBuffer::SPECULAR), "SPECULAR");
}
