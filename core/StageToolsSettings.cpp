/*
 * Holds the starting values of the stage tool settings, shared by construction and by later
 * resets.
 */
#include "StageToolsSettings.h"

// The members have no initialisers of their own, so reset must assign every one; a new member
// needs a line there too. The qualified name marks that no subclass override runs during
// construction.
StageToolsSettings::StageToolsSettings() { StageToolsSettings::reset(); }

void StageToolsSettings::reset() {
    m_currentTool = StageToolMode::Translate;
    m_translateAxisMode = StageToolAxisMode::Object;
    m_rotateAxisMode = StageToolAxisMode::Object;
    m_scaleAxisMode = StageToolAxisMode::Object;
    // Starts in World, unlike the three axis modes above.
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
