#pragma once
#include <functional>

class QObject;
class QTimer;

// The repeating scroll while a drag rests near a view's edge. Every move of
// the drag sets the step again; one timer serves them all, so a long drag
// scrolls at one pace instead of starting a new chain per move.
class EdgeScrollTimer {
public:
    // `scroll` runs every 100 ms with the current step while it is not 0.
    EdgeScrollTimer(QObject* owner, std::function<void(int step)> scroll);
    ~EdgeScrollTimer();
    EdgeScrollTimer(const EdgeScrollTimer&) = delete;
    EdgeScrollTimer& operator=(const EdgeScrollTimer&) = delete;

    // A step of 0 stops the scroll.
    void setStep(int step);
    int step() const { return m_step; }
    bool isActive() const;

private:
    QTimer* m_timer;
    int m_step = 0;
    std::function<void(int)> m_scroll;
};
