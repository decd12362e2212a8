#include "GLG3DCORE/GLSamplerObject.h"
#include "G3D/Array.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <map>
#include <mutex>

namespace G3D::Core {

namespace {

// Ordered by every field, floats compared as floats.
struct SamplerLess {
    bool operator()(const Sampler& a, const Sampler& b) const {
        auto key = [](const Sampler& s) {
            return std::make_tuple(int(s.interpolateMode), int(s.xWrapMode), int(s.yWrapMode), int(s.depthReadMode),
                                   s.maxAnisotropy, s.maxMipMap, s.minMipMap, s.mipBias);
        };
        return key(a) < key(b);
    }
};

// GL sampler names are never deleted: a released one waits here. The cache
// dies first at exit (it is made after the list).
Array<GLuint>& freeNames() {
    static Array<GLuint> names;
    return names;
}

struct Cache {
    std::mutex mutex;
    std::map<Sampler, std::weak_ptr<GLSamplerObject>, SamplerLess> table;
};
Cache& cache() {
    freeNames();
    static Cache c;
    return c;
}

GLint wrap(WrapMode m) {
    switch (m) {
        case WrapMode::CLAMP: return GL_CLAMP_TO_EDGE;
        case WrapMode::TILE: return GL_REPEAT;
        case WrapMode::ZERO: return GL_CLAMP_TO_BORDER;
        default: return 0;
    }
}

} // namespace

GLSamplerObject::GLSamplerObject(const Sampler& s) : m_sampler(s) {
    Array<GLuint>& names = freeNames();
    if (names.size() > 0) {
        m_glSampler = names.pop();
    } else {
        glGenSamplers(1, &m_glSampler);
        if (Shellkit::err) *Shellkit::err << "glGenSamplers " << std::endl;
    }
    const GLuint id = m_glSampler;
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, wrap(s.xWrapMode));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, wrap(s.yWrapMode));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_R, wrap(s.yWrapMode));
    if (requiresMipMaps(s.interpolateMode)) {
        glSamplerParameteri(id, GL_TEXTURE_MAX_LOD, s.maxMipMap);
        glSamplerParameteri(id, GL_TEXTURE_MIN_LOD, s.minMipMap);
    }
    GLint mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_LINEAR;
    switch (s.interpolateMode) {
        case InterpolateMode::TRILINEAR_MIPMAP: break;
        case InterpolateMode::BILINEAR_MIPMAP:
        case InterpolateMode::LINEAR_MIPMAP_NEAREST: min = GL_LINEAR_MIPMAP_NEAREST; break;
        case InterpolateMode::NEAREST_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST_MIPMAP_NEAREST; break;
        case InterpolateMode::BILINEAR_NO_MIPMAP: min = GL_LINEAR; break;
        case InterpolateMode::NEAREST_NO_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST; break;
        case InterpolateMode::NEAREST_MIPMAP_LINEAR: mag = GL_NEAREST, min = GL_NEAREST_MIPMAP_LINEAR; break;
        case InterpolateMode::NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION: mag = GL_NEAREST; break;
    }
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, mag);
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, min);
    if (s.mipBias != 0.0f) glSamplerParameterf(id, GL_TEXTURE_LOD_BIAS, s.mipBias);
    glSamplerParameteri(id, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

GLSamplerObject::~GLSamplerObject() {
    // Without a GL call, so a release at exit or off the GL thread is safe.
    if (m_glSampler) freeNames().append(m_glSampler);
}

std::shared_ptr<GLSamplerObject> GLSamplerObject::create(const Sampler& sampler) {
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.table.find(sampler);
        if (it != c.table.end()) {
            if (auto live = it->second.lock()) return live;
            c.table.erase(it);
        }
    }
    std::shared_ptr<GLSamplerObject> made(new GLSamplerObject(sampler));
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.table[sampler] = made;
    }
    if (sampler == Sampler::defaults()) {
        // The default object (the font's) lives until exit.
        static std::shared_ptr<GLSamplerObject> keep;
        keep = made;
    }
    return made;
}

} // namespace G3D::Core
