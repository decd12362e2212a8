/*
 * Keeps the fixed table of stage tools and answers questions from it: a tool's row, its
 * double-size picture and the palette's height. The lookup turns the tool's number straight into a
 * position, so the table's order and the numbering of StageToolMode must change together.
 */
#include "UI/Palettes/Stage/StageToolsPaletteRules.h"

namespace {

// The row at index i serves the mode numbered i + 1. The lookup does not compare the tool field,
// so a row out of place would be returned for the wrong tool.
const StageToolEntry kTools[7] = {
    {StageToolMode::Select, "selectToolButton", "M", ":/ToolIcons/ToolMarqueeSelect", "Select",
     "Select Tool Settings:", 100},
    {StageToolMode::Translate, "translateToolButton", "T", ":/ToolIcons/ToolTranslate@2x", "Translate",
     "Move Tool Settings:", 255},
    {StageToolMode::Rotate, "rotationToolButton", "R", ":/ToolIcons/ToolRotate", "Rotate",
     "Rotate Tool Settings:", 190},
    {StageToolMode::Scale, "scaleToolButton", "S", ":/ToolIcons/ToolScale", "Scale", "Scale Tool Settings:", 190},
    {StageToolMode::MovePivot, "movePivotToolButton", "MP", ":/ToolIcons/ToolMovePivot", "MovePivot",
     "Move Pivot Tool Settings:", 100},
    {StageToolMode::MoveLookAt, "moveLookAtToolButton", "MLA", ":/ToolIcons/ToolLookAt", "MoveLookAt",
     "Move Look At Tool Settings:", 175},
    {StageToolMode::MagicTransform, "magicTransformToolButton", "MT", ":/ToolIcons/ToolMagicTransform",
     "MagicTransform", "Magic Transform Tool Settings:", 185},
};

} // namespace

const StageToolEntry (&stageToolTable())[7] { return kTools; }

std::string stageToolDoubleSizeIcon(const StageToolEntry& entry) {
    std::string name = entry.icon;
    // The form gives one button its double-size picture already.
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "@2x") == 0) name.resize(name.size() - 3);
    // With any suffix removed first, "ToolRotate" and "ToolTranslate@2x" both end in exactly one
    // "@2x".
    return name + "@2x";
}

const StageToolEntry* stageToolEntry(StageToolMode tool) {
    const int n = int(tool);
    return n >= 1 && n <= 7 ? &kTools[n - 1] : nullptr;
}

int stageToolsPaletteHeight(StageToolMode tool, bool showSettings) {
    const StageToolEntry* entry = stageToolEntry(tool);
    // Select gives 100 with its settings shown and 56 with them folded away.
    return showSettings && entry ? entry->height : 56;
}
