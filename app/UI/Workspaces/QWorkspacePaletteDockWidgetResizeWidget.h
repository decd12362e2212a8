#pragma once
#include <QPoint>
#include <QWidget>

class QPaletteWindow;
class QWorkspacePaletteDockWidget;

// The handle between two palette windows of a column: dragging it gives
// height to one and takes it from the other, each within its palette's
// limits.
class QWorkspacePaletteDockWidgetResizeWidget : public QWidget {
    Q_OBJECT
public:
    QWorkspacePaletteDockWidgetResizeWidget(QWorkspacePaletteDockWidget* column, QPaletteWindow* above,
                                            QPaletteWindow* below);

    QPaletteWindow* abovePaletteWindow() const { return m_above; }
    QPaletteWindow* belowPaletteWindow() const { return m_below; }
    void setBelowPaletteWindow(QPaletteWindow* below) { m_below = below; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPaletteWindow* m_above;
    QPaletteWindow* m_below;
    bool m_pressed = false;
    QPoint m_lastGlobalPos;
};
