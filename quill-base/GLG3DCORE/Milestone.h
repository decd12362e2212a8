#pragma once
#include "G3D/ReferenceCountedObject.h"
#include <memory>
#include <string>

typedef struct __GLsync* GLsync;

namespace G3D::Core {

// A named GL fence: a point in the command stream the CPU can test or wait
// for, e.g. before mapping a buffer the GPU may still be writing.
class Milestone : public ReferenceCountedObject {
public:
    static std::shared_ptr<Milestone> create(const std::string& name);
    ~Milestone() override;

    const std::string& name() const { return m_name; }
    // The GPU has passed the fence; never blocks. A failed fence is not.
    bool completed() const;
    // Waits at most timeout microseconds (0.1 s at most); false only when
    // the wait timed out. A negative timeout waits for nothing.
    bool wait(float timeout) const;

private:
    explicit Milestone(const std::string& name);
    GLsync m_glSync = nullptr;
    std::string m_name;
};

} // namespace G3D::Core
