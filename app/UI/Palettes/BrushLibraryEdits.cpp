/*
 * Works out which brush or folder a palette drop, click or selection means and applies the change
 * to the library or the favourites. A drop on the list takes two steps: findDropped turns the uuid
 * into a node and reports whether the library owns it, and moveInto uses that answer to move the
 * object itself or insert a copy. A drop on a favourite tile runs wholly inside dropOnFavourite.
 * The edits deal with two structures that must agree, the folder tree under rootFolder() and the
 * brushes() table keyed by uuid.
 */
#include "UI/Palettes/BrushLibraryEdits.h"
#include "QuillCoreStreams.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include <functional>

namespace BrushLibraryEdits {

std::shared_ptr<BrushPreset> currentToolBrush(CanvasToolsSettings& tools) {
    switch (tools.currentTool()) {
        case CanvasToolMode::Paint: return tools.paintBrush();
        case CanvasToolMode::Eraser: return tools.eraseBrush();
        default: return nullptr;
    }
}

std::string selectBrush(CanvasToolsSettings& tools, const BrushPreset& brush) {
    // The tool gets its own copy, so later changes to the tool's brush do not reach the object
    // that was passed in.
    auto copy = std::make_shared<BrushPreset>(brush, true);
    if (tools.currentTool() == CanvasToolMode::Paint) {
        tools.setPaintBrush(copy);
        return "PaintBrushPreset";
    }
    // Any tool but Paint ends here, so a choice made under a third tool still replaces the erase
    // brush, although currentToolBrush returns null for that tool.
    tools.setEraseBrush(copy);
    return "EraseBrushPreset";
}

// Searches depth first and compares object identity, not uuids. With A holding B and B holding C,
// holds(A, C) is true and holds(C, A) is false. A null on either side gives false.
bool holds(const std::shared_ptr<BrushPresetBase>& node, const std::shared_ptr<BrushFolder>& folder) {
    if (!node || !folder) return false;
    if (node == folder) return true;
    auto asFolder = std::dynamic_pointer_cast<BrushFolder>(node);
    if (!asFolder) return false;
    for (const auto& child : asFolder->children())
        if (holds(child, folder)) return true;
    return false;
}

std::shared_ptr<BrushPresetBase> findDropped(const std::string& uuid, BrushPresets& library, BrushPresets* favourites,
                                             CanvasToolsSettings& tools, bool& fromLibrary) {
    fromLibrary = false;
    std::shared_ptr<BrushPresetBase> node;
    if (favourites) {
        auto found = favourites->brushes().find(uuid);
        if (found != favourites->brushes().end()) node = found->second;
    }
    // The tool brush wins over a favourite found above. Under a tool without a brush, node keeps
    // what it had and the library is searched next.
    if (uuid == BrushesDragPayload::currentBrush)
        if (auto brush = currentToolBrush(tools)) node = brush;
    if (!node && library.rootFolder()) {
        node = library.rootFolder()->getBrushPresetBase(uuid, true);
        // Only this branch yields the library's own object; moveInto copies whatever comes from
        // the other two.
        fromLibrary = node != nullptr;
    }
    return node;
}

bool moveInto(BrushPresets& library, const std::shared_ptr<BrushPresetBase>& node, bool fromLibrary,
              const std::shared_ptr<BrushFolder>& folder, int index, const std::function<std::string()>& askName) {
    if (!node || !folder || index < 0) return false;
    // Taking a folder out of the tree would take a target inside it along, so this must be refused
    // before anything is removed.
    if (holds(node, folder)) return false;
    // The dropped node itself is named, a tool brush or favourite too.
    if (node->label().empty() && askName) {
        const std::string name = askName();
        if (!name.empty()) node->setLabel(name);
    }
    std::shared_ptr<BrushPresetBase> insert = node;
    if (!fromLibrary) {
        auto brush = std::dynamic_pointer_cast<BrushPreset>(node);
        if (!brush) return false;
        // The copy keeps the uuid of its source, which is how the removal below finds the
        // library's node that it replaces.
        insert = std::make_shared<BrushPreset>(*brush, true);
    }
    // The position has to be read before the removal, which shifts later children down by one. A
    // node at 2 dropped at 5 goes in at 4; dropped at 1 it stays at 1.
    const int at = folder->getBrushPresetBaseIdx(insert->uuid(), false);
    if (at >= 0 && at < index) --index;
    // Every node of that uuid leaves the tree, so no uuid is there twice.
    while (library.remove(insert->uuid())) {}
    // Only a brush is registered through add; a folder goes into the tree alone.
    if (auto brush = std::dynamic_pointer_cast<BrushPreset>(insert)) library.add(brush);
    folder->insert(insert, index);
    library.setNeedSave();
    return true;
}

namespace {
// Appends the uuids of the brushes at or below the node. A null node, as from a uuid that is not
// found, and an empty folder add nothing.
void collectBrushes(const std::shared_ptr<BrushPresetBase>& node, std::vector<std::string>& uuids) {
    if (auto folder = std::dynamic_pointer_cast<BrushFolder>(node)) {
        for (const auto& child : folder->children()) collectBrushes(child, uuids);
    } else if (node) {
        uuids.push_back(node->uuid());
    }
}
} // namespace

void removeSelected(BrushPresets& library, const std::map<std::string, bool>& entries) {
    if (!library.rootFolder()) return;
    for (const auto& [uuid, selected] : entries) {
        if (!selected) continue;
        std::vector<std::string> held;
        // The uuids must be gathered before the remove, since the folder can no longer be looked
        // up afterwards.
        collectBrushes(library.rootFolder()->getBrushPresetBase(uuid, true), held);
        library.remove(uuid);
        // A brush may sit in a second folder. If A and B both hold it and only A is removed, the
        // tree still finds it in B and its table entry stays.
        for (const std::string& brush : held)
            if (!library.rootFolder()->getBrushPresetBase(brush, true)) library.brushes().erase(brush);
    }
}

std::vector<std::shared_ptr<BrushPreset>> selectedBrushes(BrushPresets& library,
                                                          const std::map<std::string, bool>& entries) {
    std::vector<std::shared_ptr<BrushPreset>> brushes;
    for (const auto& [uuid, selected] : entries) {
        if (!selected) continue;
        auto found = library.brushes().find(uuid);
        // Null entries are left out as well, so a list from here meets duplicate's need for
        // non-null pointers.
        if (found != library.brushes().end() && found->second) brushes.push_back(found->second);
    }
    return brushes;
}

void duplicate(BrushPresets& library, const std::vector<std::shared_ptr<BrushPreset>>& brushes) {
    // Given A, B, C, the copies are appended in the order C, B, A.
    for (auto it = brushes.rbegin(); it != brushes.rend(); ++it) {
        auto copy = std::make_shared<BrushPreset>(**it, true);
        // The copy starts with its source's uuid, so it needs a new one before it joins a library
        // that finds brushes by uuid.
        copy->generateNewUuid();
        library.append(copy);
    }
    library.setNeedSave();
}

bool dropOnFavourite(BrushPresets& favourites, BrushPresets* library, CanvasToolsSettings& tools,
                     const std::string& uuid, int dropIndex,
                     const std::function<bool(std::string& abbreviatedLabel)>& askName) {
    auto& root = favourites.rootFolder();
    if (!root || dropIndex < 0) return false;
    std::shared_ptr<BrushPreset> source;
    int sourceIndex = -1;
    if (uuid == BrushesDragPayload::currentBrush) {
        source = currentToolBrush(tools);
    } else if (int at = root->getBrushPresetBaseIdx(uuid, false); at >= 0) {
        // The cast gives null for a tile that is not a brush, and the check on source below then
        // refuses the drop.
        source = std::dynamic_pointer_cast<BrushPreset>(root->getBrushPresetBase(at));
        sourceIndex = at;
    } else if (library) {
        auto found = library->brushes().find(uuid);
        if (found != library->brushes().end()) source = found->second;
    }
    if (!source) return false;
    const int count = root->sizeBrushPresetBase();
    if (sourceIndex != -1) {
        // A favourite only changes places; past the last tile it stays.
        if (dropIndex >= count) return false;
        *out << "Switch existing quick Favourite position." << std::endl;
        auto& children = root->children();
        // Only the two tiles trade places: tile 1 dropped on tile 4 sends tile 4 to 1, and tiles 2
        // and 3 stay put.
        std::swap(children[size_t(dropIndex)], children[size_t(sourceIndex)]);
        favourites.setNeedSave();
        return true;
    }
    *out << "Copy Brush from current/main brush library." << std::endl;
    auto copy = std::make_shared<BrushPreset>(*source, true);
    // The current brush carries the uuid of the favourite it was chosen
    // from: a copy under that uuid would be two tiles a drag cannot tell
    // apart.
    if (sourceIndex == -1 && uuid == BrushesDragPayload::currentBrush) copy->generateNewUuid();
    if (dropIndex < count && copy->abbreviatedLabel().empty())
        if (auto replaced = std::dynamic_pointer_cast<BrushPreset>(root->getBrushPresetBase(dropIndex)))
            copy->setAbbreviatedLabel(replaced->abbreviatedLabel());
    // The prompt gets this label as its starting text and writes the answer back into it. Refusing
    // it returns before the favourites are touched.
    std::string name = copy->abbreviatedLabel();
    if (!askName || !askName(name) || name.empty()) return false;
    copy->setAbbreviatedLabel(name);
    // Removing first keeps the number of tiles: with 8 tiles and a drop on 3, tile 3 goes, the
    // later ones move down, and the insert at 3 pushes them back up.
    if (dropIndex < count) favourites.remove(root->getBrushPresetBase(dropIndex)->uuid());
    favourites.add(copy);
    root->insert(copy, dropIndex);
    favourites.setNeedSave();
    return true;
}

} // namespace BrushLibraryEdits
