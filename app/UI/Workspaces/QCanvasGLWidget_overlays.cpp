// What the canvas view draws over a panel for the tools: the striped outline
// and handles of what the move, transform, crop and text tools act on, the
// ants of a selection being drawn, and the badge of a canvas still loading.
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasOverlayGeometry.h"
#include "CanvasToolsSettings.h"
#include "DrawGLFastRect2D.h"
#include "G3D/FileNotFound.h"
#include "GLG3DCORE/Args.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/RenderDevice.h"
#include "GLG3DCORE/Shader.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/VertexBuffer.h"
#include "G3D/System.h"
#include "Layer.h"
#include "Panel.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <ostream>

namespace {
using namespace canvasview;
using G3D::Vector2;
using G3D::Core::Args;
using G3D::Core::AttributeArray;
using G3D::Core::Shader;
using G3D::Core::VertexBuffer;
namespace geo = CanvasOverlayGeometry;

// Looked up once per program run; the installation's shader folder is
// searched too, so the view finds them however it was started.
std::shared_ptr<Shader> overlayShader(const char* pattern) {
    try {
        return Shader::getShaderFromPattern(pattern);
    } catch (const G3D::FileNotFound&) {}
    std::string resources;
    Shellkit::getResourcePath(resources);
    G3D::System::addDataDirectory(resources + "/shader");
    try {
        return Shader::getShaderFromPattern(pattern);
    } catch (const G3D::FileNotFound&) {
        return nullptr;
    }
}

const std::shared_ptr<Shader>& stripedLineShader() {
    static const std::shared_ptr<Shader> shader = overlayShader("Canvas/stripedLine.*");
    return shader;
}

const std::shared_ptr<Shader>& antsShader() {
    static const std::shared_ptr<Shader> shader = overlayShader("Canvas/geometryAnts.*");
    return shader;
}

// The programs and pooled buffers live in the canvas context: a view whose
// GL objects go (a lost or replaced context) takes them along, so a new
// context compiles and allocates its own.
void releaseOverlayObjects() {
    for (const std::shared_ptr<Shader>* shader : {&stripedLineShader(), &antsShader()})
        if (*shader) (*shader)->reload();
    VertexBuffer::releaseUnusedBuffers();
}

AttributeArray floats(const std::vector<float>& v, int perVertex) {
    const size_t bytes = v.size() * sizeof(float);
    return AttributeArray(v.data(), int(v.size()) / perVertex, VertexBuffer::create(bytes), GL_FLOAT,
                          sizeof(float) * size_t(perVertex));
}

AttributeArray positions(const std::vector<Vector2>& points) {
    std::vector<float> v;
    for (const Vector2& p : points) {
        v.push_back(p.x);
        v.push_back(p.y);
    }
    return floats(v, 2);
}

// One line draw through a program of the canvas GL layer: program, the
// built-in and own uniforms, the arrays; smoothing off, so lines stay one
// crisp pixel.
void drawLines(const std::shared_ptr<Shader>& shader, const Args& args, G3D::Core::RenderDevice* device, GLenum mode,
               int count, bool niceHint) {
    std::shared_ptr<Shader::ShaderProgram> program = shader->compileAndBind(args, true);
    if (!program) return;
    shader->bindG3DArgs(program, device, args);
    shader->bindUniformArgs(program, args, false);
    shader->bindStreamArgs(program, args, device);
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glDisable(GL_LINE_SMOOTH);
    if (niceHint) f->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    f->glDrawArrays(mode, 0, count);
    shader->unbindStreamArgs(program, args, device);
}

float screenRatioOf(const QWindow* window) {
    return window->screen() ? float(window->screen()->devicePixelRatio()) : 1.0f;
}
} // namespace

