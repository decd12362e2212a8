#pragma once
#include "GLG3D/AttributeArray.h"

namespace G3D {

// Triangle or line indices inside a VertexBuffer. Empty when default-made.
class GLG3D_API IndexStream : public AttributeArray {
public:
    IndexStream() = default;

    template <class T>
    IndexStream(const std::vector<T>& src, const std::shared_ptr<VertexBuffer>& buffer) : AttributeArray(src, buffer) {}
};

} // namespace G3D
