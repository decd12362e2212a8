/*
 * Fills the table from GLEW's entry points and chooses which loader's table a caller gets.
 */
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/glheaders.h"
#include "OffscreenGLFunctions.h"

const OffscreenGLFunctions* glewOffscreenFunctions() {
    if (!glGenFramebuffers) return nullptr;
    static OffscreenGLFunctions f;
    f = {glGenTextures,     glDeleteTextures,       glBindTexture,
         glTexParameteri,   glTexImage2D,           glGetIntegerv,
         glViewport,        glGenFramebuffers,      glDeleteFramebuffers,
         glBindFramebuffer, glFramebufferTexture2D, glCheckFramebufferStatus,
         glDrawBuffer,      glReadBuffer,           glReadPixels};
    return &f;
}

const OffscreenGLFunctions& offscreenGL() {
    const OffscreenGLFunctions* glew = glewOffscreenFunctions();
    if (glew && G3D::GLContextRecord::onRenderThread()) return *glew;
    if (const OffscreenGLFunctions* glad = gladOffscreenFunctions()) return *glad;
    // With neither loader ready the caller gets a table of null pointers, so it has to test an
    // entry such as genFramebuffers before calling through it.
    static const OffscreenGLFunctions none{};
    return glew ? *glew : none;
}
