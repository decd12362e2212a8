#pragma once
#include <QFrame>

class QColorDropIndicator;
class QColorSwatchContextMenu;
class QScrollBar;
class QSwatchGridWidget;

// The library section of the colour swatches palette: the painted grid
// with its scroll bar, the right-click menu, and the drop target that adds
// a dropped colour at the end of the library.
class QColorSwatchesScrollArea : public QFrame {
    Q_OBJECT
public:
    // The scroll for a wheel event: the pixel delta when there is one, else
    // the angle delta in pixels (32 per notch), halves away from zero.
    static int wheelScroll(const QPoint& pixelDelta, const QPoint& angleDelta);

    explicit QColorSwatchesScrollArea(QWidget* palette);

    QSwatchGridWidget* grid() const { return m_grid; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QColorSwatchContextMenu* contextMenu() const { return m_contextMenu; }

public slots:
    void setContextMenuRequested(const QPoint& pos);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QWidget* m_palette;
    QSwatchGridWidget* m_grid;
    QScrollBar* m_scrollBar;
    QColorSwatchContextMenu* m_contextMenu;
    QColorDropIndicator* m_dropIndicator = nullptr;
};
