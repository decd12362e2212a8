#pragma once
#include "OpenGLOffscreenTextureBuffer.h"
#include "QuillAppExport.h"

// The stage's pick target: a small floating-point RGBA target with depth,
// so ids, positions and normals drawn into it read back unrounded.
class QUILLAPP_API OpenGLOffscreenRenderBuffer {
public:
    // `format` is an OpenGLOffscreenBuffer::ColorFormat; picking asks for 1.
    bool create(int width, int height, int format);
    void bind(int attachment = 0) { m_target.bind(attachment); }
    void unbind() { m_target.unbind(); }
    void remove() { m_target.remove(true); }
    void deleteGL() { remove(); }

    int width() const { return m_target.width(); }
    int height() const { return m_target.height(); }
    int format() const { return m_target.format(); }
    bool valid() const { return m_target.valid(); }
    // The pixel at (x, y) from the bottom left, read while bound.
    void readPixel(int x, int y, float rgba[4]) const { m_target.readPixel(x, y, rgba); }

private:
    OpenGLOffscreenTextureBuffer m_target;
};
