#pragma once
#include "StageToolsSettings.h"

class QSettings;

// The application's stage tool settings, kept per workspace in the settings
// store under "UI/" + workspace + "/ToolSettings/StageTools/".
class QStageToolsSettings : public StageToolsSettings {
public:
    QStageToolsSettings();

    void reset() override;
    // Through the application's settings store.
    void load(const std::string& workspace) override;
    void save(const std::string& workspace) override;
    // Through `settings`: every stored option that reads cleanly; the rest
    // keep their current values.
    void load(QSettings& settings, const std::string& workspace);
    void save(QSettings& settings, const std::string& workspace) const;
};
