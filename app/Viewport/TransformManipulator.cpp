/*
 * Draws the gizmo and passes pointer events to the geometry rules in m. Each draw takes a View
 * from the render device, keeps it in m_view and refreshes the handles' screen positions from it;
 * hit tests, presses and releases then work against that stored view, not against the camera they
 * are given. A draw must therefore come before pointer input, and again after the camera changes.
 * Rendering puts arrows, boxes and screen-space shapes down first and the handles' own lines last.
 */
#include "TransformManipulator.h"
#include "G3D/AABox.h"
#include "G3D/Color4.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Args.h"
#include "GLG3D/Draw.h"
#include "GLG3D/RenderDevice.h"
#include "GLG3D/Shader.h"
#include "QuillCoreStreams.h"
#include "StageEntryCamera.h"
#include "GLG3D/glheaders.h"
#include <cmath>
#include <ostream>

using namespace TransformManipulatorRules;
using G3D::Color3;
using G3D::Color4;
using G3D::RenderDevice;
using G3D::Vector3;

// Projection, camera frame and size come from the device, so the camera must already be applied to
// it. The field of view comes from the engine camera; without one, the View keeps its initial
// values for it.
TransformManipulatorRules::View manipulatorView(G3D::RenderDevice* rd, const StageEntryCamera& camera) {
    View v;
    v.projection = rd->projectionMatrix();
    v.cameraFrame = rd->cameraToWorldMatrix();
    v.viewport = G3D::Rect2D::xywh(0, 0, float(rd->width()), float(rd->height()));
    v.orthographic = camera.cameraType() == StageEntryCameraTypeOrthographic;
    v.orthographicWidth = camera.cameraOrthographicWidth();
    if (const auto engine = camera.camera()) {
        G3D::FOVDirection d;
        engine->getFieldOfView(v.fieldOfView, d);
        v.fieldOfViewHorizontal = d == G3D::FOVDirection::HORIZONTAL;
    }
    return v;
}

// Later steps win: the hover colour replaces the base, and yellow for a dragged handle replaces
// both. Yellow needs no gamma step because its components are 0 and 1, which a power leaves
// unchanged, whereas 0.9 at gamma 2.2 becomes about 0.79.
std::array<Color3, HandleCount> TransformManipulator::colors(const Manipulator& m, float gamma) {
    static const std::array<Color3, HandleCount> base = [] {
        std::array<Color3, HandleCount> c;
        const Color3 x(0.9f, 0, 0), y(0, 0.9f, 0.1f), z(0, 0.4f, 1), plane(0.6f, 0.7f, 0.7f), centre(0, 0.9f, 0.9f);
        for (int i : {0, 7, 11}) c[i] = x;
        for (int i : {1, 8, 12}) c[i] = y;
        for (int i : {2, 9, 13}) c[i] = z;
        for (int i : {3, 4, 5}) c[i] = plane;
        for (int i : {6, 10, 14}) c[i] = centre;
        return c;
    }();
    static const std::array<Color3, HandleCount> hover = [] {
        std::array<Color3, HandleCount> c;
        for (int i : {0, 7, 11}) c[i] = Color3(1, 0.5f, 0.5f);
        for (int i : {1, 8, 12}) c[i] = Color3(0.6f, 1, 0.7f);
        for (int i : {2, 9, 13}) c[i] = Color3(0.5f, 0.7f, 1);
        for (int i : {3, 10, 14}) c[i] = Color3(0.5f, 1, 1);
        for (int i : {4, 5, 6}) c[i] = Color3(1, 1, 1);
        return c;
    }();
    std::array<Color3, HandleCount> c = base;
    if (gamma != 1.0f)
        for (Color3& k : c) k = k.pow(gamma);
    if (m.hoverHandle >= 0 && m.hoverHandle < HandleCount)
        c[m.hoverHandle] = gamma != 1.0f ? hover[m.hoverHandle].pow(gamma) : hover[m.hoverHandle];
    for (int i = 0; i < HandleCount; ++i)
        if (m.highlighted[i]) c[i] = Color3::yellow();
    return c;
}

void TransformManipulator::draw(RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera, float gamma,
                                float pixelScale, bool renderOn) {
    if (!m.isActive || !rd || !camera) return;
    if (renderOn && !m_unlitShader) m_unlitShader = G3D::Shader::getShaderFromPattern("unlitFixed2.*");
    rd->pushState();
    // The view and screen state are refreshed even when nothing is rendered, since hit tests and
    // drags read them.
    m_view = manipulatorView(rd, *camera);
    m.updateScreenState(m_view, pixelScale);
    if (renderOn) render(rd, gamma, pixelScale);
    if (renderOn) glUseProgram(0);
    rd->popState();
}

