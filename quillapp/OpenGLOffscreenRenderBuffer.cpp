/*
 * Passes creation on to the texture target, always asking for depth.
 */
#include "OpenGLOffscreenRenderBuffer.h"

bool OpenGLOffscreenRenderBuffer::create(int width, int height, int format) {
    return m_target.create(width, height, 0, format, true);
}
