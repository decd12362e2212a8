#pragma once
#include "GLG3D/Projection.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glg3dExport.h"
#include <memory>
#include <string>

namespace G3D {

// A light's depth map. Its depth texture is sized at once and made in GL by
// the renderer, so lights with shadows can be built on worker threads.
class GLG3D_API ShadowMap {
public:
    class GLG3D_API Settings {
    public:
        float bias = 0.5f;
        bool varianceShadows = false;
    };

    static std::shared_ptr<ShadowMap> create(const std::string& name, int width, int height, const Settings& settings);
    static std::shared_ptr<ShadowMap> create(const std::string& name, int width, int height);

    const std::string& name() const { return m_name; }
    int width() const { return m_depthTexture->width(); }
    int height() const { return m_depthTexture->height(); }
    void resize(int width, int height) { m_depthTexture->resize(width, height); }
    const std::shared_ptr<Texture>& depthTexture() const { return m_depthTexture; }
    Projection& projection() { return m_projection; }
    const Projection& projection() const { return m_projection; }
    const Settings& settings() const { return m_settings; }

private:
    ShadowMap() = default;

    std::string m_name;
    std::shared_ptr<Texture> m_depthTexture;
    Projection m_projection;
    Settings m_settings;
};

} // namespace G3D
