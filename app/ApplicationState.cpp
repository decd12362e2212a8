/*
 * Carries settings, recent files, brushes and colour swatches from one run to the next. Short
 * lists live in QSettings, while the brush and swatch libraries have files of their own in the
 * configuration folder. The two brush libraries are loaded by pool jobs, so load, save, clear and
 * the destructor call wait() before they rely on them. A library file that cannot be read is
 * copied aside, reported as a notice and replaced by defaults. checkSettingsFile applies a similar
 * treatment to the settings file itself.
 */
#include "ApplicationState.h"
#include "UI/SettingsArrayRules.h"
#include "UI/SettingsVariantRules.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "FileReplacement.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "ThreadPool.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <future>
#include <ostream>

// Both futures are invalid until load() queues a job, and wait() checks for that.
struct ApplicationStateJobs {
    std::shared_future<void> favourites;
    std::shared_future<void> main;
};

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

// Asked of the disk under the library's file-system lock, like every other
// query of ours; a folder of the file's name is no file to read.
bool fileExists(const QString& path) {
    return !path.isEmpty() && QuillCoreFileSystem::exists(utf8(path)) && QFileInfo(path).isFile();
}

void log(const std::string& text) {
    if (out) *out << text << std::endl;
}

// Runs `job` on the pool; the future is ready when it ended or was dropped
// unrun (the promise then breaks).
std::shared_future<void> queue(ThreadPool& pool, std::function<void()> job) {
    // std::promise can only be moved, so it sits behind a shared_ptr to keep the lambda copyable.
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> f = done->get_future().share();
    pool.AddJob([job = std::move(job), done] {
        job();
        done->set_value();
    });
    return f;
}

} // namespace

ApplicationState::ApplicationState(Application& app, QString configFolder)
    : m_app(app), m_configFolder(std::move(configFolder)), m_jobs(std::make_shared<ApplicationStateJobs>()) {}

// The queued jobs capture this, so they must have ended before the members go.
ApplicationState::~ApplicationState() { wait(); }

QString ApplicationState::filePath(const char* name) const {
    // An empty path counts as a missing file in fileExists, so without a configuration folder the
    // loaders fall through to the defaults.
    if (m_configFolder.isEmpty()) return {};
    return QDir(m_configFolder).filePath(QString::fromUtf8(name));
}

