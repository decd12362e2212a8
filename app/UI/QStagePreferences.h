#pragma once
#include "StagePreferences.h"

class QSettings;
class QPreferencesIO;

// The stage preferences kept in the settings store under "Preferences/Stage/".
class QStagePreferences : public StagePreferences {
public:
    QStagePreferences();

    void reset() override;
    // Through the application's settings store.
    void load() override;
    void save() override;
    // Through `settings`: defaults first, then every stored key that reads
    // cleanly; saving writes every key.
    void load(QSettings& settings);
    void save(QSettings& settings);

private:
    void transfer(QPreferencesIO& io);
};
