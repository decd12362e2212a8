/*
 * Sets up a small, predictable workspace for the canvas menu tests and gives them shorthands for
 * layers, selection and history. The constructor makes a 64 by 48 image or project with plain
 * bitmap layers, then clears the undo queue and the recorded events, so tests count from zero. The
 * helpers go through the workspace's current panel on each call and keep no canvas pointer, so
 * they follow a panel that is closed or reloaded. canvasState() turns the canvas into text that
 * can be compared before a command and after its undo.
 */
#include "CanvasMenusFixture.h"
#include "ApplicationPreferences.h"
#include "Command.h"
#include "FakeFileAccessUtils.h"
#include "QFileAccessUtils.h"
#include "PixelTestSupport.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <sstream>

CanvasMenusTest::CanvasMenusTest(ApplicationProduct product)
    : app(product), files(std::make_shared<FakeFileAccessUtils>()) {
    workspace = new QWorkspaceWidget(&window);
    window.setCentralWidget(workspace);
    auto presenter = std::make_unique<MenuBoxes>();
    // The plain pointer is taken before ownership moves to the workspace. It is valid only as long
    // as the workspace lives.
    boxes = presenter.get();
    workspace->setMessagePresenter(std::move(presenter));
    app.setWorkspace(workspace);
    setProgramFileAccess(files);
    app.preferences()->setAutoSaveSeconds(0);
    app.preferences()->setAutoSaveOnPanelChange(false);
    NewProjectRequest request;
    request.name = "Menus";
    request.parentFolder = dir.path();
    request.width = 64;
    request.height = 48;
    if (product == ApplicationProduct::Daubmere)
        EXPECT_TRUE(workspace->newImage(64, 48));
    else
        EXPECT_TRUE(workspace->newProject(request));
    // Plain bitmap layers only: the stage layer is locked and stays out of
    // merges, which would hide what the entries do.
    if (canvas() && canvas()->getStageLayer()) {
        // The layer is removed while the canvas still points to it, since its uuid is read through
        // that pointer; clearing the pointer first would leave null here.
        canvas()->removeLayer(canvas()->getStageLayer()->uuid());
        canvas()->setStageLayer(nullptr);
    }
    while (canvas() && canvas()->layerCount() < 3) workspace->newLayer(LayerType::Bitmap);
    workspace->undoQueue().clear();
    workspace->setViewportMode(1, false);
    // The view settings live in the workspace GL; no context is needed for them.
    if (!workspace->workspaceGL()) workspace->setWorkspaceGL(std::make_shared<WorkspaceGL>(nullptr, workspace));
    app.events.clear();
}

// The answer is set first, so a box raised while closing gets it, and because boxes goes away with
// the workspace. The application and the file access are reset last, so neither keeps pointing
// into this fixture.
CanvasMenusTest::~CanvasMenusTest() {
    boxes->answer = -1;
    if (app.project()) workspace->closeProject(false, false);
    delete workspace;
    app.setWorkspace(nullptr);
    setProgramFileAccess(nullptr);
}

Canvas* CanvasMenusTest::canvas() const {
    std::shared_ptr<Panel> panel = workspace->panel();
    return panel ? panel->canvas(true) : nullptr;
}

// Needs an open canvas, unlike layers(), which gives 0 without one.
std::shared_ptr<Layer> CanvasMenusTest::layer(int index) const { return canvas()->getLayer(index); }

int CanvasMenusTest::layers() const { return canvas() ? int(canvas()->layerCount()) : 0; }

std::string CanvasMenusTest::newestHistory() const {
    std::string name;
    if (!workspace->undoQueue().empty()) workspace->undoQueue().back()->name(name);
    return name;
}

size_t CanvasMenusTest::historySize() const { return workspace->undoQueue().size(); }

void CanvasMenusTest::undo() { workspace->undoCommand(); }

// The first index becomes the current layer, so the order matters and the list must not be empty.
// The indices are added to the selection map one by one.
void CanvasMenusTest::select(const std::vector<int>& indices) {
    canvas()->setCurrentLayer(layer(indices.front()), true);
    for (int i : indices) canvas()->currentSelectedtLayerUuids()[layer(i)->uuid()] = true;
}

// Covers size, layer order, uuid, label, type, both flags and pixels. Bounding boxes and the
// current or selected layers are left out, so an undo that misses those still compares equal.
std::string CanvasMenusTest::canvasState() const {
    std::ostringstream out;
    Canvas* c = canvas();
    if (!c) return "no canvas";
    out << c->width() << "x" << c->height() << "\n";
    auto pixels = [&](const Layer& l) {
        uint64_t sum = 0;
        for (int y = 0; y < c->height(); ++y)
            for (int x = 0; x < c->width(); ++x) {
                const pixeltest::RGBA p = pixeltest::pixel(l, x, y);
                // Packs a pixel into 32 bits, red lowest, and mixes it in by position: a then b
                // gives 31a + b, so swapped pixels change the sum. Overflow simply wraps, as the
                // type is unsigned.
                sum = sum * 31 + (uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24);
            }
        return sum;
    };
    for (const std::shared_ptr<Layer>& l : c->getLayers())
        out << l->uuid() << " " << l->label() << " " << int(l->type()) << " " << l->visible() << l->editable() << " "
            << pixels(*l) << "\n";
    // Written only when a mask exists, so one that is left behind after an undo shows up as an
    // extra line.
    if (std::shared_ptr<Layer> mask = c->getQuickMaskLayer()) out << "mask " << pixels(*mask) << "\n";
    return out.str();
}
