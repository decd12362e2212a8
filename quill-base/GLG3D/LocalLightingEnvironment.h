#pragma once
#include "G3D/Any.h"
#include "G3D/Array.h"
#include "GLG3D/glg3dExport.h"
#include <map>
#include <memory>
#include <string>

namespace G3D {

class AmbientOcclusion;
class Args;
class DecalCollectionNew;
class Light;
class Texture;
class UniversalMaterial;

// The lights and environment of a scene, plus the decal collections the
// stage files per material.
class GLG3D_API LocalLightingEnvironment {
public:
    class GLG3D_API AmbientOcclusionSettings {
    public:
        bool enabled = true;
        float radius = 0.75f;
        float bias = 0.012f;
        float intensity = 1.0f;
        float zStorage = -100.0f; // far plane z
        bool useNormalsInBlur = true;
        bool useNormalBuffer = true;

        AmbientOcclusionSettings() = default;
        explicit AmbientOcclusionSettings(const Any& a);
        Any toAny() const;
        bool operator==(const AmbientOcclusionSettings& o) const;
    };

    // Ordered by the material pointer.
    using DecalCollectionMap = std::map<std::shared_ptr<UniversalMaterial>, std::shared_ptr<DecalCollectionNew>>;

    Array<std::shared_ptr<Light>> lightArray;
    Array<std::shared_ptr<Texture>> environmentMapArray;
    Array<std::string> environmentMapNames;
    Array<float> environmentMapWeightArray;
    AmbientOcclusionSettings ambientOcclusionSettings;
    // The occlusion of the frame (the renderer's), null before it ran.
    std::shared_ptr<AmbientOcclusion> ambientOcclusion;
    DecalCollectionMap decalCollections;

    // At most this many lights reach the shaders (the enabled ones, in order).
    static constexpr int maxShaderLights = 8;

    LocalLightingEnvironment() = default;
    // "environmentMap", "environmentMapWeight" and "ambientOcclusionSettings";
    // lights come from the scene's entities and the decal map starts empty.
    explicit LocalLightingEnvironment(const Any& a);
    Any toAny() const;

    // What the deferred shader reads: NUM_LIGHTS and per light i
    // "light<i>_position" (w 0 for a directional light), "_color",
    // "_direction" (where it shines), "_attenuation", "_spotCos" (cosine
    // of the half angle, -1 for no cone), "_spotSquare", and its shadow map
    // as "light<i>_shadowMap_*" with the macro "light<i>_shadowMap_notNull";
    // NUM_ENVIRONMENT_MAPS with "environmentMap<i>_buffer" and
    // "environmentMap<i>_weight"; the occlusion as "ambientOcclusion_*".
    void setShaderArgs(Args& args) const;
};

} // namespace G3D
