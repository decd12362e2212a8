#pragma once

class StagePaletteContext;

// The user's actions on the stage materials, one function each for every
// button and menu item that offers them; each runs one undoable command on
// the current panel's loaded stage and does nothing without one.
namespace StageMaterialActions {

// "Untitled Material", its label made unique, selected.
void newMaterial(const StagePaletteContext& context);
// A copy of the selected material (the default one too), selected.
void duplicateSelected(const StagePaletteContext& context);
// The selected material, never the default one.
void deleteSelected(const StagePaletteContext& context);
// Selects the material of the selected model or decal.
void getFromSelectedEntry(const StagePaletteContext& context);
// Gives the selected material to the selected models and decals; runs
// even when none qualifies.
void assignToSelectedEntries(const StagePaletteContext& context);

} // namespace StageMaterialActions
