#pragma once
#include "StageToolsSettings.h"

// The application's stage tool settings. They last for the run: a load
// only resets them and a save keeps nothing; the stage tools palette keeps
// the current tool per workspace layout itself.
class QStageToolsSettings : public StageToolsSettings {
public:
    QStageToolsSettings();

    void reset() override;
    void load(const std::string& workspace) override;
    void save(const std::string& workspace) override;
};
