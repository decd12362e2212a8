#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include <string>

// A named RGB colour of the swatch lists.
class QUILLCORE_API ColorSwatch {
public:
    ColorSwatch(const std::string& label, const G3D::Color3& color);
    ColorSwatch(const ColorSwatch&) = default;
    ColorSwatch& operator=(const ColorSwatch&) = default;

    const std::string& label() const { return m_label; }
    void setLabel(const std::string& label) { m_label = label; }
    const std::string& uuid() const { return m_uuid; }
    void setUuid(const std::string& uuid) { m_uuid = uuid; }
    const G3D::Color3& color() const { return m_color; }
    void setColor(const G3D::Color3& color) { m_color = color; }

private:
    std::string m_label;
    std::string m_uuid;
    G3D::Color3 m_color;
};
