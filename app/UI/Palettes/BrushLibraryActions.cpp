/*
 * Carries out the brush library commands on the application's shared library. Each command fetches
 * the application and its library, gives up with false if either is null, and asks its questions,
 * if it has any, before changing brushes. Commands that change the library mark it with
 * `setNeedSave` and then call `updateTools`; export only writes a file and does neither.
 */
#include "UI/Palettes/BrushLibraryActions.h"
#include "Application.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "ImportUtils.h"
#include "QFileAccessUtils.h"
#include "UI/Palettes/BrushLibraryEdits.h"
#include "UI/Palettes/BrushPrompts.h"
#include <QFileInfo>
#include <vector>

namespace BrushLibraryActions {

namespace {
const char* importFolderKey = "importBrushPresets";
const char* exportFolderKey = "exportBrushPresets";
} // namespace

// With 21 line breaks n is 20, so the box says "20 issues were encountered." and the full text
// moves to the details. With 20 breaks n is 19 and the text is shown as it is. An empty text gives
// n = -1 and stays an empty informative text.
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
    // Null when the current tool has no brush to copy; the command then ends before asking for a
    // name.
    auto brush = BrushLibraryEdits::currentToolBrush(*app->canvasToolsSettings());
    if (!library || !brush) return false;
    QString name = QObject::tr("Untitled Brush Preset");
    if (!BrushPrompts::current().askText(QObject::tr("Set Brush Preset Name"), QObject::tr("Brush Preset Name:"), name))
        return false;
    auto copy = std::make_shared<BrushPreset>(*brush, true);
    copy->setLabel(name.toStdString());
    // The copy would otherwise share its uuid with the tool's brush, and folders look up their
    // presets by uuid.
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

// Works in three steps: pick a file, choose how to merge it, load it. The result is that of the
// load, so true can still come with an issues box when the load succeeded but had something to
// say.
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
    // Remembered as soon as a file is picked, so the next import starts there even if the merge
    // question is cancelled or the load fails.
    rememberFolder(importFolderKey, path);
    const QString title = productName() + QObject::tr(": Import Brush Presets");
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
    // Checked before `choice` is used as an index; an answer outside the list loads nothing.
    if (choice < 0 || choice >= int(modes.size())) {
        library->setNeedSave();
        app->updateTools();
        return false;
    }
    // The library's load keeps what it holds when a replacing file cannot
    // be read whole; its texts all go to the issues box.
    std::string error;
    const bool loaded = library->load(path, error, modes[size_t(choice)]);
    // Either sign opens the box: a failed load even without text, and a successful one that left
    // text. The last argument tells the two apart.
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
    // Only a name without a suffix gets one: "brushes" becomes "brushes.qmb", while a name that
    // already has a suffix is kept as typed.
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".qmb";
    // Done before the save, so the file is written from the library as it stands after the
    // cleanup.
    library->cleanupUnusedTextures();
    // The library keeps its needs-save mark: the copy in the configuration
    // folder is still written at the next state save.
    library->save(path, false);
    return true;
}

} // namespace BrushLibraryActions
