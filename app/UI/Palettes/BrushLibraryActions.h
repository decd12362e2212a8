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
// Asks for a ".qmb", ".abr" or ".qmh" file (starting in the folder of the
// last import, which it remembers) and how to merge it: replace (only when
// the library holds brushes), append or as a new group, then loads it; the
// load's texts show in the issues box, as an error when the load failed.
bool importBrushPresets();
// Asks for a ".qmb" file (starting in the remembered export folder, which
// it does not change) and writes the library to it without clearing its
// needs-save mark.
bool exportBrushPresets();

// The issues box's texts for a load's error text: N is its line breaks less
// one; from 20 issues the informative text is "N issues were encountered."
// and the whole text is the detailed one, else the text is the informative.
struct ImportIssues {
    QString informative;
    QString detailed;
};
ImportIssues importIssues(const QString& error);

} // namespace BrushLibraryActions
