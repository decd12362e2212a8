/*
 * Rebuilds a combo's rows from scratch, then selects one by its stored data instead of its
 * translated text.
 */
#include "UI/Palettes/LibrarySourceCombo.h"
#include "AssetsDirectory.h"
#include "Project.h"
#include <QComboBox>
#include <QCoreApplication>

void fillLibrarySourceCombo(QComboBox& combo, const Project* project, const QString& current) {
    combo.clear();
    combo.addItem(QCoreApplication::translate("LibrarySourceCombo", "Absolute Path"), QString());
    combo.insertSeparator(1);
    combo.addItem(QCoreApplication::translate("LibrarySourceCombo", "Primitive"), QString("primitive"));
    combo.insertSeparator(3);
    combo.addItem(QCoreApplication::translate("LibrarySourceCombo", "Local"), QString("local"));
    if (project)
        for (const auto& assets : project->externalAssetsFilePathsConst())
            if (assets) combo.addItem(QString::fromStdString(assets->label), QString::fromStdString(assets->uuid));
    // Rows 0 to 4 are fixed and libraries start at row 5. An empty text skips the search, and
    // findData's -1 for an unknown one also ends at row 0.
    const int found = current.isEmpty() ? 0 : combo.findData(current);
    combo.setCurrentIndex(found > 0 ? found : 0);
}
