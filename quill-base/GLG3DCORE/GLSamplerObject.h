#pragma once
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>

namespace G3D::Core {

// A GL sampler object for one Sampler. Equal samplers share one object
// while it lives; a released object's GL name is kept for the next one.
class GLSamplerObject {
public:
    static std::shared_ptr<GLSamplerObject> create(const Sampler& sampler);
    ~GLSamplerObject();

    GLuint openGLID() const { return m_glSampler; }
    const Sampler& sampler() const { return m_sampler; }

private:
    explicit GLSamplerObject(const Sampler& s);
    Sampler m_sampler;
    GLuint m_glSampler = 0;
};

} // namespace G3D::Core
