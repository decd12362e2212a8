#include "StageToolsSettings.h"
#include "ToolSettingsStore.h"
#include <cmath>
#include <initializer_list>
#include <type_traits>

StageToolsSettings::StageToolsSettings() { StageToolsSettings::reset(); }

void StageToolsSettings::reset() {
    m_currentTool = StageToolMode::Translate;
    m_translateAxisMode = StageToolAxisMode::Object;
    m_rotateAxisMode = StageToolAxisMode::Object;
    m_scaleAxisMode = StageToolAxisMode::Object;
    m_lookAtAxisMode = StageToolAxisMode::World;
    m_translateManipTransformMode = StageToolTransformMode::AsGroup;
    m_rotateManipTransformMode = StageToolTransformMode::AsGroup;
    m_scaleManipTransformMode = StageToolTransformMode::AsObjects;
    m_translateManipLocationMode = StageToolManipLocationMode::Last;
    m_rotateManipLocationMode = StageToolManipLocationMode::Last;
    m_scaleManipLocationMode = StageToolManipLocationMode::Last;
    m_translateNudgeMode = StageToolNudgeMode::XZ;
    m_translateNudgeValue = 1.0f;
    m_moveLookAtMode = StageToolMoveLookAtMode::LookAtPoint;
    m_moveLookAtSnapUpVector = true;
    m_magicTransformActive = false;
    m_magicTransformLock = false;
    m_magicTransformTranslate = true;
    m_magicTransformRotate = false;
    m_magicTransformShowLine = true;
    m_magicTransformShowObject = true;
}

std::string StageToolsSettings::settingsGroup(const std::string& workspace) {
    return "UI/" + workspace + "/ToolSettings/StageTools/";
}

namespace {

// The stored options: key, field, and for an enumeration its values.
template <class Settings, class Visit>
void forEachStoredOption(Settings& s, Visit&& visit) {
    const std::initializer_list<int> axes{1, 3}, two{0, 1}, three{0, 1, 2};
    visit("translateAxisMode", s.translateAxisMode, axes);
    visit("rotateAxisMode", s.rotateAxisMode, axes);
    visit("scaleAxisMode", s.scaleAxisMode, axes);
    visit("lookAtAxisMode", s.lookAtAxisMode, axes);
    visit("translateManipTransformMode", s.translateManipTransformMode, two);
    visit("rotateManipTransformMode", s.rotateManipTransformMode, two);
    visit("scaleManipTransformMode", s.scaleManipTransformMode, two);
    visit("translateManipLocationMode", s.translateManipLocationMode, two);
    visit("rotateManipLocationMode", s.rotateManipLocationMode, two);
    visit("scaleManipLocationMode", s.scaleManipLocationMode, two);
    visit("translateNudgeMode", s.translateNudgeMode, three);
    visit("translateNudgeValue", s.translateNudgeValue, {});
    visit("moveLookAtMode", s.moveLookAtMode, two);
    visit("moveLookAtSnapUpVector", s.moveLookAtSnapUpVector, {});
    visit("magicTransformLock", s.magicTransformLock, {});
    visit("magicTransformTranslate", s.magicTransformTranslate, {});
    visit("magicTransformRotate", s.magicTransformRotate, {});
    visit("magicTransformShowLine", s.magicTransformShowLine, {});
    visit("magicTransformShowObject", s.magicTransformShowObject, {});
}

} // namespace

// The fields by reference, so one key list serves loading and saving.
struct StageToolsSettingsFields {
    StageToolAxisMode &translateAxisMode, &rotateAxisMode, &scaleAxisMode, &lookAtAxisMode;
    StageToolTransformMode &translateManipTransformMode, &rotateManipTransformMode, &scaleManipTransformMode;
    StageToolManipLocationMode &translateManipLocationMode, &rotateManipLocationMode, &scaleManipLocationMode;
    StageToolNudgeMode& translateNudgeMode;
    float& translateNudgeValue;
    StageToolMoveLookAtMode& moveLookAtMode;
    bool &moveLookAtSnapUpVector, &magicTransformLock, &magicTransformTranslate, &magicTransformRotate,
        &magicTransformShowLine, &magicTransformShowObject;
};

StageToolsSettingsFields StageToolsSettings::fields() {
    return {m_translateAxisMode,
            m_rotateAxisMode,
            m_scaleAxisMode,
            m_lookAtAxisMode,
            m_translateManipTransformMode,
            m_rotateManipTransformMode,
            m_scaleManipTransformMode,
            m_translateManipLocationMode,
            m_rotateManipLocationMode,
            m_scaleManipLocationMode,
            m_translateNudgeMode,
            m_translateNudgeValue,
            m_moveLookAtMode,
            m_moveLookAtSnapUpVector,
            m_magicTransformLock,
            m_magicTransformTranslate,
            m_magicTransformRotate,
            m_magicTransformShowLine,
            m_magicTransformShowObject};
}

void StageToolsSettings::loadFrom(const ToolSettingsStore& store, const std::string& group) {
    StageToolsSettingsFields f = fields();
    forEachStoredOption(f, [&](const char* key, auto& field, std::initializer_list<int> values) {
        using T = std::remove_reference_t<decltype(field)>;
        const std::string path = group + key;
        if constexpr (std::is_same_v<T, bool>) {
            field = store.boolValue(path, field);
        } else if constexpr (std::is_same_v<T, float>) {
            // The nudge spin box's range; anything else is not a distance.
            const float v = store.floatValue(path, field);
            if (std::isfinite(v) && v >= 0.01f && v <= 10000.0f) field = v;
        } else {
            const int n = store.intValue(path, int(field));
            for (int allowed : values)
                if (n == allowed) field = T(n);
        }
    });
}

void StageToolsSettings::saveTo(ToolSettingsStore& store, const std::string& group) const {
    StageToolsSettingsFields f = const_cast<StageToolsSettings*>(this)->fields();
    forEachStoredOption(f, [&](const char* key, auto& field, std::initializer_list<int>) {
        using T = std::remove_reference_t<decltype(field)>;
        const std::string path = group + key;
        if constexpr (std::is_same_v<T, bool>)
            store.setBool(path, field);
        else if constexpr (std::is_same_v<T, float>)
            store.setFloat(path, field);
        else
            store.setInt(path, int(field));
    });
}
