#pragma once
#include "G3D/Any.h"
#include "GLG3D/Model.h"

namespace G3D {

// Terrain from a height image. Kept for the model factory; the stage never makes one.
class GLG3D_API HeightfieldModel : public Model {
public:
    static std::shared_ptr<HeightfieldModel> create(const Any& spec, const std::string& name);

    const std::string& name() const override { return m_name; }
    const std::string& className() const override;
    const Any& specification() const { return m_specification; }

protected:
    HeightfieldModel() = default;

    std::string m_name;
    Any m_specification;
};

} // namespace G3D
