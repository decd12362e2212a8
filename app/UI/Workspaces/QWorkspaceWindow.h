#pragma once
#include <QMainWindow>

// The program's main window. Its stored geometry is the frame's: the
// top-left of the frame and the frame's size, which setWindowSize places
// back unchanged.
class QWorkspaceWindow : public QMainWindow {
    Q_OBJECT
public:
    QWorkspaceWindow();

    // Places the window's frame on `rect`.
    void setWindowSize(const QRect& rect);
    // The default size, centred on the primary screen.
    void setDefaultWindowSize();
    QPoint nativeFramePosition() const;
    QSize nativeFrameSize() const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};
