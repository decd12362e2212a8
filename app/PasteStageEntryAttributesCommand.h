#pragma once
#include "StageAttributesPayload.h"
#include "StageCommand.h"
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Applies an attribute payload to one entry of a panel's stage (a built-in
// camera too): the records its kind knows are set, the others are logged
// and skipped. Undo gives back every value it changed, the entry's exact
// placement, its material, and the panel's own focal length when a paste
// onto the panel camera changed it. A payload that cannot be read is
// refused whole with the reason.
class PasteStageEntryAttributesCommand : public StageCommand {
public:
    PasteStageEntryAttributesCommand(const std::string& panelUuid, const std::string& entryUuid, const char* data,
                                     size_t length);
    // The entry is the first selected one of the current panel's stage.
    PasteStageEntryAttributesCommand(const std::string& panelUuid, const char* data, size_t length);
    ~PasteStageEntryAttributesCommand() override;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    void name(std::string& text) override { text = "Paste Stage Entry Attributes"; }

    const std::string& entryUuid() const { return m_entryUuid; }
    const std::string& createdMaterialUuid() const { return m_createdMaterial; }

private:
    // Sets one record on the entry, recording in `undo` what it had.
    void apply(Stage& stage, StageEntry& entry, const StageAttributesPayload::Attribute& attribute,
               std::vector<StageAttributesPayload::Attribute>* undo, std::string& messages);
    void notify(Stage& stage, StageEntry& entry);

    std::string m_payload;
    std::string m_entryUuid;
    bool m_ran = false;
    std::vector<StageAttributesPayload::Attribute> m_undo;
    StageEntryPlacement m_placement;
    std::string m_previousMaterial;
    bool m_materialChanged = false;
    std::string m_materialUuid; // made once, so redo adds the same material again
    std::string m_createdMaterial;
    float m_previousFocalLength = 0;
    bool m_focalLengthChanged = false;
};
