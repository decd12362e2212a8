#include "GLG3D/HeightfieldModel.h"

namespace G3D {

std::shared_ptr<HeightfieldModel> HeightfieldModel::create(const Any& spec, const std::string& name) {
    std::shared_ptr<HeightfieldModel> m(new HeightfieldModel());
    m->m_name = name;
    m->m_specification = spec;
    return m;
}

const std::string& HeightfieldModel::className() const {
    static const std::string n = "HeightfieldModel";
    return n;
}

} // namespace G3D
