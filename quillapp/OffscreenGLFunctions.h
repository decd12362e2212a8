#pragma once
// The GL calls of the offscreen targets, from whichever loader runs in the
// context at hand: glad on the canvas context, GLEW on the stage's. The
// two loaders never meet in one source file, so each fills this table in
// its own. Plain types: the same as GL's on every platform we build for.
struct OffscreenGLFunctions {
    void (*genTextures)(int, unsigned*);
    void (*deleteTextures)(int, const unsigned*);
    void (*bindTexture)(unsigned, unsigned);
    void (*texParameteri)(unsigned, unsigned, int);
    void (*texImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    void (*getIntegerv)(unsigned, int*);
    void (*viewport)(int, int, int, int);
    void (*genFramebuffers)(int, unsigned*);
    void (*deleteFramebuffers)(int, const unsigned*);
    void (*bindFramebuffer)(unsigned, unsigned);
    void (*framebufferTexture2D)(unsigned, unsigned, unsigned, unsigned, int);
    unsigned (*checkFramebufferStatus)(unsigned);
    void (*drawBuffer)(unsigned);
    void (*readBuffer)(unsigned);
    void (*readPixels)(int, int, int, int, unsigned, unsigned, void*);
};

// Null when that loader has not loaded its entry points.
const OffscreenGLFunctions* gladOffscreenFunctions();
const OffscreenGLFunctions* glewOffscreenFunctions();
// GLEW's on the stage's render thread, else glad's when loaded, else GLEW's.
const OffscreenGLFunctions& offscreenGL();
