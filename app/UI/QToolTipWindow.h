#pragma once
#include <QPoint>
#include <QRect>
#include <QWidget>

class QLabel;
class QTimer;

// The rich tooltip: a dark frameless window beside the pointer with a bold
// title, a description and a "More Info" link. It stays while the pointer
// is on it (so the link can be clicked) or has barely moved, and hides once
// the pointer has gone. The application keeps one.
class QToolTipWindow : public QWidget {
    Q_OBJECT
public:
    explicit QToolTipWindow(QWidget* parent = nullptr);

    void setText(const QString& text);
    QLabel* label() const { return m_label; }

    // Where a window of `size` asked for at `requested` goes: 15 right and 5
    // down of it, flipped left or up where the available area ends, and
    // kept inside the area.
    static QPoint placement(QPoint requested, QSize size, const QRect& available);
    // Whether the pointer at `pointer` still belongs to a tooltip shown
    // when it was at `shownAt`: on the window or at most 2 pixels away.
    static bool pointerStays(QPoint pointer, QPoint shownAt, const QRect& window, bool underMouse);

public slots:
    virtual void show();
    virtual void checkHide();

private:
    QPoint m_showPosition;
    QLabel* m_label;
    // One pending check however often the window is shown.
    QTimer* m_hideTimer;
};
