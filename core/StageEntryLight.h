#pragma once
#include "StageEntry.h"

namespace G3D {
class Light;
}

// A light on the stage. The engine light shines along the entry's -Z axis;
// `lightActive`, not the visibility flag, switches it.
class QUILLCORE_API StageEntryLight : public StageEntry {
public:
    enum StageEntryLightType : int32_t {
        StageEntryLightTypeSpot = 0,
        StageEntryLightTypePoint = 1,
        StageEntryLightTypeDirectional = 2,
    };

    static const uint32_t fileVersion;
    // Shadow maps are made no larger than this, whatever a file asks for.
    static constexpr int32_t maxShadowResolution = 16384;

    StageEntryLight();
    explicit StageEntryLight(const std::string& label);
    // The engine light is a member-by-member copy with a shadow map of its
    // own (same size and clip planes) when the source has one.
    StageEntryLight(const StageEntryLight& other);

    std::shared_ptr<StageEntry> copy() const override;
    StageEntryType type() const override { return StageEntryTypeLight; }
    void typeString(std::string& out) const override { out = "Light"; }
    using StageEntry::typeString;
    bool streamOut(G3D::BinaryOutput& output, std::string& error) const override;
    // Pushes nothing to the engine; the loader calls updateLight and
    // updateShadowMap afterwards.
    bool streamIn(G3D::BinaryInput& input, std::string& error) override;
    void boundingBox(G3D::AABox& box, bool includeChildren, bool keepBox, bool world) const override;

    float lightDisplaySize() const { return m_lightDisplaySize; }
    bool lightActive() const { return m_lightActive; }
    StageEntryLightType lightType() const { return m_lightType; }
    bool lightSquare() const { return m_lightSquare; }
    float lightIntensity() const { return m_lightIntensity; }
    const G3D::Color3& lightColor() const { return m_lightColor; }
    // Full cone angle in radians.
    float lightAngle() const { return m_lightAngle; }
    float lightPenumbra() const { return m_lightPenumbra; }
    // Constant, linear, quadratic.
    const G3D::Vector3& lightAttenuation() const { return m_lightAttenuation; }
    bool lightShadow() const { return m_lightShadow; }
    int32_t lightShadowResolution() const { return m_lightShadowResolution; }
    float lightShadowNearClip() const { return m_lightShadowNearClip; }
    float lightShadowFarClip() const { return m_lightShadowFarClip; }

    // These push to the engine light at once.
    void setLightActive(bool active);
    void setLightType(StageEntryLightType type);
    void setLightSquare(bool square);
    void setLightIntensity(float intensity);
    void setLightColor(const G3D::Color3& color);
    void setLightAngle(float radians);
    void setLightPenumbra(float penumbra);
    void setLightAttenuation(const G3D::Vector3& attenuation);

    // These only store; follow with updateShadowMap or updateLight.
    void setLightDisplaySize(float size) { m_lightDisplaySize = size; }
    void setLightShadow(bool shadow) { m_lightShadow = shadow; }
    void setLightShadowResolution(int32_t resolution) { m_lightShadowResolution = resolution; }
    void setLightShadowNearClip(float c) { m_lightShadowNearClip = c; }
    void setLightShadowFarClip(float c) { m_lightShadowFarClip = c; }

    std::shared_ptr<G3D::Light> light() const;
    void updateLight();
    // Creates or resizes the shadow map while shadows are on; a map once
    // made stays when they go off.
    void updateShadowMap();

private:
    float m_lightDisplaySize = 5.0f;
    bool m_lightActive = true;
    StageEntryLightType m_lightType = StageEntryLightTypeSpot;
    bool m_lightSquare = false;
    float m_lightIntensity = 1.0f;
    G3D::Color3 m_lightColor{1, 1, 1};
    float m_lightAngle = 0.7853982f;
    float m_lightPenumbra = 0.5f;
    G3D::Vector3 m_lightAttenuation{0.01f, 0, 0};
    bool m_lightShadow = false;
    int32_t m_lightShadowResolution = 1024;
    float m_lightShadowNearClip = 1.0f;
    float m_lightShadowFarClip = 1000.0f;
};
