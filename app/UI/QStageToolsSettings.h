#pragma once
#include "StageToolsSettings.h"

// The application's stage tool settings. They are not kept between runs:
// every run starts at the defaults.
class QStageToolsSettings : public StageToolsSettings {
public:
    QStageToolsSettings();

    void reset() override;
    // Only resets.
    void load(const std::string& group) override;
    // Stores nothing.
    void save(const std::string& group) override;
};
