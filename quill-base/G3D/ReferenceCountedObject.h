#pragma once
#include <memory>

namespace G3D {

// Engine objects are held by std::shared_ptr and can hand out a shared
// pointer to themselves.
class ReferenceCountedObject : public std::enable_shared_from_this<ReferenceCountedObject> {
public:
    virtual ~ReferenceCountedObject() = default;
};

} // namespace G3D