void QCanvasGLWidget::drawToolBounds(CanvasGLSettings& settings, std::shared_ptr<Panel> panel,
                                     std::shared_ptr<Layer> currentLayer, const G3D::Vector2& moveOffset,
                                     const G3D::Matrix2D& transform) {
    Canvas* canvas = panel && panel->canvasLoaded() ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (!canvas || !currentLayer || !tools || !device || !QOpenGLContext::currentContext()) return;
    const float r = screenRatioOf(this);
    CanvasToolOverlay overlay;
    overlay.canvas = canvas;
    overlay.layer = currentLayer.get();
    if (CanvasToolBase* tool = currentToolObject()) tool->drawOverlay(overlay);
    if (overlay.box == CanvasToolOverlay::Box::None || !currentLayer->worldVisible()) return;

    G3D::Rect2D b;
    if (overlay.box == CanvasToolOverlay::Box::Rectangle)
        b = overlay.rectangle;
    else
        selectedLayersBounds(canvas, b);
    if (b.isEmpty()) return;
    b = b + moveOffset;
    const bool handles = overlay.handles;
    const std::shared_ptr<Shader>& shader = stripedLineShader();
    if (!shader) return;

    auto toView = [&](const Vector2& p) {
        Vector2 v = transform * p;
        settings.canvasSpaceToViewportSpace(canvas->width(), canvas->height(), v);
        return v;
    };
    const Vector2 c00 = toView(b.x0y0()), c01 = toView(b.x0y1()), c11 = toView(b.x1y1()), c10 = toView(b.x1y0());
    const geo::Outline outline = geo::stripedOutline({c00, c01, c11, c10, c00}, r);

    device->setBlendFunc(GL_ONE, GL_ZERO, GL_FUNC_ADD, GL_ONE, GL_ZERO, GL_FUNC_ADD);
    Args args;
    args.setAttributeArray("positions", positions(outline.points));
    args.setAttributeArray("length", floats(outline.lengths, 1));
    drawLines(shader, args, device, GL_LINE_STRIP, 5, false);
    if (geo::highDensity(r)) {
        args.setAttributeArray("positions", positions(geo::insetStrip(outline.points)));
        drawLines(shader, args, device, GL_LINE_STRIP, 5, true);
    }
    QOpenGLContext::currentContext()->functions()->glUseProgram(0);
    // The view draws no G3D frames, so the pool hears of no frame end: the
    // arrays above are gone, their buffers free for the next draw.
    VertexBuffer::resetCacheMarks();
    device->setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                         GL_FUNC_ADD);

    if (!handles) return;
    const ApplicationPreferences* prefs = preferences();
    const float h = r * (prefs && prefs->canvas() ? prefs->canvas()->toolHandleScale() : 1.0f) * 5.0f;
    auto handle = [&](const Vector2& c) {
        const G3D::Rect2D rect = geo::handleRect(c, h);
        m_drawFastRect2D->drawFill(device, rect, 0, G3D::Color4(1, 1, 1, 0.7f), nullptr);
        m_drawFastRect2D->drawPoly(device, rect, 0, G3D::Color4(0, 0, 0, 1), 1, false);
    };
    for (const Vector2& c : geo::handleCentres(c00, c10, c11, c01, overlay.cornerHandles)) handle(c);
}

void QCanvasGLWidget::drawSelectionAnts(CanvasBaseSettings& settings) {
    std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (!tools || !device || !QOpenGLContext::currentContext()) return;
    CanvasToolOverlay overlay;
    if (CanvasToolBase* tool = currentToolObject()) tool->drawOverlay(overlay);
    std::vector<Vector2> points = std::move(overlay.ants);
    if (settings.viewOffsetX() != 0 || settings.viewOffsetY() != 0)
        for (Vector2& p : points) p -= Vector2(float(settings.viewOffsetX()), float(settings.viewOffsetY()));
    if (points.size() < 2) return;
    const std::shared_ptr<Shader>& shader = antsShader();
    if (!shader) return;
    Args args;
    args.setUniform("antsOffset", m_antsOffset);
    args.setUniform("viewportSize", Vector2(float(settings.width()), float(settings.height())));
    args.setAttributeArray("positions", positions(points));
    const int n = int(points.size());
    drawLines(shader, args, device, GL_LINE_LOOP, n, false);
    if (geo::highDensity(screenRatioOf(this))) {
        args.setAttributeArray("positions", positions(geo::insetLoop(points)));
        drawLines(shader, args, device, GL_LINE_LOOP, n, false);
    }
    QOpenGLContext::currentContext()->functions()->glUseProgram(0);
    VertexBuffer::resetCacheMarks();
}

void QCanvasGLWidget::releaseOverlayGL() { releaseOverlayObjects(); }

void QCanvasGLWidget::drawLoadingBadge(int left, int bottom, float scale) {
    const float r = screenRatioOf(this);
    const unsigned badge = r > 1.0f ? m_loadingOverlayTexture2x : m_loadingOverlayTexture;
    G3D::Core::RenderDevice* device = coreRenderDevice();
    if (!badge || !device) return;
    const G3D::Rect2D rect = geo::loadingBadgeRect(left, bottom, scale, r);
    auto texture = G3D::Core::Texture::fromGLTexture(
        badge, 1, 1, G3D::Core::Texture::Encoding(G3D::ImageFormat::RGBA8()), G3D::Core::Texture::DIM_2D);
    // The whole view: the rectangle renderer places by the viewport's size.
    device->push2D();
    m_drawFastRect2D->drawFill(device, rect, 0, G3D::Color4(exteriorColour(), 1), nullptr);
    m_drawFastRect2D->drawFill(device, rect, 0, G3D::Color4(1, 1, 1, 1), texture);
    device->pop2D();
}
