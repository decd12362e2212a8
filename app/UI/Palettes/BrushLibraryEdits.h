#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BrushFolder;
class BrushPreset;
class BrushPresetBase;
class BrushPresets;
class CanvasToolsSettings;

// The brush library changes behind the brush palettes' drops and buttons,
// free of widgets so that each rule can be tested on a small library.
namespace BrushLibraryEdits {

// The brush of the current paint or erase tool; null for any other tool.
std::shared_ptr<BrushPreset> currentToolBrush(CanvasToolsSettings& tools);
// Makes a deep copy of the brush the tool brush for the current tool: the
// paint brush for the paint tool, the erase brush for any other. Returns
// the segment name of the usage event ("PaintBrushPreset" or
// "EraseBrushPreset").
std::string selectBrush(CanvasToolsSettings& tools, const BrushPreset& brush);

// True when `node` is `folder` or holds it at any depth.
bool holds(const std::shared_ptr<BrushPresetBase>& node, const std::shared_ptr<BrushFolder>& folder);

// A uuid dropped on the brush list: a favourite, the current tool brush
// ("CURRENT"), or a node of the library at any depth; null when none.
// `fromLibrary` tells whether the node is the library's own object.
std::shared_ptr<BrushPresetBase> findDropped(const std::string& uuid, BrushPresets& library, BrushPresets* favourites,
                                             CanvasToolsSettings& tools, bool& fromLibrary);

// Puts a dropped node at `index` of `folder`: a library node moves, a
// favourite or tool brush goes in as a deep copy in place of the library's
// node of its uuid. Nothing changes (false) for a folder dropped into
// itself or a folder inside it. `askName` is asked for a label when the
// node has none; an empty answer keeps it without one.
bool moveInto(BrushPresets& library, const std::shared_ptr<BrushPresetBase>& node, bool fromLibrary,
              const std::shared_ptr<BrushFolder>& folder, int index, const std::function<std::string()>& askName);

// Takes the nodes of the selected uuids out of the library; a folder goes
// with everything it holds, and brushes no other folder holds leave the
// uuid table too, so they are not saved on.
void removeSelected(BrushPresets& library, const std::map<std::string, bool>& entries);

// The library brushes of the selected uuids, in uuid order (folders are
// left out).
std::vector<std::shared_ptr<BrushPreset>> selectedBrushes(BrushPresets& library,
                                                          const std::map<std::string, bool>& entries);
// Appends a deep copy with a new uuid of each, last first.
void duplicate(BrushPresets& library, const std::vector<std::shared_ptr<BrushPreset>>& brushes);

// Drop of a brush on favourite tile `dropIndex` of the strip. The source is
// found among the favourites, as the current tool brush, or in the main
// library. A favourite dropped on another tile swaps the two; anything else
// is copied in (in place of the tile, or appended past the last one) after
// `askName` gave it a non-empty abbreviated label. False when nothing
// changed.
bool dropOnFavourite(BrushPresets& favourites, BrushPresets* library, CanvasToolsSettings& tools,
                     const std::string& uuid, int dropIndex,
                     const std::function<bool(std::string& abbreviatedLabel)>& askName);

} // namespace BrushLibraryEdits
