#pragma once
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <map>
#include <vector>
#include <string>

class QStageEntryContextMenu;
class QStageOutlinerPaletteWidget;

// The outliner's tree: a press in the Locked or Visibility zone flips that
// state, and dragging on flips each further row once, the whole gesture
// one compound command; dragged rows re-parent their entries onto the row
// (or beside it) they are dropped on; Backspace and Delete delete the
// selection; a right click opens the entry menu.
class QStageOutlinerTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    // The drop indicator: a frame round the whole tree (a drop to the root)
    // or a filled row (a drop into that row's entry).
    class Overlay : public QWidget {
    public:
        explicit Overlay(QWidget* parent);
        bool wholeTree = false;

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    QStageOutlinerTreeWidget(QWidget* parent, QStageOutlinerPaletteWidget* palette);
    ~QStageOutlinerTreeWidget() override;

    QStageEntryContextMenu* contextMenu() const { return m_contextMenu; }
    Overlay* dropIndicator() const { return m_dropIndicator; }
    // The new parent the last drag move chose; empty for the root.
    const std::string& dropParentUuid() const { return m_dropParentUuid; }

    // 1 in the Locked zone, 2 in the Visibility zone, 0 elsewhere, for a
    // point `x` of the viewport of a tree `width` wide.
    static int toggleZone(int width, int x);

    QStringList mimeTypes() const override;
    // Selects the rows in one step: row by row costs time in the square of
    // the selection.
    void selectItems(const std::vector<QTreeWidgetItem*>& items);

public slots:
    void setContextMenuRequested(const QPoint& pos);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void flip(QTreeWidgetItem* item, bool visibility);

    QStageOutlinerPaletteWidget* m_palette;
    Overlay* m_dropIndicator = nullptr;
    QStageEntryContextMenu* m_contextMenu = nullptr;
    std::string m_hoverUuid;
    std::string m_dropParentUuid;
    bool m_togglingVisibility = false;
    bool m_togglingLocked = false;
    std::map<std::string, bool> m_visibilityToggles;
    std::map<std::string, bool> m_lockedToggles;
    Qt::FocusPolicy m_focusPolicy = Qt::StrongFocus;
};

// The label editor of the outliner: always 200 pixels wide.
class QStageOutlinerTreeItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit QStageOutlinerTreeItemDelegate(QObject* parent);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
