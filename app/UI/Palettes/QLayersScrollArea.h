#pragma once
#include "UI/Palettes/EdgeScrollTimer.h"
#include "UI/QFrameSkiaSurface.h"
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Canvas;
enum class CanvasLayersElement : int32_t;
class DrawSkiaCanvasLayers;
class Layer;
class Panel;
class QLayerContextMenu;
class QLayersPaletteWidget;
class QScrollBar;
class QTextEdit;
class QTimer;

// The list of the current panel's layers in the layers palette: one row per
// shown layer, drawn by DrawSkiaCanvasLayers. A click selects, Shift and
// Control extend the selection, the eye, lock and arrow flip their flag at
// once (dragging over further rows flips those too) and become one undoable
// command on release, a double-click renames or edits text, and rows are
// dragged to reorder layers and move them into or out of groups.
class QLayersScrollArea : public QFrameSkiaSurface {
    Q_OBJECT
public:
    // The drop indicator over the list while layers are dragged over it.
    class Overlay : public QWidget {
    public:
        explicit Overlay(QWidget* parent);

    protected:
        void paintEvent(QPaintEvent* event) override;
    };

    // A press moved by more than this becomes a row drag.
    static constexpr float dragDistance = 8.0f;
    // Pixels per drag-scroll tick for a pointer at y in a list h high: up to
    // 7 either way within 30 pixels of an edge, 0 elsewhere and at y = 0.
    static int dragScrollStep(int y, int height);
    // Pixels the wheel scrolls: the pixel delta's y when there is one, else
    // 4/15 of the angle delta (32 for a notch), rounded half away from zero.
    static int wheelStep(const QPoint& pixelDelta, const QPoint& angleDelta);

    explicit QLayersScrollArea(QLayersPaletteWidget* palette);
    ~QLayersScrollArea() override;

    QScrollBar* scrollBar() const { return m_scrollBar; }
    DrawSkiaCanvasLayers& renderer() const { return *m_renderer; }
    QTextEdit* labelEditor() const { return m_labelEditor; }
    QLayerContextMenu* contextMenu() const { return m_contextMenu.get(); }
    Overlay* dropOverlay() const { return m_dropOverlay; }
    QTimer* missingPreviewsTimer() const { return m_missingPreviewsTimer; }

    // The element and layer under a point (press variant: the row width less
    // 12); sets the press state.
    void hitTest(const QPointF& position, const QPointF& globalPosition);
    int pressedElement() const { return m_pressedElement; }
    const std::string& pressedLayerUuid() const { return m_pressedLayerUuid; }
    bool dragStarted() const { return m_dragStarted; }
    int currentDragScrollStep() const { return m_dragScroll.step(); }
    bool dragScrollActive() const { return m_dragScroll.isActive(); }

    // The layers payload of a drag of the pressed row: the whole selection
    // (bottom layer first) when the pressed layer is one of two or more
    // selected layers, else the pressed layer alone.
    std::string dragPayload(Canvas& canvas, const std::string& panelUuid) const;

public slots:
    void updateMissingLayerPreviewsTimer();
    void setContextMenuRequested(const QPoint& position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::shared_ptr<::Panel> currentPanel() const;
    // The part of a row under a point, that row's layer and its top, for rows
    // of the given width.
    CanvasLayersElement elementAt(Canvas& canvas, const QPointF& position, int width, std::string& uuid, int& y) const;
    // Flips the flag of the layer under a move, once per row and press.
    void dragPaint(QMouseEvent* event);
    void startDrag(QMouseEvent* event);
    void clickSelection();
    void commitRename();
    void clearTextSelectionHighlight(Canvas& canvas);
    QPixmap singleRowPicture(const std::shared_ptr<Layer>& layer);
    int rowWidth() const;
    void layerDragScrollBy(int step);

    std::unique_ptr<QLayerContextMenu> m_contextMenu;
    QTimer* m_missingPreviewsTimer = nullptr;
    std::string m_pressedLayerUuid;
    std::vector<std::string> m_toggledLayerUuids;
    std::vector<bool> m_toggledLayerValues;
    int m_pressedElement = 0;
    QPoint m_pressGlobalPos;
    bool m_dragStarted = false;
    std::string m_labelEditLayerUuid;
    QTextEdit* m_labelEditor = nullptr;
    QLayersPaletteWidget* m_layersPalette = nullptr;
    EdgeScrollTimer m_dragScroll{this, [this](int step) { layerDragScrollBy(step); }};
    QScrollBar* m_scrollBar = nullptr;
    std::shared_ptr<DrawSkiaCanvasLayers> m_renderer;
    Overlay* m_dropOverlay = nullptr;
};
