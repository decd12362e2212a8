#pragma once
#include "DrawSkiaBrushPresets.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/QFrameSkiaSurface.h"
#include <QPoint>
#include <memory>
#include <vector>

class BrushFolder;
class BrushPresets;
class QBrushPresetContextMenu;
class QBrushPresetsPaletteWidget;
class QScrollBar;

// The brush library in the "Brush Presets" palette: one row per folder and
// brush, indented per folder level. A click on a brush makes a copy of it
// the paint or erase brush, a click on a folder folds it, a double-click
// renames, and rows are dragged into folders, before or after other rows,
// or onto the palette's add and remove buttons.
class QBrushPresetsScrollArea : public QFrameSkiaSurface {
    Q_OBJECT
public:
    // The drop indicator while brushes are dragged over the list: the
    // palette tab widget's highlight.
    using Overlay = QPaletteTabWidget::Overlay;

    static constexpr int scrollBarWidth = 12;

    explicit QBrushPresetsScrollArea(QBrushPresetsPaletteWidget* palette);
    ~QBrushPresetsScrollArea() override;

    // The rows of the library as they are drawn, from y = 0 at the first.
    void layoutRows(const std::shared_ptr<BrushPresets>& library, std::vector<DrawSkiaBrushPresets::Row>& rows) const;
    // The row under a point of the list; -1 when none.
    int hitTest(const std::vector<DrawSkiaBrushPresets::Row>& rows, const QPoint& position) const;

    QScrollBar* scrollBar() const { return m_scrollBar; }
    QBrushPresetContextMenu* contextMenu() const { return m_contextMenu.get(); }
    Overlay* dropOverlay() const { return m_overlay; }
    int scrollOffset() const { return m_scrollOffset; }
    bool dragging() const { return m_dragging; }
    const std::shared_ptr<BrushFolder>& dropFolder() const { return m_dropFolder; }
    int dropIndex() const { return m_dropIndex; }

public slots:
    void setContextMenuRequested(const QPoint& pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void startDrag(const DrawSkiaBrushPresets::Row& row);
    int listWidth() const;

    QBrushPresetsPaletteWidget* m_palette = nullptr;
    std::unique_ptr<QBrushPresetContextMenu> m_contextMenu;
    QScrollBar* m_scrollBar = nullptr;
    std::shared_ptr<DrawSkiaBrushPresets> m_renderer;
    Overlay* m_overlay = nullptr;
    int m_scrollOffset = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPosition;
    QPoint m_hotSpot;
    int m_pressedIndex = -1;
    std::shared_ptr<BrushFolder> m_dropFolder;
    int m_dropIndex = -1;
};
