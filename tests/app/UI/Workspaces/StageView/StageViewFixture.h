// The stage view on a real window under Xvfb: the stage context, its render
// device and the four panes over the stage fixture's panel "A", whose
// only shown entry is the box "Chair". Pictures the tests expect come from
// the cameras' own numbers, never from the renderer.
#pragma once
#include "StageCommandHarness.h"
#include "G3D/Vector3.h"
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QGLContextPlus;
class QOpenGLContext;
class QStageGLWidget;
class QStageViewWidget;
class StageEntryCamera;
namespace G3D {
class RenderDevice;
}

namespace stageview {

class StageViewFixture : public commandtest::StageFixture {
public:
    explicit StageViewFixture(int width = 801, int height = 601, int panelWidth = 64, int panelHeight = 48);
    ~StageViewFixture();

    bool ok() const { return error.empty(); }
    std::string error;
    // One stage context and device for the process, as the program has:
    // the engine's caches keep GL objects of the context they were made in.
    QGLContextPlus* context = nullptr;
    std::shared_ptr<G3D::RenderDevice> device;
    QWidget window;
    QStageViewWidget* view = nullptr;

    // The stage context as Qt's base class, for sharing with another.
    QOpenGLContext* stageContext() const;
    QStageGLWidget* pane(int index);
    // Waits until the shown panes have the sizes of the view's layout: their
    // windows follow their containers only once the window system moved them.
    bool panesPlaced();
    // One frame of the pane, as its window shows it.
    QImage grab(int index);
    // The shown panes and their bars where the stage view has them.
    QImage grabLayout();
    // Where the chair's pixels are in the pane: its frame with the chair
    // against the same frame without it.
    std::vector<std::vector<bool>> chairPixels(int index);
    // The chair's eight corners in world space.
    std::vector<G3D::Vector3> chairCorners();
    std::shared_ptr<StageEntryCamera> camera(int type);
    void setChairVisible(bool visible);
};

// Saved under the build's test-artefacts folder for a person to look at.
void saveArtefact(const QImage& image, const std::string& name);

} // namespace stageview
