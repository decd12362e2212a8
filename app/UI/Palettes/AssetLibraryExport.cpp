/*
 * Writes dropped panels and layers into a library folder as files and tells the user through the
 * shell what was refused or failed. `drop` decodes the payload, resolves the folder with
 * `destinationFolder` and hands over to `exportPanels` or `exportLayers`. Both check the folder
 * and the file name before they write, record finished files in `m_written` and then call the
 * refresh callback if there is one. `drop` empties `m_written` first, because `exportPanels` takes
 * its result from whether that list holds anything.
 */
#include "UI/Palettes/AssetLibraryExport.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "Canvas.h"
#include "G3D/FileSystem.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "UI/AssetLibraryRules.h"
#include "UI/AssetLibraryShell.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/QAssetUtils.h"
#include "Workspace.h"
#include <FreeImagePlus.h>
#include <QCoreApplication>
#include <QMimeData>
#include <memory>
#include <mutex>
#include <ostream>

namespace {

// Case-insensitive, as the library's scan sees its files: "shot.qmn" is
// taken when "Shot.qmn" is there.
bool fileExists(const std::string& path) { return QAssetUtils::exists(path); }

QString q(const std::string& text) { return QString::fromStdString(text); }

// The drop's texts belong to the tree view they are dropped on.
std::string t(const char* text) { return QCoreApplication::translate("QAssetsTreeView", text).toStdString(); }
// Translates first and fills in "%1" afterwards, so the lookup key stays the constant source text
// whatever the argument is.
std::string t(const char* text, const std::string& argument) {
    return QCoreApplication::translate("QAssetsTreeView", text).arg(q(argument)).toStdString();
}

} // namespace

// Without an application the name falls back to "Quillmere".
std::string AssetLibraryExport::productName() {
    Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? "Daubmere" : "Quillmere";
}

void AssetLibraryExport::error(const std::string& title, const std::string& text) {
    MessageNotice notice;
    notice.icon = MessageNotice::Icon::Critical;
    notice.title = q(title);
    notice.text = q(text);
    m_shell.show(notice);
}

void AssetLibraryExport::refuseName(const std::string& name, const std::string& reason) {
    const QString text = QCoreApplication::translate(
        "QAssetsTreeView",
        "The name \"%1\" cannot name a file: %2. Choose a name without \"/\", \"\\\", \"..\" or \":\".");
    // Both values go into a single `arg` call, which replaces them in one pass. With chained calls
    // a "%2" typed as part of the name would be taken for the place of the reason.
    error(t("Error"), text.arg(q(name), q(reason)).toStdString());
}

// Looks the target up among the application's known assets; an empty or unknown target means the
// local library folder. Gives an empty string when there is no application, which both export
// methods report as a folder that was not found.
std::string AssetLibraryExport::destinationFolder(const std::string& targetPath) {
    Application* app = Application::current();
    if (!app) return std::string();
    auto found = app->assets().find(targetPath);
    if (!targetPath.empty() && found != app->assets().end()) {
        // The path is copied into the result while the entry's lock is still held.
        std::lock_guard<std::mutex> guard(found->second->lock);
        return found->second->path;
    }
    return AssetLibraryRules::withoutTrailingSeparator(QAssetUtils::localLibraryFolder(*app));
}

// Tries the panels format first. A panels payload that cannot be read, or that flags no panel,
// does not end the drop: control falls through to the layers format. Data with neither format
// gives false without a message.
bool AssetLibraryExport::drop(const QMimeData* data, const std::string& targetPath) {
    m_written.clear();
    if (!data) return false;
    if (data->hasFormat(PanelsDragPayload::panelsMimeType)) {
        const QByteArray bytes = data->data(PanelsDragPayload::panelsMimeType);
        std::vector<PanelsDragPayload::Record> records;
        std::string why;
        if (PanelsDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                    records, why)) {
            const std::vector<std::string> uuids = PanelsDragPayload::flaggedUuids(records);
            if (!uuids.empty()) return exportPanels(uuids, destinationFolder(targetPath));
        }
    }
    if (data->hasFormat(LayersDragPayload::mimeType)) {
        const QByteArray bytes = data->data(LayersDragPayload::mimeType);
        std::vector<LayersDragPayload::Entry> entries;
        std::string why;
        std::vector<std::pair<std::string, std::string>> meant;
        if (LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                    entries, why))
            for (const LayersDragPayload::Entry& entry : entries)
                if (entry.meant) meant.emplace_back(entry.panelUuid, entry.layerUuid);
        return exportLayers(meant, destinationFolder(targetPath));
    }
    return false;
}

