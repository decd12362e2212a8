#include "GLG3D/Texture.h"

namespace G3D {

const Texture::Settings& Texture::Settings::buffer() {
    static const Settings s = [] {
        Settings b;
        b.interpolateMode = NEAREST;
        b.wrapMode = CLAMP;
        b.maxAnisotropy = 1.0f;
        b.autoMipMap = false;
        return b;
    }();
    return s;
}

const Texture::Settings& Texture::Settings::defaults() {
    static const Settings s;
    return s;
}

Texture::Specification::Specification(const Any& a) {
    if (a.type() == Any::STRING) {
        filename = a.string();
        return;
    }
    a.verifyType(Any::TABLE);
    filename = a.get("filename", Any("")).string();
}

Any Texture::Specification::toAny() const {
    Any a(Any::TABLE, "Texture::Specification");
    a["filename"] = filename;
    return a;
}

std::shared_ptr<Texture> Texture::createEmpty(const std::string& name, int width, int height, const ImageFormat* format,
                                              Dimension dimension, const Settings& settings, int depth) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_name = name;
    t->m_width = width;
    t->m_height = height;
    t->m_depth = depth;
    t->m_format = format;
    t->m_dimension = dimension;
    t->m_settings = settings;
    return t;
}

void Texture::update(const std::shared_ptr<CPUPixelTransferBuffer>& src, int mipLevel) {
    if (mipLevel == 0) m_pending = src;
}

void Texture::resize(int width, int height) {
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_pending.reset();
}

} // namespace G3D
