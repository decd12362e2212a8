#include "GLG3D/LocalLightingEnvironment.h"
#include <cmath>
#include "GLG3D/ShadowMap.h"
#include "GLG3D/Light.h"
#include "GLG3D/Args.h"
#include "GLG3D/AmbientOcclusion.h"
#include "G3D/stringutils.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

LocalLightingEnvironment::AmbientOcclusionSettings::AmbientOcclusionSettings(const Any& a) {
    a.verifyName("AmbientOcclusionSettings");
    AnyTableReader r(a);
    r.getIfPresent("enabled", enabled);
    r.getIfPresent("radius", radius);
    r.getIfPresent("bias", bias);
    r.getIfPresent("intensity", intensity);
    r.getIfPresent("zStorage", zStorage);
    r.getIfPresent("useNormalsInBlur", useNormalsInBlur);
    r.getIfPresent("useNormalBuffer", useNormalBuffer);
    r.verifyDone();
}

Any LocalLightingEnvironment::AmbientOcclusionSettings::toAny() const {
    Any a(Any::TABLE, "AmbientOcclusionSettings");
    a["enabled"] = enabled;
    a["radius"] = radius;
    a["bias"] = bias;
    a["intensity"] = intensity;
    a["zStorage"] = zStorage;
    a["useNormalsInBlur"] = useNormalsInBlur;
    a["useNormalBuffer"] = useNormalBuffer;
    return a;
}

bool LocalLightingEnvironment::AmbientOcclusionSettings::operator==(const AmbientOcclusionSettings& o) const {
    return enabled == o.enabled && radius == o.radius && bias == o.bias && intensity == o.intensity &&
           zStorage == o.zStorage && useNormalsInBlur == o.useNormalsInBlur && useNormalBuffer == o.useNormalBuffer;
}

LocalLightingEnvironment::LocalLightingEnvironment(const Any& a) {
    a.verifyName("LocalLightingEnvironment");
    AnyTableReader r(a);
    Any maps;
    if (r.getIfPresent("environmentMap", maps)) {
        // One texture name or an array of them; the renderer loads them.
        if (maps.type() == Any::ARRAY) {
            for (const Any& m : maps.array()) environmentMapNames.push_back(m.string());
        } else {
            environmentMapNames.push_back(maps.string());
        }
    }
    Any weights;
    if (r.getIfPresent("environmentMapWeight", weights)) {
        if (weights.type() == Any::ARRAY) {
            for (const Any& w : weights.array()) environmentMapWeightArray.push_back(float(w.number()));
        } else {
            environmentMapWeightArray.push_back(float(weights.number()));
        }
    }
    Any ao;
    if (r.getIfPresent("ambientOcclusionSettings", ao)) ambientOcclusionSettings = AmbientOcclusionSettings(ao);
    r.verifyDone();
}

Any LocalLightingEnvironment::toAny() const {
    Any a(Any::TABLE, "LocalLightingEnvironment");
    Any maps(Any::ARRAY);
    for (const auto& n : environmentMapNames) maps.append(n);
    a["environmentMap"] = maps;
    Any weights(Any::ARRAY);
    for (float w : environmentMapWeightArray) weights.append(w);
    a["environmentMapWeight"] = weights;
    a["ambientOcclusionSettings"] = ambientOcclusionSettings.toAny();
    return a;
}

void LocalLightingEnvironment::setShaderArgs(Args& args) const {
    int n = 0;
    for (const auto& light : lightArray) {
        if (!light || !light->enabled || n == maxShaderLights) continue;
        const std::string p = format("light%d_", n++);
        const CoordinateFrame& f = light->frame();
        const Vector3 axis = -f.rotation.column(2);
        const bool directional = light->type == Light::DIRECTIONAL;
        args.setUniform(p + "position", directional ? Vector4(-axis.x, -axis.y, -axis.z, 0)
                                                    : Vector4(f.translation.x, f.translation.y, f.translation.z, 1));
        args.setUniform(p + "color", light->color, true);
        args.setUniform(p + "direction", axis, true);
        args.setUniform(p + "attenuation", Vector3(light->attenuation[0], light->attenuation[1], light->attenuation[2]),
                        true);
        args.setUniform(p + "spotCos", light->type == Light::SPOT ? std::cos(light->spotHalfAngle) : -1.0f, true);
        args.setUniform(p + "spotSquare", light->spotSquare, true);
        const bool shadowed = light->castsShadows() && light->shadowMap();
        args.setMacro(p + "shadowMap_notNull", shadowed ? 1 : 0);
        if (shadowed) light->shadowMap()->setShaderArgs(args, p);
    }
    args.setMacro("NUM_LIGHTS", n);
    int maps = 0;
    for (int i = 0; i < environmentMapArray.size(); ++i) {
        if (!environmentMapArray[size_t(i)]) continue;
        const std::string p = format("environmentMap%d_", maps++);
        args.setUniform(p + "buffer", environmentMapArray[size_t(i)], true);
        // The renderer writes one weight per cube face; the first stands for the map.
        args.setUniform(p + "weight",
                        i < environmentMapWeightArray.size() ? environmentMapWeightArray[size_t(i)] : 1.0f, true);
    }
    args.setMacro("NUM_ENVIRONMENT_MAPS", maps);
    if (ambientOcclusion && ambientOcclusionSettings.enabled) ambientOcclusion->setShaderArgs(args);
}

} // namespace G3D
