#pragma once
#include "CanvasToolsSettings.h"

class QSettings;

// The application's canvas tool settings, kept per workspace in the settings
// store under "UI/" + workspace + "/ToolSettings/CanvasTools/". Brushes,
// text state, fonts, style sheets and the crop rectangle are not stored.
class QCanvasToolsSettings : public CanvasToolsSettings {
public:
    QCanvasToolsSettings();

    void reset() override;
    // Through the application's settings store.
    void load(const std::string& workspace) override;
    void save(const std::string& workspace) override;
    // Through `settings`. Loading keeps the paint and erase brush objects,
    // resets everything else and reads every key that reads cleanly.
    void load(QSettings& settings, const std::string& workspace);
    void save(QSettings& settings, const std::string& workspace) const;
};
