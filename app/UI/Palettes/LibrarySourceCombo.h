#pragma once
#include <QString>

class Project;
class QComboBox;

// Fills a source combo of a file reference: "Absolute Path", a separator,
// "Primitive", a separator, "Local", then the project's asset libraries in
// its order, each with its library text as data. The item whose data is
// `current` becomes current, "Absolute Path" when none is. Signals stay as
// the caller set them.
void fillLibrarySourceCombo(QComboBox& combo, const Project* project, const QString& current);
