#include "GLG3D/Light.h"
#include "G3D/AnyTableReader.h"
#include <cmath>

namespace G3D {

namespace {
// A rotation whose -Z axis points along `direction`.
Matrix3 lookAlong(const Vector3& direction) {
    const Vector3 back = -direction.direction();
    if (back == Vector3::zero()) return Matrix3::identity();
    const Vector3 up = std::fabs(back.y) > 0.99f ? Vector3::unitX() : Vector3::unitY();
    const Vector3 x = up.cross(back).direction();
    const Vector3 y = back.cross(x);
    return Matrix3::fromColumns(x, y, back);
}

const char* typeName(Light::Type t) {
    switch (t) {
        case Light::SPOT: return "SPOT";
        case Light::OMNI: return "OMNI";
        case Light::DIRECTIONAL: return "DIRECTIONAL";
    }
    return "SPOT";
}
} // namespace

void Light::makeShadowMap() {
    if (m_castsShadows && !m_shadowMap)
        m_shadowMap = ShadowMap::create(m_name + "ShadowMap", m_shadowMapRes, m_shadowMapRes);
    if (m_shadowMap) {
        m_shadowMap->projection().setNearPlaneZ(nearPlaneZLimit);
        m_shadowMap->projection().setFarPlaneZ(farPlaneZLimit);
    }
}

std::shared_ptr<Light> Light::spot(const std::string& name, const Vector3& position, const Vector3& direction,
                                   float halfAngle, const Color3& color, float att0, float att1, float att2,
                                   bool shadows, int shadowMapRes) {
    std::shared_ptr<Light> l(new Light());
    l->Entity::init(name, nullptr, CoordinateFrame(lookAlong(direction), position), nullptr, true, true);
    l->type = SPOT;
    l->spotHalfAngle = halfAngle;
    l->color = color;
    l->attenuation[0] = att0;
    l->attenuation[1] = att1;
    l->attenuation[2] = att2;
    l->m_castsShadows = shadows;
    l->m_shadowMapRes = shadowMapRes;
    l->makeShadowMap();
    return l;
}

std::shared_ptr<Light> Light::create(const std::string& name, Scene* scene, AnyTableReader& propertyTable) {
    std::shared_ptr<Light> l(new Light());
    l->Entity::init(name, scene, propertyTable);
    propertyTable.getIfPresent("enabled", l->enabled);
    std::string t;
    if (propertyTable.getIfPresent("type", t)) {
        if (t == "SPOT")
            l->type = SPOT;
        else if (t == "OMNI")
            l->type = OMNI;
        else if (t == "DIRECTIONAL")
            l->type = DIRECTIONAL;
        else
            propertyTable.any().verify(false, "Unknown light type \"" + t + "\"");
    }
    propertyTable.getIfPresent("spotSquare", l->spotSquare);
    propertyTable.getIfPresent("color", l->color);
    propertyTable.getIfPresent("spotHalfAngle", l->spotHalfAngle);
    propertyTable.getIfPresent("penumbra", l->penumbra);
    propertyTable.getIfPresent("attenuation0", l->attenuation[0]);
    propertyTable.getIfPresent("attenuation1", l->attenuation[1]);
    propertyTable.getIfPresent("attenuation2", l->attenuation[2]);
    propertyTable.getIfPresent("castsShadows", l->m_castsShadows);
    double res = 0.0;
    if (propertyTable.getIfPresent("shadowMapRes", res)) {
        propertyTable.any().verify(res >= 0.0 && res <= 65536.0, "shadowMapRes must lie in 0..65536");
        l->m_shadowMapRes = int(res + 0.5);
    }
    propertyTable.getIfPresent("nearPlaneZLimit", l->nearPlaneZLimit);
    propertyTable.getIfPresent("farPlaneZLimit", l->farPlaneZLimit);
    l->makeShadowMap();
    return l;
}

std::shared_ptr<Light> Light::create(const Light& other) {
    std::shared_ptr<Light> l(new Light(other));
    // A shared depth map would hold whichever light drew last.
    if (other.m_shadowMap) {
        const auto& s = *other.m_shadowMap;
        l->m_shadowMap = ShadowMap::create(s.name(), s.width(), s.height(), s.settings());
        l->m_shadowMap->projection() = s.projection();
    }
    return l;
}

Any Light::toAny() const {
    Any a = Entity::toAny();
    a.setName("Light");
    a["enabled"] = enabled;
    a["type"] = typeName(type);
    a["spotSquare"] = spotSquare;
    a["color"] = color.toAny();
    a["spotHalfAngle"] = spotHalfAngle;
    a["penumbra"] = penumbra;
    a["attenuation0"] = attenuation[0];
    a["attenuation1"] = attenuation[1];
    a["attenuation2"] = attenuation[2];
    a["castsShadows"] = m_castsShadows;
    a["shadowMapRes"] = m_shadowMapRes;
    a["nearPlaneZLimit"] = nearPlaneZLimit;
    a["farPlaneZLimit"] = farPlaneZLimit;
    return a;
}

} // namespace G3D
