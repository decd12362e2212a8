/*
 * Draws the canvas from its tile textures into the current viewport, and keeps track of which
 * canvas area needs updating. A draw maps each tile's corners to clip space, gathers the visible
 * quads in one buffer and then issues one draw call per tile. The program, vertex array and
 * samplers are made on the first draw that needs them, so drawing requires a current GL context.
 * The update area is guarded by a mutex, apart from the GL work.
 */
#include "DrawGLCanvas.h"
#include <array>
#include "CanvasGLSettings.h"
#include "GLSavedState.h"
#include "TileUtils.h"
#include "GLLinkProgram.h"
#include <glad/gl.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Positions arrive in clip space already, worked out on the CPU, so there is no matrix to set.
const char* vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
out vec2 uv;
void main() {
    uv = texCoord;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char* pixelSource = R"(#version 330 core
in vec2 uv;
uniform sampler2D tile;
out vec4 color;
void main() {
    color = texture(tile, uv);
}
)";

} // namespace

DrawGLCanvas::DrawGLCanvas() = default;

// Releases no GL objects; deleteGL does that and has to be called while their context is current.
DrawGLCanvas::~DrawGLCanvas() = default;

void DrawGLCanvas::setNeedsRefresh() { m_needsRefresh = true; }

// Areas merge into one box around them, so small changes in two opposite corners mark everything
// between them as well.
void DrawGLCanvas::expandUpdateCanvasArea(const G3D::Rect2D& area) {
    std::lock_guard lock(m_mutex);
    m_updateArea = m_updateArea.merge(area);
}

// Reads and resets under one lock, so an area added afterwards is kept for the next call. `full`
// reports a pending whole refresh, whatever the returned area is.
G3D::Rect2D DrawGLCanvas::takeUpdateCanvasArea(bool& full) {
    std::lock_guard lock(m_mutex);
    full = m_needsRefresh.exchange(false);
    G3D::Rect2D area = m_updateArea;
    m_updateArea = G3D::Rect2D();
    return area;
}

// When linking fails m_program stays 0, and the next draw tries again.
bool DrawGLCanvas::makeProgram() {
    if (m_program) return true;
    const GLuint program = glLinkProgramFromText(vertexSource, pixelSource);
    if (!program) return false;
    m_program = program;
    m_textureUniform = glGetUniformLocation(program, "tile");
    glMakePositionUVArray(m_vao, m_vbo);
    for (auto [sampler, filter] : {std::pair{&m_nearestSampler, GL_NEAREST}, {&m_linearSampler, GL_LINEAR}}) {
        glGenSamplers(1, sampler);
        // Clamping keeps linear filtering at a tile's border from mixing in texels of its opposite
        // side.
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, filter);
    }
    return true;
}

