#pragma once
#include "G3D/Color3.h"
#include "GLG3D/Entity.h"
#include "GLG3D/ShadowMap.h"

namespace G3D {

// A light entity. It shines along its frame's -Z axis.
class GLG3D_API Light : public Entity {
public:
    enum Type { SPOT, OMNI, DIRECTIONAL };

    bool enabled = true;
    Type type = SPOT;
    Color3 color = Color3::white();
    bool spotSquare = false;
    float spotHalfAngle = float(M_PI);
    float penumbra = 0.0f;
    float attenuation[3] = {1.0f, 0.0f, 0.0f};
    // Shadow-map clip planes, negative z in light space.
    float nearPlaneZLimit = -0.01f;
    float farPlaneZLimit = -1000.0f;

    // A shadow map is made only when `shadows` is on.
    static std::shared_ptr<Light> spot(const std::string& name, const Vector3& position, const Vector3& direction,
                                       float halfAngle, const Color3& color, float att0 = 1.0f, float att1 = 0.0f,
                                       float att2 = 0.0f, bool shadows = true, int shadowMapRes = 2048);
    // Entity keys, then the light's own keys (see toAny).
    static std::shared_ptr<Light> create(const std::string& name, Scene* scene, AnyTableReader& propertyTable);
    // A member-by-member copy with a shadow map of its own (same size and settings).
    static std::shared_ptr<Light> create(const Light& other);

    bool castsShadows() const { return m_castsShadows; }
    void setCastsShadows(bool c) { m_castsShadows = c; }
    int shadowMapRes() const { return m_shadowMapRes; }
    const std::shared_ptr<ShadowMap>& shadowMap() const { return m_shadowMap; }
    void setShadowMap(const std::shared_ptr<ShadowMap>& s) { m_shadowMap = s; }

    Any toAny() const override;

protected:
    Light() = default;
    Light(const Light&) = default;
    void makeShadowMap();

    bool m_castsShadows = false;
    int m_shadowMapRes = 1024;
    std::shared_ptr<ShadowMap> m_shadowMap;
};

} // namespace G3D
