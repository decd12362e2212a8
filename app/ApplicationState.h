#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Application;
class BrushPresets;
class QSettings;

// What the application keeps between runs: the settings store's own keys
// (version, recent files, favourite swatches, preferences) and the brush and
// swatch files of the configuration folder. A damaged file never stops the
// start: the defaults take its place, a copy of its bytes is kept beside it
// (".damaged"), since the file is written over at the end of the run, and a
// notice says so.
class ApplicationState {
public:
    // Stored settings below this version are reset at start.
    static constexpr unsigned resetBelowVersion = 201;
    static constexpr unsigned currentVersion = 600;

    // `configFolder` empty: no file is read or written.
    ApplicationState(Application& app, QString configFolder);
    ~ApplicationState();

    // Returns whether the stored settings need a reset (first start or too
    // old). The two brush libraries load on the application's pool; wait()
    // waits for them.
    bool load(QSettings& settings);
    void wait();
    void save(QSettings& settings, const QString& buildVersion);
    // Removes the stored groups and writes the current version.
    void clear(QSettings& settings);

    // Notices collected so far (thread-safe: the library jobs add theirs).
    QStringList takeNotices();

    QString filePath(const char* name) const;

    static constexpr const char* currentBrushesFile = "brushesCurrent.qmb";
    static constexpr const char* favouriteBrushesFile = "brushesFavourites.qmb";
    static constexpr const char* mainBrushesFile = "brushPresets.qmb";
    static constexpr const char* swatchesFile = "colourSwatches.aco";

private:
    void loadCurrentBrushes();
    void loadMainBrushes();
    void loadFavouriteBrushes();
    // One brush library file into the library `library` gives; an empty
    // result gets `reset`'s defaults.
    void loadBrushLibrary(const std::function<std::shared_ptr<BrushPresets>()>& library,
                          const std::function<void()>& reset, const char* fileName, const char* what,
                          const char* logName, bool saveDefaultsWithoutFile);
    void loadSwatches();
    // A file of ours that could not be read: keep its bytes and say so.
    void damaged(const QString& path, const QString& what, const std::string& error);

    Application& m_app;
    QString m_configFolder;
    std::mutex m_noticesMutex;
    QStringList m_notices;
    std::shared_ptr<struct ApplicationStateJobs> m_jobs;
};

// Checks the settings store's file before anything reads it. A file Qt
// cannot parse is kept aside as ".damaged" and removed, so the run starts
// from defaults instead of saving over it; returns the notice, or "" when
// the file is fine or absent.
QString checkSettingsFile(const QString& path);
