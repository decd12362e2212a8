#pragma once
#include "G3D/ReferenceCountedObject.h"
#include "GLG3D/glg3dExport.h"
#include <string>

namespace G3D {

// Base of everything a scene keeps in its model table.
class GLG3D_API Model : public ReferenceCountedObject {
public:
    virtual ~Model() = default;
    virtual const std::string& name() const = 0;
    virtual const std::string& className() const = 0;
};

} // namespace G3D
