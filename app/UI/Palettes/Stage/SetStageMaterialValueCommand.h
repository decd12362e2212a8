#pragma once
#include "Command.h"
#include "G3D/Color3.h"
#include <string>

class StagePaletteContext;

// The undo point of a material's value edits: recorded just before a value
// is written straight into the material, never executed. Undo keeps the
// values of that moment and puts the earlier ones back; redo the reverse.
// It keeps the panel and material it snapshot, so a later change of the
// selection cannot send the values elsewhere.
class SetStageMaterialValueCommand : public Command {
public:
    explicit SetStageMaterialValueCommand(const StagePaletteContext& context);
    ~SetStageMaterialValueCommand() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Set Stage Material Value"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

    struct Values {
        std::string label;
        float diffuseAmount = 0, specularAmount = 0, specularRoughness = 0, specularSharpness = 0;
        float normalAmount = 0, reflectAmount = 0;
        G3D::Color3 diffuseColor{0, 0, 0};
        std::string diffuseLibrary, diffuseFilename, specularLibrary, specularFilename, normalLibrary, normalFilename;
    };

private:
    bool read(Values& values) const;
    void write(const Values& values);

    const StagePaletteContext& m_context;
    std::string m_panelUuid, m_materialUuid;
    Values m_before, m_after;
};

// Records the undo point under `key` unless the newest undo entry carries
// that key already, so a run of edits of one field is one undo step. Marks
// the panel changed. Does nothing without a selected material.
void addSetStageMaterialValueUndoPoint(const StagePaletteContext& context, const std::string& key);
