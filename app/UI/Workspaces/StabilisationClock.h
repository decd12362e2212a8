#pragma once
#include <QElapsedTimer>
#include <memory>

// Throttles moves to one per interval from a press on: the timer runs from
// the press (when the interval is not 0) until the release.
class StabilisationClock {
public:
    void setInterval(int milliseconds) { m_interval = milliseconds; }
    int interval() const { return m_interval; }
    bool running() const { return m_timer != nullptr; }

    void restart() {
        m_timer.reset();
        if (m_interval == 0) return;
        m_timer = std::make_unique<QElapsedTimer>();
        m_timer->start();
        m_last = 0;
    }
    void stop() { m_timer.reset(); }
    int elapsed() const { return m_timer ? int(m_timer->elapsed()) : 0; }
    int lastDelivered() const { return m_last; }
    void setLastDelivered(int ms) { m_last = ms; }

    // True, and the time recorded, when a move may go now: always without a
    // timer, else once the interval has passed since the last one.
    bool moveDue() { return moveDueAt(elapsed()); }
    bool moveDueAt(int elapsedMs) {
        if (!m_timer) return true;
        if (elapsedMs - m_last < m_interval) return false;
        m_last = elapsedMs;
        return true;
    }

private:
    int m_interval = 0;
    int m_last = 0;
    std::unique_ptr<QElapsedTimer> m_timer;
};
