#pragma once
#include "DrawSkiaThumbnails.h"
#include "UI/Palettes/PanelViewRules.h"
#include "UI/Palettes/EdgeScrollTimer.h"
#include "UI/QFrameSkiaSurface.h"
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class MessagePresenter;
class Panel;
class Project;
class QAbstractSlider;
class QDrag;
class QDropEvent;
class QLineEdit;
class QMimeData;
class QPanelContextMenu;
class QPanelPaletteWidgetBase;
class QProjectPanelManager;
class QTextEdit;
class Workspace;

// The base of the views that show the project's panels as cells. The
// subclass lays the cells out and paints them; the base owns what the user
// does with them: click, Shift-, Ctrl-click and rubber-band selection, the
// group bands, inline editing of a panel's name, duration and texts, panel
// drags out and drops in (reorder, restore from the waste bin, layers copied
// into a panel) with the drop indicator and edge scrolling.
class QPanelScrollAreaBase : public QFrameSkiaSurface {
    Q_OBJECT
public:
    explicit QPanelScrollAreaBase(QPanelPaletteWidgetBase* palette);
    ~QPanelScrollAreaBase() override;

    // The rubber band's far corner; shows the band while one runs.
    void setSelectionRectEnd(QPoint end);
    void placeTextEditors(int index);
    void commitTextEditors();
    // Opens an inline editor (1 title .. 6 notes) on the panel at `index`.
    void openEditor(int kind, int index);
    int editorKind() const { return m_editorKind; }
    QLineEdit* titleEditor() const { return m_titleEdit; }
    QLineEdit* timeEditor() const { return m_timeEdit; }
    QAbstractSlider* scrollBar() const { return m_scrollBar; }
    QWidget* overlay() const { return m_overlay; }
    int dropIndex() const { return m_dropIndex; }
    int firstVisibleIndex() const { return m_firstVisible; }
    int lastVisibleIndex() const { return m_lastVisible; }
    // The cell of the panel at `index` in widget coordinates; empty when it
    // is not laid out.
    QRect cellRect(int index) const;

    // Runs a drag the view made; tests take the drag instead of the pointer.
    void setDragRunner(std::function<void(QDrag*)> runner) { m_dragRunner = std::move(runner); }
    void setMessagePresenter(std::shared_ptr<MessagePresenter> presenter);
    QPanelContextMenu* contextMenu() const { return m_contextMenu.get(); }
    // Opens the context menu at a global position; tests take it instead.
    void setMenuRunner(std::function<void(QPanelContextMenu*, QPoint)> runner) { m_menuRunner = std::move(runner); }

    std::shared_ptr<DrawSkiaThumbnails> thumbnailRenderer() const { return m_thumbnailRenderer; }

public slots:
    void setContextMenuRequested(const QPoint& pos);
    void setTitleLineEdit();
    void setTimeLineEdit();

protected:
    // The palette's display switches and the development flag, for cells of
    // `kind` (1 grid, 0 strip).
    DrawSkiaThumbnails::Settings thumbnailSettings(int kind) const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    PanelViewRules::CellView cellView() const;
    int scrollValue() const;
    void setScrollValue(int value);
    int viewLength() const;
    // The palette's refresh after a drop.
    virtual void refreshPalette() = 0;
    void resetBaseState();

    static Project* project();
    static Workspace* workspace();
    static QProjectPanelManager* panelManager();

    QPanelPaletteWidgetBase* m_palette;
    std::shared_ptr<DrawSkiaThumbnails> m_thumbnailRenderer;
    QWidget* m_overlay = nullptr;
    QAbstractSlider* m_scrollBar = nullptr;

    // Layout, kept current by the subclass's paint.
    std::vector<int> m_cellX, m_cellY, m_groupStart;
    // A cell after the last panel that adds one; its content position is
    // the subclass's, set at each paint.
    bool m_showNewPanelCell = false;
    int m_newPanelCellX = 0, m_newPanelCellY = 0;
    std::vector<QString> m_groupHeaders;
    std::vector<int> m_groupHeaderY;
    std::vector<uint64_t> m_groupNumbers;
    int m_firstVisible = -1;
    int m_lastVisible = -1;
    int m_viewOffsetX = 0;
    int m_viewOffsetY = 0;

    bool m_bandActive = false;
    QPoint m_bandStart, m_bandEnd;
    // Scrolls while the selection band rests near an edge.
    EdgeScrollTimer m_bandScroll{this, [this](int step) { bandScrollBy(step); }};

    int m_editorKind = 0;
    std::string m_editedPanelUuid;

private:
    class Overlay;
    void ensureOverlay();
    void bandScrollBy(int step);
    // Scrolls by `step`; how far the shown content moved (whole cells on a
    // strip that snaps).
    int scrollShownBy(int step);
    void dropScrollBy(int step);
    void showOverlay(const QRect& rect);
    QLineEdit* m_titleEdit = nullptr;
    QLineEdit* m_timeEdit = nullptr;
    QTextEdit* m_textEdits[4] = {};
    bool m_committingTitle = false;
    bool m_committingTime = false;

    bool m_pressedOnPanel = false;
    bool m_dragStarted = false;
    QPoint m_pressGlobalPos;
    QPoint m_pressOffset;
    int m_pressedPanelIndex = -1;
    int m_dropIndex = -1;
    // Scrolls while a drag of panels or layers rests near an edge.
    EdgeScrollTimer m_dropScroll{this, [this](int step) { dropScrollBy(step); }};
    bool m_groupPressed = false;
    QPoint m_groupPressPos;
    uint64_t m_groupPressNumbers = 0;

    std::function<void(QDrag*)> m_dragRunner;
    std::unique_ptr<QPanelContextMenu> m_contextMenu;
    std::function<void(QPanelContextMenu*, QPoint)> m_menuRunner;
    std::shared_ptr<MessagePresenter> m_presenter;

    void applySelection(const PanelViewRules::SelectionChange& change);
    void startDrag();
    void commitTitle(const std::shared_ptr<::Panel>& panel);
    void commitTime(const std::shared_ptr<::Panel>& panel);
    void commitText(int slot, const std::shared_ptr<::Panel>& panel);
    bool panelsDropped(QDropEvent* event);
    bool wastePanelsDropped(QDropEvent* event);
    bool assetPanelsDropped(QDropEvent* event);
    bool layersDropped(QDropEvent* event);
    bool assetImagesDropped(QDropEvent* event);
    void warn(const QString& text);
};
