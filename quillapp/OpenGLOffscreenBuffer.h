#pragma once
#include "QuillAppExport.h"

// What the offscreen targets hold per pixel.
class QUILLAPP_API OpenGLOffscreenBuffer {
public:
    enum ColorFormat {
        // 8-bit RGBA, read back as bytes.
        COLOR_RGBA8 = 0,
        // 32-bit float RGBA: picking reads positions and normals back.
        COLOR_RGBA32F = 1
    };
};
