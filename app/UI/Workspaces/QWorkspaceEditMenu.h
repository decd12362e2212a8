#pragma once
#include "UI/Workspaces/QWorkspaceMenu.h"
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ApplicationPreferences;
class Canvas;
class Command;
class Layer;
class Panel;
class Stage;
class QAction;
class QMimeData;
class QStageObjectPasteAttributesDialog;

// The Edit menu: undo and redo named after their command, cut, copy and
// paste (of selected text, one layer's pixels, layer references, or cut
// layers), the panel-name find and replace and the preferences. The
// clipboard may hold anything another program put there, so every payload
// is read whole before anything is pasted.
class QWorkspaceEditMenu : public QWorkspaceMenu {
    Q_OBJECT
public:
    static constexpr const char* layersMimeType = "application/x-quillmere-layers";
    static constexpr const char* layersDataMimeType = "application/x-quillmere-layers-data";
    static constexpr const char* stageModelMimeType = "application/x-quillmere-stage-model";
    static constexpr const char* stageAttributesMimeType = "application/x-quillmere-stage-attibutes";

    QWorkspaceEditMenu(QWidget* parent, QWorkspaceWidget* workspace);
    ~QWorkspaceEditMenu() override;

    // The canvas text tool's clipboard steps on the current text layer (or
    // its stand-in while edited): the selected text; the selected text,
    // removed from the layer; the text inserted at the cursor over the
    // selection. Unset while the canvas view has no text tool, which skips
    // the text steps.
    std::function<std::string(std::shared_ptr<Layer> layer)> textToolCopy;
    std::function<std::string(std::shared_ptr<Layer> layer)> textToolCut;
    std::function<void(std::shared_ptr<Layer> layer, const std::string& text)> textToolPaste;
    // The preferences dialog: true when it was accepted and its controls
    // were written into the preferences. Unset, the entry stays greyed.
    std::function<bool(ApplicationPreferences* preferences)> runPreferencesDialog;
    // Shows and raises the find and replace dialog of panel names. Unset,
    // the entry stays greyed.
    std::function<void()> showFindReplaceDialog;
    // Runs the dialog that picks the object of every selected panel that
    // receives pasted attributes: true when it was accepted. Unset, it runs
    // modally.
    std::function<bool(QStageObjectPasteAttributesDialog& dialog)> runPasteAttributesDialog;

    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    QAction* cutAction() const { return m_cut; }
    QAction* copyAction() const { return m_copy; }
    QMenu* copySpecialMenu() const { return m_copySpecial; }
    QAction* copyTransformAttributesAction() const { return m_copyTransformAttributes; }
    QAction* copyTransformAction() const { return m_copyTransform; }
    QAction* copyAttributesAction() const { return m_copyAttributes; }
    QAction* copyNoneAction() const { return m_copyNone; }
    QAction* pasteAction() const { return m_paste; }
    QMenu* pasteSpecialMenu() const { return m_pasteSpecial; }
    QAction* inPlaceAction() const { return m_inPlace; }
    QAction* toSelectedPanelsAction() const { return m_toSelectedPanels; }
    QAction* findReplaceAction() const { return m_findReplace; }
    QAction* preferencesAction() const { return m_preferences; }

public slots:
    void updateMenuShow();
    void updateMenuHide();

    void setUndoMenuAction();
    void setRedoMenuAction();
    void setCutMenuAction();
    void setCopyMenuAction();
    void setPasteMenuAction();
    void pasteSpecialMenuShowAction();
    void copySpecialMenuShowAction();
    void pasteInPlaceAction();
    void pasteToSelectedPanelsAction();
    void setFindReplacePanelsNameMenuAction();
    void setPreferencesAction();
    // Copy Special: the first selected stage entry's transform, attributes
    // or both.
    void copySpecialTransformAttributesAction();
    void copySpecialTransformAction();
    void copySpecialAttributesAction();

private:
    // The current panel's stage in the stage view; null elsewhere.
    Stage* currentStage() const;
    void copyStageAttributes(int groups);
    int viewportMode() const;
    std::shared_ptr<Panel> currentPanel() const;
    // The current panel's canvas when it is loaded.
    Canvas* currentCanvas() const;
    // The text tool is current with a selection or a cursor in a visible
    // text layer that holds text data.
    static bool textToolCurrent();
    static bool editableTextLayer(const std::shared_ptr<Layer>& layer, bool needEditable);
    // The project's stand-in of a layer under edit, or the layer itself.
    static std::shared_ptr<Layer> editedLayer(const std::string& panelUuid, const std::shared_ptr<Layer>& layer);
    static const QMimeData* clipboardData();

    // The program's own layer payloads; true when cut layers were there,
    // which take the place of an image or text.
    bool pasteLayerPayloads(const QMimeData* data, const std::vector<std::string>& panelUuids);
    void pasteLayersToPanels(const std::vector<std::string>& panelUuids);
    void pasteLayersData();
    void pasteImageToPanels(const std::vector<std::string>& panelUuids);
    void pasteImageInPlaceToPanels(const std::vector<std::string>& panelUuids);
    void pasteTextToPanels(const std::vector<std::string>& panelUuids);
    // The stage view's Paste Special > To Selected Panels...
    void pasteAttributesToSelectedPanels();
    void runCommands(std::deque<std::shared_ptr<Command>>& commands, const std::string& name);
    std::shared_ptr<Panel> loadPanel(const std::string& uuid);

    bool m_imageProduct;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QMenu* m_copySpecial = nullptr;
    QAction* m_copyTransformAttributes = nullptr;
    QAction* m_copyTransform = nullptr;
    QAction* m_copyAttributes = nullptr;
    QAction* m_copyNone = nullptr;
    QAction* m_paste = nullptr;
    QMenu* m_pasteSpecial = nullptr;
    QAction* m_inPlace = nullptr;
    QAction* m_toSelectedPanels = nullptr;
    QAction* m_findReplace = nullptr;
    QAction* m_preferences = nullptr;
};
