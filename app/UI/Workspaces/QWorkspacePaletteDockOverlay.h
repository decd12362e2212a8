#pragma once
#include <QWidget>

// Shows where a dragged palette window would dock: a translucent band in
// the application's highlight colour with a solid edge. It never takes the
// mouse, so the drag keeps going to the window under it.
class QWorkspacePaletteDockOverlay : public QWidget {
    Q_OBJECT
public:
    explicit QWorkspacePaletteDockOverlay(QWidget* dock);

protected:
    void paintEvent(QPaintEvent* event) override;
};
