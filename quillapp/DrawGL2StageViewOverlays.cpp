/*
 * Draws the pane's 2D overlays as filled rectangles, line segments and a few immediate primitives,
 * in view pixels with y down. The texture, overscan, axis and backing overlays push their own 2D
 * mode and pop it again, while the navigation, translate and rotate overlays rely on one the
 * caller has pushed. Positions in the right-hand column come from StageViewOverlayRules, measured
 * from the viewport's width. The rollover mode and the two highlight flags are read at draw time,
 * so a change shows at the next frame. Sizes are multiplied by the pixel scale `s`.
 */
#include "DrawGL2StageViewOverlays.h"
#include "CanvasGLSettings.h"
#include "GLG3D/Camera.h"
#include "GLG3D/RenderDevice.h"
#include "StageEntryCamera.h"
#include "StageViewOverlayRules.h"
#include <cmath>
#include <vector>

namespace {

using G3D::Color4;
using G3D::Rect2D;
using G3D::Vector2;
using Mode = StageNavigationOverlayMode;

const Color4 kPanel(0.1f, 0.1f, 0.1f, 0.35f);
const Color4 kPanelOver(0.22f, 0.22f, 0.22f, 0.5f);
const Color4 kItemOver(1, 1, 1, 0.3f);
const Color4 kGlyph(1, 1, 1, 0.85f);

// A circle of `n` points around c.
std::vector<Vector2> circle(const Vector2& c, float r, int n = 24, float from = 0.0f, float to = 6.2831853f) {
    // n steps give n + 1 points, so the default range ends where it began and closes the ring. A
    // narrower range gives an open arc; with y down, growing angles run clockwise.
    std::vector<Vector2> p;
    for (int i = 0; i <= n; ++i) {
        const float a = from + (to - from) * float(i) / float(n);
        p.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    return p;
}

// Segments of an arrow from a to b with its head at b.
void arrow(std::vector<Vector2>& segments, const Vector2& a, const Vector2& b, float head) {
    // Six points, three segments: the shaft and two barbs. From (0, 0) to (10, 0) with a head of
    // 4, the barbs end at (6, 2.4) and (6, -2.4).
    const Vector2 d = (b - a).direction(), n(-d.y, d.x);
    segments.insert(segments.end(), {a, b, b, b - d * head + n * head * 0.6f, b, b - d * head - n * head * 0.6f});
}

// The result can still be null when there is no current device; the forms that take a device check
// for that.
G3D::RenderDevice* device(G3D::RenderDevice* given) { return given ? given : G3D::RenderDevice::current(); }

} // namespace

DrawGL2StageViewOverlays::DrawGL2StageViewOverlays() : m_rect("unlit2.*") {}

Rect2D DrawGL2StageViewOverlays::fittedCanvas(const Vector2& view, const Vector2& canvas) {
    // Guards the divisions below; callers get an empty rectangle for a view or canvas without
    // area.
    if (canvas.x <= 0 || canvas.y <= 0 || view.x <= 0 || view.y <= 0) return Rect2D::empty();
    // The wider of the two decides which side fills the view.
    const float scale = view.x / view.y > canvas.x / canvas.y ? view.y / canvas.y : view.x / canvas.x;
    // For a 1000 x 500 view and a 1920 x 1080 canvas, 2 is more than 1.78, so the height decides:
    // scale 0.463, size about 889 x 500, and 55.6 pixels free on the left and right.
    const Vector2 size = canvas * scale;
    return Rect2D::xywh((view - size) * 0.5f, size);
}

void DrawGL2StageViewOverlays::renderTextureOverlay(G3D::RenderDevice* rd, CanvasGLSettings&, unsigned texture,
                                                    const Vector2& canvasSize, float gamma, bool flipY) {
    if (!rd || !texture) return;
    rd->push2D();
    const Rect2D fitted = fittedCanvas(rd->viewport().wh(), canvasSize);
    // Textures hold the picture top row first; a view drawn upside down
    // reads it the other way round.
    m_rect.drawFill(rd, fitted, 0, Color4(1, 1, 1, 1), texture, int(canvasSize.x), int(canvasSize.y), !flipY, gamma);
    rd->pop2D();
}

void DrawGL2StageViewOverlays::renderOverscanOverlay(G3D::RenderDevice* rd, CanvasGLSettings&, const Color4& color,
                                                     const Vector2& canvasSize) {
    if (!rd) return;
    rd->push2D();
    const Vector2 view = rd->viewport().wh();
    const Rect2D c = fittedCanvas(view, canvasSize);
    // The side bands run only between the top and bottom ones. Overlapping corners would blend a
    // translucent colour twice. The pop stays outside this test so that it matches the push in
    // either case.
    if (!c.isEmpty()) {
        // A canvas of the view's own shape leaves two of the bands, or all
        // four, without area: they would cover no pixel.
        const Rect2D bands[] = {Rect2D::xyxy(0, 0, view.x, c.y0()), Rect2D::xyxy(0, c.y1(), view.x, view.y),
                                Rect2D::xyxy(0, c.y0(), c.x0(), c.y1()), Rect2D::xyxy(c.x1(), c.y0(), view.x, c.y1())};
        for (const Rect2D& band : bands)
            if (band.width() > 0 && band.height() > 0) m_rect.drawFill(rd, band, 0, color);
    }
    rd->pop2D();
}

void DrawGL2StageViewOverlays::renderAxisOverlay(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                                                 float s) {
    if (!rd || !camera || !camera->camera()) return;
    rd->push2D();
    const float height = rd->viewport().height();
    // The arms are at most 25 * s long, which leaves 10 * s between the tripod and the view's left
    // and bottom edges.
    const Vector2 origin(35 * s, height - 35 * s);
    // World axes into the camera's space: the transpose of its rotation.
    const G3D::Matrix3 toCamera = camera->camera()->frame().rotation.transpose();
    const Color4 colours[3] = {Color4(0.9f, 0.2f, 0.2f, 1), Color4(0.2f, 0.8f, 0.2f, 1), Color4(0.25f, 0.4f, 1, 1)};
    for (int a = 0; a < 3; ++a) {
        G3D::Vector3 axis(0, 0, 0);
        axis[a] = 1;
        // Only x and y of the result are drawn, so an axis shortens as it turns towards the
        // viewer. With an unrotated camera, x points right, y points up and z shrinks to a point.
        const G3D::Vector3 d = toCamera * axis;
        // Camera y is up; the view's y is down.
        m_line.draw(rd, std::vector<Vector2>{origin, origin + Vector2(d.x, -d.y) * 25 * s}, 0, colours[a],
                    std::max(1.0f, 2 * s));
    }
    rd->pop2D();
}

void DrawGL2StageViewOverlays::renderAxisOverlay(const std::shared_ptr<StageEntryCamera>& camera, float s) {
    renderAxisOverlay(device(nullptr), camera, s);
}

// Draws back to front: the column, the lit cell, then the glyphs. The glyph lines are collected
// first and sent in one draw. `clip` cuts the column, cells and glyph boxes alike, so what lies
// wholly beyond it is skipped.
void DrawGL2StageViewOverlays::renderNavigationOverlay(G3D::RenderDevice* rd, float s, float clip) {
    if (!rd) return;
    using namespace StageViewOverlayRules;
    const float R = rd->viewport().width();
    // The column itself lights up only for the whole-overlay mode; hovering an item lights that
    // item's cell instead.
    m_rect.drawFill(rd, clipped(navigationColumn(R, s), clip), 0, m_rollover == Mode::Rollover ? kPanelOver : kPanel);
    const Mode items[] = {Mode::Pan,  Mode::Move, Mode::Dolly,          Mode::Roll,
                          Mode::Turn, Mode::Tilt, Mode::MoveHorizontal, Mode::MoveVertical};
    for (Mode item : items) {
        const Rect2D cell = clipped(navigationItem(item, R, s), clip);
        if (m_rollover == item && !cell.isEmpty()) m_rect.drawFill(rd, cell, 0, kItemOver);
    }

    // Glyphs, each in its box inside its cell; g is the glyph's own scale.
    std::vector<Vector2> segments;
    const float w = std::max(1.0f, 1.5f * s);
    // Gives the centre and scale for an item's glyph, or false with both left unchanged when the
    // box is clipped away. With a glyph half side of 14, a box 21 wide gives g = 0.75, so the
    // shapes below can be written in fixed units.
    const auto glyph = [&](Mode item, Vector2& c, float& g) {
        const Rect2D box = glyphBox(item, R, s, clip);
        if (box.isEmpty()) return false;
        c = (box.x0y0() + Vector2(box.x1(), box.y1())) * 0.5f;
        g = box.width() * 0.5f / glyphHalfSide(item);
        return true;
    };
    Vector2 c;
    float g = 0;
    if (glyph(Mode::Pan, c, g)) {
        // From 0.4 to 5.6 radians leaves a gap of about 62 degrees in the ring. The last short
        // segment gives the arrowhead its direction along the curve.
        const auto ring = circle(c, 14 * g, 24, 0.4f, 5.6f);
        for (size_t i = 1; i < ring.size(); ++i) segments.insert(segments.end(), {ring[i - 1], ring[i]});
        arrow(segments, ring[ring.size() - 2], ring.back(), 4 * g);
    }
    if (glyph(Mode::Move, c, g))
        for (const Vector2& d : {Vector2(1, 0), Vector2(-1, 0), Vector2(0, 1), Vector2(0, -1)})
            arrow(segments, c, c + d * 14 * g, 4 * g);
    if (glyph(Mode::Dolly, c, g)) {
        arrow(segments, c, c + Vector2(0, -14 * g), 4 * g);
        arrow(segments, c, c + Vector2(0, 14 * g), 4 * g);
        segments.insert(segments.end(), {c + Vector2(-8 * g, 0), c + Vector2(8 * g, 0)});
    }
    if (glyph(Mode::Roll, c, g)) {
        // The range passes a full turn, which sine and cosine accept: 4.8 radians, about 275
        // degrees, in one unbroken arc.
        const auto arc = circle(c, 7 * g, 12, 3.6f, 8.4f);
        for (size_t i = 1; i < arc.size(); ++i) segments.insert(segments.end(), {arc[i - 1], arc[i]});
        arrow(segments, arc[arc.size() - 2], arc.back(), 3 * g);
    }
    // Mode::None selects the focal length's box here. It is not among `items`, so this cell gets a
    // glyph but no highlight.
    if (glyph(Mode::None, c, g)) {
        // The focal length: a lens of two arcs.
        const auto left = circle(c + Vector2(5 * g, 0), 9 * g, 8, 2.4f, 3.9f);
        // Each arc is centred on the opposite side of the lens. The left one, around c + 5g with
        // radius 9g, bulges to c - 4g and this one to c + 4g, making the lens 8g wide.
        const auto right = circle(c - Vector2(5 * g, 0), 9 * g, 8, -0.75f, 0.75f);
        for (const auto* arc : {&left, &right})
            for (size_t i = 1; i < arc->size(); ++i) segments.insert(segments.end(), {(*arc)[i - 1], (*arc)[i]});
    }
    const auto doubleArrow = [&](Mode item, const Vector2& d) {
        if (!glyph(item, c, g)) return;
        arrow(segments, c, c + d * 8 * g, 3 * g);
        arrow(segments, c, c - d * 8 * g, 3 * g);
        // The two lower move items carry a bar across their arrow.
        if (item == Mode::MoveHorizontal || item == Mode::MoveVertical) {
            // Swapping x and y gives a perpendicular only for directions along an axis, such as
            // (1, 0) to (0, 1); a slanted d would need a sign change.
            const Vector2 n(d.y, d.x);
            segments.insert(segments.end(), {c - n * 5 * g, c + n * 5 * g});
        }
    };
    doubleArrow(Mode::Turn, Vector2(1, 0));
    doubleArrow(Mode::Tilt, Vector2(0, 1));
    doubleArrow(Mode::MoveHorizontal, Vector2(1, 0));
    doubleArrow(Mode::MoveVertical, Vector2(0, 1));
    // Nothing is collected when every glyph box was clipped away.
    if (!segments.empty()) m_line.draw(rd, segments, 0, kGlyph, w);
}

void DrawGL2StageViewOverlays::renderNavigationOverlay(float s, float clip) {
    renderNavigationOverlay(device(nullptr), s, clip);
}

// Shared by the translate (0) and rotate (1) overlays: three rows in red, green and blue, each
// with a light fill, a triangle over it and a glyph on top. `overlay` picks the rows' place and
// the glyph.
void DrawGL2StageViewOverlays::renderTransformOverlay(G3D::RenderDevice* rd, int overlay, bool highlight, float s) {
    if (!rd) return;
    using namespace StageViewOverlayRules;
    const float R = rd->viewport().width();
    const float alpha = highlight ? 0.95f : 0.6f;
    const G3D::Color3 axes[3] = {G3D::Color3(0.85f, 0.2f, 0.2f), G3D::Color3(0.2f, 0.75f, 0.2f),
                                 G3D::Color3(0.25f, 0.4f, 0.95f)};
    for (int row = 0; row < 3; ++row) {
        const Rect2D r = transformRow(overlay, row, R, s);
        // The whole row in the lighter screen-part colour, then the axis
        // part below the diagonal in the full colour, a pixel inside each
        // edge so neighbouring rows stay apart.
        const G3D::Color3 light = axes[row] * 0.5f + G3D::Color3(0.5f, 0.5f, 0.5f);
        m_rect.drawFill(rd, Rect2D::xyxy(r.x0(), r.y0() + 1, r.x1(), r.y1() - 1), 0,
                        Color4(light.r, light.g, light.b, alpha));
        // The triangle's corners are the row's top left, a point down its left edge and a point
        // along its bottom. In row 0 at s = 1, a row 40 high puts c 36 pixels across and one 20
        // high puts it 18 across, so the diagonal keeps its slope. The minimums keep the corners
        // inside the row.
        const float h = (row == 0 ? 40 : row == 1 ? 35 : 39) * s;
        const Vector2 a(r.x0(), r.y0() + 1), b(r.x0(), std::min(r.y1(), r.y0() + h) - 1),
            c(std::min(r.x1(), r.x0() + (r.y1() - r.y0()) * 36 * s / h), r.y1() - 1);
        // Colour and blending are set on the device for the triangle, so they are saved here and
        // restored before the glyph is drawn.
        rd->pushState();
        rd->setColor(Color4(axes[row].r, axes[row].g, axes[row].b, alpha));
        rd->setBlendFunc(G3D::RenderDevice::BLEND_SRC_ALPHA, G3D::RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
        rd->beginPrimitive(G3D::PrimitiveType::TRIANGLES);
        rd->sendVertex(a);
        rd->sendVertex(b);
        rd->sendVertex(c);
        rd->endPrimitive();
        rd->popState();
        // A glyph in the screen part: an arrow to move, an arc to turn.
        std::vector<Vector2> segments;
        // Near the row's top right corner, away from the triangle at the lower left.
        const Vector2 g(r.x1() - 10 * s, r.y0() + 11 * s);
        if (overlay == 0) {
            arrow(segments, g - Vector2(6 * s, 0), g + Vector2(6 * s, 0), 3 * s);
        } else {
            const auto arc = circle(g, 5 * s, 10, 3.4f, 8.0f);
            for (size_t i = 1; i < arc.size(); ++i) segments.insert(segments.end(), {arc[i - 1], arc[i]});
        }
        m_line.draw(rd, segments, 0, kGlyph, std::max(1.0f, s));
    }
}

// Needs the caller's 2D mode, like the rotate form.
void DrawGL2StageViewOverlays::renderTranslateOverlay(G3D::RenderDevice* rd, float s) {
    renderTransformOverlay(rd, 0, translateOverlayHighlight, s);
}

void DrawGL2StageViewOverlays::renderTranslateOverlay(float s) { renderTranslateOverlay(device(nullptr), s); }

void DrawGL2StageViewOverlays::renderRotateOverlay(G3D::RenderDevice* rd, float s) {
    renderTransformOverlay(rd, 1, rotateOverlayHighlight, s);
}

void DrawGL2StageViewOverlays::renderRotateOverlay(float s) { renderRotateOverlay(device(nullptr), s); }

// Has to run after the frame is drawn, since it reads the alpha left there. In a framebuffer
// without alpha that reads as 1 and nothing is added.
void DrawGL2StageViewOverlays::renderAlphaBetaOverlay(G3D::RenderDevice* rd, const Color4& color, bool) {
    if (!rd) return;
    rd->push2D();
    rd->pushState();
    // Adds the colour in proportion to the transparency left, and makes it opaque.
    rd->setBlendFunc(G3D::RenderDevice::BLEND_ONE_MINUS_DST_ALPHA, G3D::RenderDevice::BLEND_ONE);
    // The alpha of 1 is what makes the sum opaque: where the frame holds 0.25, the result is 1 *
    // 0.75 + 0.25 = 1, and a colour channel of 0.4 adds 0.3. The alpha passed in `color` is
    // ignored.
    rd->setColor(Color4(color.r, color.g, color.b, 1));
    const Vector2 view = rd->viewport().wh();
    rd->beginPrimitive(G3D::PrimitiveType::QUADS);
    rd->sendVertex(Vector2(0, 0));
    rd->sendVertex(Vector2(0, view.y));
    rd->sendVertex(view);
    rd->sendVertex(Vector2(view.x, 0));
    rd->endPrimitive();
    rd->popState();
    rd->pop2D();
}

void DrawGL2StageViewOverlays::renderAlphaBetaOverlay(const Color4& color, bool highDensity) {
    renderAlphaBetaOverlay(device(nullptr), color, highDensity);
}

void DrawGL2StageViewOverlays::deleteGL() {
    m_rect.deleteGL();
    m_line.deleteGL();
}
