#include "GLG3D/Texture.h"
#include "G3D/Image.h"
#include "GLG3D/CubeMapFiles.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/glheaders.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace G3D {

namespace {

GLenum faceTarget(GLenum target, int face) {
    return target == GL_TEXTURE_CUBE_MAP ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : target;
}

GLenum bindingOf(GLenum target) {
    switch (target) {
        case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
        case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
        case GL_TEXTURE_2D_ARRAY_EXT: return GL_TEXTURE_BINDING_2D_ARRAY_EXT;
        default: return GL_TEXTURE_BINDING_2D;
    }
}

// The client format and type GL needs to allocate a texture without data.
void emptyClientFormat(const ImageFormat* f, GLenum& format, GLenum& type) {
    format = GLenum(f->openGLBaseFormat);
    type = GLenum(f->openGLDataFormat);
    if (f->isDepth) {
        format = GL_DEPTH_COMPONENT;
        type = GL_FLOAT;
    } else if (f->compressed || f->numberFormat == ImageFormat::INTEGER_FORMAT) {
        type = f->numberFormat == ImageFormat::INTEGER_FORMAT ? GLenum(f->openGLDataFormat) : GLenum(GL_UNSIGNED_BYTE);
    } else if (f->floatingPoint) {
        type = GL_FLOAT;
    }
}

void applySampling(GLenum target, const Texture::Settings& s) {
    const bool mip = s.autoMipMap;
    GLint minFilter = GL_NEAREST, magFilter = GL_NEAREST;
    switch (s.interpolateMode) {
        case Texture::Settings::NEAREST: minFilter = mip ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST; break;
        case Texture::Settings::BILINEAR:
            minFilter = mip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
            magFilter = GL_LINEAR;
            break;
        case Texture::Settings::TRILINEAR:
            minFilter = mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
            magFilter = GL_LINEAR;
            break;
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
    // Plain clamp where the driver has no edge clamp.
    const GLint clamp = GLEW_VERSION_1_2 || GLEW_EXT_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    const GLint wrap = s.wrapMode == Texture::Settings::CLAMP ? clamp : GL_REPEAT;
    glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
    if (target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_3D) glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    if (!mip) glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    if (GLEW_EXT_texture_filter_anisotropic && target != GL_TEXTURE_2D_ARRAY_EXT)
        glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(1.0f, s.maxAnisotropy));
}

void generateMipMaps(GLenum target) {
    if (glGenerateMipmap)
        glGenerateMipmap(target);
    else if (glGenerateMipmapEXT)
        glGenerateMipmapEXT(target);
}

void preprocess(CPUPixelTransferBuffer& pixels, const Texture::Preprocess& p) {
    const ImageFormat* f = pixels.format();
    if (f != ImageFormat::RGB8() && f != ImageFormat::RGBA8() && f != ImageFormat::R8()) return;
    if (p.gammaAdjust == 1.0f && p.modulate == Color4(1, 1, 1, 1)) return;
    const int n = f->numComponents;
    const float scale[4] = {p.modulate.r, p.modulate.g, p.modulate.b, p.modulate.a};
    uint8* bytes = static_cast<uint8*>(pixels.buffer());
    const size_t count = size_t(pixels.width()) * size_t(pixels.height());
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < n; ++c) {
            float v = float(bytes[i * size_t(n) + size_t(c)]) / 255.0f;
            if (c < 3) v = std::pow(v, p.gammaAdjust);
            v = std::clamp(v * scale[c], 0.0f, 1.0f);
            bytes[i * size_t(n) + size_t(c)] = uint8(std::lround(v * 255.0f));
        }
    }
}

std::shared_ptr<CPUPixelTransferBuffer> greyPixels() {
    auto grey = CPUPixelTransferBuffer::create(1, 1, ImageFormat::RGB8());
    std::memset(grey->buffer(), 128, 3);
    return grey;
}

} // namespace

