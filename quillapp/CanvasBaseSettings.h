#pragma once
#include "QuillAppExport.h"
#include "ViewGridsPreferences.h"
#include "G3D/Vector2.h"

// How one view shows a panel's canvas: the drawing frame (a rectangle of the
// view in device pixels), zoom, rotation and pan, and what is drawn over
// the picture. A plain value: copied and compared.
//
// The drawing transform: a canvas point p (canvas pixels, origin top left)
// lands at F + z * (R(rotate) * (p - c) - pan) in the view, where F is the
// frame's centre, c the canvas centre and z the zoom. The pan is the view
// centre's offset from the canvas centre in canvas pixels, measured along
// the view's axes. With fit-to-view on, the zoom fits the rotated canvas
// into the frame and the pan is zero.
class QUILLAPP_API CanvasBaseSettings {
public:
    static constexpr float minZoom = 0.01f;
    static constexpr float maxZoom = 64.0f;

    // What a panel picture is made of.
    bool drawCanvasLayers = true;
    bool drawStageLayer = true;
    // The view's own state over the document (onion skins, light box, quick
    // mask, pending tool edits); off when only the document is wanted.
    bool drawViewState = true;

    CanvasBaseSettings();
    CanvasBaseSettings(const CanvasBaseSettings&) = default;
    CanvasBaseSettings& operator=(const CanvasBaseSettings&) = default;
    virtual ~CanvasBaseSettings();

    bool operator==(const CanvasBaseSettings& o) const;
    bool operator!=(const CanvasBaseSettings& o) const { return !(*this == o); }

    // Back to a freshly made object.
    virtual void resetSettings();

    // The drawing frame and the whole view it lies in.
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }
    int viewOffsetX() const { return m_viewOffsetX; }
    int viewOffsetY() const { return m_viewOffsetY; }
    void setViewOffsetX(int x) { m_viewOffsetX = x; }
    void setViewOffsetY(int y) { m_viewOffsetY = y; }
    int viewSizeX() const { return m_viewSizeX; }
    int viewSizeY() const { return m_viewSizeY; }
    void setViewSizeX(int x) { m_viewSizeX = x; }
    void setViewSizeY(int y) { m_viewSizeY = y; }

    // 1.0 shows one canvas pixel per view pixel. setZoom limits the value to
    // [minZoom, maxZoom]; with leaveFitView it also turns fit-to-view off, so
    // the zoom given is the zoom shown.
    float zoom() const { return m_zoom; }
    void setZoom(float zoom, bool leaveFitView);
    // One preset step up or down; both leave fit-to-view.
    void zoomIn();
    void zoomOut();
    // Radians, -pi..pi.
    float& rotate() { return m_rotate; }
    float rotate() const { return m_rotate; }
    G3D::Vector2& pan() { return m_pan; }
    const G3D::Vector2& pan() const { return m_pan; }
    bool fitView() const { return m_fitView; }
    void setFitView(bool fit) { m_fitView = fit; }
    // With fit-to-view on: the zoom that fits the rotated canvas into the
    // frame, and no pan.
    void updateFitView(int canvasWidth, int canvasHeight);

    // Between view pixels and canvas pixels, in place, with the transform
    // of the current frame; each is the other's inverse.
    void viewportSpaceToCanvasSpace(int canvasWidth, int canvasHeight, G3D::Vector2& point) const;
    void canvasSpaceToViewportSpace(int canvasWidth, int canvasHeight, G3D::Vector2& point) const;
    // Width and height of the rotated canvas's axis-aligned bounds, in
    // canvas pixels.
    G3D::Vector2 canvasAxisAlignedSize(int canvasWidth, int canvasHeight) const;
    // The zoom that fits the rotated canvas into the frame.
    float fitZoom(int canvasWidth, int canvasHeight) const;

    bool showGrids() const { return m_showGrids; }
    void setShowGrids(bool show) { m_showGrids = show; }
    // This view's own copy of the grid preferences.
    ViewGridsPreferences& gridsSettings() { return m_grids; }
    const ViewGridsPreferences& gridsSettings() const { return m_grids; }
    void setGridsSettings(const ViewGridsPreferences& grids) { m_grids = grids; }

    // Guides and captions over the picture.
    bool showCanvasOrigin() const { return m_showCanvasOrigin; }
    void setShowCanvasOrigin(bool v) { m_showCanvasOrigin = v; }
    bool showActionSafeRegion() const { return m_showActionSafeRegion; }
    void setShowActionSafeRegion(bool v) { m_showActionSafeRegion = v; }
    bool showTitleSafeRegion() const { return m_showTitleSafeRegion; }
    void setShowTitleSafeRegion(bool v) { m_showTitleSafeRegion = v; }
    bool showPanelName() const { return m_showPanelName; }
    void setShowPanelName(bool v) { m_showPanelName = v; }
    bool showPanelTimeCode() const { return m_showPanelTimeCode; }
    void setShowPanelTimeCode(bool v) { m_showPanelTimeCode = v; }
    bool showPanelFocalLength() const { return m_showPanelFocalLength; }
    void setShowPanelFocalLength(bool v) { m_showPanelFocalLength = v; }
    bool showPanelDialogue() const { return m_showPanelDialogue; }
    void setShowPanelDialogue(bool v) { m_showPanelDialogue = v; }
    bool showPanelAction() const { return m_showPanelAction; }
    void setShowPanelAction(bool v) { m_showPanelAction = v; }
    bool showPanelCamera() const { return m_showPanelCamera; }
    void setShowPanelCamera(bool v) { m_showPanelCamera = v; }
    bool showPanelTagColor() const { return m_showPanelTagColor; }
    void setShowPanelTagColor(bool v) { m_showPanelTagColor = v; }
    bool anyGuides() const;
    bool anyOverlays() const;
    bool transparentBackground() const { return m_transparentBackground; }
    void setTransparentBackground(bool v) { m_transparentBackground = v; }

private:
    // Zoom and pan as drawn: the fitted ones under fit-to-view.
    void effectiveView(int canvasWidth, int canvasHeight, double& zoom, G3D::Vector2& pan) const;

    int m_width = 0;
    int m_height = 0;
    int m_viewOffsetX = 0;
    int m_viewOffsetY = 0;
    int m_viewSizeX = 0;
    int m_viewSizeY = 0;
    float m_zoom = 1.0f;
    float m_rotate = 0.0f;
    G3D::Vector2 m_pan = G3D::Vector2(0.0f, 0.0f);
    bool m_fitView = true;
    bool m_showGrids = false;
    ViewGridsPreferences m_grids;
    bool m_showCanvasOrigin = false;
    bool m_showActionSafeRegion = false;
    bool m_showTitleSafeRegion = false;
    bool m_showPanelName = false;
    bool m_showPanelTimeCode = false;
    bool m_showPanelFocalLength = false;
    bool m_showPanelDialogue = false;
    bool m_showPanelAction = false;
    bool m_showPanelCamera = false;
    bool m_showPanelTagColor = false;
    bool m_transparentBackground = false;
};
