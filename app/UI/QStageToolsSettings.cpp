/*
 * Keeps the settings in memory only; both functions ignore the workspace name they receive.
 */
#include "QStageToolsSettings.h"

QStageToolsSettings::QStageToolsSettings() { QStageToolsSettings::reset(); }

void QStageToolsSettings::reset() { StageToolsSettings::reset(); }

void QStageToolsSettings::load(const std::string&) { reset(); }

void QStageToolsSettings::save(const std::string&) {}
