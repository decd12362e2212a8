#include "GLG3DCORE/Milestone.h"
#include <glad/gl.h>

namespace G3D::Core {

Milestone::Milestone(const std::string& name) : m_name(name), m_sync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {}

Milestone::~Milestone() {
    if (m_sync) glDeleteSync(m_sync);
}

std::shared_ptr<Milestone> Milestone::create(const std::string& name) {
    return std::shared_ptr<Milestone>(new Milestone(name));
}

bool Milestone::completed() const {
    if (!m_sync) return true;
    GLint status = GL_UNSIGNALED;
    glGetSynciv(m_sync, GL_SYNC_STATUS, sizeof(status), nullptr, &status);
    return status == GL_SIGNALED;
}

} // namespace G3D::Core
