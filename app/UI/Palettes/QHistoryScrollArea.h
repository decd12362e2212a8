#pragma once
#include <QFrame>

class QScrollBar;

// The undo history list: a content widget on which the palette places the
// shown rows by position, and the scroll bar whose value is the list's
// offset in pixels.
class QHistoryScrollArea : public QFrame {
public:
    explicit QHistoryScrollArea(QWidget* owner);
    ~QHistoryScrollArea() override;

    QWidget* owner() const { return m_owner; }
    QWidget* contentWidget() const { return m_content; }
    QScrollBar* scrollBar() const { return m_scrollBar; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QWidget* m_owner;
    QWidget* m_content = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
