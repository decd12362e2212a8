#include "CanvasDistortTool.h"
#include "Application.h"
#include "Canvas.h"
#include "CanvasToolInput.h"
#include "CanvasToolsSettings.h"
#include "CanvasTransformRules.h"
#include "CustomCursors.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QCanvasGLWidget.h"
#include "QCanvasGLWidgetAccess.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include <cmath>

namespace {
using namespace canvasview;
using namespace canvastool;
using G3D::Matrix2D;
using G3D::Vector2;

Matrix2D& entry(std::map<std::string, Matrix2D>& matrices, const std::string& uuid) {
    Matrix2D& m = matrices[uuid];
    m = CanvasTransformRules::orIdentity(m);
    return m;
}
} // namespace

void CanvasDistortTool::mousePress() {
    QCanvasGLWidget& v = *m_view;
    std::shared_ptr<Panel> panel = v.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    CanvasGLSettings* settings = v.viewSettings();
    if (!canvas || !settings) return;
    const std::string uuid = panel->uuid();
    Matrix2D& pending = entry(v.m_transformMatrices, uuid);
    entry(v.m_transformStartMatrices, uuid);
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    if (bounds.isEmpty()) return;
    if (v.m_transformToolState == 1) bounds = bounds + v.m_translateOffset;
    int handle = 0;
    const bool hit = v.distortHandleHit(bounds, pending, v.input()->curentMousePos(), *settings, canvas->width(),
                                        canvas->height(), handle);
    v.m_transformHandle = handle;
    if (hit) {
        if (v.m_transformToolState == 1) {
            v.m_transformStartMatrices[uuid] = Matrix2D::translation(v.m_translateOffset);
            pending = v.m_transformStartMatrices[uuid];
            v.m_translateOffset = Vector2(0, 0);
            v.m_translateBaseOffset = Vector2(0, 0);
        }
        v.m_transformToolState = 3;
    } else {
        v.m_transformHandle = 1;
        v.m_transformToolState = v.m_transformToolState <= 1 ? 1 : 3;
    }
    const int state = v.m_transformToolState;
    v.openTransformHistoryEntry([canvas, uuid, state](std::vector<std::string>& panels) -> std::shared_ptr<Command> {
        std::vector<std::string> selected, layers;
        canvas->currentSelectedtLayerUuids(selected, true, Canvas::SelectLayerChildrenMode::WithChildren, false);
        for (const std::string& layer : selected)
            if (std::shared_ptr<Layer> l = canvas->getLayer(layer); l && l->worldEditable()) layers.push_back(layer);
        panels = {uuid};
        if (state == 1) return std::make_shared<TranslateLayersCommand>(uuid, layers, Vector2::zero(), false);
        return std::make_shared<TransformLayersCommand>(uuid, layers, Matrix2D::identity());
    });
}

void CanvasDistortTool::mouseMove(bool buttonHeld) {
    QCanvasGLWidget& v = *m_view;
    std::shared_ptr<Panel> panel = v.currentPanel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    CanvasGLSettings* settings = v.viewSettings();
    std::shared_ptr<Layer> layer = canvas ? canvas->getCurrentLayer() : nullptr;
    if (!settings || !layer || !layer->worldVisible()) return;
    G3D::Rect2D bounds;
    v.selectedLayersBounds(canvas, bounds);
    if (bounds.isEmpty()) return;
    const std::string uuid = panel->uuid();
    Matrix2D p = entry(v.m_transformMatrices, uuid);
    const Matrix2D start = entry(v.m_transformStartMatrices, uuid);
    const ViewportInputBase& in = *v.input();

    if (!buttonHeld) {
        const G3D::Rect2D hover = v.m_transformToolState == 1 ? bounds + v.m_translateOffset : bounds;
        int handle = 0;
        const bool hit =
            v.distortHandleHit(hover, p, in.curentMousePos(), *settings, canvas->width(), canvas->height(), handle);
        v.m_transformHandle = handle;
        Application* app = Application::current();
        std::shared_ptr<CustomCursors> cursors = app ? app->customCursors() : nullptr;
        if (v.mouseInside() && cursors) {
            if (hit && cursors->currentCursor() != 6)
                cursors->setDistortCursor();
            else if (!hit && cursors->currentCursor() != 5)
                cursors->setTranslateCursor();
        }
        return;
    }

    const Vector2 press = toCanvas(*settings, *canvas, in.pressMousePos());
    const Vector2 pointer = toCanvas(*settings, *canvas, in.curentMousePos());
    if (v.m_transformToolState == 1) {
        v.m_translateOffset = v.m_translateBaseOffset + dragDelta(press, pointer);
    } else if (v.m_transformToolState == 3) {
        v.m_translateOffset = Vector2(0, 0);
        p = start;
        const int handle = v.m_transformHandle;
        const bool corner = handle >= 11 && handle <= 14, edge = handle >= 15 && handle <= 18;
        if (edge || (corner && layer->type() != LayerType::Text)) {
            std::shared_ptr<CanvasToolsSettings> tools = toolSettings();
            const bool constrained =
                shiftHeld() || (tools && tools->transformDistortMode() == CanvasToolTransformDistortMode::Skew);
            const CanvasTransformRules::Quad quad = CanvasTransformRules::distortDrag(
                handle, CanvasTransformRules::transformed(CanvasTransformRules::boundsQuad(bounds), start), press,
                pointer, constrained);
            // A folded or flat quad is refused: the last released shape stays.
            Matrix2D mapped;
            if (CanvasTransformRules::quadMatrix(bounds, quad, mapped)) p = mapped;
        } else if (handle == 1) {
            Vector2 d = pointer - press;
            if (shiftHeld()) (std::fabs(d.x) <= std::fabs(d.y) ? d.x : d.y) = 0;
            p = Matrix2D::translation(d) * p;
        }
        v.m_transformMatrices[uuid] = p;
    }
    v.updatePanelTransformPreview(panel, v.splitMode() >= 2 && v.splitMode() <= 4, v.m_translateOffset, p);
    v.updateGL();
}

void CanvasDistortTool::mouseRelease() {
    QCanvasGLWidget& v = *m_view;
    v.m_translateBaseOffset = v.m_translateOffset;
    v.m_transformStartMatrices = v.m_transformMatrices;
}
