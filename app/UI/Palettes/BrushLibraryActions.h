#pragma once
#include <QString>

// The brush library actions that the palettes and menus share: a new preset
// from the current tool brush, a new group, reset and clear, import and
// export. Each asks through BrushPrompts and the program's file access,
// changes the application's brush library and ends with updateTools. A
// library still loading is left alone.
namespace BrushLibraryActions {

// "Quillmere" or "Daubmere", for dialog titles.
QString productName();
// Asks for a name; appends a deep copy of the paint or erase brush with a
// new uuid. Nothing happens for other tools.
bool newBrushPreset();
bool newBrushGroup();
// Empties the library without a question.
bool clearBrushPresets();
// Asks for a ".qmb", ".abr" or ".qmh" file and how to load it. A file that
// cannot be read whole says why and leaves the library as it was.
bool importBrushPresets();
// Asks for a ".qmb" file and writes the library to it; a failed write says
// so.
bool exportBrushPresets();

} // namespace BrushLibraryActions
