#include "GLG3D/ShadowMap.h"

namespace G3D {

std::shared_ptr<ShadowMap> ShadowMap::create(const std::string& name, int width, int height, const Settings& settings) {
    std::shared_ptr<ShadowMap> s(new ShadowMap());
    s->m_name = name;
    s->m_settings = settings;
    s->m_depthTexture = Texture::createEmpty(name + "_depth", width, height, ImageFormat::DEPTH32F(), Texture::DIM_2D,
                                             Texture::Settings::buffer());
    return s;
}

std::shared_ptr<ShadowMap> ShadowMap::create(const std::string& name, int width, int height) {
    return create(name, width, height, Settings());
}

} // namespace G3D
