#pragma once
#include "QuillCoreExport.h"
#include <string>

class CBOROutput;
class CBORInput;

// A node of a brush library tree: a brush (BrushPreset) or a folder
// (BrushFolder), told apart by run-time type.
class QUILLCORE_API BrushPresetBase {
public:
    BrushPresetBase();
    BrushPresetBase(const BrushPresetBase&) = default;
    BrushPresetBase(BrushPresetBase&&) = default;
    BrushPresetBase& operator=(const BrushPresetBase&) = default;
    BrushPresetBase& operator=(BrushPresetBase&&) = default;
    // Virtual so that a node held through the base is always freed whole.
    virtual ~BrushPresetBase() = default;

    virtual void save(CBOROutput& out);
    virtual bool load(CBORInput& in);

    const std::string& label() const { return m_label; }
    void setLabel(const std::string& label) { m_label = label; }
    const std::string& uuid() const { return m_uuid; }
    // A new uuid, without braces.
    void generateNewUuid();
    // A fixed one: libraries made by a program keep theirs from run to run.
    void setUuid(const std::string& uuid) { m_uuid = uuid; }

protected:
    std::string m_label;
    std::string m_uuid;
};
