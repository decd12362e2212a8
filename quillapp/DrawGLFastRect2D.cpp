/*
 * Draws coloured or textured triangles given in view pixels, with fills and outlines built as
 * lists of quads on top. Everything funnels into drawVertices, which creates the GL objects on
 * first use, picks one of two shader programs, sets the state it needs and streams the vertices.
 * The programs, vertex array, buffer and white texel are kept between draws until deleteGL.
 * Drawing and deleteGL therefore need a current GL context, while construction does not.
 */
#include "DrawGLFastRect2D.h"
#include "GLLinkProgram.h"
#include "GLSavedState.h"
#include "GLG3DCORE/Texture.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Maps pixels to clip space and flips y. In a 200 x 100 view, (0,0) becomes (-1,1) and (200,100)
// becomes (1,-1).
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
uniform vec2 viewSize;
out vec2 uv;
void main() {
    uv = texCoord;
    gl_Position = vec4(2.0 * position.x / viewSize.x - 1.0, 1.0 - 2.0 * position.y / viewSize.y, 0.0, 1.0);
}
)";

const char* pixelSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
uniform vec4 tint;
out vec4 color;
void main() {
    color = texture(image, uv) * tint;
}
)";

// The texture as it is, for an opaque picture drawn over what is there:
// with nothing to multiply or blend, the software rasteriser copies and
// filters it on its own fast path.
const char* copySource = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 color;
void main() {
    color = texture(image, uv);
}
)";

// Appends two triangles whose texture v is 0 at y0, so the first uploaded row of a texture lands
// at the top.
void quad(std::vector<float>& v, float x0, float y0, float x1, float y1) {
    const float q[6][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x0, y1, 0, 1},
                           {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    for (const auto& p : q) v.insert(v.end(), p, p + 4);
}

} // namespace

DrawGLFastRect2D::DrawGLFastRect2D() = default;

// Runs on the first draw, as the constructor has no context to work with. A nonzero m_program
// marks the whole set as built; when the main program fails to link nothing is stored, so the next
// draw tries again.
bool DrawGLFastRect2D::makeProgram() {
    if (m_program) return true;
    const GLuint program = glLinkProgramFromText(vertexSource, pixelSource);
    if (!program) return false;
    m_program = program;
    m_colorUniform = glGetUniformLocation(program, "tint");
    m_samplerUniform = glGetUniformLocation(program, "image");
    // Failure here is tolerated: the handle stays 0 and drawVertices uses the tinting program
    // instead.
    m_copyProgram = glLinkProgramFromText(vertexSource, copySource);
    glMakePositionUVArray(m_vao, m_vbo);
    // Untextured draws sample one white texel.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void DrawGLFastRect2D::drawVertices(const float* xyuv, int count, unsigned primitive, int mode,
                                    const G3D::Color4& color, unsigned texture) {
    if (count <= 0) return;
    // Constructed before makeProgram, which itself binds a texture, and alive until the function
    // returns.
    GLSavedState saved;
    if (!makeProgram()) return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A plain copy needs no tint: white at full opacity changes nothing.
    const bool copy = mode == 1 && texture && m_copyProgram && color == G3D::Color4(1, 1, 1, 1);
    const GLuint program = copy ? m_copyProgram : m_program;
    glUseProgram(program);
    // The view size comes from the current viewport, so callers must set that first. The floor of
    // 1 avoids dividing by zero in the shader. The location is looked up each time because the two
    // programs may differ.
    glUniform2f(glGetUniformLocation(program, "viewSize"), float(std::max(viewport[2], 1)),
                float(std::max(viewport[3], 1)));
    if (copy) {
        glUniform1i(glGetUniformLocation(program, "image"), 0);
    } else {
        glUniform4f(m_colorUniform, color.r, color.g, color.b, color.a);
        glUniform1i(m_samplerUniform, 0);
    }
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Four floats a vertex, so a six-vertex quad is 96 bytes. The store is respecified on each
    // draw, so any vertex count fits.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(count) * 4 * sizeof(float)), xyuv, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // A sampler object left on unit 0 would override the texture's own filtering and wrapping.
    glBindSampler(0, 0);
    // With the white texel the shader's product is just the tint, so solid colours need no program
    // of their own.
    glBindTexture(GL_TEXTURE_2D, texture ? texture : m_white);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (mode == 1) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        // Colour is weighted by source alpha, but alpha itself is not: 0.5 drawn over 0.5 gives
        // 0.75, the true coverage, where a single blend function would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glDrawArrays(GLenum(primitive), 0, count);
}

void DrawGLFastRect2D::drawFill(G3D::Core::RenderDevice* /*device*/, const G3D::Rect2D& rect, int mode,
                                const G3D::Color4& color, const std::shared_ptr<G3D::Core::Texture>& texture) {
    if (rect.isEmpty() || !rect.isFinite()) return;
    std::vector<float> v;
    quad(v, rect.x0(), rect.y0(), rect.x1(), rect.y1());
    drawVertices(v.data(), int(v.size() / 4), GL_TRIANGLES, mode, color, texture ? texture->openGLID() : 0);
}

void DrawGLFastRect2D::drawPoly(G3D::Core::RenderDevice* /*device*/, const G3D::Rect2D& rect, int mode,
                                const G3D::Color4& color, float width, bool dashed) {
    if (rect.isEmpty() || !rect.isFinite()) return;
    // The bound is half the shorter side plus 1, so it cannot fall below the lower limit of 1,
    // which std::clamp requires. A 10 x 4 rectangle allows at most 3.
    const float w =
        std::clamp(std::isfinite(width) ? width : 1.0f, 1.0f, std::min(rect.width(), rect.height()) / 2 + 1);
    const float x0 = rect.x0(), y0 = rect.y0(), x1 = rect.x1(), y1 = rect.y1();
    std::vector<float> v;
    auto band = [&](float ax, float ay, float bx, float by, bool horizontal) {
        if (!dashed) {
            quad(v, ax, ay, bx, by);
            return;
        }
        constexpr float run = 4.0f;
        const float from = horizontal ? ax : ay, to = horizontal ? bx : by;
        // Steps 8 and paints 4, cutting the last dash at the end: a side from 0 to 10 gets 0 to 4
        // and 8 to 10.
        for (float s = from; s < to; s += 2 * run) {
            const float e = std::min(s + run, to);
            if (horizontal)
                quad(v, s, ay, e, by);
            else
                quad(v, ax, s, bx, e);
        }
    };
    band(x0, y0, x1, y0 + w, true);
    band(x0, y1 - w, x1, y1, true);
    // The sides start and stop inside the top and bottom bands, so on a rectangle taller than two
    // widths a translucent colour is not blended twice at the corners.
    band(x0, y0 + w, x0 + w, y1 - w, false);
    band(x1 - w, y0 + w, x1, y1 - w, false);
    drawVertices(v.data(), int(v.size() / 4), GL_TRIANGLES, mode, color, 0);
}

// Zeroed handles make a second call harmless and let the next draw build everything anew.
void DrawGLFastRect2D::deleteGL() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_program) glDeleteProgram(m_program);
    if (m_copyProgram) glDeleteProgram(m_copyProgram);
    m_vbo = m_vao = m_white = m_program = m_copyProgram = 0;
}
