/*
 * Runs the Edit menu for both views of the workspace: its clipboard entries act on canvas layers
 * in viewport mode 1 and on stage entries in mode 2. Copying writes to the system clipboard at
 * once, while cutting and pasting go to the workspace as commands, apart from text, which the
 * canvas text tool edits. The formats on the clipboard decide what a paste does, and
 * ClipboardImageRecord keeps the place of the program's own image so that it can return there.
 * Entries follow the current state while the menu is open and are released when it closes, so the
 * slots test their preconditions themselves.
 */
#include "QWorkspaceEditMenu.h"
#include "AddLayersCommands.h"
#include "Application.h"
#include "ApplicationPreferences.h"
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CanvasGLSettings.h"
#include "CanvasToolsSettings.h"
#include "ClipboardImage.h"
#include "Command.h"
#include "CutLayersCommands.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "Layer.h"
#include "LayerText.h"
#include "LayersClipboardData.h"
#include "MaskedAreaCommands.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "PasteStageEntryAttributesCommand.h"
#include "Stage.h"
#include "StageAttributesPayload.h"
#include "StageDeleteCommands.h"
#include "StageModelPayload.h"
#include "StagePasteCommands.h"
#include "UI/Dialogs/QStageObjectPasteAttributesDialog.h"
#include "QCustomApplication.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/CanvasTextTool.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QOperatingSystemVersion>
#include <map>

namespace {

constexpr const char* eventKey = "MenuEdit";

Project* openProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// QGuiApplication::clipboard() needs a GUI application. With a plain QCoreApplication, or none,
// the cast gives null and callers treat it as having no clipboard.
QClipboard* clipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Missing data and a missing format both give empty bytes; a caller that must tell whether the
// format is there asks holds().
QByteArray clipboardBytes(const QMimeData* data, const char* type) {
    return data ? data->data(QString::fromLatin1(type)) : QByteArray();
}

bool holds(const QMimeData* data, const char* type) { return data && data->hasFormat(QString::fromLatin1(type)); }

// The clipboard's image, in layer pixels; null when there is none or it
// cannot be taken.
std::shared_ptr<SimpleImage> clipboardImage(const QMimeData* data) {
    if (!data || !data->hasImage()) return nullptr;
    return simpleImageFromClipboard(checkedClipboardImage(data));
}

// Compares the size of the clipboard's image with the record that setCopyMenuAction() fills when
// it copies a layer as pixels. The record also holds the place, so only a matching image can be
// pasted in place.
bool ownImageOnClipboard(const QMimeData* data) {
    if (!data || !data->hasImage()) return false;
    const QImage image = checkedClipboardImage(data);
    return ClipboardImageRecord::current().matches(image.width(), image.height());
}

} // namespace

