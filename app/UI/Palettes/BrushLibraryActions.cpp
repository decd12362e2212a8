#include "UI/Palettes/BrushLibraryActions.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CanvasToolsSettings.h"
#include "QFileAccessUtils.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushPrompts.h"
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace BrushLibraryActions {

namespace {
std::string documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}
} // namespace

QString productName() {
    Application* app = Application::current();
    return app && app->product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere")
                                                                 : QStringLiteral("Quillmere");
}

bool newBrushPreset() {
    Application* app = Application::current();
    if (!app) return false;
    auto library = app->brushPresets();
    auto brush = BrushLibraryEdits::currentToolBrush(*app->canvasToolsSettings());
    if (!library || !brush) return false;
    QString name = QObject::tr("Untitled Brush Preset");
    if (!BrushPrompts::current().askText(QObject::tr("Set Brush Preset Name"), QObject::tr("Brush Preset Name:"), name))
        return false;
    auto copy = std::make_shared<BrushPreset>(*brush, true);
    copy->setLabel(name.toStdString());
    copy->generateNewUuid();
    library->append(copy);
    library->setNeedSave();
    app->updateTools();
    return true;
}

bool newBrushGroup() {
    Application* app = Application::current();
    if (!app) return false;
    auto library = app->brushPresets();
    if (!library) return false;
    QString name = QObject::tr("Untitled Brush Group");
    if (!BrushPrompts::current().askText(QObject::tr("Set Brush Group Name"), QObject::tr("Brush Group Name:"), name))
        return false;
    library->append(std::make_shared<BrushFolder>(name.toStdString()));
    library->setNeedSave();
    app->updateTools();
    return true;
}

bool clearBrushPresets() {
    Application* app = Application::current();
    if (!app || !app->brushPresets()) return false;
    app->brushPresets()->setNeedSave();
    app->brushPresets()->clear();
    app->updateTools();
    return true;
}

bool importBrushPresets() {
    Application* app = Application::current();
    if (!app) return false;
    auto library = app->brushPresets();
    if (!library) return false;
    std::string path;
    const std::map<std::string, std::string> types{
        {"qmb", "Quillmere Brush"}, {"abr", "'Photo Editor' Brush"}, {"qmh", "Quillmere Brush (v1.x)"}};
    if (!programFileAccess()->openFile(documentsFolder(), path, types, "Import Brush Presets:") || path.empty())
        return false;
    const QString title = QObject::tr("Import Brush Presets");
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        BrushPrompts::current().showError(title, QObject::tr("Could not read \"%1\": %2\n\nThe brush library was not "
                                                             "changed.")
                                                     .arg(QString::fromStdString(path), file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Read into a library of its own first: only a file read whole may
    // change the user's library, whichever way it is loaded.
    std::string error;
    BrushPresets staged(std::make_shared<BrushTextures>());
    staged.clear();
    if (!staged.loadData(data, size_t(bytes.size()), path, error, BrushPresetsLoadMode::Replace)) {
        BrushPrompts::current().showError(
            title, QObject::tr("\"%1\" could not be imported: %2\n\nThe brush library was not changed.")
                       .arg(QFileInfo(file).fileName(), QString::fromStdString(error)));
        return false;
    }
    const int choice = BrushPrompts::current().askChoice(
        title, QObject::tr("How should the brushes of \"%1\" be loaded?").arg(QFileInfo(file).fileName()),
        {QObject::tr("Replace All"), QObject::tr("Append"), QObject::tr("As New Group")});
    if (choice < 0) return false;
    const BrushPresetsLoadMode mode = choice == 0   ? BrushPresetsLoadMode::Replace
                                      : choice == 1 ? BrushPresetsLoadMode::Append
                                                    : BrushPresetsLoadMode::NewFolder;
    error.clear();
    if (!library->loadData(data, size_t(bytes.size()), path, error, mode)) {
        BrushPrompts::current().showError(title, QObject::tr("\"%1\" could not be imported: %2")
                                                     .arg(QFileInfo(file).fileName(), QString::fromStdString(error)));
        return false;
    }
    library->setNeedSave();
    app->updateTools();
    return true;
}

bool exportBrushPresets() {
    Application* app = Application::current();
    if (!app) return false;
    auto library = app->brushPresets();
    if (!library) return false;
    std::string path;
    if (!programFileAccess()->saveFile(documentsFolder(), path, "qmb", "Quillmere Brush", "Export Brush Presets:") ||
        path.empty())
        return false;
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".qmb";
    // The save clears the needs-save mark only when the file was written
    // whole: mark first to learn how it went, then put the mark back.
    const bool hadChanges = library->needSave();
    library->setNeedSave();
    library->save(path, true);
    const bool written = !library->needSave();
    if (hadChanges) library->setNeedSave();
    if (!written) {
        BrushPrompts::current().showError(QObject::tr("Export Brush Presets"),
                                          QObject::tr("The brush library could not be written to \"%1\".\n\nCheck "
                                                      "that the folder exists and can be written to.")
                                              .arg(QString::fromStdString(path)));
        return false;
    }
    app->updateTools();
    return true;
}

} // namespace BrushLibraryActions
