// GL names and programs belong to the context that made them: a second
// context of the same thread, as the Qt views beside the stage's own give,
// never deletes or uses the first one's under the same numbers.
#include "GLG3D/Args.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Shader.h"
#include "StageGLTestSupport.h"
#include "GLG3D/glheaders.h"
#include <EGL/egl.h>
#include <memory>
#include <thread>

using namespace G3D;

namespace {

// A second context on the calling thread, the engine's render context while
// it lives; the stage's own is current and recorded again afterwards.
class OtherContext {
public:
    OtherContext()
        : m_display(eglGetCurrentDisplay()), m_stage(eglGetCurrentContext()),
          m_egl(std::make_unique<HeadlessEGL>(2, 1, false)) {
        GLContextRecord::setCurrent(m_egl->context());
        GLContextRecord::setRenderContext(m_egl->context());
    }
    ~OtherContext() {
        // Its end releases whatever is current.
        m_egl.reset();
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_stage);
        GLContextRecord::setCurrent(StageGL::get().context());
        GLContextRecord::setRenderContext(StageGL::get().context());
    }
    bool ok() const { return m_egl->ok() && m_display != EGL_NO_DISPLAY; }

private:
    EGLDisplay m_display;
    EGLContext m_stage;
    std::unique_ptr<HeadlessEGL> m_egl;
};

// A texture name that is one here: bound once.
GLuint boundTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

} // namespace

using StageContextRecord = StageGLTest;

TEST_F(StageContextRecord, ANameDroppedOffTheRenderThreadIsDeletedInItsOwnContextOnly) {
    const GLuint dropped = boundTexture();
    ASSERT_TRUE(glIsTexture(dropped));
    std::thread([dropped] { GLContextRecord::release(GLContextRecord::Kind::TEXTURE, dropped); }).join();
    const size_t waiting = GLContextRecord::deferredDeleteCount();
    {
        OtherContext other;
        ASSERT_TRUE(other.ok());
        // The other context's own texture under the same number.
        GLuint same = 0;
        while (same < dropped) same = boundTexture();
        ASSERT_EQ(same, dropped);
        EXPECT_TRUE(GLContextRecord::drainDeferredDeletes());
        EXPECT_TRUE(glIsTexture(same)) << "deleted in a context that never had the dropped one";
        EXPECT_EQ(GLContextRecord::deferredDeleteCount(), waiting);
    }
    ASSERT_TRUE(glIsTexture(dropped));
    EXPECT_TRUE(GLContextRecord::drainDeferredDeletes());
    EXPECT_FALSE(glIsTexture(dropped));
    EXPECT_EQ(GLContextRecord::deferredDeleteCount(), waiting - 1);
}

TEST_F(StageContextRecord, EachRenderContextLinksItsOwnProgram) {
    auto shader = Shader::fromStrings("plain", "", "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
    ASSERT_TRUE(shader->loaded()) << shader->lastError();
    Args args;
    const Shader::Program* stage = shader->programFor(args);
    ASSERT_TRUE(stage);
    {
        OtherContext other;
        ASSERT_TRUE(other.ok());
        const Shader::Program* own = shader->programFor(args);
        ASSERT_TRUE(own);
        EXPECT_NE(own, stage) << "the stage context's program handed to another context";
        EXPECT_TRUE(glIsProgram(own->glProgramID));
        EXPECT_EQ(shader->cachedProgramCount(), 2);
    }
    EXPECT_EQ(shader->programFor(args), stage);
    EXPECT_TRUE(glIsProgram(stage->glProgramID));
}
