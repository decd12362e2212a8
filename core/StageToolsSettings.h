/*
 * Holds the current choices of the stage tools: which tool is active, and for the tools their
 * axes, grouping, manipulator place and options. The constructor fills them through reset, after
 * which the setters change them one at a time and the getters show them. Nothing here reads or
 * writes storage: load and save are left to a subclass, which makes this class abstract. The
 * fields do not influence one another, so any rule that links two of them has to be kept by the
 * callers.
 */
#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <string>

// The values are spelled out and begin at 1, so a zero-filled integer cast to this type matches no
// tool.
enum class StageToolMode : int32_t {
    Select = 1,
    Translate = 2,
    Rotate = 3,
    Scale = 4,
    MovePivot = 5,
    MoveLookAt = 6,
    MagicTransform = 7,
};

// The numbering has a gap: 2 names no mode, so an integer must be checked against both values
// rather than against a range before it is cast.
enum class StageToolAxisMode : int32_t { Object = 1, World = 3 };
// Here 0 is a named mode, unlike in the two enums above.
enum class StageToolTransformMode : int32_t { AsGroup = 0, AsObjects = 1 };
enum class StageToolManipLocationMode : int32_t { Last = 0, Center = 1 };
// reset chooses XZ, which is 1, so a zero value is not the same as the default.
enum class StageToolNudgeMode : int32_t { XY = 0, XZ = 1, YZ = 2 };
enum class StageToolMoveLookAtMode : int32_t { Object = 0, LookAtPoint = 1 };

// State of the 3-D stage tools: plain data, which may be copied. The
// program's subclass decides whether it persists.
class QUILLCORE_API StageToolsSettings {
public:
    // Leaves the object with the defaults of reset; a subclass that wants stored values has to
    // call load afterwards.
    StageToolsSettings();
    // Copies the settings field by field. As the class is abstract, a copy is made as part of a
    // subclass object; assigning through a base reference carries over these fields alone.
    StageToolsSettings(const StageToolsSettings&) = default;
    StageToolsSettings& operator=(const StageToolsSettings&) = default;
    // Virtual so that a subclass object may be deleted through a pointer to this class.
    virtual ~StageToolsSettings() = default;

    // An override that adds settings should call this version as well, or the fields below keep
    // their current values.
    virtual void reset();
    // The group name is passed with each call and not kept here, so one object can be loaded from
    // one group and saved to another.
    virtual void load(const std::string& group) = 0;
    virtual void save(const std::string& group) = 0;

    // The getters return references into the object: they must not outlive it, and a held one
    // shows later changes. Copy the value to keep an earlier state, for instance before calling
    // reset.
    const StageToolMode& currentTool() const { return m_currentTool; }
    const StageToolAxisMode& translateAxisMode() const { return m_translateAxisMode; }
    const StageToolAxisMode& rotateAxisMode() const { return m_rotateAxisMode; }
    const StageToolAxisMode& scaleAxisMode() const { return m_scaleAxisMode; }
    const StageToolAxisMode& lookAtAxisMode() const { return m_lookAtAxisMode; }
    const StageToolTransformMode& translateManipTransformMode() const { return m_translateManipTransformMode; }
    const StageToolTransformMode& rotateManipTransformMode() const { return m_rotateManipTransformMode; }
    const StageToolTransformMode& scaleManipTransformMode() const { return m_scaleManipTransformMode; }
    const StageToolManipLocationMode& translateManipLocationMode() const { return m_translateManipLocationMode; }
    const StageToolManipLocationMode& rotateManipLocationMode() const { return m_rotateManipLocationMode; }
    const StageToolManipLocationMode& scaleManipLocationMode() const { return m_scaleManipLocationMode; }
    const StageToolNudgeMode& translateNudgeMode() const { return m_translateNudgeMode; }
    const float& translateNudgeValue() const { return m_translateNudgeValue; }
    const StageToolMoveLookAtMode& moveLookAtMode() const { return m_moveLookAtMode; }
    const bool& moveLookAtSnapUpVector() const { return m_moveLookAtSnapUpVector; }
    const bool& magicTransformActive() const { return m_magicTransformActive; }
    const bool& magicTransformLock() const { return m_magicTransformLock; }
    const bool& magicTransformTranslate() const { return m_magicTransformTranslate; }
    const bool& magicTransformRotate() const { return m_magicTransformRotate; }
    const bool& magicTransformShowLine() const { return m_magicTransformShowLine; }
    const bool& magicTransformShowObject() const { return m_magicTransformShowObject; }

