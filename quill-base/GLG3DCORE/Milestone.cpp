/*
 * Wraps a GL fence sync object: construction puts the fence into the command stream, and the CPU
 * polls or waits on it until destruction.
 */
#include "GLG3DCORE/Milestone.h"
#include <glad/gl.h>
#include <algorithm>
#include <cmath>

namespace G3D::Core {

Milestone::Milestone(const std::string& name) : m_glSync(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)), m_name(name) {}

Milestone::~Milestone() {
    if (m_glSync && glad_glDeleteSync) glDeleteSync(m_glSync);
}

std::shared_ptr<Milestone> Milestone::create(const std::string& name) {
    return std::shared_ptr<Milestone>(new Milestone(name));
}

bool Milestone::completed() const {
    // A zero timeout makes this a poll.
    const GLenum r = glClientWaitSync(m_glSync, 0, 0);
    return r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED;
}

bool Milestone::wait(float timeout) const {
    // A negative count would read as a wait of centuries.
    const float clamped = std::max(0.0f, std::min(timeout, 100000.0f));
    // The clamp keeps this inside int32_t: 100000 microseconds become 100000000 nanoseconds, and
    // 250.5 become 250500.
    const int32_t nanoseconds = int32_t(std::floor(clamped * 1000.0f));
    return glClientWaitSync(m_glSync, 0, GLuint64(nanoseconds)) != GL_TIMEOUT_EXPIRED;
}

} // namespace G3D::Core