QWorkspaceEditMenu::QWorkspaceEditMenu(QWidget* parent, QWorkspaceWidget* workspace)
    : QWorkspaceMenu(tr("&Edit"), parent, workspace), m_imageProduct(Application::currentIsImageProduct()) {
    connect(this, SIGNAL(aboutToShow()), this, SLOT(updateMenuShow()));
    connect(this, SIGNAL(aboutToHide()), this, SLOT(updateMenuHide()));
    // Slots come as SLOT() strings and are looked up at run time, so a renamed slot still compiles
    // and leaves its entry without effect. An empty shortcut is not set, and a null slot leaves
    // the entry unconnected.
    auto entry = [this](QMenu* menu, const QString& text, const QKeySequence& shortcut, const char* slot) {
        QAction* action = menu->addAction(text);
        if (!shortcut.isEmpty()) action->setShortcut(shortcut);
        if (slot) connect(action, SIGNAL(triggered()), this, slot);
        return action;
    };
    auto native = [](const QString& text) { return QKeySequence(text, QKeySequence::NativeText); };

    // The text tool of the workspace's canvas view edits the text; tests may
    // put their own in its place.
    auto textTool = [workspace]() -> CanvasTextTool* {
        // Looked up at each call, because the GL object and the view may not exist yet when the
        // menu is built. The workspace is captured as a plain pointer and must be alive whenever
        // one of the three functions below is called.
        WorkspaceGL* gl = workspace ? workspace->workspaceGL() : nullptr;
        QCanvasViewWidget* view = gl ? gl->canvasViewWidget() : nullptr;
        return view && view->canvasGLWidget() ? &view->canvasGLWidget()->textTool() : nullptr;
    };
    textToolCopy = [textTool](std::shared_ptr<Layer> layer) {
        std::string out;
        // Without a tool or a layer with text the result is an empty string, the same as for an
        // empty selection.
        if (CanvasTextTool* tool = textTool(); tool && layer && layer->layerText()) tool->copy(layer->layerText(), out);
        return out;
    };
    textToolCut = [textTool](std::shared_ptr<Layer> layer) {
        std::string out;
        if (CanvasTextTool* tool = textTool(); tool && layer && layer->layerText()) tool->cut(layer->layerText(), out);
        return out;
    };
    textToolPaste = [textTool](std::shared_ptr<Layer> layer, const std::string& text) {
        if (CanvasTextTool* tool = textTool(); tool && layer && layer->layerText())
            tool->paste(text, layer->layerText());
    };

    m_undo = entry(this, tr("&Undo"), QKeySequence(QKeySequence::Undo), SLOT(setUndoMenuAction()));
    m_redo = entry(this, tr("&Redo"), native(tr("Ctrl+Shift+z")), SLOT(setRedoMenuAction()));
    addSeparator();
    m_cut = entry(this, tr("Cut"), QKeySequence(QKeySequence::Cut), SLOT(setCutMenuAction()));
    m_copy = entry(this, tr("Copy"), QKeySequence(QKeySequence::Copy), SLOT(setCopyMenuAction()));
    // The stage view's entries: what of the first selected stage entry goes
    // to the clipboard.
    m_copySpecial = addMenu(tr("Copy Special"));
    connect(m_copySpecial, &QMenu::aboutToShow, this, &QWorkspaceEditMenu::copySpecialMenuShowAction);
    m_copyTransformAttributes =
        entry(m_copySpecial, tr("Object Transform and Attributes"), {}, SLOT(copySpecialTransformAttributesAction()));
    m_copySpecial->addSeparator();
    m_copyTransform =
        entry(m_copySpecial, tr("Object Transform"), native(tr("Ctrl+Shift+c")), SLOT(copySpecialTransformAction()));
    m_copyAttributes =
        entry(m_copySpecial, tr("Object Attributes"), native(tr("Ctrl+Alt+c")), SLOT(copySpecialAttributesAction()));
    // Shown in place of the three entries above when no stage entry is selected, so that the
    // sub-menu does not open empty. It stays disabled and does nothing.
    m_copyNone = entry(m_copySpecial, tr("None"), {}, nullptr);
    m_copyNone->setEnabled(false);
    m_paste = entry(this, tr("Paste"), QKeySequence(QKeySequence::Paste), SLOT(setPasteMenuAction()));
    m_pasteSpecial = addMenu(tr("Paste Special"));
    connect(m_pasteSpecial, SIGNAL(aboutToShow()), this, SLOT(pasteSpecialMenuShowAction()));
    m_inPlace = entry(m_pasteSpecial, tr("In Place"), native(tr("Ctrl+Shift+v")), SLOT(pasteInPlaceAction()));
    m_pasteSpecial->addSeparator();
    // In the image product m_toSelectedPanels and m_findReplace stay null, so code that touches
    // them has to test them first.
    if (!m_imageProduct)
        m_toSelectedPanels = entry(m_pasteSpecial, tr("To Selected Panels..."), native(tr("Ctrl+Shift+p")),
                                   SLOT(pasteToSelectedPanelsAction()));
    addSeparator();
    if (!m_imageProduct) {
        QMenu* find = addMenu(tr("Find"));
        m_findReplace = entry(find, tr("Find and Replace Panels Name..."), native(tr("Ctrl+f")),
                              SLOT(setFindReplacePanelsNameMenuAction()));
    }
    addSeparator();
    // The version constant is a macOS one, so the system type is tested before the comparison.
    const bool settingsName = QOperatingSystemVersion::currentType() == QOperatingSystemVersion::MacOS &&
                              QOperatingSystemVersion::current() >= QOperatingSystemVersion::MacOSVentura;
    m_preferences =
        entry(this, settingsName ? tr("Settings...") : tr("Preferences..."), {}, SLOT(setPreferencesAction()));
    // On macOS the role makes Qt move the entry to the application menu, whichever of the two
    // texts it carries.
    m_preferences->setMenuRole(QAction::PreferencesRole);
    // Puts the entries in their closed state, so the shortcuts work before the menu has been
    // opened for the first time.
    updateMenuHide();
}

QWorkspaceEditMenu::~QWorkspaceEditMenu() = default;

int QWorkspaceEditMenu::viewportMode() const { return m_workspace ? m_workspace->viewportMode() : 0; }

std::shared_ptr<Panel> QWorkspaceEditMenu::currentPanel() const { return m_workspace ? m_workspace->panel() : nullptr; }

// Null unless the panel's canvas is loaded already, so that merely opening the menu does not ask
// for an unloaded one.
Canvas* QWorkspaceEditMenu::currentCanvas() const {
    std::shared_ptr<Panel> panel = currentPanel();
    return panel && panel->canvasLoaded() ? panel->canvas(true) : nullptr;
}

