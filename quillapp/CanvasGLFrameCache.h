#pragma once
#include "QuillAppExport.h"

// The canvas view's last frame kept in an offscreen framebuffer, so a frame
// that changes a few tiles draws only their part of the view and copies the
// rest. Made without a GL context; its objects are made at the first begin
// and freed by deleteGL(), on the context that made them.
class QUILLAPP_API CanvasGLFrameCache {
public:
    CanvasGLFrameCache() = default;
    ~CanvasGLFrameCache() = default;
    CanvasGLFrameCache(const CanvasGLFrameCache&) = delete;
    CanvasGLFrameCache& operator=(const CanvasGLFrameCache&) = delete;

    // Binds a w x h colour, depth and stencil framebuffer as the target of
    // the frame, made or resized as needed; false (nothing bound) when the
    // driver cannot make it, and the caller draws straight to its window.
    bool begin(int w, int h);
    // Copies the whole frame to framebuffer `target` and binds that.
    void end(unsigned target);
    // Whether the framebuffer holds the frame drawn last. begin() of a new
    // size and deleteGL() clear it; end() sets it.
    bool valid() const { return m_valid; }
    void invalidate() { m_valid = false; }

    void deleteGL();

private:
    unsigned m_framebuffer = 0, m_colour = 0, m_depthStencil = 0;
    int m_width = 0, m_height = 0;
    bool m_valid = false;
    bool m_failed = false;
};
