#pragma once
#include "StageToolsSettings.h"
#include <string>

// One stage tool of the "Stage Tools" palette.
struct StageToolEntry {
    StageToolMode tool;
    const char* buttonName;
    const char* buttonText;
    const char* icon;    // the form's picture
    const char* segment; // the usage event's "ToolMode" value
    const char* title;   // the settings label
    int height;          // the palette's height with the settings shown
};

// The seven tools in button order; null for any other value.
const StageToolEntry* stageToolEntry(StageToolMode tool);
const StageToolEntry (&stageToolTable())[7];

// The picture a button shows on screens of more than one device pixel per point.
std::string stageToolDoubleSizeIcon(const StageToolEntry& entry);

// The palette's height for the tool: 56 with the settings folded away or
// for a tool that is none of the seven.
int stageToolsPaletteHeight(StageToolMode tool, bool showSettings);