void ApplicationState::damaged(const QString& path, const QString& what, const std::string& error) {
    // Copied before anything else, since a later save writes to the same path.
    const std::string aside = FileReplacement::keepDamagedCopy(utf8(path));
    QString text = QStringLiteral("The %1 file \"%2\" could not be read, so the defaults are used instead.")
                       .arg(what, QDir::toNativeSeparators(path));
    if (!error.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(error).trimmed();
    if (!aside.empty())
        text += QStringLiteral("\n\nIts contents were kept as \"%1\".").arg(QString::fromStdString(aside));
    log("!! " + utf8(text));
    // The brush jobs report from pool threads while load() may report swatches from its own, so
    // the list needs the lock.
    std::lock_guard lock(m_noticesMutex);
    m_notices << text;
}

QStringList ApplicationState::takeNotices() {
    // Swapping under the lock empties the list in the same step, so a notice is handed out once
    // and none added meanwhile is lost.
    std::lock_guard lock(m_noticesMutex);
    QStringList n;
    n.swap(m_notices);
    return n;
}

// Returns whether the stored version is below resetBelowVersion; acting on that is left to the
// caller. A missing version key reads as 0.
bool ApplicationState::load(QSettings& settings) {
    const unsigned version = settings.value("App/settingsVersion", 0u).toUInt();
    log("QCustomApplication::loadSettings " + std::to_string(version));
    const bool needReset = version < resetBelowVersion;

    if (ApplicationPreferences* prefs = m_app.preferences()) prefs->load();

    auto& recent = m_app.recentFiles();
    recent.clear();
    const int recentCount = beginReadPresentArray(settings, "RecentFiles/Projects");
    for (int i = 0; i < recentCount; ++i) {
        settings.setArrayIndex(i);
        recent.emplace_back(utf8(settings.value("label").toString()), utf8(settings.value("path").toString()));
    }
    settings.endArray();

    loadCurrentBrushes();

    // Jobs of an earlier load() may still be filling the libraries. They have to end before the
    // emptiness tests below and before their futures are replaced.
    wait();
    if (auto quick = m_app.quickBrushPresets(); quick && quick->brushes().empty()) {
        // Cleared before the job is queued, since a fast job could otherwise set the flag to true
        // and have it overwritten.
        m_app.quickBrushPresetsLoaded() = false;
        m_jobs->favourites = queue(*m_app.threadPool(), [this] { loadFavouriteBrushes(); });
    }
    if (auto main = m_app.brushPresets(); main && main->brushes().empty()) {
        m_app.brushPresetsLoaded() = false;
        m_jobs->main = queue(*m_app.threadPool(), [this] { loadMainBrushes(); });
    }

    auto quickSwatches = m_app.quickColorSwatches();
    // Unlike the brush libraries, this list is read again on each load, and an empty or absent
    // array brings the defaults.
    quickSwatches->clear();
    const int swatchCount = beginReadPresentArray(settings, "ColorSwatches/FavouriteColorSwatches");
    for (int i = 0; i < swatchCount; ++i) {
        settings.setArrayIndex(i);
        const G3D::Color3 c(float(settings.value("r").toDouble()), float(settings.value("g").toDouble()),
                            float(settings.value("b").toDouble()));
        quickSwatches->append(std::make_shared<ColorSwatch>(utf8(settings.value("label").toString()), c));
    }
    settings.endArray();
    if (quickSwatches->colors().empty()) m_app.resetQuickColorSwatches();

    loadSwatches();
    return needReset;
}

void ApplicationState::wait() {
    // Waiting on a future without shared state is undefined, hence valid(). wait() is used and not
    // get(), so a job dropped unrun does not throw its broken promise here.
    for (auto* f : {&m_jobs->favourites, &m_jobs->main})
        if (f->valid()) f->wait();
}

void ApplicationState::loadCurrentBrushes() {
    auto tools = m_app.canvasToolsSettings();
    bool taken = false;
    const QString path = filePath(currentBrushesFile);
    if (fileExists(path)) {
        log("Load Current Brush Presets: " + utf8(path));
        BrushPresets current(m_app.brushTextures());
        std::string error;
        const bool ok = current.load(utf8(path), error, BrushPresetsLoadMode::Replace);
        // The position gives the role: child 0 is the paint brush and child 1 the eraser, in the
        // order save() appends them.
        const auto& children = current.rootFolder()->children();
        // The file holds the two brushes it was written with, or it is damaged.
        if (ok && children.size() >= 2) {
            auto paint = std::dynamic_pointer_cast<BrushPreset>(children[0]);
            auto erase = std::dynamic_pointer_cast<BrushPreset>(children[1]);
            if (paint) tools->setPaintBrush(std::make_shared<BrushPreset>(*paint, true));
            if (erase) tools->setEraseBrush(std::make_shared<BrushPreset>(*erase, true));
            // One usable brush is enough to skip the defaults. If just child 0 is a preset, the
            // eraser stays as the tools already had it.
            taken = paint || erase;
        } else {
            damaged(path, QStringLiteral("current brushes"), error);
        }
        log("Done.");
    }
    if (!taken) {
        tools->setPaintBrush(std::make_shared<BrushPreset>());
        tools->setEraseBrush(std::make_shared<BrushPreset>());
    }
}

// Shared by both brush libraries and run on a pool thread. The callbacks supply the library and
// its defaults; saveDefaultsWithoutFile decides whether defaults made with no file present are
// marked for saving.
void ApplicationState::loadBrushLibrary(const std::function<std::shared_ptr<BrushPresets>()>& library,
                                        const std::function<void()>& reset, const char* fileName, const char* what,
                                        const char* logName, bool saveDefaultsWithoutFile) {
    // Asked for again after the reset, so the save mark lands on the library the application holds
    // at that point.
    std::shared_ptr<BrushPresets> presets = library();
    if (!presets) return;
    const QString path = filePath(fileName);
    const bool exists = fileExists(path);
    if (exists) {
        presets->clear();
        log(std::string("Load ") + logName + ": " + utf8(path));
        // Stays without text when the load succeeds but gives no brush; the notice then leaves out
        // the error paragraph.
        std::string error;
        // A library of ours that gives no brush is as damaged as one that
        // cannot be read.
        if (!presets->load(utf8(path), error, BrushPresetsLoadMode::Replace) || presets->brushes().empty())
            damaged(path, QString::fromUtf8(what), error);
    }
    // Reached with an empty library in three cases: there was no file, the file failed to load, or
    // it held no brushes.
    if (presets->brushes().empty()) {
        log(std::string(" Reset ") + logName + ". ");
        reset();
        // Written over with the defaults at the end of the run; a damaged
        // file's bytes were kept aside first.
        if (exists || saveDefaultsWithoutFile) library()->setNeedSave();
    }
}

void ApplicationState::loadMainBrushes() {
    // The last argument differs between the two libraries: defaults made without a file are marked
    // for saving here but not for the favourites.
    loadBrushLibrary([this] { return m_app.brushPresets(); }, [this] { m_app.resetBrushPresets(); }, mainBrushesFile,
                     "brush library", "Main Brush Presets", true);
    // Set last, so the flag does not turn true while the library is still being filled.
    m_app.brushPresetsLoaded() = true;
}

void ApplicationState::loadFavouriteBrushes() {
    loadBrushLibrary([this] { return m_app.quickBrushPresets(); }, [this] { m_app.resetQuickBrushPresets(); },
                     favouriteBrushesFile, "favourite brushes", "Favourite Brush Presets", false);
    m_app.quickBrushPresetsLoaded() = true;
}

void ApplicationState::loadSwatches() {
    auto swatches = m_app.colorSwatches();
    // A list that already has colours is kept, so a repeated load() does not replace it from the
    // file.
    if (!swatches->colors().empty()) return;
    const QString path = filePath(swatchesFile);
    if (fileExists(path)) {
        log("Load Colour Swatches: " + utf8(path));
        std::string error;
        bool ok = swatches->load(utf8(path), error, false);
        // Nothing read is only right for the file an empty list writes.
        if (ok && swatches->colors().empty()) {
            // Zero swatches is accepted only if the bytes equal the encoding of an empty list; a
            // file with other content that yields none counts as damaged. This decides just the
            // notice and the kept copy, as the defaults follow for an empty list either way.
            QFile file(path);
            ok = file.open(QIODevice::ReadOnly) && file.readAll().toStdString() == ColorSwatches().encode();
        }
        if (!ok) damaged(path, QStringLiteral("colour swatches"), error);
    }
    if (swatches->colors().empty()) m_app.resetColorSwatches();
}

void ApplicationState::save(QSettings& settings, const QString& buildVersion) {
    // A library still being filled by its job would otherwise be saved half loaded.
    wait();
    settings.setValue("App/settingsVersion", currentVersion);
    settings.setValue("App/buildVersion", buildVersion);
    // The dots are removed from a copy, so "1.2.3" is stored as 123. Text that is not a number
    // after that gives 0.
    settings.setValue("App/buildNumber", QString(buildVersion).remove('.').toInt());

    if (ApplicationPreferences* prefs = m_app.preferences()) prefs->save();

    settings.beginGroup("RecentFiles");
    // Drops the old entries first. If five were stored and three are written now, entries 4 and 5
    // would otherwise stay in the settings.
    settings.remove("Projects");
    settings.beginWriteArray("Projects");
    int i = 0;
    for (const auto& [label, path] : m_app.recentFiles()) {
        settings.setArrayIndex(i++);
        settings.setValue("label", QString::fromStdString(label));
        settings.setValue("path", QString::fromStdString(path));
    }
    settings.endArray();
    settings.endGroup();

    // Without a configuration folder the brush files are skipped, while the QSettings values are
    // still written.
    if (!m_configFolder.isEmpty()) {
        QDir().mkpath(m_configFolder);
        auto tools = m_app.canvasToolsSettings();
        BrushPresets current(m_app.brushTextures());
        // Paint first, then eraser, because loadCurrentBrushes tells them apart by position. A
        // missing brush is written as a default one, so the file still has the two entries the
        // loader requires.
        for (const auto& brush : {tools->paintBrush(), tools->eraseBrush()}) {
            auto copy = brush ? std::make_shared<BrushPreset>(*brush, true) : std::make_shared<BrushPreset>();
            copy->generateNewUuid();
            current.append(copy);
        }
        const QString currentPath = filePath(currentBrushesFile);
        log("Save Brush Current: " + utf8(currentPath));
        current.save(utf8(currentPath), true);
        // The libraries are written only when marked as changed, unlike the current brushes above,
        // which are written on each save.
        if (auto quick = m_app.quickBrushPresets(); quick && quick->needSave()) {
            log("Save Brush Favourite Presets: " + utf8(filePath(favouriteBrushesFile)));
            quick->save(utf8(filePath(favouriteBrushesFile)), true);
        }
        if (auto main = m_app.brushPresets(); main && main->needSave()) {
            log("Save Brush Presets: " + utf8(filePath(mainBrushesFile)));
            main->save(utf8(filePath(mainBrushesFile)), true);
        }
    }

    settings.beginGroup("ColorSwatches");
    settings.remove("FavouriteColorSwatches");
    settings.beginWriteArray("FavouriteColorSwatches");
    // The counter still holds the number of recent files and must restart at 0 for this array.
    i = 0;
    for (const auto& swatch : m_app.quickColorSwatches()->colors()) {
        settings.setArrayIndex(i++);
        settings.setValue("label", QString::fromStdString(swatch->label()));
        settings.setValue("r", double(swatch->color().r));
        settings.setValue("g", double(swatch->color().g));
        settings.setValue("b", double(swatch->color().b));
    }
    settings.endArray();
    settings.endGroup();

    if (auto swatches = m_app.colorSwatches(); swatches && !m_configFolder.isEmpty()) {
        log("Save Colour Swatches: " + utf8(filePath(swatchesFile)));
        swatches->save(utf8(filePath(swatchesFile)));
    }
}

// Resets the stored settings and the lists kept in them. The brush and swatch files in the
// configuration folder are not touched.
void ApplicationState::clear(QSettings& settings) {
    wait();
    for (const char* group : {"Preferences", "UI", "RecentFiles", "ColorSwatches"}) settings.remove(group);
    m_app.recentFiles().clear();
    m_app.resetQuickColorSwatches();
    // The version is written straight away, so the next load() sees the current one and not
    // whatever was stored before.
    settings.setValue("App/settingsVersion", currentVersion);
    settings.sync();
    if (ApplicationPreferences* prefs = m_app.preferences()) {
        prefs->reset();
        prefs->save();
    }
}

// Returns a message to show, or an empty string when the file is absent or can be used.
QString checkSettingsFile(const QString& path) {
    if (!fileExists(path)) return {};
    bool damaged = false;
    {
        // A variant declaring more than it holds would have Qt's reader
        // reserve for it when the value is read, and one holding a picture
        // would have it decoded.
        QFile file(path);
        // A file that cannot be opened is not called damaged at this point; the format probe below
        // still runs on it.
        damaged = file.open(QIODevice::ReadOnly) &&
                  SettingsVariantRules::refusedVariant(file.readAll()).problem != SettingsVariantRules::Problem::None;
    }
    if (!damaged) {
        // Only a format error counts, so a file that merely cannot be accessed gives no message.
        // The probe is confined to this block and is gone before the file is removed.
        QSettings probe(path, QSettings::IniFormat);
        if (probe.status() != QSettings::FormatError) return {};
    }
    const std::string aside = FileReplacement::keepDamagedCopy(utf8(path));
    // Without a copy the file stays: starting over it would lose it.
    if (aside.empty()) {
        return QStringLiteral("The settings file \"%1\" could not be read and could not be copied aside; the "
                              "defaults are used for this run and the file is left as it is.")
            .arg(QDir::toNativeSeparators(path));
    }
    // Reached only once a copy exists. With the file gone, the settings opened next on this path
    // start out empty and the defaults apply.
    QFile::remove(path);
    return QStringLiteral("The settings file \"%1\" could not be read, so the defaults are used "
                          "instead.\n\nIts contents were kept as \"%2\".")
        .arg(QDir::toNativeSeparators(path), QString::fromStdString(aside));
}
