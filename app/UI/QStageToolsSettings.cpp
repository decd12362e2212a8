#include "QStageToolsSettings.h"
#include "QPreferencesIO.h"
#include "UI/QToolSettingsStore.h"
#include <QSettings>

QStageToolsSettings::QStageToolsSettings() { QStageToolsSettings::reset(); }

void QStageToolsSettings::reset() { StageToolsSettings::reset(); }

void QStageToolsSettings::load(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QStageToolsSettings::load", [&](QSettings& s) { load(s, workspace); });
}

void QStageToolsSettings::save(const std::string& workspace) {
    QPreferencesIO::inApplicationStore("QStageToolsSettings::save", [&](QSettings& s) { save(s, workspace); });
}

void QStageToolsSettings::load(QSettings& settings, const std::string& workspace) {
    const QToolSettingsStore store(settings);
    loadFrom(store, settingsGroup(workspace));
}

void QStageToolsSettings::save(QSettings& settings, const std::string& workspace) const {
    QToolSettingsStore store(settings);
    saveTo(store, settingsGroup(workspace));
}
