/*
 * Loads and saves the canvas tool settings of one workspace: the overloads without a store open
 * the application's store, the others wrap the given one in a QToolSettingsStore and hand it to
 * the inherited loadFrom and saveTo.
 */
#include "QCanvasToolsSettings.h"
#include "QPreferencesIO.h"
#include "UI/QToolSettingsStore.h"
#include <QSettings>

QCanvasToolsSettings::QCanvasToolsSettings() { QCanvasToolsSettings::reset(); }

void QCanvasToolsSettings::reset() { CanvasToolsSettings::reset(); }

void QCanvasToolsSettings::load(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QCanvasToolsSettings::load", [&](QSettings& s) { load(s, workspace); });
}

void QCanvasToolsSettings::save(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QCanvasToolsSettings::save", [&](QSettings& s) { save(s, workspace); });
}

void QCanvasToolsSettings::load(QSettings& settings, const std::string& workspace) {
    const QToolSettingsStore store(settings);
    // Loading and saving must build the group from the same workspace name to meet the same keys.
    loadFrom(store, settingsGroup(workspace));
}

void QCanvasToolsSettings::save(QSettings& settings, const std::string& workspace) const {
    QToolSettingsStore store(settings);
    saveTo(store, settingsGroup(workspace));
}
