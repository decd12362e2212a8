#include "UI/Palettes/EdgeScrollTimer.h"
#include <QTimer>

EdgeScrollTimer::EdgeScrollTimer(QObject* owner, std::function<void(int step)> scroll)
    : m_timer(new QTimer(owner)), m_scroll(std::move(scroll)) {
    m_timer->setInterval(100);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (m_step == 0)
            m_timer->stop();
        else
            m_scroll(m_step);
    });
}

// The timer is the owner's child and outlives this member by a moment.
EdgeScrollTimer::~EdgeScrollTimer() { m_timer->stop(); }

void EdgeScrollTimer::setStep(int step) {
    m_step = step;
    if (step == 0)
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

bool EdgeScrollTimer::isActive() const { return m_timer->isActive(); }