bool TransformManipulator::hitTest(const std::shared_ptr<StageEntryCamera>&, int x, int y, float pixelScale) {
    return m.hitTest(m_view, x, y, pixelScale);
}

bool TransformManipulator::mousePressEvent(const std::shared_ptr<StageEntryCamera>&, int x, int y, float pixelScale) {
    if (!m.isActive) return false;
    // Tests before logging so that the line names the handle under this pointer position rather
    // than that of the last move. During a drag the test is left out, because it would advance the
    // drag.
    if (!m.dragging) m.hitTest(m_view, x, y, pixelScale);
    *out << "TransformManipulator::mousePressEvent " << m.hoverHandle << " " << x << " " << y << std::endl;
    return m.mousePressEvent(m_view, x, y, pixelScale);
}

bool TransformManipulator::mouseReleaseEvent(const std::shared_ptr<StageEntryCamera>&, int x, int y) {
    if (!m.isActive) return false;
    *out << "TransformManipulator::mouseReleaseEvent " << m.hoverHandle << " " << x << " " << y << std::endl;
    return m.mouseReleaseEvent(m_view, x, y);
}

namespace {

// Draws `body` where it is in front of the scene, then fainter where it is hidden.
template <class F>
void seenAndHidden(RenderDevice* rd, F body) {
    // The first pass runs under the depth test the caller left. The second passes where the scene
    // is nearer, and the test ends as less-or-equal whatever it was before. The body runs twice,
    // so it must leave nothing behind that changes its second run.
    body(1.0f);
    rd->setDepthTest(RenderDevice::DEPTH_GREATER);
    body(TransformManipulator::hiddenAlpha);
    rd->setDepthTest(RenderDevice::DEPTH_LESS_OR_EQUAL);
}

} // namespace