bool QWorkspaceEditMenu::textToolCurrent() {
    Application* app = Application::current();
    return app && app->canvasToolsSettings()->currentTool() == CanvasToolMode::Text;
}

// Copying passes false for `needEditable`, as reading the text of a locked layer changes nothing;
// pasting passes true.
bool QWorkspaceEditMenu::editableTextLayer(const std::shared_ptr<Layer>& layer, bool needEditable) {
    return layer && layer->worldVisible() && (!needEditable || layer->worldEditable()) &&
           layer->type() == LayerType::Text && layer->layerText();
}

// The project may hold a temporary replacement for a layer whose text is being edited. Text edits
// must go to that one when it exists, and to the layer itself otherwise. `layer` must not be null,
// since its uuid is read as soon as a project is open.
std::shared_ptr<Layer> QWorkspaceEditMenu::editedLayer(const std::string& panelUuid,
                                                       const std::shared_ptr<Layer>& layer) {
    Project* project = openProject();
    std::shared_ptr<Layer> stand = project ? project->getTempReplaceLayer(panelUuid, layer->uuid(), true) : nullptr;
    return stand ? stand : layer;
}

// The clipboard owns the returned object and may replace it when its content changes, so it is
// asked for again in each method and never stored or deleted.
const QMimeData* QWorkspaceEditMenu::clipboardData() {
    QClipboard* board = clipboard();
    return board ? board->mimeData(QClipboard::Clipboard) : nullptr;
}

// ---- Opening and closing
// ------------------------------------------------------------

void QWorkspaceEditMenu::updateMenuShow() {
    restoreMenuEnabled();
    if (m_workspace) {
        // The back of the queue is the newest command. For one named Paste the undo entry reads
        // Undo "Paste": the prefix brings the opening quote and the closing one is added here. An
        // empty queue gives the plain text and a disabled entry; a null command leaves the entry
        // as it was.
        auto relabel = [](QAction* action, std::deque<std::shared_ptr<Command>>& queue, const QString& empty,
                          const QString& prefix) {
            if (queue.empty()) {
                action->setText(empty);
                action->setEnabled(false);
            } else if (const std::shared_ptr<Command>& newest = queue.back()) {
                std::string name;
                newest->name(name);
                action->setText(prefix + QString::fromStdString(name) + QLatin1Char('"'));
                action->setEnabled(true);
            }
        };
        relabel(m_undo, m_workspace->undoQueue(), tr("Undo"), tr("Undo \""));
        relabel(m_redo, m_workspace->redoQueue(), tr("Redo"), tr("Redo \""));
    }
    const int mode = viewportMode();
    Canvas* canvas = currentCanvas();
    // The stage's clipboard comes with the stage view.
    const bool copyable = mode == 1 && canvas && canvas->getCurrentLayer();
    // currentStage() is null outside mode 2 and `copyable` needs mode 1, so at most one of the two
    // conditions below holds.
    Stage* stage = currentStage();
    const bool stageSelection = stage && !stage->stageEntriesSelected().empty();
    m_cut->setEnabled(copyable || stageSelection);
    m_copy->setEnabled(copyable || stageSelection);
    m_copySpecial->setEnabled(copyable || stageSelection);
    bool pasteable = false;
    const QMimeData* data = clipboardData();
    // Stage data enables Paste whatever is selected: the paste says itself
    // when there is nothing to take the attributes.
    if (mode == 2 && stage && data) pasteable = holds(data, stageModelMimeType) || holds(data, stageAttributesMimeType);
    // Layer formats come first, then an image, both whatever the tool. Plain text counts only
    // while the text tool is current, since it is pasted into a text layer and never makes a new
    // one.
    if (mode == 1 && data) {
        if (holds(data, layersMimeType) || holds(data, layersDataMimeType))
            pasteable = true;
        else
            pasteable = data->hasImage() || (data->hasText() && textToolCurrent());
    }
    m_paste->setEnabled(pasteable);
    // Needs both an open project and the dialog function; with the function unset the entry stays
    // disabled.
    if (m_findReplace) m_findReplace->setEnabled(openProject() && showFindReplaceDialog);
    m_preferences->setEnabled(bool(runPreferencesDialog));
}

