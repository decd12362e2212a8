/*
 * Turns pointer events into changes of the host's view settings or of the current tool colour.
 * Zooming and panning work from a value stored at the press, so each move recomputes the result
 * from the whole drag and adds up no rounding. Rotation instead turns the view a little further
 * from one move to the next. The arithmetic is left to CanvasPointerRules; the code here fetches
 * the settings, skips the event when one it needs is null, and tells the host what changed.
 */
#include "CanvasNavigationTools.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "CanvasPointerRules.h"
#include "CanvasToolHost.h"
#include "CanvasToolsSettings.h"
#include "CustomCursors.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include <cmath>
#include <optional>

using namespace CanvasPointerRules;

void CanvasZoomTool::press(const CanvasToolEvent&) {
    if (CanvasGLSettings* settings = m_host.viewSettings()) m_zoomAtPress = settings->zoom();
}

void CanvasZoomTool::move(const CanvasToolEvent& e) {
    CanvasGLSettings* settings = m_host.viewSettings();
    if (!e.left || !settings) return;
    const float z = zoomToolZoom(m_zoomAtPress, e.view.x - e.pressView.x);
    // With a zoom of 2 at the press, 500 pixels to the right give 2 * 1.5 = 3.
    if (z == m_zoomAtPress) return;
    settings->setZoom(z, true);
    settings->setFitView(false);
    m_host.viewChanged();
}

void CanvasZoomTool::cursor(CustomCursors& cursors) { cursors.setZoomCursor(); }

void CanvasHandTool::press(const CanvasToolEvent&) {
    if (std::shared_ptr<CustomCursors> c = m_host.cursors()) c->setClosedHandCursor();
    if (CanvasGLSettings* settings = m_host.viewSettings()) m_panAtPress = settings->pan();
}

void CanvasHandTool::move(const CanvasToolEvent& e) {
    CanvasGLSettings* settings = m_host.viewSettings();
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    if (!e.left || !settings || !tools) return;
    if (tools->handMode() == CanvasToolHandMode::Rotate) {
        const G3D::Vector2 centre = m_host.viewportSize() * 0.5f;
        // Both angles of a step come from the pointer's last two positions, so pan and rotation
        // are read and written back together; m_panAtPress plays no part here.
        const ViewRotation r = handRotate(settings->rotate(), settings->pan(), centre, e.previousView, e.view);
        if (r.changed) {
            settings->pan() = r.pan;
            settings->rotate() = r.rotation;
        }
    } else {
        settings->setFitView(false);
        settings->pan() = handPan(m_panAtPress, e.pressView, e.view, settings->zoom());
    }
    m_host.viewChanged();
}

void CanvasHandTool::cursor(CustomCursors& cursors) { cursors.setOpenHandCursor(); }

void CanvasEyedropperTool::press(const CanvasToolEvent& e) {
    std::shared_ptr<Panel> panel = m_host.currentPanel();
    Canvas* canvas = panel ? panel->canvas(false) : nullptr;
    std::shared_ptr<CanvasToolsSettings> tools = m_host.tools();
    CanvasGLSettings* settings = m_host.viewSettings();
    Project* project = m_host.toolProject();
    if (!canvas || !tools || !settings || !project) return;
    G3D::Vector2 p = e.view;
    settings->viewportSpaceToCanvasSpace(canvas->width(), canvas->height(), p);
    // Written as a negated less-than so that NaN is refused too, before the conversion to int,
    // which is undefined for values out of range.
    if (!(std::fabs(p.x) < 1e8f) || !(std::fabs(p.y) < 1e8f)) return;
    const int x = int(p.x), y = int(p.y);
    // Brought to 0..255 to match the pixel bytes; the picked colour is divided by 255 again below.
    const G3D::Color3 bg = project->settings()->canvasBackgroundColor() * 255.0f;
    const bool composite = tools->eyedropperCompositeBackgroundColor();
    std::optional<G3D::Color3> picked;
    if (tools->eyedropperAllVisibleLayers()) {
        // Starts transparent, so a read that writes nothing counts as no pixel.
        unsigned char rgba[4] = {0, 0, 0, 0};
        canvas->getPixel(x, y, rgba);
        picked = eyedropperColour(rgba, 1.0f, composite, bg);
    } else {
        std::shared_ptr<Layer> layer = canvas->getCurrentLayer();
        if (layer && layer->worldVisible())
            picked = eyedropperColour(layer->getPixel(x, y, false, false), layer->worldOpacity(), composite, bg);
    }
    // A hidden layer picks nothing even when compositing is on, and the tool colour stays.
    if (!picked) return;
    tools->setCurrentToolColorRGB(*picked / 255.0f);
    m_host.toolsChanged();
}

void CanvasEyedropperTool::cursor(CustomCursors& cursors) { cursors.setCrossHairCursor(); }