void TransformManipulator::render(RenderDevice* rd, float gamma, float ps) {
    // Immediate mode in each primitive's own colour, alpha included, unlit;
    // the fixed-function pipeline does the same where the program is missing.
    const G3D::Shader::Program* program = m_unlitShader ? m_unlitShader->programFor(G3D::Args()) : nullptr;
    glUseProgram(program ? program->glProgramID : 0);
    if (program) {
        const auto color = program->uniforms.find("color");
        if (color != program->uniforms.end()) glUniform4f(color->second.first, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    const std::array<Color3, HandleCount> c = colors(m, gamma);
    rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
    rd->setObjectToWorldMatrix(G3D::CoordinateFrame());
    // Half the handle length: with unitSize 3 and handleSize 1, o is 1.5 and each a[k] is 3 long.
    // The columns are normalised and the object matrix is the identity, so these shapes are in
    // world space and ignore the frame's scale.
    const float o = m.unitSize * m.handleSize * 0.5f;
    const Vector3 origin = m.frame.translation;
    Vector3 a[3];
    for (int k = 0; k < 3; ++k) a[k] = m.frame.rotation.column(k).direction() * 2.0f * o;
    const G3D::Vector2 so(m.screenOrigin.x, m.screenOrigin.y);

    if (m.translateOn) {
        seenAndHidden(rd, [&](float alpha) {
            for (int k = 0; k < 3; ++k) G3D::Draw::arrow(origin, a[k], rd, Color4(c[k], alpha), o, 1.0f, ps);
        });
        rd->push2D(m.viewport);
        rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
        rd->setLineWidth(std::floor(1.5f * ps));
        // Half the square's side in pixels; hitTest accepts a slightly larger one, 12 times the
        // pixel scale.
        const float D = 10.0f * ps;
        rd->setColor(Color4(c[MoveFree], 1));
        rd->beginPrimitive(G3D::PrimitiveType::LINE_STRIP);
        for (const G3D::Vector2& d :
             {G3D::Vector2(-D, -D), G3D::Vector2(D, -D), G3D::Vector2(D, D), G3D::Vector2(-D, D), G3D::Vector2(-D, -D)})
            rd->sendVertex(so + d);
        rd->endPrimitive();
        rd->pop2D();
    }
    if (m.rotateOn) {
        rd->push2D(m.viewport);
        rd->setBlendFunc(RenderDevice::BLEND_SRC_ALPHA, RenderDevice::BLEND_ONE_MINUS_SRC_ALPHA);
        rd->setLineWidth(std::ceil(2.0f * ps));
        rd->setColor(Color4(c[TurnView], 1));
        rd->beginPrimitive(G3D::PrimitiveType::LINE_STRIP);
        // The limit lies one step past 1 so that rounding in the summed k cannot leave the circle
        // open; an extra vertex just retraces its start. The radius of 100 is the middle of the 96
        // to 104 band that hitTest accepts.
        for (float k = -1.0f; k <= 1.05f; k += 0.05f)
            rd->sendVertex(so + G3D::Vector2(std::sin(k * float(M_PI)), std::cos(k * float(M_PI))) * 100.0f * ps);
        rd->endPrimitive();
        rd->pop2D();
    }
    if (m.scaleOn) {
        // The boxes stay aligned to the world axes however the gizmo is turned; only their centres
        // follow a[k].
        auto boxAt = [&](const Vector3& centre) {
            return G3D::AABox(centre - Vector3(1, 1, 1) * 0.15f * o, centre + Vector3(1, 1, 1) * 0.15f * o);
        };
        rd->setLineWidth(std::ceil(ps));
        seenAndHidden(rd, [&](float alpha) {
            rd->beginPrimitive(G3D::PrimitiveType::LINES);
            for (int k = 0; k < 3; ++k) {
                rd->setColor(Color4(c[ScaleX + k], alpha));
                rd->sendVertex(origin);
                rd->sendVertex(origin + a[k] * 0.8f);
            }
            rd->endPrimitive();
            G3D::Draw::box(boxAt(origin), rd, Color4(c[ScaleUniform], alpha), Color4::zero());
            for (int k = 0; k < 3; ++k)
                G3D::Draw::box(boxAt(origin + a[k] * 0.8f), rd, Color4(c[ScaleX + k], alpha), Color4::zero());
        });
    }
    rd->setLineWidth(std::ceil(2.0f * ps));
    // The handle lines are stored in the gizmo's own space, so its frame becomes the object matrix
    // from here on. drawHandleLines also reads that matrix to place the eye, so this must come
    // before the calls below.
    rd->setObjectToWorldMatrix(m.frame);
    if (m.translateOn)
        for (int i = MoveX; i <= PlaneXZ; ++i) drawHandleLines(rd, i, c[i]);
    if (m.rotateOn)
        for (int i = TurnX; i <= TurnZ; ++i) drawHandleLines(rd, i, c[i]);
    if (m.scaleOn)
        for (int i = ScaleX; i <= ScaleZ; ++i) drawHandleLines(rd, i, c[i]);
    rd->setLineWidth(1.0f);
}

void TransformManipulator::drawHandleLines(RenderDevice* rd, int handle, const Color3& color) {
    const HandleGeometry& h = m.handles[handle];
    if (!h.drawLines) return;
    rd->setCullFace(RenderDevice::CULL_NONE);
    const float k = m.unitSize * m.handleSize;
    // lineNormals needs the eye in the same space as the scaled points, hence the step from world
    // to object space.
    const Vector3 eye = rd->objectToWorldMatrix().pointToObjectSpace(rd->cameraToWorldMatrix().translation);
    G3D::Array<G3D::Array<Vector3>> normals;
    for (const Polyline& line : h.lines) normals.append(lineNormals(line, k, eye));
    auto strip = [&](const Color4& colour) {
        rd->setColor(colour);
        for (int l = 0; l < int(h.lines.size()); ++l) {
            const Polyline& line = h.lines[l];
            if (line.empty()) continue;
            rd->beginPrimitive(G3D::PrimitiveType::LINE_STRIP);
            for (int i = 0; i < int(line.size()); ++i) {
                rd->setNormal(normals[l][i]);
                rd->sendVertex(line[i].point * k);
            }
            // A polyline of n segments has n + 1 vertices and as many normals. The loop sends the
            // segment starts, and this sends the end of the last one.
            rd->setNormal(normals[l].back());
            rd->sendVertex((line.back().point + line.back().direction) * k);
            rd->endPrimitive();
        }
    };
    // Seen and hidden without writing depth, then the depth alone, so the
    // ring's far side does not hide its near side's faint part; the caller's
    // writes come back as they were.
    const bool depthWrites = rd->state().depthWrite, colorWrites = rd->state().colorWrite;
    if (colorWrites) {
        rd->setDepthWrite(false);
        seenAndHidden(rd, [&](float alpha) { strip(Color4(color, alpha)); });
    }
    // If the caller has colour writes off, this is the only pass, which lays down the lines' depth
    // alone; the alpha of 1 then has no visible effect.
    if (depthWrites) {
        rd->setColorWrite(false);
        rd->setDepthWrite(true);
        strip(Color4(color, 1));
    }
    rd->setColorWrite(colorWrites);
    rd->setDepthWrite(depthWrites);
}