void DrawGLCanvas::drawCanvasAreas(CanvasGLSettings& settings, int w, int h,
                                   const std::unordered_map<int, unsigned>& tiles,
                                   G3D::Core::RenderDevice* /*device*/) {
    // Cleared before the early returns, so the list never keeps tiles from a previous call.
    m_drawn.clear();
    if (w <= 0 || h <= 0 || tiles.empty()) return;
    GLSavedState saved;
    if (!makeProgram()) return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The corner mapping divides by both sizes.
    if (viewport[2] <= 0 || viewport[3] <= 0) return;
    constexpr int T = TileUtils::tileSize;
    // View pixels (y down from the viewport's top) to clip space.
    auto corner = [&](float cx, float cy, float u, float v, std::vector<float>& out) {
        G3D::Vector2 p(cx, cy);
        settings.canvasSpaceToViewportSpace(w, h, p);
        // In an 800 x 600 viewport, the point (200, 150) becomes (-0.5, 0.5); y is flipped because
        // clip space points up.
        out.push_back(2.0f * p.x / float(viewport[2]) - 1.0f);
        out.push_back(1.0f - 2.0f * p.y / float(viewport[3]));
        out.push_back(u);
        out.push_back(v);
    };
    // The viewport in clip space: x from, x to, y from, y to.
    constexpr std::array<float, 4> clip{-1.0f, 1.0f, -1.0f, 1.0f};
    // Enlarged views show texels as blocks; reduced ones average them.
    const bool magnified = settings.zoom() >= 1.0f && !settings.fitView();

    // Every tile's quad in one buffer, written once per frame: a buffer
    // written again between draws makes a software driver finish the draws
    // that read it first.
    m_vertices.clear();
    m_drawn.clear();
    // Four corners of four floats each: x, y, u, v.
    m_vertices.reserve(tiles.size() * 16);
    m_drawn.reserve(tiles.size());
    for (const auto& [key, texture] : tiles) {
        const int gx = TileUtils::keyX(key) * T, gy = TileUtils::keyY(key) * T;
        if (gx < 0 || gy < 0 || gx >= w || gy >= h) continue;
        // Only the part on the canvas: edge tiles stop at its border.
        const int tw = std::min(T, w - gx), th = std::min(T, h - gy);
        // Were T 256 and the canvas 1000 wide, the tile at 768 would be 232 wide with u1 = 0.906,
        // so texels past the canvas border are not shown.
        const float u1 = float(tw) / T, v1 = float(th) / T;
        const size_t first = m_vertices.size();
        // Top left, top right, bottom left, bottom right: the order a triangle strip needs.
        corner(float(gx), float(gy), 0.0f, 0.0f, m_vertices);
        corner(float(gx + tw), float(gy), u1, 0.0f, m_vertices);
        corner(float(gx), float(gy + th), 0.0f, v1, m_vertices);
        corner(float(gx + tw), float(gy + th), u1, v1, m_vertices);
        // Tiles wholly outside the viewport are not drawn: each draw costs a
        // software driver its own set-up.
        float x0 = 2, x1 = -2, y0 = 2, y1 = -2;
        // The starting bounds of 2 and -2 lie outside clip space, so a tile spanning x from 3 to 4
        // leaves x0 at 2 and is still rejected. Taking all four corners keeps the test valid if
        // the view mapping mirrors the canvas.
        for (size_t k = first; k < m_vertices.size(); k += 4) {
            x0 = std::min(x0, m_vertices[k]);
            x1 = std::max(x1, m_vertices[k]);
            y0 = std::min(y0, m_vertices[k + 1]);
            y1 = std::max(y1, m_vertices[k + 1]);
        }
        if (x1 < clip[0] || x0 > clip[1] || y1 < clip[2] || y0 > clip[3]) {
            // Drops the rejected quad again, so that quad i in the buffer stays the one for
            // m_drawn[i].
            m_vertices.resize(first);
            continue;
        }
        m_drawn.push_back(texture);
    }
    if (m_drawn.empty()) return;

    glUseProgram(m_program);
    glUniform1i(m_textureUniform, 0);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glActiveTexture(GL_TEXTURE0);
    // The filter comes from a sampler object, set once, not from each tile.
    const GLuint sampler = magnified ? m_nearestSampler : m_linearSampler;
    glBindSampler(0, sampler);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(float)), m_vertices.data(), GL_STREAM_DRAW);
    for (size_t i = 0; i < m_drawn.size(); ++i) {
        glBindTexture(GL_TEXTURE_2D, m_drawn[i]);
        // Tile 3, for example, reads vertices 12 to 15.
        glDrawArrays(GL_TRIANGLE_STRIP, GLint(4 * i), 4);
    }
    // A sampler left on the unit would override the filtering of the next texture used there.
    glBindSampler(0, 0);
}

// Needs the owning context current. Zeroed names make a second call harmless and let makeProgram
// build everything anew; the tile textures belong to the caller and are not deleted.
void DrawGLCanvas::deleteGL() {
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_program) glDeleteProgram(m_program);
    for (unsigned* sampler : {&m_nearestSampler, &m_linearSampler})
        if (*sampler) glDeleteSamplers(1, sampler);
    m_vbo = m_vao = m_program = m_nearestSampler = m_linearSampler = 0;
    m_textureUniform = -1;
    m_needsRefresh = true;
}