// A disabled action does not answer its shortcut, so the state of the last opening must not
// remain. If Paste stayed disabled after an opening with an empty clipboard, its shortcut would
// still do nothing once something had been copied. Find and Preferences depend on whether their
// function is set, so they follow that here too, and m_copyNone is left disabled.
void QWorkspaceEditMenu::updateMenuHide() {
    for (QAction* action : {m_undo, m_redo, m_cut, m_copy, m_paste, m_inPlace}) action->setEnabled(true);
    m_copySpecial->setEnabled(true);
    for (QAction* stageEntry : {m_copyTransformAttributes, m_copyTransform, m_copyAttributes})
        stageEntry->setEnabled(true);
    m_pasteSpecial->setEnabled(true);
    m_inPlace->setVisible(true);
    // Visibility is restored along with the enabled state, because a hidden action does not react
    // to its shortcut either.
    for (QAction* stageEntry : {m_copyTransformAttributes, m_copyTransform, m_copyAttributes, m_copyNone})
        stageEntry->setVisible(true);
    if (m_toSelectedPanels) {
        m_toSelectedPanels->setVisible(true);
        m_toSelectedPanels->setEnabled(true);
    }
    if (m_findReplace) m_findReplace->setEnabled(bool(showFindReplaceDialog));
    m_preferences->setEnabled(bool(runPreferencesDialog));
}

void QWorkspaceEditMenu::pasteSpecialMenuShowAction() {
    const int mode = viewportMode();
    const QMimeData* data = clipboardData();
    // The three cases in the canvas view: the program's own image enables both entries, copied
    // layers enable only To Selected Panels, and another program's image enables neither, since
    // its place is not known.
    const bool canvasState = mode == 1 && currentCanvas();
    const bool ownImage = canvasState && ownImageOnClipboard(data);
    const bool layerData = canvasState && (holds(data, layersMimeType) || holds(data, layersDataMimeType));
    m_inPlace->setVisible(canvasState);
    m_inPlace->setEnabled(ownImage);
    // In the image product the entry does not exist and there is nothing more to set.
    if (!m_toSelectedPanels) return;
    const bool stageState = currentStage() != nullptr;
    if (canvasState) {
        m_toSelectedPanels->setText(tr("To Selected Panels"));
        m_toSelectedPanels->setEnabled(ownImage || layerData);
    } else if (stageState) {
        // In the stage view it asks which object of each panel takes them.
        m_toSelectedPanels->setText(tr("To Selected Panels..."));
        m_toSelectedPanels->setEnabled(holds(data, stageAttributesMimeType));
    } else {
        m_toSelectedPanels->setEnabled(false);
    }
}

void QWorkspaceEditMenu::copySpecialMenuShowAction() {
    // The three copy entries and None are shown in turn, never together.
    const bool stageEntry = currentStage() && m_workspace && m_workspace->selectedStageEntry();
    for (QAction* action : {m_copyTransformAttributes, m_copyTransform, m_copyAttributes})
        action->setVisible(stageEntry);
    m_copyNone->setVisible(!stageEntry);
}

// ---- Undo, redo, dialogs
// ------------------------------------------------------------

void QWorkspaceEditMenu::setUndoMenuAction() {
    *out << "QWorkspaceEditMenu::setUndoMenuAction" << std::endl;
    if (m_workspace) m_workspace->undoCommand();
}

void QWorkspaceEditMenu::setRedoMenuAction() {
    if (m_workspace) m_workspace->redoCommand();
}

void QWorkspaceEditMenu::setFindReplacePanelsNameMenuAction() {
    recordEvent(eventKey, "Special", "FindReplacePanelsName");
    if (showFindReplaceDialog) showFindReplaceDialog();
}

void QWorkspaceEditMenu::setPreferencesAction() {
    recordEvent(eventKey, "Special", "Preferences");
    Application* app = Application::current();
    if (!app || !runPreferencesDialog) return;
    ApplicationPreferences* preferences = app->preferences();
    // A false answer is a cancel and ends here, before anything is saved. After a true one the
    // project and the tools are updated, so that they work with the changed preferences.
    if (!runPreferencesDialog(preferences)) return;
    if (m_workspace && app->project()) m_workspace->startAutoSaveTimer();
    if (preferences) preferences->save();
    app->updateProject();
    app->updateTools();
}

// ---- Copy and cut
// -------------------------------------------------------------------

Stage* QWorkspaceEditMenu::currentStage() const {
    // Not null only in mode 2 with the stage loaded, so a stage found here also tells the caller
    // that the stage view is showing. Copy, cut and paste ask for it first and choose their branch
    // by it.
    std::shared_ptr<Panel> panel = currentPanel();
    return viewportMode() == 2 && panel && panel->stageLoaded() ? panel->stage(false) : nullptr;
}

// Writes the one entry that selectedStageEntry() gives, however many are selected. `groups` holds
// a StageAttributesPayload::Groups value and is cast back to it. With no clipboard or no entry the
// clipboard keeps its content.
void QWorkspaceEditMenu::copyStageAttributes(int groups) {
    Stage* stage = currentStage();
    QClipboard* board = clipboard();
    std::shared_ptr<StageEntry> entry = stage && m_workspace ? m_workspace->selectedStageEntry() : nullptr;
    if (!board || !entry) return;
    const std::string payload = StageAttributesPayload::write(
        StageAttributesPayload::copy(*stage, *entry, StageAttributesPayload::Groups(groups)));
    // setMimeData() takes ownership, so the object is not deleted here. The byte array is made
    // with an explicit length and its own copy of the bytes, which keeps zero bytes whole and lets
    // `payload` go out of scope.
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(stageAttributesMimeType), QByteArray(payload.data(), qsizetype(payload.size())));
    board->setMimeData(data, QClipboard::Clipboard);
}

