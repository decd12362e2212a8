#pragma once
#include <QObject>

// Tells the application while the pointer is over widgets whose pen input
// must reach them as plain mouse input (sliders, colour pickers). Watches
// enter and leave only; never filters.
class QTabletOverrideEventFilter : public QObject {
    Q_OBJECT
public:
    explicit QTabletOverrideEventFilter(bool slidersOnly);

    bool pointerInside() const { return m_pointerInside; }
    void setPointerInside(bool b) { m_pointerInside = b; }
    bool slidersOnly() const { return m_slidersOnly; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_pointerInside = false;
    bool m_slidersOnly;
};
