#include "UI/Palettes/BrushLibraryActions.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CanvasToolsSettings.h"
#include "ImportUtils.h"
#include "QFileAccessUtils.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushPrompts.h"
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace BrushLibraryActions {

namespace {
const char* importFolderKey = "importBrushPresets";
const char* exportFolderKey = "exportBrushPresets";
} // namespace

ImportIssues importIssues(const QString& error) {
    const int n = int(error.count('\n')) - 1;
    if (n >= 20) return {QString::number(n) + QObject::tr(" issues were encountered."), error};
    return {error, QString()};
}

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
    if (!programFileAccess()->openFile(startFolder(importFolderKey), path, types,
                                       QObject::tr("Open Brush Presets File:").toStdString()) ||
        path.empty())
        return false;
    rememberFolder(importFolderKey, path);
    const QString title = productName() + QObject::tr(": Import Brush Presets");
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
    // Replacing is offered only where there is something to replace.
    std::vector<BrushPresetsLoadMode> modes;
    QStringList buttons;
    if (!library->brushes().empty()) {
        modes.push_back(BrushPresetsLoadMode::Replace);
        buttons << QObject::tr("Replace All");
    }
    modes.push_back(BrushPresetsLoadMode::Append);
    buttons << QObject::tr("Append");
    modes.push_back(BrushPresetsLoadMode::NewFolder);
    buttons << QObject::tr("As New Group");
    const int choice = BrushPrompts::current().askChoice(
        title, QObject::tr("How do you wish to merge the 'Imported Brushes' with existing 'Brush Presets'?"), buttons);
    if (choice < 0 || choice >= int(modes.size())) {
        library->setNeedSave();
        app->updateTools();
        return false;
    }
    error.clear();
    const bool loaded = library->loadData(data, size_t(bytes.size()), path, error, modes[size_t(choice)]);
    if (!loaded || !error.empty()) {
        const ImportIssues issues = importIssues(QString::fromStdString(error));
        BrushPrompts::current().showIssues(productName() + QObject::tr(": Import Brushes"),
                                           QObject::tr("The Following issues occurred during importing:"),
                                           issues.informative, issues.detailed, !loaded);
    }
    library->setNeedSave();
    app->updateTools();
    return loaded;
}

bool exportBrushPresets() {
    Application* app = Application::current();
    if (!app) return false;
    auto library = app->brushPresets();
    if (!library) return false;
    std::string path;
    // The remembered folder is only read here.
    if (!programFileAccess()->saveFile(startFolder(exportFolderKey), path, "qmb", "Brush Presets",
                                       QObject::tr("Save Brush Presets File:").toStdString()) ||
        path.empty())
        return false;
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".qmb";
    library->cleanupUnusedTextures();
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
