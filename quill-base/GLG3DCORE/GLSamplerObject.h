#pragma once
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

// The GL sampler object for one Sampler. Equal settings share one object
// while someone holds it; a released object's GL name waits on a free list
// for the next object instead of being deleted.
class GLSamplerObject {
public:
    static std::shared_ptr<GLSamplerObject> create(const Sampler& settings);
    // Holds the object until exit (the presets' objects).
    static void keepForever(const std::shared_ptr<GLSamplerObject>& object);
    // GL names waiting for reuse, and entries in the cache; for tests.
    static int freeNameCount();
    static int cacheSize();

    ~GLSamplerObject();
    GLSamplerObject(const GLSamplerObject&) = delete;
    GLSamplerObject& operator=(const GLSamplerObject&) = delete;

    GLuint glSamplerID() const { return m_glSamplerID; }
    const Sampler& sampler() const { return m_sampler; }

private:
    explicit GLSamplerObject(const Sampler& settings);
    Sampler m_sampler;
    GLuint m_glSamplerID = 0;
};

} // namespace G3D::Core