void QWorkspaceEditMenu::copySpecialTransformAttributesAction() {
    recordEvent(eventKey, "Clipboard", "CopySpecialTransformAttributes");
    copyStageAttributes(StageAttributesPayload::TransformAndAttributes);
}

void QWorkspaceEditMenu::copySpecialTransformAction() {
    recordEvent(eventKey, "Clipboard", "CopySpecialTransform");
    copyStageAttributes(StageAttributesPayload::Transform);
}

void QWorkspaceEditMenu::copySpecialAttributesAction() {
    recordEvent(eventKey, "Clipboard", "CopySpecialAttributes");
    copyStageAttributes(StageAttributesPayload::Attributes);
}

void QWorkspaceEditMenu::setCopyMenuAction() {
    recordEvent(eventKey, "Clipboard", "Copy");
    // Cleared before anything is copied and filled again only when a layer goes out as pixels.
    // After text, layers or stage entries the place of an earlier image is thus forgotten and
    // cannot be applied to a later one.
    ClipboardImageRecord::current().reset();
    if (Stage* stage = currentStage()) {
        if (clipboard())
            StageModelPayload::toClipboard(StageModelPayload::write(*stage, stage->stageEntriesSelected(), true));
        return;
    }
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = currentCanvas();
    QClipboard* board = clipboard();
    if (!panel || !canvas || viewportMode() != 1 || !board) return;
    std::map<std::string, bool>& selected = canvas->currentSelectedtLayerUuids();
    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    const CanvasToolsSettings& tools = *Application::current()->canvasToolsSettings();
    // A start or end of -1 means that no text is selected. With a selection in a visible text
    // layer only its text is copied, and the return keeps the layer itself from following as an
    // image, even when the text is empty.
    if (textToolCurrent() && tools.textSelectionStart() != -1 && tools.textSelectionEnd() != -1 &&
        editableTextLayer(current, false)) {
        if (!current->layerText()->text().empty() && textToolCopy)
            board->setText(QString::fromStdString(textToolCopy(current)), QClipboard::Clipboard);
        return;
    }
    // A single layer that is not a group goes out as pixels, which other programs can paste as
    // well. A group or several selected layers take the path further down, which writes
    // references.
    if (selected.size() <= 1 && current && current->type() != LayerType::Group) {
        std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
        SimpleImage image;
        std::shared_ptr<Layer> reference = current;
        // With a quick mask the image holds only what the mask covers, so the place to remember is
        // the mask's box and not the layer's.
        if (mask && canvas->selectionMode() == CanvasSelectionMode::QuickMask) {
            current->copyToImageWithMask(&image, mask);
            reference = mask;
        } else {
            current->copyToImage(&image);
        }
        const G3D::Rect2D& box = reference->boundingBox();
        // Nothing was copied, for example from an empty layer; the clipboard keeps what it held.
        if (!image.data) return;
        setClipboardImage(image);
        ClipboardImageRecord& record = ClipboardImageRecord::current();
        record.own = true;
        // The casts cut toward zero: a box starting at (200.7, -3.4) is recorded as (200, -3).
        // pasteImageInPlaceToPanels() puts the image back at exactly these coordinates.
        record.x = static_cast<int>(box.x0());
        record.y = static_cast<int>(box.y0());
        record.width = image.width;
        record.height = image.height;
        return;
    }
    // Only the panel's and the layers' uuids and the value kept for each selected layer are
    // written, no pixels. A paste therefore needs the source panel and its layers to exist still.
    std::vector<LayersDragPayload::Entry> entries;
    const auto& layers = canvas->getLayers();
    // Goes through the canvas's own list from last to first to keep the layers in stacking order;
    // `selected` is sorted by uuid, so its order says nothing about the stack.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const auto found = selected.find((*it)->uuid());
        if (found != selected.end()) entries.push_back({panel->uuid(), found->first, found->second});
    }
    const std::string payload = LayersDragPayload::write(entries);
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(layersMimeType), QByteArray(payload.data(), int(payload.size())));
    board->setMimeData(data, QClipboard::Clipboard);
}

