#pragma once
#include "Command.h"
#include "G3D/Color3.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "StageEntryLight.h"
#include "StageEntryNull.h"
#include "Transform.h"
#include <memory>
#include <string>

class Stage;
class StageEntry;
class StagePaletteContext;

// The undo points of an entry's value edits: recorded just before a value is
// written straight into the entry, never executed. Undo keeps the values of
// that moment and puts the earlier ones back; redo the reverse. Each keeps
// the panel and the entry it snapshot, so a later change of the selection
// or of the current panel cannot send the values elsewhere, and marks that
// panel changed.
class StageEntryValueCommand : public Command {
public:
    explicit StageEntryValueCommand(const StagePaletteContext& context) : m_context(context) {}

    void exec() override {}
    void undo() override;
    void redo() override;
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

    const std::string& panelUuid() const { return m_panelUuid; }
    const std::string& entryUuid() const { return m_entryUuid; }

protected:
    // The entry kinds the command snapshots.
    virtual bool accepts(const StageEntry& entry) const = 0;
    virtual void read(const StageEntry& entry, bool before) = 0;
    virtual void write(StageEntry& entry, bool before) = 0;
    // Lights and textures need the stage's references loaded again.
    virtual bool reloadsReferences() const { return false; }
    // What the engine needs after the values are back.
    virtual void afterRestore(Stage&, const std::shared_ptr<StageEntry>&) const {}

private:
    std::shared_ptr<StageEntry> entry() const;
    void restore(bool before);

    const StagePaletteContext& m_context;
    std::string m_panelUuid, m_entryUuid;
};

struct StageCameraValues {
    float displayScale = 0, orthographicWidth = 0, focalLength = 0, nearClip = 0, farClip = 0;
    G3D::Vector3 lookAt{0, 0, 0};
    G3D::Vector2 aperture{0, 0};
    bool light = false;
};

struct StageLightValues {
    float displaySize = 0, intensity = 0, angle = 0, penumbra = 0, shadowNearClip = 0, shadowFarClip = 0;
    bool active = false, square = false, shadow = false;
    StageEntryLight::StageEntryLightType type = StageEntryLight::StageEntryLightTypeSpot;
    G3D::Color3 color{0, 0, 0};
    G3D::Vector3 attenuation{0, 0, 0};
    int32_t shadowResolution = 0;
};

struct StageNullValues {
    float displaySize = 0;
    StageEntryNullType type{};
};

struct StageDecalValues {
    G3D::Vector2 uvStart{0, 0}, uvEnd{0, 0};
};

struct StageModelExportValues {
    std::string objectLabel, filePath;
};

struct StageTransformValues {
    G3D::Vector3 scalePivot{0, 0, 0}, scale{0, 0, 0}, scalePivotTranslation{0, 0, 0}, rotatePivot{0, 0, 0};
    TransformRotationOrder order{};
    G3D::Vector3 rotation{0, 0, 0}, rotatePivotTranslation{0, 0, 0}, translation{0, 0, 0};
};

template <class Values>
class StageEntryValueSnapshot : public StageEntryValueCommand {
public:
    using StageEntryValueCommand::StageEntryValueCommand;
    const Values& before() const { return m_before; }
    const Values& after() const { return m_after; }

protected:
    void read(const StageEntry& entry, bool before) override { readValues(entry, before ? m_before : m_after); }
    void write(StageEntry& entry, bool before) override { writeValues(entry, before ? m_before : m_after); }
    virtual void readValues(const StageEntry& entry, Values& values) const = 0;
    virtual void writeValues(StageEntry& entry, const Values& values) const = 0;

private:
    Values m_before, m_after;
};

class SetStageCameraValueCommand : public StageEntryValueSnapshot<StageCameraValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Camera Value"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void readValues(const StageEntry& entry, StageCameraValues& values) const override;
    void writeValues(StageEntry& entry, const StageCameraValues& values) const override;
};

class SetStageLightValueCommand : public StageEntryValueSnapshot<StageLightValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Light Value"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void readValues(const StageEntry& entry, StageLightValues& values) const override;
    void writeValues(StageEntry& entry, const StageLightValues& values) const override;
    bool reloadsReferences() const override { return true; }
};

class SetStageNullValueCommand : public StageEntryValueSnapshot<StageNullValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Null Value"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void readValues(const StageEntry& entry, StageNullValues& values) const override;
    void writeValues(StageEntry& entry, const StageNullValues& values) const override;
};

// A decal's UV clamp: undoable, so the panel is marked changed and saved.
class SetStageDecalValueCommand : public StageEntryValueSnapshot<StageDecalValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Decal Value"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void readValues(const StageEntry& entry, StageDecalValues& values) const override;
    void writeValues(StageEntry& entry, const StageDecalValues& values) const override;
    void afterRestore(Stage& stage, const std::shared_ptr<StageEntry>& entry) const override;
};

// A model's export metadata: undoable, so the panel is marked changed.
class SetStageModelExportValueCommand : public StageEntryValueSnapshot<StageModelExportValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Model Export Value"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void readValues(const StageEntry& entry, StageModelExportValues& values) const override;
    void writeValues(StageEntry& entry, const StageModelExportValues& values) const override;
};

class SetStageEntryTransformCommand : public StageEntryValueSnapshot<StageTransformValues> {
public:
    using StageEntryValueSnapshot::StageEntryValueSnapshot;
    void name(std::string& text) override { text = "Set Stage Entry Transform"; }

protected:
    bool accepts(const StageEntry&) const override { return true; }
    void readValues(const StageEntry& entry, StageTransformValues& values) const override;
    void writeValues(StageEntry& entry, const StageTransformValues& values) const override;
};

// The merge key of an undo point: the field's key and the entry's uuid, so
// a run of edits of one field of one entry is one undo step, and edits of
// two entries never merge.
std::string stageValueMergeKey(const std::string& key, const std::string& uuid);

// Each records its undo point for the selected entry under `key` unless the
// newest undo entry carries the same merge key already. Without a selected
// entry of the command's kind nothing is recorded.
void addSetStageCameraValueUndoPoint(const StagePaletteContext& context, const std::string& key);
void addSetStageLightValueUndoPoint(const StagePaletteContext& context, const std::string& key);
void addSetStageNullValueUndoPoint(const StagePaletteContext& context, const std::string& key);
void addSetStageDecalValueUndoPoint(const StagePaletteContext& context, const std::string& key);
void addSetStageModelExportValueUndoPoint(const StagePaletteContext& context, const std::string& key);
void addSetStageEntryTransformUndoPoint(const StagePaletteContext& context, const std::string& key);
