#include "GLG3D/LocalLightingEnvironment.h"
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

} // namespace G3D
