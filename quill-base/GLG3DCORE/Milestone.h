#pragma once
#include <memory>
#include <string>

typedef struct __GLsync* GLsync;

namespace G3D::Core {

// A named GL fence in the command stream.
class Milestone {
public:
    static std::shared_ptr<Milestone> create(const std::string& name);
    ~Milestone();
    const std::string& name() const { return m_name; }
    // True once the GPU has passed the fence.
    bool completed() const;

private:
    explicit Milestone(const std::string& name);
    std::string m_name;
    GLsync m_sync = nullptr;
};

} // namespace G3D::Core
