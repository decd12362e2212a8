#pragma once
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/QFrameSkiaSurface.h"
#include <QPoint>
#include <memory>

class BrushPresets;
class DrawSkiaBrushPresets;

// The favourite brushes: a strip of square tiles, one per brush of the
// favourites library. A click makes a copy of the favourite the paint or
// erase brush, a double-click renames its short label, a tile is dragged to
// other brush widgets, and a brush dropped on a tile takes its place (a
// favourite swaps places instead). A label elided on its tile shows whole in
// the tile's tooltip.
class QBrushQuickPresetsFrame : public QFrameSkiaSurface, public LayoutAudit::DrawnParts {
    Q_OBJECT
public:
    // The drop indicator over a tile.
    using Overlay = QPaletteTabWidget::Overlay;

    QBrushQuickPresetsFrame(QWidget* parent, int presetWidth, int presetHeight);
    ~QBrushQuickPresetsFrame() override;

    void setPresetWidth(int width);
    void setPresetHeight(int height);
    int presetWidth() const { return m_presetWidth; }
    int presetHeight() const { return m_presetHeight; }
    virtual void initTooltips();

    // The tile a click at `position` lands on; -1 when none.
    int tileAt(const QPoint& position) const;
    // The drop rectangle of tile k: the tile less a margin.
    QRect dropRect(int k) const;
    int dropIndex() const { return m_dropIndex; }
    bool dragging() const { return m_dragging; }
    Overlay* dropOverlay() const { return m_overlay; }

    std::vector<LayoutAudit::DrawnPart> drawnParts() const override { return {}; }
    // The labels of the tiles that lie whole inside the strip.
    std::vector<LayoutAudit::DrawnText> drawnTexts() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<DrawSkiaBrushPresets> m_drawer;
    Overlay* m_overlay = nullptr;
    int m_presetWidth;
    int m_presetHeight;
    int m_presetSpacing = 2;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressGlobalPos;
    QPoint m_pressLocalPos;
    int m_pressedIndex = -1;
    int m_dropIndex = -1;
};
