/*
 * Copies glad's loaded function pointers into a table that the offscreen targets call through.
 */
#include "OffscreenGLFunctions.h"
#include <glad/gl.h>

const OffscreenGLFunctions* gladOffscreenFunctions() {
    if (!glad_glGenFramebuffers) return nullptr;
    static OffscreenGLFunctions f;
    // Refilled on each call, so pointers loaded anew show through the same table; the order must
    // match the struct's fields.
    f = {glad_glGenTextures,     glad_glDeleteTextures,       glad_glBindTexture,
         glad_glTexParameteri,   glad_glTexImage2D,           glad_glGetIntegerv,
         glad_glViewport,        glad_glGenFramebuffers,      glad_glDeleteFramebuffers,
         glad_glBindFramebuffer, glad_glFramebufferTexture2D, glad_glCheckFramebufferStatus,
         glad_glDrawBuffer,      glad_glReadBuffer,           glad_glReadPixels};
    return &f;
}
