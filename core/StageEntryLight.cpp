#include "StageEntryLight.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/System.h"
#include "GLG3D/Light.h"
#include "GLG3D/ShadowMap.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <ostream>

const uint32_t StageEntryLight::fileVersion = 4;

StageEntryLight::StageEntryLight() : StageEntryLight("Untitled Light") {}

StageEntryLight::StageEntryLight(const std::string& label) : StageEntry(label) {
    m_entity = G3D::Light::spot(uuid(), translation(), G3D::Vector3(1, 0, 0), 0.5f * m_lightAngle, m_lightColor,
                                m_lightAttenuation.x, m_lightAttenuation.y, m_lightAttenuation.z, false, 1024);
    updateEntryFrame();
}

StageEntryLight::StageEntryLight(const StageEntryLight& other)
    : StageEntry(other), m_lightDisplaySize(other.m_lightDisplaySize), m_lightActive(other.m_lightActive),
      m_lightType(other.m_lightType), m_lightSquare(other.m_lightSquare), m_lightIntensity(other.m_lightIntensity),
      m_lightColor(other.m_lightColor), m_lightAngle(other.m_lightAngle), m_lightPenumbra(other.m_lightPenumbra),
      m_lightAttenuation(other.m_lightAttenuation), m_lightShadow(other.m_lightShadow),
      m_lightShadowResolution(other.m_lightShadowResolution), m_lightShadowNearClip(other.m_lightShadowNearClip),
      m_lightShadowFarClip(other.m_lightShadowFarClip) {
    auto source = other.light();
    if (!source) return;
    auto l = G3D::Light::create(*source);
    // A shared map would be resized and re-clipped by both lights.
    if (const auto& map = source->shadowMap()) {
        auto own = G3D::ShadowMap::create(uuid() + "ShadowMap", map->width(), map->height(), map->settings());
        own->projection() = map->projection();
        l->setShadowMap(own);
    }
    m_entity = l;
}

std::shared_ptr<StageEntry> StageEntryLight::copy() const { return std::make_shared<StageEntryLight>(*this); }

std::shared_ptr<G3D::Light> StageEntryLight::light() const { return std::dynamic_pointer_cast<G3D::Light>(m_entity); }

void StageEntryLight::setLightActive(bool active) {
    m_lightActive = active;
    updateLight();
}

void StageEntryLight::setLightType(StageEntryLightType type) {
    m_lightType = type;
    updateLight();
}

void StageEntryLight::setLightSquare(bool square) {
    m_lightSquare = square;
    updateLight();
}

void StageEntryLight::setLightIntensity(float intensity) {
    m_lightIntensity = intensity;
    updateLight();
}

void StageEntryLight::setLightColor(const G3D::Color3& color) {
    m_lightColor = color;
    updateLight();
}

void StageEntryLight::setLightAngle(float radians) {
    m_lightAngle = radians;
    updateLight();
}

void StageEntryLight::setLightPenumbra(float penumbra) {
    m_lightPenumbra = penumbra;
    updateLight();
}

void StageEntryLight::setLightAttenuation(const G3D::Vector3& attenuation) {
    m_lightAttenuation = attenuation;
    updateLight();
}

void StageEntryLight::updateLight() {
    auto l = light();
    if (!l) return;
    switch (m_lightType) {
        case StageEntryLightTypeSpot: l->type = G3D::Light::SPOT; break;
        case StageEntryLightTypePoint: l->type = G3D::Light::OMNI; break;
        case StageEntryLightTypeDirectional: l->type = G3D::Light::DIRECTIONAL; break;
    }
    l->enabled = m_lightActive;
    l->color = m_lightColor * m_lightIntensity;
    l->spotSquare = m_lightSquare;
    l->spotHalfAngle = 0.5f * m_lightAngle;
    l->penumbra = m_lightPenumbra;
    l->attenuation[0] = m_lightAttenuation.x;
    l->attenuation[1] = m_lightAttenuation.y;
    l->attenuation[2] = m_lightAttenuation.z;
    l->nearPlaneZLimit = -m_lightShadowNearClip;
    l->farPlaneZLimit = -m_lightShadowFarClip;
}

void StageEntryLight::updateShadowMap() {
    auto l = light();
    if (!l) return;
    if (m_lightShadow) {
        // The resolution may come from a damaged file; the map becomes a GL
        // texture of size squared.
        const int size = std::clamp<int32_t>(m_lightShadowResolution, 1, maxShadowResolution);
        if (!l->shadowMap()) {
            l->setShadowMap(G3D::ShadowMap::create(uuid() + "ShadowMap", size, size, G3D::ShadowMap::Settings()));
        } else if (l->shadowMap()->depthTexture()->width() != size) {
            l->shadowMap()->resize(size, size);
        }
    }
    l->setCastsShadows(m_lightShadow);
    l->setLastChangeTime(G3D::System::time());
    if (const auto& map = l->shadowMap()) {
        map->projection().setNearPlaneZ(-m_lightShadowNearClip);
        map->projection().setFarPlaneZ(-m_lightShadowFarClip);
        *out << "l->shadowMap()" << map->depthTexture()->width() << std::endl;
    }
}

void StageEntryLight::boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const {
    boundingBoxWithPosition(box, includeChildren, keepBox, world);
}

bool StageEntryLight::streamOut(G3D::BinaryOutput& o, std::string& error) const {
    if (!StageEntry::streamOut(o, error)) return false;
    o.writeUInt32(fileVersion);
    o.writeFloat32(m_lightDisplaySize);
    o.writeBool8(m_lightActive);
    o.writeInt32(m_lightType);
    o.writeBool8(m_lightSquare);
    o.writeFloat32(m_lightIntensity);
    o.writeColor3(m_lightColor);
    o.writeFloat32(m_lightAngle);
    o.writeFloat32(m_lightPenumbra);
    o.writeVector3(m_lightAttenuation);
    o.writeBool8(m_lightShadow);
    o.writeInt32(m_lightShadowResolution);
    o.writeFloat32(m_lightShadowNearClip);
    o.writeFloat32(m_lightShadowFarClip);
    return true;
}

bool StageEntryLight::streamIn(G3D::BinaryInput& in, std::string& error) {
    if (!StageEntry::streamIn(in, error)) return false;
    const uint32_t v = in.readUInt32();
    if (v >= 3) m_lightDisplaySize = in.readFloat32();
    if (v >= 4) m_lightActive = in.readBool8();
    if (v >= 2) {
        m_lightType = StageEntryLightType(in.readInt32());
        m_lightSquare = in.readBool8();
    }
    if (v >= 3) m_lightIntensity = in.readFloat32();
    if (v >= 2) {
        m_lightColor = in.readColor3();
        m_lightAngle = in.readFloat32();
        m_lightPenumbra = in.readFloat32();
        m_lightAttenuation = in.readVector3();
        m_lightShadow = in.readBool8();
        m_lightShadowResolution = in.readInt32();
    }
    if (v >= 3) {
        m_lightShadowNearClip = in.readFloat32();
        m_lightShadowFarClip = in.readFloat32();
    }
    return true;
}