void QWorkspaceEditMenu::setCutMenuAction() {
    recordEvent(eventKey, "Clipboard", "Cut");
    Project* project = openProject();
    if (Stage* stage = currentStage()) {
        // Nothing selected: the clipboard and the panel stay as they are.
        if (project && m_workspace && !stage->stageEntriesSelected().empty())
            m_workspace->runCommand(
                std::make_shared<CutStageEntryCommand>(currentPanel()->uuid(), stage->stageEntriesSelected()),
                std::string());
        // Returns in the stage view even when ning was cut, so that the canvas behind it is never
        // touched.
        return;
    }
    std::shared_ptr<Panel> panel = currentPanel();
    Canvas* canvas = currentCanvas();
    if (!project || !panel || !canvas || viewportMode() != 1 || !m_workspace) return;
    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    if (!current) return;
    const CanvasToolsSettings& tools = *Application::current()->canvasToolsSettings();
    if (textToolCurrent() && tools.textSelectionStart() != -1 && tools.textSelectionEnd() != -1 &&
        editableTextLayer(current, false)) {
        // The text is taken out of the replacement that is being edited, if there is one, so that
        // the cut shows in the text on screen.
        std::shared_ptr<Layer> edited = editedLayer(panel->uuid(), current);
        QClipboard* board = clipboard();
        if (edited->layerText() && !edited->layerText()->text().empty() && textToolCut && board) {
            board->setText(QString::fromStdString(textToolCut(edited)), QClipboard::Clipboard);
            // No command runs for a text cut, so the redraw is asked for here.
            m_workspace->updateGL();
        }
        return;
    }
    std::vector<std::string> uuids;
    canvas->currentSelectedtLayerUuids(uuids, true, Canvas::SelectLayerChildrenMode::SelectedOnly, false);
    if (uuids.empty()) return;
    std::shared_ptr<Command> command;
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    // Several layers or a group are cut whole, and a quick mask plays no part: three selected
    // layers under a mask still give CutLayersCommand. For a single layer a mask with a non-empty
    // box limits the cut to the masked area; without one the whole layer goes.
    if (uuids.size() >= 2 || current->type() == LayerType::Group)
        command = std::make_shared<CutLayersCommand>(panel->uuid(), uuids);
    else if (canvas->selectionMode() == CanvasSelectionMode::QuickMask && mask && !mask->boundingBox().isEmpty())
        command = std::make_shared<CutLayerMaskedAreaCommand>(panel->uuid(), current->uuid(), mask);
    else
        command = std::make_shared<CutLayerCommand>(panel->uuid(), current->uuid());
    m_workspace->runCommand(command, std::string());
}

// ---- Paste
// --------------------------------------------------------------------------

void QWorkspaceEditMenu::setPasteMenuAction() {
    recordEvent(eventKey, "Clipboard", "Paste");
    std::shared_ptr<Panel> panel = currentPanel();
    const QMimeData* data = clipboardData();
    // The two formats are tested one after the other, not as alternatives: a clipboard with both
    // pastes the entries first and then the attributes, as two commands.
    if (currentStage() && data && m_workspace) {
        // Entries go into the stage; attributes onto the selected entry.
        if (holds(data, stageModelMimeType)) {
            const QByteArray bytes = clipboardBytes(data, stageModelMimeType);
            m_workspace->runCommand(
                std::make_shared<PasteStageEntryCommand>(panel->uuid(), bytes.constData(), size_t(bytes.size()), true),
                std::string());
        }
        if (holds(data, stageAttributesMimeType)) {
            const QByteArray bytes = clipboardBytes(data, stageAttributesMimeType);
            m_workspace->runCommand(std::make_shared<PasteStageEntryAttributesCommand>(panel->uuid(), bytes.constData(),
                                                                                       size_t(bytes.size())),
                                    std::string());
        }
        return;
    }
    if (viewportMode() != 1 || !panel || !currentCanvas() || !data) return;
    const std::vector<std::string> panels{panel->uuid()};
    // The order sets the priority: layer data ends the paste, then an image is tried and text
    // comes last. A clipboard holding both a picture and its caption as text thus pastes the
    // picture.
    if (pasteLayerPayloads(data, panels)) return;
    if (data->hasImage())
        pasteImageToPanels(panels);
    else if (data->hasText())
        pasteTextToPanels(panels);
}

void QWorkspaceEditMenu::pasteInPlaceAction() {
    recordEvent(eventKey, "Clipboard", "PasteInPlace");
    std::shared_ptr<Panel> panel = currentPanel();
    const QMimeData* data = clipboardData();
    if (!panel || !data) return;
    const std::vector<std::string> panels{panel->uuid()};
    // pasteImageInPlaceToPanels() tests the view and the origin of the image itself, so a shortcut
    // pressed with another program's image on the clipboard changes nothing.
    if (!pasteLayerPayloads(data, panels) && data->hasImage()) pasteImageInPlaceToPanels(panels);
}

