/*
 * Makes, fills from and frees the GL objects that stage panes and offscreen layer renders use,
 * calling GL directly. A pane drawn at half size goes into a DoublingTarget and is then stretched
 * over the window; a layer render goes into a LayerTarget and is read back as bytes with the top
 * row first. Every call needs the stage context current, and initialize must have succeeded first,
 * because it loads the entry points the others call. The functions share GL's binding and
 * pixel-store state, so several of them put back what a later call depends on.
 */
#include "StageViewGL.h"
#include "GLG3D/GLContextRecord.h"
#include "GLG3D/Texture.h"
#include "GLG3D/glheaders.h"
#include <algorithm>

namespace StageViewGL {

bool initialize(std::string& log) {
    std::string error;
    if (!G3D::GLContextRecord::initGLEW(error)) {
        log = "GLEW 1 " + error;
        return false;
    }
    // Takes one error left over from loading, which GLEW is known to cause on some contexts, so
    // that a later check does not blame its own call.
    glGetError();
    GLuint buffer = 0;
    // Making one buffer name exercises a loaded entry point; the name goes into the log and is
    // deleted at once.
    glGenBuffers(1, &buffer);
    log = "GLEW 0 No error\nglGenBuffers " + std::to_string(buffer);
    glDeleteBuffers(1, &buffer);
    return true;
}

bool makeTarget(DoublingTarget& target, int w, int h) {
    // Keeps the target while the size is unchanged, so this can be called before every frame
    // without allocating.
    if (target.image && target.image->width() == w && target.image->height() == h && target.framebuffer) return true;
    releaseTarget(target);
    target.image = G3D::Texture::createEmpty("Exposed image", w, h, G3D::ImageFormat::RGBA8(),
                                             G3D::Texture::DIM_2D_NPOT, G3D::Texture::Settings::buffer(), 1);
    glGenFramebuffers(1, &target.framebuffer);
    glGenRenderbuffers(1, &target.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.image->openGLID(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Names are zeroed after deletion, so a second call does nothing. The image is shared: reset gives
// up this reference only.
void releaseTarget(DoublingTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.depthBuffer) glDeleteRenderbuffers(1, &target.depthBuffer);
    target.framebuffer = target.depthBuffer = 0;
    target.image.reset();
}

// Leaves the viewport changed and scissor, depth test, blending and culling off, so later drawing
// must set what it needs; only the two matrices are restored.
void drawDoubled(const DoublingTarget& target, int w0, int h0) {
    if (!target.image) return;
    // The target is padded, so only part of it holds the picture. A render width of 401 in a 404
    // wide target gives u = 401/404 and a quad 802 pixels wide; using u = 1 would show the
    // padding.
    const float u = float(w0) / float(target.image->width()), v = float(h0) / float(target.image->height());
    const float w = 2.0f * float(w0), h = 2.0f * float(h0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, 2 * w0, 2 * h0);
    // A clear ignores the viewport but obeys the scissor box. With it off the whole window turns
    // black, including the odd column left when a 803 pixel window is covered by 2 x 401.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target.image->openGLID());
    // Every window pixel takes one texel: no blur between the doubled pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(u, 0);
    glVertex2f(w, 0);
    glTexCoord2f(u, v);
    glVertex2f(w, h);
    glTexCoord2f(0, v);
    glVertex2f(0, h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// A size change goes through releaseTarget, which also resets the read size and drops the film.
// Set those after this call, not before.
bool makeTarget(LayerTarget& target, int w, int h) {
    if (target.framebuffer && target.width == w && target.height == h) return true;
    releaseTarget(target);
    glGenFramebuffers(1, &target.framebuffer);
    glGenRenderbuffers(1, &target.colorBuffer);
    glGenRenderbuffers(1, &target.depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, target.colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.depthBuffer);
    // One packed buffer serves as both depth and stencil, hence the same name on two attachment
    // points.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthBuffer);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    target.width = w;
    target.height = h;
    // Releasing a failed target clears its framebuffer name and size, so the next call tries again
    // instead of taking the early return.
    if (!complete) releaseTarget(target);
    return complete;
}

void releaseTarget(LayerTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.colorBuffer) glDeleteRenderbuffers(1, &target.colorBuffer);
    if (target.depthBuffer) glDeleteRenderbuffers(1, &target.depthBuffer);
    target = LayerTarget();
}

namespace {

// GL's rows run from the bottom. Mesa turns them over as it reads them
// (GL_MESA_pack_invert), which saves a pass over the pixels on the thread
// every stage-layer render waits for; elsewhere the rows are swapped after.
bool readsRowsFromTheTop() { return GLEW_MESA_pack_invert; }

// The read corner's lowest GL row: the rows run from the bottom, where a
// viewport of the read size at the origin draws.
int readRegion(const LayerTarget& target, int& w, int& h) {
    // A read size is capped at the target's own, so the read stays inside it: 401 of 404 gives
    // 401, 0 gives 404, and 500 gives 404.
    w = target.readWidth > 0 ? std::min(target.readWidth, target.width) : target.width;
    h = target.readHeight > 0 ? std::min(target.readHeight, target.height) : target.height;
    return 0;
}

// `into` must already have its full size, because GL writes straight into it. Alignment 1 keeps
// rows free of padding, as the vector expects.
template <class T>
void readRowsFromTheTop(int y0, int w, int h, GLenum format, GLenum type, std::vector<T>& into) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const bool invert = readsRowsFromTheTop();
    if (invert) glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    glReadPixels(0, y0, w, h, format, type, into.data());
    // The inversion is context state. Left on, it would also turn over readBackBuffer, whose rows
    // are promised from the bottom.
    if (invert) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        return;
    }
    // Elements per row, whatever the format: 401 x 300 RGBA bytes give 481200 / 300 = 1604. The
    // max avoids dividing by zero for an empty read.
    const size_t row = into.size() / size_t(std::max(h, 1));
    // Swaps row y with its mirror h - 1 - y and stops halfway; going on would swap them back. With
    // 5 rows, 0 and 4, then 1 and 3 change places and row 2 stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(into.begin() + std::ptrdiff_t(size_t(y) * row),
                         into.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                         into.begin() + std::ptrdiff_t(size_t(h - 1 - y) * row));
}

} // namespace

std::vector<std::uint8_t> readColor(const LayerTarget& target) {
    int w = 0, h = 0;
    const int y0 = readRegion(target, w, h);
    std::vector<std::uint8_t> pixels(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    readRowsFromTheTop(y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

// Depth still at the far value 1 means nothing was drawn there. The depth must therefore have been
// cleared to 1, and anything drawn without writing depth counts as empty.
std::vector<std::uint8_t> readCoverage(unsigned framebuffer, int w, int h) {
    std::vector<float> depth(size_t(w) * size_t(h), 1.0f);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    readRowsFromTheTop(0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> coverage(depth.size());
    for (size_t i = 0; i < depth.size(); ++i) coverage[i] = depth[i] < 1.0f ? 255 : 0;
    return coverage;
}

unsigned makePictureTexture(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture has a single level. GL's default minification filter expects mipmaps and would
    // leave it incomplete, so this line is needed for it to show at all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL copies the pixels during this call, so the caller may free them afterwards. The first
    // picture row lands at texture coordinate t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void deleteTexture(unsigned& texture) {
    if (texture) {
        const GLuint name = texture;
        glDeleteTextures(1, &name);
    }
    // Cleared so that the caller's variable cannot name a deleted texture, and a repeated call is
    // harmless.
    texture = 0;
}

void finish() { glFinish(); }

std::vector<std::uint8_t> readBackBuffer(int width, int height) {
    std::vector<std::uint8_t> pixels(size_t(width) * size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

} // namespace StageViewGL
