#include "ColorSwatch.h"
#include "Guid.h"

ColorSwatch::ColorSwatch(const std::string& label, const G3D::Color3& color) : m_label(label), m_color(color) {
    Guid::create(m_uuid, true);
}