    // The setters just store: they check no range, tell no one of the change and do not call save.
    void setCurrentTool(StageToolMode v) { m_currentTool = v; }
    void setTranslateAxisMode(StageToolAxisMode v) { m_translateAxisMode = v; }
    void setRotateAxisMode(StageToolAxisMode v) { m_rotateAxisMode = v; }
    void setScaleAxisMode(StageToolAxisMode v) { m_scaleAxisMode = v; }
    void setLookAtAxisMode(StageToolAxisMode v) { m_lookAtAxisMode = v; }
    void setTranslateManipTransformMode(StageToolTransformMode v) { m_translateManipTransformMode = v; }
    void setRotateManipTransformMode(StageToolTransformMode v) { m_rotateManipTransformMode = v; }
    void setScaleManipTransformMode(StageToolTransformMode v) { m_scaleManipTransformMode = v; }
    void setTranslateManipLocationMode(StageToolManipLocationMode v) { m_translateManipLocationMode = v; }
    void setRotateManipLocationMode(StageToolManipLocationMode v) { m_rotateManipLocationMode = v; }
    void setScaleManipLocationMode(StageToolManipLocationMode v) { m_scaleManipLocationMode = v; }
    void setTranslateNudgeMode(StageToolNudgeMode v) { m_translateNudgeMode = v; }
    // Any float is accepted, including zero, negative numbers and NaN.
    void setTranslateNudgeValue(const float& v) { m_translateNudgeValue = v; }
    void setMoveLookAtMode(StageToolMoveLookAtMode v) { m_moveLookAtMode = v; }
    void setMoveLookAtSnapUpVector(const bool& v) { m_moveLookAtSnapUpVector = v; }
    // Independent of the current tool: choosing MagicTransform with setCurrentTool leaves this
    // flag as it was, and setting the flag does not change the tool.
    void setMagicTransformActive(const bool& v) { m_magicTransformActive = v; }
    void setMagicTransformLock(const bool& v) { m_magicTransformLock = v; }
    // This flag and the rotate flag are separate, so both may be on or both off.
    void setMagicTransformTranslate(const bool& v) { m_magicTransformTranslate = v; }
    void setMagicTransformRotate(const bool& v) { m_magicTransformRotate = v; }
    void setMagicTransformShowLine(const bool& v) { m_magicTransformShowLine = v; }
    void setMagicTransformShowObject(const bool& v) { m_magicTransformShowObject = v; }

private:
    // None of these fields has an initialiser, so their first values come from the constructor's
    // call to reset.
    StageToolMode m_currentTool;
    StageToolAxisMode m_translateAxisMode;
    StageToolAxisMode m_rotateAxisMode;
    StageToolAxisMode m_scaleAxisMode;
    StageToolAxisMode m_lookAtAxisMode;
    StageToolTransformMode m_translateManipTransformMode;
    StageToolTransformMode m_rotateManipTransformMode;
    StageToolTransformMode m_scaleManipTransformMode;
    StageToolManipLocationMode m_translateManipLocationMode;
    StageToolManipLocationMode m_rotateManipLocationMode;
    StageToolManipLocationMode m_scaleManipLocationMode;
    StageToolNudgeMode m_translateNudgeMode;
    float m_translateNudgeValue;
    StageToolMoveLookAtMode m_moveLookAtMode;
    bool m_moveLookAtSnapUpVector;
    bool m_magicTransformActive;
    bool m_magicTransformLock;
    bool m_magicTransformTranslate;
    bool m_magicTransformRotate;
    bool m_magicTransformShowLine;
    bool m_magicTransformShowObject;
};
