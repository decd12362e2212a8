#include "StageContextUse.h"
#include "GLG3D/GLContextRecord.h"
#include "HeadlessEGL.h"
#include <QOpenGLContext>
#include <gtest/gtest.h>

namespace stagerender {

namespace {

class ContextUse : public ::testing::EmptyTestEventListener {
public:
    static ContextUse& get() {
        static ContextUse* use = [] {
            auto* u = new ContextUse;
            ::testing::UnitTest::GetInstance()->listeners().Append(u);
            return u;
        }();
        return *use;
    }

    void enter(const std::function<const HeadlessEGL&()>& made) {
        if (!m_egl) {
            m_qtContext = QOpenGLContext::currentContext();
            m_qtSurface = m_qtContext ? m_qtContext->surface() : nullptr;
            // A thread holds one current context, of GLX or of EGL.
            if (m_qtContext) m_qtContext->QOpenGLContext::doneCurrent();
            m_current = G3D::GLContextRecord::current();
            m_renderContext = G3D::GLContextRecord::renderContext();
            // Made (and first made current) only now, with the thread free.
            m_egl = &made();
        }
        const HeadlessEGL& egl = *m_egl;
        egl.makeCurrent();
        G3D::GLContextRecord::setCurrent(egl.context());
        G3D::GLContextRecord::setRenderContext(egl.context());
    }

    void leave() {
        if (!m_egl) return;
        G3D::GLContextRecord::setCurrent(m_egl->context());
        G3D::GLContextRecord::setRenderContext(m_egl->context());
        // Names dropped in this context are deleted in it, not in the next.
        G3D::GLContextRecord::drainDeferredDeletes();
        m_egl->release();
        m_egl = nullptr;
        if (m_qtContext) m_qtContext->QOpenGLContext::makeCurrent(m_qtSurface);
        G3D::GLContextRecord::setCurrent(m_current);
        G3D::GLContextRecord::setRenderContext(m_renderContext);
        m_qtContext = nullptr;
        m_qtSurface = nullptr;
    }

    void OnTestEnd(const ::testing::TestInfo&) override { leave(); }
    // Uses outside a test: a suite's set-up or tear-down.
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { leave(); }

private:
    const HeadlessEGL* m_egl = nullptr;
    QOpenGLContext* m_qtContext = nullptr;
    QSurface* m_qtSurface = nullptr;
    void* m_current = nullptr;
    void* m_renderContext = nullptr;
};

} // namespace

void enterStageContext(const std::function<const HeadlessEGL&()>& egl) { ContextUse::get().enter(egl); }

} // namespace stagerender
