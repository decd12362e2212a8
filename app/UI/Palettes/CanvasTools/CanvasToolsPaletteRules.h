#pragma once
#include "CanvasToolsSettingsData.h"
#include <QString>
#include <QStringList>
#include <array>

// One canvas tool as the tools palette shows it.
struct CanvasToolEntry {
    CanvasToolMode tool;
    const char* buttonName; // object name of its tool button
    const char* modeName;   // the "ToolMode" usage segment
    const char* buttonText; // short text of the button (icon only shown)
    const char* title;      // the settings toggle's text while current
    const char* icon;       // 1x resource; "@2x" appended on dense screens
    // Palette height with the option frame shown; 0: the page's preferred
    // height plus the palette's own 93.
    int paletteHeight;
    // The default key of the tool (empty: none).
    const char* shortcut;
};

// The 15 tools, in CanvasToolMode order.
const std::array<CanvasToolEntry, 15>& canvasToolTable();
// Null for a value outside 1-15.
const CanvasToolEntry* canvasToolEntry(CanvasToolMode tool);

// Height of the palette without any option page.
constexpr int canvasToolsPaletteBaseHeight = 93;
// Minimum (and maximum) palette height: the base height while the option
// frame is hidden or the tool is unknown, else the tool's table height or
// the page's preferred height plus the base.
int canvasToolsPaletteHeight(CanvasToolMode tool, bool frameShown, int pagePreferredHeight);

// The tool whose default key is `keys` (portable text, "Shift+G"); None
// when no tool has it.
CanvasToolMode canvasToolForShortcut(const QString& keys);

// The tool's name as its settings title gives it ("Select & Move").
QString canvasToolName(const CanvasToolEntry& entry);

// Text tool option rules.
namespace TextToolRules {
// The first candidate whose name, with ' ', '-' and '_' removed and lower
// cased, contains the wanted name treated the same way; the first candidate
// for an empty wanted name; empty when none matches.
QString matchInstalledName(const QStringList& candidates, const QString& wanted);
// 12 -> "12", 10.5 -> "10.50".
QString formatPoints(float value);
// Size and leading list index -> points: 1-17 the listed sizes, else 24.
float sizeForIndex(int index);
// Tracking list index -> value; false outside 0-12.
bool trackingForIndex(int index, int& tracking);
// The entries the page puts into its lists.
QStringList sizeEntries();
QStringList trackingEntries();
} // namespace TextToolRules
