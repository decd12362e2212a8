#pragma once
#include "QuillAppExport.h"
#include <QString>
#include <functional>
#include <memory>

class CanvasBaseSettings;
class Panel;
class Project;
class ProjectSettings;
class QPainter;
class QRectF;
namespace G3D {
class RenderDevice;
class Texture;
} // namespace G3D

// The panel's guides (safe frames, origin cross, tag band) and captions
// over the stage view's picture of the panel, looking as they do over the
// canvas and in exports: painted by CanvasGuidesOverlaysPainter into a
// texture over the canvas, drawn with the caller's 2D canvas transform
// (canvas pixels, y down). A picture is painted again only when what it
// shows changed or it was marked dirty.
class QUILLAPP_API DrawGL2StageGuidesOverlays {
public:
    DrawGL2StageGuidesOverlays();
    ~DrawGL2StageGuidesOverlays();

    void drawGuides(G3D::RenderDevice* device, const CanvasBaseSettings& settings, const Project* project,
                    const Panel& panel);
    void drawOverlays(G3D::RenderDevice* device, const CanvasBaseSettings& settings, const Project* project,
                      const Panel& panel);
    // The view's settings and the project the short forms draw with, on
    // RenderDevice::current(); they draw nothing without settings.
    void setContext(const CanvasBaseSettings* settings, const Project* project);
    void drawGuides(ProjectSettings* projectSettings, const std::shared_ptr<Panel>& panel);
    void drawOverlays(ProjectSettings* projectSettings, const std::shared_ptr<Panel>& panel);
    // The captions' texts changed: paint them again at the next draw.
    void setDrawOverlaysDirty(bool dirty);
    // Times either picture was painted; lets a caller see the cache work.
    int paintCount() const { return m_guides.paints + m_overlays.paints; }
    void deleteGL();

private:
    struct Picture {
        std::shared_ptr<G3D::Texture> texture;
        QString key;
        bool dirty = true;
        int paints = 0;
    };
    using Painter = std::function<void(QPainter&, const QRectF& frame, float scale)>;
    void draw(G3D::RenderDevice* device, int canvasWidth, int canvasHeight, Picture& picture, const QString& key,
              const Painter& paint);

    const CanvasBaseSettings* m_settings = nullptr;
    const Project* m_project = nullptr;
    Picture m_guides;
    Picture m_overlays;
    std::unique_ptr<class DrawGL2FastRect2D> m_rect;
};
