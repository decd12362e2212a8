#pragma once
#include "QGLContextPlus.h"
#include <QOpenGLContext>
#include <QWindow>

// Makes a GL context current on a window for a scope and gives the context
// that was current before back at its end; a QGLContextPlus also tells the
// G3D layer which context it draws with.
class StageContextScope {
public:
    StageContextScope(QOpenGLContext* context, QWindow* window) : m_context(context), m_window(window) {
        if (!m_context || !m_window) return;
        if (auto* plus = dynamic_cast<QGLContextPlus*>(m_context))
            m_current = plus->makeCurrent(m_window);
        else
            m_current = m_context->makeCurrent(m_window);
    }
    ~StageContextScope() {
        if (!m_current) return;
        if (auto* plus = dynamic_cast<QGLContextPlus*>(m_context))
            plus->doneCurrent(m_window);
        else
            m_context->doneCurrent();
    }
    StageContextScope(const StageContextScope&) = delete;
    StageContextScope& operator=(const StageContextScope&) = delete;
    bool current() const { return m_current; }

private:
    QOpenGLContext* m_context;
    QWindow* m_window;
    bool m_current = false;
};
