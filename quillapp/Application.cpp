/*
 * Sets up and tears down the shared state behind the Application interface and answers the lookups
 * that other code makes through CurrentApp(). The constructor fills Data and then publishes the
 * object in s_current; the destructor waits for pool jobs before it withdraws it. The brush
 * libraries are replaced as whole objects under librariesMutex, while the swatch lists are
 * refilled in place without a lock. Asset lookups start from the installed manager's project,
 * choose a library folder, and join the file name to it after checking the name.
 */
#include "Application.h"
#include "AssetEntry.h"
#include "AssetsDirectory.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "PanelResolutionDefaults.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "ProjectPanelManager.h"
#include "Shellkit.h"
#include "StageToolsSettings.h"
#include "ThreadPool.h"
#include <cstdlib>
#include <filesystem>
#include <ostream>

namespace {

// Written only by the constructor and destructor; atomic because current() may be called from any
// thread.
std::atomic<Application*> s_current{nullptr};

// Tool settings that live only as long as the run; the program replaces
// them by its persisting ones.
class MemoryCanvasToolsSettings : public CanvasToolsSettings {
public:
    MemoryCanvasToolsSettings() { CanvasToolsSettings::reset(); }
    // The path is ignored, so a load discards whatever was changed since construction and returns
    // to the defaults.
    void load(const std::string&) override { reset(); }
    void save(const std::string&) override {}
};

class MemoryStageToolsSettings : public StageToolsSettings {
public:
    MemoryStageToolsSettings() { StageToolsSettings::reset(); }
    void load(const std::string&) override { reset(); }
    void save(const std::string&) override {}
};

// Accepts both separators whatever the platform: "/a/b.x" and "\a\b.x" lose their last part. A
// bare file name has no folder and gives an empty text.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Whether a file name read from a document stays inside its library folder:
// no absolute path, drive or share, no ".." part, no control character.
bool staysInside(const std::string& file) {
    // An empty name passes here because join() turns it into an empty path anyway.
    if (file.empty()) return true;
    if (file.front() == '/' || file.front() == '\\' || (file.size() >= 2 && file[1] == ':')) return false;
    size_t start = 0;
    // The loop runs one step past the last character so that the final part, which no separator
    // follows, is checked too. In "a/../b" the part from 2 to 4 is ".." and the name is refused; a
    // part such as "..." is let through.
    for (size_t i = 0; i <= file.size(); ++i) {
        // Without the unsigned cast, the bytes of non-ASCII UTF-8 names would be negative where
        // char is signed and would be refused as control characters.
        if (i < file.size() && static_cast<unsigned char>(file[i]) < 0x20) return false;
        if (i == file.size() || file[i] == '/' || file[i] == '\\') {
            if (file.compare(start, i - start, "..") == 0 && i - start == 2) return false;
            start = i + 1;
        }
    }
    return true;
}

// An empty folder means the library was not found, so the result stays empty instead of becoming a
// path from the root such as "/hat.obj".
std::string join(const std::string& folder, const std::string& file) {
    if (folder.empty() || file.empty()) return std::string();
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

} // namespace

struct Application::Data {
    std::shared_ptr<CanvasToolsSettings> canvasToolsSettings = std::make_shared<MemoryCanvasToolsSettings>();
    std::shared_ptr<StageToolsSettings> stageToolsSettings = std::make_shared<MemoryStageToolsSettings>();
    std::shared_ptr<BrushTextures> brushTextures = std::make_shared<BrushTextures>();
    // Swapped whole by the resets while palettes may read them.
    mutable std::mutex librariesMutex;
    // Both libraries stay null until the constructor body makes them, because they need the
    // texture store above.
    std::shared_ptr<BrushPresets> brushPresets;
    std::shared_ptr<BrushPresets> quickBrushPresets;
    // The flags start out true since no background load is running yet.
    std::atomic<bool> brushPresetsLoaded{true};
    std::atomic<bool> quickBrushPresetsLoaded{true};
    std::shared_ptr<ColorSwatches> colorSwatches = std::make_shared<ColorSwatches>();
    std::shared_ptr<ColorSwatches> quickColorSwatches = std::make_shared<ColorSwatches>();
    std::shared_ptr<ColorSwatch> currentColorSwatch;
    std::deque<std::pair<std::string, std::string>> recentFiles;
    std::map<std::string, std::shared_ptr<AssetEntry>> assets;
    std::shared_ptr<AssetEntry> assetRoot;
    std::mutex libAVMutex;
    // Held by shared pointer, so code that took a copy can still lock it after the application is
    // gone; libAVMutex is lent by reference and ends with Data.
    std::shared_ptr<std::mutex> clipMutex = std::make_shared<std::mutex>();
    std::shared_ptr<ThreadPool> threadPool = std::make_shared<ThreadPool>(2);
    PanelResolutionDefaults panelResolutionDefaults;
};

Application::Application(ApplicationProduct product, bool appStoreBuild)
    : d(std::make_unique<Data>()), m_product(product), m_appStoreBuild(appStoreBuild) {
    d->brushPresets = std::make_shared<BrushPresets>(d->brushTextures);
    d->quickBrushPresets = std::make_shared<BrushPresets>(d->brushTextures);
    // Published last, so a thread that sees the pointer finds Data filled. The subclass part is
    // not constructed yet at this point, so its overrides are not available until its own
    // constructor has run.
    s_current.store(this);
}

Application::~Application() {
    // Library jobs hold on to the libraries; let them end first.
    d->threadPool->JoinAll(true);
    AssetEntry::releaseParents(d->assetRoot);
    // Clears the pointer only if it still names this object; a newer application stays current.
    // The local copy is needed because a failed exchange overwrites its first argument.
    Application* self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

Application* Application::current() { return s_current.load(); }

bool Application::currentIsImageProduct() {
    const Application* app = current();
    return app && app->product() == ApplicationProduct::Daubmere;
}

Application* CurrentApp() { return Application::current(); }

Project* Application::project() const {
    // Loaded once into a local, so the null test and the call use the same manager even if another
    // thread installs a new one in between.
    ProjectPanelManager* manager = m_panelManager.load();
    return manager ? manager->project() : nullptr;
}

void Application::setProjectPanelManager(ProjectPanelManager* manager, bool waitForLoads) {
    // The exchange comes before the wait, so project() already answers from the new manager while
    // the old loads finish. Installing the same manager again does not wait.
    ProjectPanelManager* previous = m_panelManager.exchange(manager);
    if (waitForLoads && previous && previous != manager) previous->waitForLoads();
}

// Returns the pointer itself by reference, so the program can put its own settings object in its
// place. No lock guards that swap.
std::shared_ptr<CanvasToolsSettings>& Application::canvasToolsSettings() { return d->canvasToolsSettings; }

std::shared_ptr<StageToolsSettings>& Application::stageToolsSettings() { return d->stageToolsSettings; }

// The copy is made under the lock and keeps the library alive for the caller, even if a reset
// swaps in another one meanwhile.
std::shared_ptr<BrushPresets> Application::brushPresets() const {
    std::lock_guard<std::mutex> lock(d->librariesMutex);
    return d->brushPresets;
}

std::shared_ptr<BrushPresets> Application::quickBrushPresets() const {
    std::lock_guard<std::mutex> lock(d->librariesMutex);
    return d->quickBrushPresets;
}

std::shared_ptr<BrushTextures> Application::brushTextures() const { return d->brushTextures; }

std::atomic<bool>& Application::brushPresetsLoaded() { return d->brushPresetsLoaded; }

std::atomic<bool>& Application::quickBrushPresetsLoaded() { return d->quickBrushPresetsLoaded; }

// The new library is built and loaded before the lock is taken, so readers wait only for the
// pointer swap. Whoever fetched the old library keeps using it until they ask again.
void Application::resetBrushPresets() {
    auto library = std::make_shared<BrushPresets>(d->brushTextures);
    std::string resources, error;
    Shellkit::getResourcePath(resources);
    const std::string path = resources + "/DefaultBrushPresets.qmb";
    // With an error code, a failed file check returns false instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) library->load(path, error, BrushPresetsLoadMode::Replace);
    // Covers a missing file as well as a load that produced nothing, so the library has at least
    // one brush.
    if (library->brushes().empty()) library->append(std::make_shared<BrushPreset>("Round Brush"));
    library->setNeedSave();
    std::lock_guard<std::mutex> lock(d->librariesMutex);
    d->brushPresets = std::move(library);
}

void Application::resetQuickBrushPresets() {
    auto library = std::make_shared<BrushPresets>(d->brushTextures);
    library->append(std::make_shared<BrushPreset>("Round Brush"));
    library->setNeedSave();
    std::lock_guard<std::mutex> lock(d->librariesMutex);
    d->quickBrushPresets = std::move(library);
}

std::shared_ptr<ColorSwatches> Application::colorSwatches() const { return d->colorSwatches; }

std::shared_ptr<ColorSwatches> Application::quickColorSwatches() const { return d->quickColorSwatches; }

// Unlike the brush libraries, the list object stays the same, so holders of the shared pointer see
// the new colours.
void Application::resetColorSwatches() {
    // The set the program ships; the list below stands in when it is gone.
    d->colorSwatches->clear();
    std::string resources, error;
    Shellkit::getResourcePath(resources);
    const std::string path = resources + "/DefaultColourSwatches.aco";
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) d->colorSwatches->load(path, error, false);
    if (!d->colorSwatches->colors().empty()) return;
    static const std::pair<const char*, G3D::Color3> colours[] = {
        {"Black", {0.0f, 0.0f, 0.0f}},         {"Dark Grey", {0.25f, 0.25f, 0.25f}}, {"Grey", {0.5f, 0.5f, 0.5f}},
        {"Light Grey", {0.75f, 0.75f, 0.75f}}, {"White", {1.0f, 1.0f, 1.0f}},        {"Red", {0.9f, 0.1f, 0.1f}},
        {"Orange", {1.0f, 0.55f, 0.0f}},       {"Yellow", {1.0f, 0.9f, 0.1f}},       {"Green", {0.15f, 0.7f, 0.2f}},
        {"Cyan", {0.1f, 0.75f, 0.85f}},        {"Blue", {0.15f, 0.3f, 0.9f}},        {"Purple", {0.55f, 0.2f, 0.75f}},
        {"Pink", {0.95f, 0.45f, 0.7f}},        {"Brown", {0.5f, 0.3f, 0.15f}},       {"Skin", {0.96f, 0.8f, 0.69f}},
        {"Sky", {0.55f, 0.75f, 0.95f}},
    };
    // Swatches are created afresh on each reset, so edits to an earlier swatch cannot alter the
    // table.
    for (const auto& [label, colour] : colours) d->colorSwatches->append(std::make_shared<ColorSwatch>(label, colour));
}

void Application::resetQuickColorSwatches() {
    static const std::pair<const char*, G3D::Color3> colours[] = {
        {"Black", {0.0f, 0.0f, 0.0f}}, {"White", {1.0f, 1.0f, 1.0f}},  {"Grey", {0.5f, 0.5f, 0.5f}},
        {"Red", {0.9f, 0.1f, 0.1f}},   {"Green", {0.15f, 0.7f, 0.2f}}, {"Blue", {0.15f, 0.3f, 0.9f}},
    };
    d->quickColorSwatches->clear();
    for (const auto& [label, colour] : colours)
        d->quickColorSwatches->append(std::make_shared<ColorSwatch>(label, colour));
}

void Application::setCurrentColorSwatch(std::shared_ptr<ColorSwatch> swatch) {
    d->currentColorSwatch = std::move(swatch);
}

std::shared_ptr<ColorSwatch> Application::currentColorSwatch() const { return d->currentColorSwatch; }

std::deque<std::pair<std::string, std::string>>& Application::recentFiles() { return d->recentFiles; }

// Both outputs are cleared first, so an early return leaves no stale path. For a known library,
// `folder` is set even when the file name is refused, and only `fullPath` stays empty.
void Application::getAssetFilePath(const std::string& library, const std::string& file, std::string& folder,
                                   std::string& fullPath) const {
    folder.clear();
    fullPath.clear();
    const Project* p = project();
    if (library.empty()) {
        fullPath = file;
        folder = folderOf(file);
        return;
    }
    if (library == "primitive") {
        if (p) folder = p->primitiveAssetsFilePath();
        // Fills in the installation's folder only when the project gave none, so a project's own
        // setting wins.
        primitiveAssetsFilePath(folder);
    } else if (library == "local") {
        // Needs a project that has a file path, since the folder is relative to that file: with
        // "/w/show.x" and "assets", "hat.obj" resolves to "/w/assets/hat.obj".
        if (p && !p->currentFilePath().empty()) folder = join(folderOf(p->currentFilePath()), p->localAssetsFilePath());
    } else if (library == "daz") {
        dazAssetsFilePath(folder);
    } else if (p) {
        // Null entries are skipped and the first matching uuid wins. Without a match the folder
        // stays empty, and so does the full path.
        for (const std::shared_ptr<AssetsDirectory>& dir : p->externalAssetsFilePathsConst())
            if (dir && dir->uuid == library) {
                folder = dir->path;
                break;
            }
    }
    // A name that leaves its library (from a damaged or hostile document)
    // counts as missing rather than reaching files elsewhere.
    if (!staysInside(file)) {
        *out << "Asset file name leaves its library \"" << library << "\", counted as missing: " << file << std::endl;
        return;
    }
    fullPath = join(folder, file);
}

std::map<std::string, std::shared_ptr<AssetEntry>>& Application::assets() { return d->assets; }

std::shared_ptr<AssetEntry> Application::assetRoot() const { return d->assetRoot; }

void Application::setAssetRoot(std::shared_ptr<AssetEntry> root) {
    // The old tree's parent links are released before its root is dropped. Setting the same root
    // again must skip this, or the tree still in use would lose its links.
    if (d->assetRoot != root) AssetEntry::releaseParents(d->assetRoot);
    d->assetRoot = std::move(root);
}

void Application::primitiveAssetsFilePath(std::string& path) const {
    if (!path.empty()) return;
    Shellkit::getResourcePath(path);
    path += "/Primitives";
}

// Cleared first, unlike primitiveAssetsFilePath, which keeps a path it is given. The result stays
// empty when HOME is unset or empty, or when the folder does not exist.
void Application::dazAssetsFilePath(std::string& path) const {
    path.clear();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return;
    const std::string candidate = std::string(home) + "/Documents/DAZ 3D/Studio/My Library";
    std::error_code ec;
    if (std::filesystem::is_directory(candidate, ec)) path = candidate;
}

std::mutex& Application::libAVMutex() { return d->libAVMutex; }

std::shared_ptr<std::mutex> Application::clipMutex() const { return d->clipMutex; }

std::shared_ptr<ThreadPool> Application::threadPool() const { return d->threadPool; }

const PanelResolutionDefaults& Application::panelResolutionDefaults() const { return d->panelResolutionDefaults; }
