#pragma once
#include "G3D/CoordinateFrame.h"
#include "G3D/ImageFormat.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

class Args;
class Camera;
class Framebuffer;
class RenderDevice;
class Texture;

// The deferred renderer's geometry buffer: one texture per field the
// specification gives a format, as colour attachments of one framebuffer
// in field order, and the depth field as its depth attachment. Shaders
// write a field through its macro (gl_FragData of its attachment) scaled
// into the field's storage, and read it back with the inverse.
class GLG3D_API GBuffer {
public:
    enum Field {
        WS_NORMAL,
        CS_NORMAL,
        WS_FACE_NORMAL,
        CS_FACE_NORMAL,
        WS_POSITION,
        CS_POSITION,
        LAMBERTIAN,
        GLOSSY,
        TRANSMISSIVE,
        EMISSIVE,
        CS_POSITION_CHANGE,
        SS_POSITION_CHANGE,
        CS_Z,
        DEPTH,
        TS_NORMAL,
        SVO_POSITION,
        STATIC,
        SPECULAR,
        FIELD_COUNT
    };
    static const char* fieldName(Field f);

    // How a field is stored: stored = value * writeScale + writeBias, read
    // back as stored * readScale + readBias.
    class GLG3D_API Encoding {
    public:
        const ImageFormat* format = nullptr;
        float readScale = 1.0f;
        float readBias = 0.0f;

        Encoding() = default;
        Encoding(const ImageFormat* f, float scale = 1.0f, float bias = 0.0f)
            : format(f), readScale(scale), readBias(bias) {}
        float writeScale() const { return 1.0f / readScale; }
        float writeBias() const { return -readBias / readScale; }
    };

    class GLG3D_API Specification {
    public:
        // A field without a format is not in the buffer.
        Encoding encoding[FIELD_COUNT];
        // 0: hyperbolic, the depth buffer's own values.
        int depthEncoding = 0;
    };

    static std::shared_ptr<GBuffer> create(const Specification& specification, const std::string& name = "GBuffer");

    const std::string& name() const { return m_name; }
    const Specification& specification() const { return m_specification; }
    // Makes the textures at the new size the first time, resizes them after.
    void resize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::shared_ptr<Texture>& texture(Field f) const { return m_textures[f]; }
    const std::shared_ptr<Framebuffer>& framebuffer() const { return m_framebuffer; }
    // The colour attachment a field is written to; -1 when it has none.
    int attachmentIndex(Field f) const { return m_attachment[f]; }

    // Clears every field for a frame seen by the camera and remembers the
    // camera (its position is the eye of the passes that read the buffer).
    // The time offsets and guard bands are those of the engine's call;
    // this buffer has no motion fields and no guard band.
    // With `clearFields` false only the depth is cleared *(ours)*: passes
    // that skip the far plane's pixels never read the other fields there,
    // and clearing them all costs a software rasteriser a pass per field.
    void prepare(RenderDevice* rd, const Camera& camera, float timeOffset, float velocityStartTimeOffset,
                 const Vector2& depthGuardBand, const Vector2& colorGuardBand, bool clearFields = true);
    const CoordinateFrame& cameraFrame() const { return m_cameraFrame; }

    // For each written field: drops an earlier definition of its macro and
    // defines it as gl_FragData of its attachment; DEPTH as gl_FragDepth.
    std::string writeDeclarations() const;
    // "<FIELD>_writeMultiplyFirst" and "<FIELD>_writeAddSecond" per field.
    void setShaderArgsWrite(Args& args) const;
    // Per field: "<prefix><FIELD>_buffer" (sampler), "_readMultiplyFirst",
    // "_readAddSecond" and the macro "<prefix><FIELD>_notNull"; also
    // "<prefix>size" (pixels) and "<prefix>camera_frame".
    void setShaderArgsRead(Args& args, const std::string& prefix = "gbuffer_") const;

private:
    GBuffer() = default;

    std::string m_name;
    Specification m_specification;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<Texture> m_textures[FIELD_COUNT];
    int m_attachment[FIELD_COUNT] = {};
    std::shared_ptr<Framebuffer> m_framebuffer;
    CoordinateFrame m_cameraFrame;
};

} // namespace G3D
