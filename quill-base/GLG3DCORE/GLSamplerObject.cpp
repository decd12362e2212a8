#include "GLG3DCORE/GLSamplerObject.h"
#include "G3D/Array.h"
#include "G3D/Table.h"
#include "Shellkit.h"
#include <glad/gl.h>
#include <mutex>

namespace G3D::Core {

namespace {

// GL sampler names are never deleted: a released one waits here. The list
// is never destroyed, so samplers held by statics of any age that die at
// exit still find it.
Array<GLuint>& freeNames() {
    static Array<GLuint>* names = new Array<GLuint>();
    return *names;
}

struct Cache {
    std::mutex mutex;
    Table<Sampler, std::weak_ptr<GLSamplerObject>, SamplerHash> table;
};
Cache& cache() {
    static Cache c;
    return c;
}

Array<std::shared_ptr<GLSamplerObject>>& keptObjects() {
    static Array<std::shared_ptr<GLSamplerObject>> kept;
    return kept;
}

GLint glWrap(WrapMode m) {
    switch (m) {
        case WrapMode::CLAMP: return GL_CLAMP_TO_EDGE;
        case WrapMode::TILE: return GL_REPEAT;
        // The border colour is never set: transparent black shows.
        case WrapMode::ZERO: return GL_CLAMP_TO_BORDER;
        default: return 0;
    }
}

} // namespace

GLSamplerObject::GLSamplerObject(const Sampler& s) : m_sampler(s) {
    Array<GLuint>& names = freeNames();
    if (names.size() == 0) {
        glGenSamplers(1, &names.next());
        if (Shellkit::err) *Shellkit::err << "glGenSamplers " << std::endl;
    }
    m_glSamplerID = names.pop();

    const GLuint id = m_glSamplerID;
    // IGNORE and ERROR have no GL mode: GL refuses their 0 with an error
    // and keeps the mode the name had.
    const auto wrap = [id](GLenum parameter, WrapMode m) { glSamplerParameteri(id, parameter, glWrap(m)); };
    wrap(GL_TEXTURE_WRAP_S, s.xWrapMode);
    wrap(GL_TEXTURE_WRAP_T, s.yWrapMode);
    wrap(GL_TEXTURE_WRAP_R, s.yWrapMode);
    // A reused name keeps its former LOD range and bias unless set here, so
    // both are set on every object.
    glSamplerParameteri(id, GL_TEXTURE_MAX_LOD, s.maxMipMap);
    glSamplerParameteri(id, GL_TEXTURE_MIN_LOD, s.minMipMap);
    GLint mag = 0, min = 0;
    switch (s.interpolateMode) {
        case InterpolateMode::TRILINEAR_MIPMAP: mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_LINEAR; break;
        case InterpolateMode::BILINEAR_MIPMAP:
        case InterpolateMode::LINEAR_MIPMAP_NEAREST: mag = GL_LINEAR, min = GL_LINEAR_MIPMAP_NEAREST; break;
        case InterpolateMode::NEAREST_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST_MIPMAP_NEAREST; break;
        case InterpolateMode::BILINEAR_NO_MIPMAP: mag = GL_LINEAR, min = GL_LINEAR; break;
        case InterpolateMode::NEAREST_NO_MIPMAP: mag = GL_NEAREST, min = GL_NEAREST; break;
        case InterpolateMode::NEAREST_MIPMAP_LINEAR: mag = GL_NEAREST, min = GL_NEAREST_MIPMAP_LINEAR; break;
        case InterpolateMode::NEAREST_MAGNIFICATION_TRILINEAR_MIPMAP_MINIFICATION:
            mag = GL_NEAREST, min = GL_LINEAR_MIPMAP_LINEAR;
            break;
    }
    if (mag) {
        glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, mag);
        glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, min);
    }
    glSamplerParameterf(id, GL_TEXTURE_LOD_BIAS, s.mipBias);
    glSamplerParameteri(id, GL_TEXTURE_COMPARE_MODE, GL_NONE);
}

GLSamplerObject::~GLSamplerObject() {
    // No GL call, so a release at exit is safe.
    if (m_glSamplerID) freeNames().append(m_glSamplerID);
    m_glSamplerID = 0;
}

std::shared_ptr<GLSamplerObject> GLSamplerObject::create(const Sampler& settings) {
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        const auto it = c.table.find(settings);
        if (it != c.table.end()) {
            if (auto live = it->second.lock()) return live;
            c.table.erase(it);
        }
    }
    std::shared_ptr<GLSamplerObject> made(new GLSamplerObject(settings));
    std::lock_guard<std::mutex> lock(c.mutex);
    c.table[settings] = made;
    return made;
}

void GLSamplerObject::keepForever(const std::shared_ptr<GLSamplerObject>& object) { keptObjects().append(object); }

int GLSamplerObject::freeNameCount() { return freeNames().size(); }

int GLSamplerObject::cacheSize() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.table.size();
}

} // namespace G3D::Core
