#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

// Embeds one native window (a GL view) in the widget tree and keeps it over
// the widget: position and size, focus, show and hide, drag and drop.
class QWindowContainerWidget : public QWidget {
    Q_OBJECT
public:
    QWindowContainerWidget(QWindow* window, QWidget* parent);
    ~QWindowContainerWidget() override;

    QWindow* embeddedWindow() const { return m_embeddedWindow; }
    QWindow* fakeParent() { return &m_fakeParent; }

    // Places the embedded window over the container.
    void updateGeometry();

    // Where a native window over a container at `topLeft` (logical pixels in
    // its top-level window) of `size` lands in device pixels: each product
    // truncated.
    static QRect nativeGeometry(QPoint topLeft, QSize size, double devicePixelRatio);

public slots:
    void focusWindowChanged(QWindow* focusWindow);
    void windowScreenChanged(QScreen* screen);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override {}

private:
    QPointer<QWindow> m_embeddedWindow;
    QWindow* m_lastFocusWindow = nullptr;
    QWindow m_fakeParent;
};
