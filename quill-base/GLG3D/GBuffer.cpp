#include "GLG3D/GBuffer.h"
#include "G3D/stringutils.h"
#include "GLG3D/Args.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Framebuffer.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Texture.h"

namespace G3D {

const char* GBuffer::fieldName(Field f) {
    static const char* const names[FIELD_COUNT] = {
        "WS_NORMAL",    "CS_NORMAL",   "WS_FACE_NORMAL",     "CS_FACE_NORMAL",
        "WS_POSITION",  "CS_POSITION", "LAMBERTIAN",         "GLOSSY",
        "TRANSMISSIVE", "EMISSIVE",    "CS_POSITION_CHANGE", "SS_POSITION_CHANGE",
        "CS_Z",         "DEPTH",       "TS_NORMAL",          "SVO_POSITION",
        "STATIC",       "SPECULAR"};
    return f >= 0 && f < FIELD_COUNT ? names[f] : "";
}

std::shared_ptr<GBuffer> GBuffer::create(const Specification& specification, const std::string& name) {
    std::shared_ptr<GBuffer> g(new GBuffer());
    g->m_name = name;
    g->m_specification = specification;
    g->m_framebuffer = Framebuffer::create(name);
    int next = 0;
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const bool colour = f != DEPTH && specification.encoding[f].format;
        g->m_attachment[f] = colour ? next++ : -1;
    }
    return g;
}

void GBuffer::resize(int width, int height) {
    if (width == m_width && height == m_height && m_textures[DEPTH]) return;
    m_width = width;
    m_height = height;
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const ImageFormat* format = m_specification.encoding[f].format;
        if (!format) continue;
        if (m_textures[f]) {
            m_textures[f]->resize(width, height);
            continue;
        }
        m_textures[f] = Texture::createEmpty(m_name + "_" + fieldName(Field(f)), width, height, format,
                                             Texture::DIM_2D_NPOT, Texture::Settings::buffer());
        m_framebuffer->set(f == DEPTH ? Framebuffer::DEPTH : Framebuffer::AttachmentPoint(m_attachment[f]),
                           m_textures[f]);
    }
}

void GBuffer::prepare(RenderDevice* rd, const Camera& camera, float, float, const Vector2&, const Vector2&,
                      bool clearFields) {
    m_cameraFrame = camera.frame();
    if (!rd || !m_framebuffer->width()) return;
    rd->pushState(m_framebuffer);
    rd->setColorClearValue(Color4(0, 0, 0, 0));
    rd->setDepthClearValue(1.0f);
    rd->clear(clearFields, true, true);
    rd->popState();
}

std::string GBuffer::writeDeclarations() const {
    std::string text;
    for (int f = 0; f < FIELD_COUNT; ++f) {
        if (!m_specification.encoding[f].format) continue;
        const char* name = fieldName(Field(f));
        text += format("#ifdef %s\n#undef %s\n#endif\n", name, name);
        if (f == DEPTH)
            text += "#define DEPTH gl_FragDepth\n";
        else
            text += format("#define %s gl_FragData[%d]\n", name, m_attachment[f]);
    }
    return text;
}

void GBuffer::setShaderArgsWrite(Args& args) const {
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const Encoding& e = m_specification.encoding[f];
        if (!e.format || f == DEPTH) continue;
        const std::string name = fieldName(Field(f));
        args.setUniform(name + "_writeMultiplyFirst", e.writeScale(), true);
        args.setUniform(name + "_writeAddSecond", e.writeBias(), true);
    }
}

void GBuffer::setShaderArgsRead(Args& args, const std::string& prefix) const {
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const Encoding& e = m_specification.encoding[f];
        if (!e.format || !m_textures[f]) continue;
        const std::string name = prefix + fieldName(Field(f));
        args.setUniform(name + "_buffer", m_textures[f], true);
        args.setUniform(name + "_readMultiplyFirst", e.readScale, true);
        args.setUniform(name + "_readAddSecond", e.readBias, true);
        args.setMacro(name + "_notNull", 1);
    }
    args.setUniform(prefix + "size", Vector2(float(m_width), float(m_height)), true);
    args.setUniform(prefix + "camera_frame", m_cameraFrame, true);
}

} // namespace G3D