const Texture::Settings& Texture::Settings::buffer() {
    static const Settings s = [] {
        Settings b;
        b.interpolateMode = NEAREST;
        b.wrapMode = CLAMP;
        b.maxAnisotropy = 1.0f;
        b.autoMipMap = false;
        return b;
    }();
    return s;
}

const Texture::Settings& Texture::Settings::defaults() {
    static const Settings s;
    return s;
}

const Texture::Settings& Texture::Settings::cubeMap() {
    static const Settings s = [] {
        Settings c;
        c.wrapMode = CLAMP;
        c.maxAnisotropy = 1.0f;
        return c;
    }();
    return s;
}

const Texture::Preprocess& Texture::Preprocess::defaults() {
    static const Preprocess p;
    return p;
}

Texture::Specification::Specification(const Any& a) {
    if (a.type() == Any::STRING) {
        filename = a.string();
        return;
    }
    a.verifyType(Any::TABLE);
    filename = a.get("filename", Any("")).string();
}

Any Texture::Specification::toAny() const {
    Any a(Any::TABLE, "Texture::Specification");
    a["filename"] = filename;
    return a;
}

Texture::~Texture() {
    if (m_owned) GLContextRecord::release(GLContextRecord::Kind::TEXTURE, m_glID);
}

std::shared_ptr<Texture> Texture::fromGLTexture(const std::string& name, unsigned glID, int width, int height,
                                                const ImageFormat* format, Dimension dimension) {
    auto t = createEmpty(name, width, height, format, dimension, Settings::buffer());
    t->m_glID = glID;
    t->m_storageValid = true;
    t->m_owned = false;
    return t;
}

std::shared_ptr<Texture> Texture::createEmpty(const std::string& name, int width, int height, const ImageFormat* format,
                                              Dimension dimension, const Settings& settings, int depth) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = name;
    t->m_width = width;
    t->m_height = height;
    t->m_depth = depth;
    t->m_format = format;
    t->m_dimension = dimension;
    t->m_settings = settings;
    return t;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& filename, const ImageFormat* format, Dimension dimension,
                                           const Settings& settings, const Preprocess& pre) {
    if (dimension != DIM_CUBE_MAP) {
        auto image = Image::fromFile(filename);
        auto pixels = image->toPixelTransferBuffer();
        preprocess(*pixels, pre);
        auto t = createEmpty(filename, pixels->width(), pixels->height(), format ? format : pixels->format(), dimension,
                             settings);
        t->update(pixels);
        return t;
    }

    std::shared_ptr<CPUPixelTransferBuffer> faces[6];
    try {
        std::string names[6];
        CubeMapInfo info;
        CubeMapInfo::filenames(filename, names, info);
        for (int f = 0; f < 6; ++f) {
            auto image = Image::fromFile(names[f]);
            CubeMapInfo::orient(*image, info.face[f]);
            faces[f] = image->toPixelTransferBuffer();
            preprocess(*faces[f], pre);
            if (faces[f]->width() != faces[0]->width() || faces[f]->height() != faces[0]->height())
                throw Image::Error("Cube map faces differ in size", names[f]);
        }
    } catch (const Image::Error& e) {
        std::cerr << "! Texture::fromFile: " << e.reason << ": " << e.filename << ", using a grey cube map"
                  << std::endl;
        for (auto& f : faces) f = greyPixels();
    } catch (const std::string& e) {
        std::cerr << "! Texture::fromFile: " << e << ": " << filename << ", using a grey cube map" << std::endl;
        for (auto& f : faces) f = greyPixels();
    }
    auto t = createEmpty(filename, faces[0]->width(), faces[0]->height(), format ? format : faces[0]->format(),
                         DIM_CUBE_MAP, settings);
    for (int f = 0; f < 6; ++f) t->update(faces[f], 0, f);
    return t;
}

void Texture::update(const std::shared_ptr<CPUPixelTransferBuffer>& src, int mipLevel, int face) {
    if (mipLevel != 0 || face < 0 || face > 5) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending[face] = src;
}