// Several panels are saved under their own names without a question, and problems are gathered in
// `report` for one closing message, so one bad panel does not stop the others. A single panel asks
// for its name, and a cancelled, refused or taken name ends the export at once. The result is true
// as soon as one file was written, even if others failed.
bool AssetLibraryExport::exportPanels(const std::vector<std::string>& uuids, const std::string& folder) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!project || !manager) return false;
    if (folder.empty() || !fileExists(folder)) {
        error(t("Error"), t("Destination Asset Directory not found \"%1\".", folder) + "\n");
        return false;
    }
    const std::string base = folder + "/";
    std::string report;
    for (const std::string& uuid : uuids) {
        std::shared_ptr<Panel> panel = project->panel(uuid);
        if (!panel || !app->workspace()) continue;
        std::string file = base;
        if (uuids.size() > 1) {
            // A panel name that cannot be a file name is reported, not used.
            const std::string refused = AssetLibraryRules::refusedNameReason(panel->name());
            if (!refused.empty()) {
                report += t("Name cannot be a file name: \"%1\"", panel->name()) + " (" + refused + ")\n";
                continue;
            }
            file += panel->name() + ".qmn";
            // Also catches two panels of the same drop with equal names: once "Shot" is saved, a
            // second "shot" finds that file and is reported instead of overwriting it.
            if (fileExists(file)) {
                report += t("File already exists: ") + "\"" + panel->name() + "\"\n";
                continue;
            }
        } else {
            QString name = q(panel->name());
            if (!m_shell.askText(q(productName() + t(": New Panel file name.")), q(t("Name: ")), name) ||
                name.isEmpty())
                return false;
            // The typed name is checked before it is joined to the folder, so a separator or ".."
            // in it cannot lead the file somewhere else.
            const std::string refused = AssetLibraryRules::refusedNameReason(name.toStdString());
            if (!refused.empty()) {
                refuseName(name.toStdString(), refused);
                return false;
            }
            file += name.toStdString() + ".qmn";
            if (fileExists(file)) {
                error(t("Error"), t("Filename already exists \"%1\".", file));
                return false;
            }
        }
        std::string loadError;
        std::shared_ptr<Panel> loaded = manager->loadPanel(uuid, true, true, loadError);
        // Added even when the panel did load, so texts from a successful load reach the closing
        // message too.
        report += loadError;
        if (!loaded) continue;
        // Path and changed mark must be read before the next two calls replace them; they are what
        // gives the project its panel back unchanged.
        const std::string previousPath = loaded->currentFilePath();
        const bool previousChanged = loaded->changedSinceSave();
        loaded->setCurrentFilePath(file);
        loaded->setChangedSinceSave(true);
        const std::shared_ptr<FileAccessUtils> access = programFileAccess();
        if (access && !access->allowFolder(G3D::FilePath::parent(project->currentFilePath()), std::string(), false)) {
            // The panel already carries the export path here, so it is restored on this way out as
            // well. The result still counts panels written earlier in the loop.
            loaded->setCurrentFilePath(previousPath);
            loaded->setChangedSinceSave(previousChanged);
            return !m_written.empty();
        }
        const ApplicationPreferences* preferences = app->preferences();
        std::string saveError;
        manager->savePanel(loaded, preferences && preferences->validateSavedFiles(), true, saveError);
        if (!saveError.empty()) report += saveError + "\n";
        // Restored whether or not the save succeeded; otherwise the project's panel would go on
        // pointing at the library file.
        loaded->setCurrentFilePath(previousPath);
        loaded->setChangedSinceSave(previousChanged);
        // A file counts as written only when the save gave no error text and the file is really
        // there.
        if (saveError.empty() && fileExists(file)) m_written.push_back(file);
    }
    if (m_refresh) m_refresh();
    if (!report.empty()) {
        MessageNotice notice;
        notice.icon = MessageNotice::Icon::Warning;
        notice.title = q(productName() + t(": Exporting Panels"));
        notice.text = q(t("Export Panels:"));
        notice.informativeText = q(t("Errors occurred during exporting Panels to Library:"));
        notice.detailedText = q(report);
        m_shell.show(notice);
    }
    return !m_written.empty();
}

