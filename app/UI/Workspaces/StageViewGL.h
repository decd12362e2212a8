#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class Film;
class Texture;
} // namespace G3D

// The raw GL a stage pane needs beside the renderer, with the stage context
// current: kept apart from Qt's GL headers, which do not mix with GLEW.
namespace StageViewGL {

// Loads the GL entry points and checks that buffer functions work; the
// lines say what happened.
bool initialize(std::string& log);

// The half-size target of pixel doubling: a colour texture with a depth
// buffer, padded to sides that are multiples of 4.
struct DoublingTarget {
    std::shared_ptr<G3D::Texture> image;
    unsigned framebuffer = 0;
    unsigned depthBuffer = 0;
};
// Makes (or keeps) the target at width x height; false when GL cannot.
bool makeTarget(DoublingTarget& target, int width, int height);
void releaseTarget(DoublingTarget& target);
// The target's render-size corner (w0 x h0) over the window, each pixel doubled.
void drawDoubled(const DoublingTarget& target, int w0, int h0);

// The offscreen target of a stage-layer render: RGBA8 colour with depth
// and stencil. Its sides are the canvas's raised to multiples of 4; the
// render draws the canvas's size at the origin, and the reads take that
// corner (all of the target when the read size is 0).
struct LayerTarget {
    unsigned framebuffer = 0;
    unsigned colorBuffer = 0;
    unsigned depthBuffer = 0;
    int width = 0, height = 0;
    int readWidth = 0, readHeight = 0;
    // The tone mapping of these renders, kept with the target.
    std::shared_ptr<G3D::Film> film;
};
bool makeTarget(LayerTarget& target, int width, int height);
void releaseTarget(LayerTarget& target);
// The target's read corner, RGBA rows from the top.
std::vector<std::uint8_t> readColor(const LayerTarget& target);
// What a framebuffer's depth says was drawn (255) or left empty (0), one
// byte a pixel, rows from the top.
std::vector<std::uint8_t> readCoverage(unsigned framebuffer, int width, int height);

// A texture of the RGBA picture (rows from the top), linear minification,
// nearest magnification, clamped; 0 when GL made none.
unsigned makePictureTexture(const std::uint8_t* rgba, int width, int height);
void deleteTexture(unsigned& texture);

// Waits until GL has finished every command given so far.
void finish();

// The window's back buffer, RGBA rows from the bottom.
std::vector<std::uint8_t> readBackBuffer(int width, int height);

} // namespace StageViewGL