void Texture::resize(int width, int height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (width == m_width && height == m_height) return;
    if (!m_owned) return;
    m_width = width;
    m_height = height;
    for (auto& p : m_pending) p.reset();
    m_storageValid = false;
}

std::shared_ptr<CPUPixelTransferBuffer> Texture::pendingPixels(int face) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return face >= 0 && face < 6 ? m_pending[face] : nullptr;
}

unsigned Texture::openGLTextureTarget() const {
    switch (m_dimension) {
        case DIM_CUBE_MAP: return GL_TEXTURE_CUBE_MAP;
        case DIM_2D_ARRAY: return GL_TEXTURE_2D_ARRAY_EXT;
        case DIM_3D: return GL_TEXTURE_3D;
        // Non-power-of-two sizes are plain 2D textures where the driver has
        // GL_ARB_texture_non_power_of_two, as every 2.1 driver does.
        default: return GL_TEXTURE_2D;
    }
}

unsigned Texture::openGLID() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!valid() || !GLContextRecord::onRenderThread()) return m_glID;
    makeCurrentGL();
    return m_glID;
}

void Texture::makeCurrentGL() const {
    bool waiting = false;
    for (const auto& p : m_pending) waiting = waiting || p != nullptr;
    if (m_glID && m_storageValid && !waiting) return;

    const GLenum target = openGLTextureTarget();
    GLint previous = 0;
    glGetIntegerv(bindingOf(target), &previous);
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    const bool fresh = m_glID == 0;
    if (fresh) glGenTextures(1, &m_glID);
    glBindTexture(target, m_glID);
    if (fresh) applySampling(target, m_settings);

    const GLint internal = m_format->openGLFormat;
    const int faces = target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
    for (int f = 0; f < faces; ++f) {
        const auto& p = m_pending[f];
        const GLenum ft = faceTarget(target, f);
        if (target == GL_TEXTURE_3D || target == GL_TEXTURE_2D_ARRAY_EXT) {
            if (!m_storageValid) {
                GLenum format, type;
                emptyClientFormat(m_format, format, type);
                glTexImage3D(target, 0, internal, m_width, m_height, m_depth, 0, format, type, nullptr);
            }
            continue;
        }
        if (p && p->width() == m_width && p->height() == m_height) {
            const GLenum format = GLenum(p->format()->openGLBaseFormat), type = GLenum(p->format()->openGLDataFormat);
            if (m_storageValid)
                glTexSubImage2D(ft, 0, 0, 0, m_width, m_height, format, type, p->buffer());
            else
                glTexImage2D(ft, 0, internal, m_width, m_height, 0, format, type, p->buffer());
        } else if (!m_storageValid) {
            GLenum format, type;
            emptyClientFormat(m_format, format, type);
            glTexImage2D(ft, 0, internal, m_width, m_height, 0, format, type, nullptr);
        }
    }
    if (m_settings.autoMipMap) generateMipMaps(target);
    for (auto& p : m_pending) p.reset();
    m_storageValid = true;

    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(target, GLuint(previous));
}

std::shared_ptr<CPUPixelTransferBuffer> Texture::readBack(const ImageFormat* format, int face) const {
    if (!GLContextRecord::onRenderThread() || !valid()) return nullptr;
    const GLuint id = openGLID();
    if (!id) return nullptr;
    if (!format) format = m_format;
    const GLenum target = openGLTextureTarget();
    GLint previous = 0, previousAlignment = 4;
    glGetIntegerv(bindingOf(target), &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &previousAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(target, id);
    auto out = CPUPixelTransferBuffer::create(m_width, m_height, format);
    GLenum clientFormat = GLenum(format->openGLBaseFormat), type = GLenum(format->openGLDataFormat);
    if (format->isDepth) {
        clientFormat = GL_DEPTH_COMPONENT;
        type = GL_FLOAT;
    }
    glGetTexImage(faceTarget(target, face), 0, clientFormat, type, out->buffer());
    glPixelStorei(GL_PACK_ALIGNMENT, previousAlignment);
    glBindTexture(target, GLuint(previous));
    return out;
}

} // namespace G3D