// Finds the layers in the project, asks for one name and writes one file. Nothing is written until
// the layers, the folder and the name have all passed their checks.
bool AssetLibraryExport::exportLayers(const std::vector<std::pair<std::string, std::string>>& records,
                                      const std::string& folder) {
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    if (!project) return false;
    std::vector<std::shared_ptr<Layer>> layers;
    for (const auto& [panelUuid, layerUuid] : records) {
        std::shared_ptr<Panel> panel = project->panel(panelUuid);
        Canvas* canvas = panel ? panel->canvas(true) : nullptr;
        // Records whose panel, canvas or layer is not found are passed over. The format follows
        // the layers found, not the records: two records with one layer left give a PNG.
        if (!canvas) continue;
        if (std::shared_ptr<Layer> layer = canvas->getLayer(layerUuid)) layers.push_back(layer);
    }
    if (layers.empty()) {
        error(t("Error"), t("No Valid Layers to Export."));
        return false;
    }
    if (folder.empty() || !fileExists(folder)) {
        error(productName() + t(": Error"), t("Asset Directory not found \"%1\".", folder));
        return false;
    }
    QString name = layers.size() == 1 ? q(layers.front()->label()) : q(t("Exported Layers"));
    if (!m_shell.askText(q(productName() + t(": New Image file name")), q(t("Name:  ")), name) || name.isEmpty())
        return false;
    const std::string refused = AssetLibraryRules::refusedNameReason(name.toStdString());
    if (!refused.empty()) {
        refuseName(name.toStdString(), refused);
        return false;
    }
    const std::string file = folder + "/" + name.toStdString() + (layers.size() == 1 ? ".png" : ".psd");
    if (fileExists(file)) {
        error(t("Error"), t("Filename alread exists \"%1\".", file));
        return false;
    }
    bool written = false;
    if (layers.size() == 1) {
        // The unique_ptr frees the image on every path, and a null image counts as not written.
        // `save` picks the format from the file's extension, here the ".png" added above.
        std::unique_ptr<fipImage> bitmap(layers.front()->toFreeImage(true));
        written = bitmap && bitmap->save(file.c_str());
    } else {
        G3D::Rect2D bounds = G3D::Rect2D::empty();
        // The canvas is sized to the union of the layers' boxes. Boxes that together span (-20,
        // 10) to (80, 60) give a 100 x 50 canvas and an offset of (20, -10), which moves the
        // top-left corner to (0, 0).
        for (const auto& layer : layers) bounds = bounds.merge(layer->boundingBox());
        Canvas canvas(int(bounds.width()), int(bounds.height()));
        std::shared_ptr<Layer>& root = canvas.getRootLayerGroup();
        // Empties the new canvas's root group, so that it holds just the copies added below.
        root->children().clear();
        const G3D::Vector2 offset = -bounds.x0y0();
        for (const auto& layer : layers) {
            // Deep copies: the project's layers are never moved or re-parented.
            auto copy = std::make_shared<Layer>(*layer, true, true);
            if (offset != G3D::Vector2::zero()) copy->translate(offset, false);
            // Both directions of the link are set: the copy's parent here, the group's child list
            // on the next line.
            copy->setParent(root);
            root->children().push_back(copy);
        }
        // Called after the loop, when the hierarchy it works from is complete.
        canvas.updateLayersOrderFromHierarchy();
        PSD::Settings settings;
        const G3D::Color3 background = project->settings()->canvasBackgroundColor();
        // Channels go from the 0 to 1 range to bytes and are cut, not rounded: 0.5 gives 127.
        settings.backgroundColorRed = uint8_t(background.r * 255.0f);
        settings.backgroundColorGreen = uint8_t(background.g * 255.0f);
        settings.backgroundColorBlue = uint8_t(background.b * 255.0f);
        PSD psd;
        std::string saveError;
        written = psd.save(file, saveError, &canvas, settings);
        if (!written) error(t("Error"), t("PSD file save error: \"%1\".", saveError));
    }
    if (written) m_written.push_back(file);
    // Also runs after a failed save, since the attempt may have left something in the folder.
    if (m_refresh) m_refresh();
    return written;
}
