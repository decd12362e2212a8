#pragma once
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// The title bar of a palette window. Floating: a 20-pixel bar with the
// current palette's title and a close button; dragging it moves the window
// and offers it to the workspace's docks. Docked: a 16 x 20 move handle;
// dragging it takes the window out of its dock, and the window follows the
// cursor until the button is released.
class QPaletteTitleBarWidget : public QWidget {
    Q_OBJECT
public:
    // A press becomes a drag once the cursor has left the 5 x 5 box around
    // the press point; from then on every move counts.
    static bool leavesPressBox(const QPoint& pressGlobal, const QPoint& global);
    // The window's top left in native pixels for a native cursor position:
    // the press offset scaled by the pixel ratio, rounded half away from
    // zero, so the press point stays under the cursor.
    static QPoint nativeTopLeft(const QPoint& nativeCursor, const QPoint& pressOffset, qreal ratio);

    QPaletteTitleBarWidget(QWidget* parent, bool docked);
    ~QPaletteTitleBarWidget() override;

    bool isDocked() const { return m_docked; }
    void setDocked(bool docked);
    const QString& title() const { return m_title; }
    void setTitle(const QString& title);
    QToolButton* closeButton() const { return m_closeButton; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* moveLabel() const { return m_moveLabel; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildContents();

    bool m_docked;
    bool m_dragging = false;
    // The cursor has left the press box since the press.
    bool m_moved = false;
    QPoint m_pressGlobalPosition;
    QPoint m_pressOffset;
    QLabel* m_moveLabel = nullptr;
    QToolButton* m_closeButton = nullptr;
    QString m_title;
    QLabel* m_titleLabel = nullptr;
};
