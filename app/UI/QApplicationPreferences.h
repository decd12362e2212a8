#pragma once
#include "ApplicationPreferences.h"

class QSettings;
class QPreferencesIO;
class QCanvasPreferences;
class QStagePreferences;

// The application preferences kept in the settings store under
// "Preferences/" + group + "/" + key, with the canvas and stage preferences
// under their own groups. Menus and palettes change values in memory; they
// reach the store at the next save().
class QApplicationPreferences : public ApplicationPreferences {
public:
    // Read raw by start-up code before this object exists; load() and
    // save() use the same keys.
    static constexpr const char* privacyShareUsageKey = "Preferences/General/privacyShareUsage";
    static constexpr const char* showDevelopmentFeaturesKey = "Preferences/Development/showDevelopmentFeatures";
    static constexpr const char* debugTextOutputActiveKey = "Preferences/Development/debugTextOuputActive";
    static constexpr const char* debugTextOutputDirectoryKey = "Preferences/Development/debugTextOuputDirectory";

    // Makes the canvas and stage preferences and resets everything.
    QApplicationPreferences();
    ~QApplicationPreferences() override;

    void reset() override;
    // Through the application's settings store.
    void load() override;
    void save() override;
    // Through `settings`: defaults first, then every stored key that reads
    // cleanly; saving writes every key.
    void load(QSettings& settings);
    void save(QSettings& settings);

    // The Window and Workspace menus' flags (group "WindowsMenu").
    // One main-window geometry for all workspaces.
    bool commonMainWindowSettings() const { return m_windows.commonMainWindowSettings; }
    void setCommonMainWindowSettings(bool v) { m_windows.commonMainWindowSettings = v; }
    bool commonAssetPaletteSettings() const { return m_windows.commonAssetPaletteSettings; }
    void setCommonAssetPaletteSettings(bool v) { m_windows.commonAssetPaletteSettings = v; }
    bool paletteDocksVisible() const { return m_windows.paletteDocksVisible; }
    void setPaletteDocksVisible(bool v) { m_windows.paletteDocksVisible = v; }
    // Splitter handles disabled and one pixel wide.
    bool paletteDocksLockSize() const { return m_windows.paletteDocksLockSize; }
    void setPaletteDocksLockSize(bool v) { m_windows.paletteDocksLockSize = v; }
    bool paletteDocksScrollable() const { return m_windows.paletteDocksScrollable; }
    void setPaletteDocksScrollable(bool v) { m_windows.paletteDocksScrollable = v; }

private:
    void transfer(QPreferencesIO& io);

    struct WindowsMenu {
        bool commonMainWindowSettings = false;
        bool commonAssetPaletteSettings = false;
        bool paletteDocksVisible = true;
        bool paletteDocksLockSize = false;
        // Fitted columns share their height out, so a first start on a
        // small screen shows every docked palette whole.
        bool paletteDocksScrollable = false;
    };
    WindowsMenu m_windows;
    QCanvasPreferences* m_qCanvas;
    QStagePreferences* m_qStage;
};
