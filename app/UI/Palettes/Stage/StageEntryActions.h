#pragma once
#include <string>

class StagePaletteContext;

// The user's actions on the stage entries, one function each for every
// button and menu item that offers them. Each runs one undoable command
// through the workspace on the current panel's stage selection, and does
// nothing when the panel or its loaded stage is missing.
namespace StageEntryActions {

// An empty group under the root, alone selected, its label made unique.
void newGroup(const StagePaletteContext& context);
// The selection moved into a new group with centred pivots, world
// transforms kept.
void addToNewGroup(const StagePaletteContext& context);
// Copies of the selection in the same stage, selected.
void duplicate(const StagePaletteContext& context);
void deleteSelection(const StagePaletteContext& context);
// The material given to the models and decals among the selection.
void assignMaterial(const StagePaletteContext& context, const std::string& materialUuid);
// 0 locator, 1 spot light, 2 directional light, 3 decal.
void addEntry(const StagePaletteContext& context, int kind);

} // namespace StageEntryActions
