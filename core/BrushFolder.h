#pragma once
#include "BrushPresetBase.h"
#include "QuillCoreExport.h"
#include <deque>
#include <memory>
#include <string>

class BrushPresets;

// A folder of a brush library tree: brushes and other folders in display
// order. One brush object may sit in several folders.
class QUILLCORE_API BrushFolder : public BrushPresetBase {
public:
    // Folders deeper than this in a file are damaged data.
    static constexpr int maxDepth = 32;

    explicit BrushFolder(const std::string& label = "Untitled Folder");

    // Reading a folder needs the library to resolve its brushes; the base's
    // reader stays reachable and reads nothing.
    using BrushPresetBase::load;
    // A folder saved as a plain node writes its own record.
    void save(CBOROutput& out) override { static_cast<const BrushFolder*>(this)->save(out); }

    void add(std::shared_ptr<BrushPresetBase> node);
    // Before the child at `index`; appends for an index out of range.
    void insert(std::shared_ptr<BrushPresetBase> node, int index);
    bool remove(int index);
    // Removes the first node with `uuid`, searching depth first.
    bool remove(const std::string& uuid, bool recursive);

    // Position of the first node with `uuid` in the folder that holds it.
    int getBrushPresetBaseIdx(const std::string& uuid, bool recursive);
    std::shared_ptr<BrushPresetBase> getBrushPresetBase(const std::string& uuid, bool recursive);
    std::shared_ptr<BrushPresetBase> getBrushPresetBase(int index);
    int sizeBrushPresetBase() const { return int(m_children.size()); }
    std::deque<std::shared_ptr<BrushPresetBase>>& children() { return m_children; }
    const std::deque<std::shared_ptr<BrushPresetBase>>& children() const { return m_children; }

    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed) { m_collapsed = collapsed; }
    void clear() { m_children.clear(); }

    void save(CBOROutput& out) const;
    // Reads a folder record; brushes are resolved against the library's
    // brush table. Throws `const char*` on damaged data.
    bool load(CBORInput& in, BrushPresets& library);

protected:
    bool loadChildren(CBORInput& in, BrushPresets& library);

private:
    bool load(CBORInput& in, BrushPresets& library, int depth);
    bool loadChildren(CBORInput& in, BrushPresets& library, int depth);
    // The folder holding the first match and the match's position in it.
    bool find(const std::string& uuid, bool recursive, BrushFolder*& holder, size_t& index);

    bool m_collapsed = false;
    std::deque<std::shared_ptr<BrushPresetBase>> m_children;
};