void QWorkspaceEditMenu::pasteToSelectedPanelsAction() {
    recordEvent(eventKey, "Clipboard", "PasteSpecialPanels");
    // One entry serves both views: in the stage view it pastes attributes through a dialog, in the
    // canvas view layers or an image.
    if (viewportMode() == 2) {
        pasteAttributesToSelectedPanels();
        return;
    }
    const QMimeData* data = clipboardData();
    Project* project = openProject();
    if (viewportMode() != 1 || !data || !project) return;
    const std::vector<std::string> panels = project->selectedPanelsUuids();
    if (pasteLayerPayloads(data, panels) || !data->hasImage()) return;
    // The program's own image keeps its place; another program's is centred.
    if (ownImageOnClipboard(data))
        pasteImageInPlaceToPanels(panels);
    else
        pasteImageToPanels(panels);
}

void QWorkspaceEditMenu::pasteAttributesToSelectedPanels() {
    if (!m_workspace) return;
    // Opens whether or not the clipboard holds attributes; without them OK
    // pastes nothing.
    QStageObjectPasteAttributesDialog dialog;
    QString product;
    if (QCustomApplication* app = QCustomApplication::instance()) product = app->productName();
    dialog.setWindowTitle(product + tr(": Paste Attribute/Transform to Object"));
    // CustomizeWindowHint turns off the default title bar buttons, so the title and the close
    // button have to be named.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only a QApplication has a widget style to give.
    if (auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance())) dialog.setStyle(gui->style());
    dialog.setStyleSheet(QString());
    // A set runPasteAttributesDialog gives the answer instead of exec(), which would wait until
    // the user closes the dialog.
    const bool accepted =
        runPasteAttributesDialog ? runPasteAttributesDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (accepted) dialog.pasteToSelectedPanels(m_workspace);
}

bool QWorkspaceEditMenu::pasteLayerPayloads(const QMimeData* data, const std::vector<std::string>& panelUuids) {
    // The result speaks of layersDataMimeType alone. Layer references are pasted by this line, but
    // without that other format the answer is still false and the caller goes on to look for an
    // image.
    if (holds(data, layersMimeType)) pasteLayersToPanels(panelUuids);
    if (!holds(data, layersDataMimeType)) return false;
    pasteLayersData();
    return true;
}

std::shared_ptr<Panel> QWorkspaceEditMenu::loadPanel(const std::string& uuid) {
    Application* app = Application::current();
    // Null without an application or a manager. Callers that need the panel then fall back to
    // project->panel(); the others only want the loading started and ignore the result.
    ProjectPanelManager* manager = app ? app->projectPanelManager() : nullptr;
    if (!manager) return nullptr;
    std::string ignored;
    // Asked ahead: whoever reads the canvas next loads it, or waits for it.
    return manager->loadPanel(uuid, true, false, PanelLoadPriority::LoadAhead, ignored);
}

// A single command runs as it is, under its own name. Several are wrapped in one CompoundCommand,
// so an image pasted to five panels is one step to undo, not five. An empty list runs nothing.
void QWorkspaceEditMenu::runCommands(std::deque<std::shared_ptr<Command>>& commands, const std::string& name) {
    if (commands.empty() || !m_workspace) return;
    if (commands.size() == 1)
        m_workspace->runCommand(commands.front(), std::string());
    else
        m_workspace->runCommand(std::make_shared<CompoundCommand>(commands, name, true), std::string());
}

void QWorkspaceEditMenu::pasteLayersToPanels(const std::vector<std::string>& panelUuids) {
    const QByteArray bytes = clipboardBytes(clipboardData(), layersMimeType);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    // An unreadable payload and one without entries end alike, with nothing pasted.
    if (!LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                 entries, error) ||
        entries.empty())
        return;
    // setCopyMenuAction() writes the same panel uuid into every entry, so the first one names the
    // source for all.
    const std::string source = entries.front().panelUuid;
    const std::vector<std::string> layers = LayersDragPayload::meantLayers(entries, source);
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& uuid : panelUuids) {
        // Starts loading the target before the command for it is run.
        loadPanel(uuid);
        commands.push_back(std::make_shared<DuplicateLayerCommand>(layers, source, uuid));
    }
    runCommands(commands, "Paste Layers to Panels");
}

void QWorkspaceEditMenu::pasteLayersData() {
    const QByteArray bytes = clipboardBytes(clipboardData(), layersDataMimeType);
    std::vector<LayersClipboardData::Record> records;
    std::string error;
    if (!LayersClipboardData::decode(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), records,
                                     error) ||
        records.empty())
        return;
    Project* project = openProject();
    // Decoded layers go into the project's current panel; the records carry the layers themselves,
    // so no source panel is looked up.
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    if (!canvas || !m_workspace) return;
    // The plan places the new layers relative to the layers already there and the current one. It
    // can come out empty, and then no command is run.
    LayersClipboardData::PastePlan plan =
        LayersClipboardData::planPaste(records, canvas->getLayers(), canvas->getCurrentLayerUuid());
    if (plan.layers.empty()) return;
    m_workspace->runCommand(
        std::make_shared<AddLayersCommand>(panel->uuid(), plan.layers, plan.targets, plan.intoGroup), std::string());
}

void QWorkspaceEditMenu::pasteImageToPanels(const std::vector<std::string>& panelUuids) {
    Project* project = openProject();
    if (!project) return;
    // Decoded once and shared by the commands of all panels.
    std::shared_ptr<SimpleImage> image = clipboardImage(clipboardData());
    if (!image) return;
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& uuid : panelUuids) {
        // Commands are only collected in this loop and run after it. A return for an unknown panel
        // or a missing canvas therefore leaves every panel unchanged, including those already
        // passed.
        if (!project->panel(uuid)) return;
        std::shared_ptr<Panel> panel = loadPanel(uuid);
        if (!panel) panel = project->panel(uuid);
        Canvas* canvas = panel->canvas(true);
        if (!canvas) return;
        // The middle of the view shown; without a view, of the canvas.
        // Halves truncated to whole pixels before they become floats.
        const auto half = [](int side) -> int { return side / 2; };
        G3D::Vector2 centre(float(half(canvas->width())), float(half(canvas->height())));
        WorkspaceGL* gl = m_workspace ? m_workspace->workspaceGL() : nullptr;
        if (CanvasBaseSettings* view =
                gl ? gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName()) : nullptr) {
            // Replaces the canvas's middle with the view's, which viewportSpaceToCanvasSpace()
            // then converts in place to canvas coordinates. The image so lands where the user is
            // looking, even when zoomed in on a corner.
            centre = G3D::Vector2(float(half(view->width())), float(half(view->height())));
            view->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), centre);
        }
        // From the centre to the top left corner, cut to whole pixels. On a 1921 by 1081 canvas
        // without a view the centre is (960, 540); an image of 301 by 200 gives 960 - 150.5 =
        // 809.5, so x is 809, and y is 540 - 100 = 440.
        const int x = static_cast<int>(centre.x - float(image->width) / 2.0f);
        const int y = static_cast<int>(centre.y - float(image->height) / 2.0f);
        commands.push_back(std::make_shared<PasteImageAsLayerCommand>(uuid, image, x, y));
    }
    runCommands(commands, "Paste Image to Panels");
}

void QWorkspaceEditMenu::pasteImageInPlaceToPanels(const std::vector<std::string>& panelUuids) {
    const QMimeData* data = clipboardData();
    // Tested here because pasteInPlaceAction() checks neither the view nor the origin of the
    // image. Without a match the recorded place belongs to some other image.
    if (viewportMode() != 1 || !ownImageOnClipboard(data)) return;
    std::shared_ptr<SimpleImage> image = clipboardImage(data);
    if (!image) return;
    const ClipboardImageRecord& record = ClipboardImageRecord::current();
    std::deque<std::shared_ptr<Command>> commands;
    for (const std::string& uuid : panelUuids) {
        loadPanel(uuid);
        // Each panel gets the image at the same recorded coordinates, whatever the size of its
        // canvas.
        commands.push_back(std::make_shared<PasteImageAsLayerCommand>(uuid, image, record.x, record.y));
    }
    runCommands(commands, "Paste Image to Panels");
}

void QWorkspaceEditMenu::pasteTextToPanels(const std::vector<std::string>& panelUuids) {
    Project* project = openProject();
    const QMimeData* data = clipboardData();
    if (!project || !data || data->text().isEmpty()) return;
    const std::string text = data->text().toStdString();
    const CanvasToolsSettings& tools = *Application::current()->canvasToolsSettings();
    for (const std::string& uuid : panelUuids) {
        // Text goes into the layers directly and not through collected commands, so a return here
        // leaves the text already pasted into earlier panels.
        if (!project->panel(uuid)) return;
        std::shared_ptr<Panel> panel = loadPanel(uuid);
        if (!panel) panel = project->panel(uuid);
        Canvas* canvas = panel->canvas(true);
        if (!canvas) return;
        std::shared_ptr<Layer> current = canvas->getCurrentLayer();
        // A panel is passed over when its current layer is not a visible, editable text layer, or
        // when there is neither a cursor nor a selection, both being -1. A cursor at 0, before the
        // first character, is enough.
        if (!editableTextLayer(current, true) || (tools.textCursorPos() == -1 && tools.textSelectionEnd() == -1))
            continue;
        if (!textToolPaste) continue;
        // Pasted into the temporary replacement where the project has one, as the cut does, so
        // that both edit the same text.
        textToolPaste(editedLayer(uuid, current), text);
        if (Workspace* workspace = Application::current()->workspace()) workspace->updateGL();
    }
}
