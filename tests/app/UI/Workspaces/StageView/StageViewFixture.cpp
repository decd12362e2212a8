/*
 * Opens a real window with a four-pane stage view over stage "A", leaves the chair as its one
 * shown entry and reads frames back from the panes. The constructor sets up stage, GL context,
 * window, models and pane cameras in that order, and leaves a message in `error` when a step
 * fails. The grabbing methods build on one another: a pane's frame is the base for both the
 * composed layout picture and the chair's pixel mask.
 */
#include "StageViewFixture.h"
#include "ApplicationPreferences.h"
#include "G3D/AABox.h"
#include "GLG3D/RenderDevice.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "UI/MessagePresenter.h"
#include "UI/Workspaces/QGLContextPlus.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewToolbarWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/StageContextScope.h"
#include "UI/Workspaces/StageElementsUpdate.h"
#include "UI/Workspaces/StageViewRules.h"
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QTest>
#include "QuillTestPaths.h"

namespace stageview {

namespace {

// Keeps a notice's text and answers at once, so a failed context creation can be reported in
// `error` without waiting for a person.
struct SilentPresenter : MessagePresenter {
    std::string text;
    MessageAnswer show(const MessageNotice& notice) override {
        text = notice.text.toStdString();
        return {true, false};
    }
};

} // namespace

// Creates the folder with its parents when needed; a picture already saved under the same name is
// overwritten.
void saveArtefact(const QImage& image, const std::string& name) {
    QDir().mkpath(QUILL_TEST_ARTEFACTS_DIR);
    image.save(QStringLiteral(QUILL_TEST_ARTEFACTS_DIR "/") + QString::fromStdString(name) + QStringLiteral(".png"));
}

StageViewFixture::StageViewFixture(int width, int height, int panelWidth, int panelHeight)
    : StageFixture(panelWidth, panelHeight) {
    Stage& s = stage("A");
    // Null entries are skipped. The five cameras are hidden by their own loop below.
    for (const auto& [uuid, entry] : s.stageEntries())
        if (entry && entry->label() != "Chair") entry->setVisibility(false);
    for (const auto& c : {s.panelCamera(), s.editCamera(), s.leftCamera(), s.topCamera(), s.frontCamera()})
        c->setVisibility(false);
    // The side views stand back from the origin: a new stage puts them one
    // unit from it, and the chair would reach behind them.
    s.leftCamera()->setTranslation(G3D::Vector3(-50, 0, 0), false);
    s.topCamera()->setTranslation(G3D::Vector3(0, 50, 0), false);
    s.frontCamera()->setTranslation(G3D::Vector3(0, 0, 50), false);
    // Grid, canvas overlays and axis belong to the project, the navigation and transform overlays
    // to the application's preferences, so both objects have to be changed to keep these out of
    // the frames.
    ProjectSettings& settings = *project.project().settings();
    settings.setShowStageGrid(false);
    settings.setShowStageCanvasBackgroundOverlay(false);
    settings.setShowStageCanvasForgroundOverlay(false);
    settings.setShowStageAxisOverlay(false);
    StagePreferences& prefs = *app.memoryPreferences().stage();
    prefs.setShowNavigationOverlay(false);
    prefs.setShowTransformOverlay(false);

    static SilentPresenter presenter;
    // The statics are set up once per process. `release()` gives up ownership, so the context
    // outlives every fixture. If creation fails, the pointer stays null for later fixtures too,
    // and the static presenter still holds the reason for them.
    static QGLContextPlus* shared = QGLContextPlus::create(QGLContextPlus::stageFormat(), nullptr, presenter).release();
    static std::shared_ptr<G3D::RenderDevice> sharedDevice = std::make_shared<G3D::RenderDevice>();
    context = shared;
    // Returning here leaves `view` null, which is why the destructor and `pane()` test it.
    if (!context) {
        error = "no stage context: " + presenter.text;
        return;
    }
    device = sharedDevice;
    // The panes follow the selection only while the pointer is elsewhere:
    // the real pointer must not rest where the window will open.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QCursor::setPos(screen->geometry().bottomRight());
        QCoreApplication::processEvents();
    }
    window.resize(width, height);
    view = new QStageViewWidget(nullptr, context, device, &window);
    for (int i = 0; i < 4; ++i) view->glWidget(i)->setHost(&workspace, nullptr);
    view->setGeometry(0, 0, width, height);
    window.show();
    // Setup goes on after this failure, but the message is kept: the last check runs
    // `panesPlaced()` only while `error` is empty, which also spares a second long wait.
    if (!QTest::qWaitForWindowExposed(&window, 60000)) error = "the window was not exposed";
    view->initializeGL();
    {
        // As the workspace does before the panes draw a stage: the models
        // reach the engine scene with the stage context current.
        StageContextScope gl(context, view->primaryGLWidget());
        StageElementsUpdate::update(s, workspace, app, [&](StageElementsUpdate::Models& models) {
            StageElementsUpdate::loadInParallel(workspace, app, models);
        });
    }
    for (const auto& c : {s.panelCamera(), s.editCamera(), s.leftCamera(), s.topCamera(), s.frontCamera()})
        c->updateEntryFrame();
    view->setLayoutMode(3);
    view->showView();
    // The pointer reaches the panes through the pen back-end, as the
    // workspace starts it when it shows the stage.
    view->startTabletEventHandler();
    // Pane index and camera number differ: pane 2 gets 4 and pane 3 gets 3, which `camera()` lists
    // as front and top.
    const int cameras[4] = {0, 1, 4, 3};
    for (int i = 0; i < 4; ++i) view->glWidget(i)->setViewCamera(cameras[i]);
    view->updateUI();
    QTest::qWait(50);
    if (error.empty() && !panesPlaced()) error = "the panes never took their places";
}

// GL resources go before the view that holds them. Deleting the view here also takes it off
// `window`'s list of children, so the window doesn't delete it again. The shared context is left
// alone.
StageViewFixture::~StageViewFixture() {
    if (view) {
        view->deleteGL();
        delete view;
    }
}

QOpenGLContext* StageViewFixture::stageContext() const { return context; }

QStageGLWidget* StageViewFixture::pane(int index) { return view ? view->glWidget(index) : nullptr; }

// The target layout is computed once, from the view's size on entry. Hidden panes are not
// compared, and the wait gives up with false after 60 seconds. Needs a view.
bool StageViewFixture::panesPlaced() {
    const StageViewRules::Layout l = StageViewRules::layout(view->layoutMode(), view->width(), view->height());
    return QTest::qWaitFor(
        [&] {
            for (int i = 0; i < 4; ++i)
                if (l.visible[size_t(i)] && pane(i)->size() != l.panes[size_t(i)].size()) return false;
            return true;
        },
        60000);
}

QImage StageViewFixture::grab(int index) {
    QStageGLWidget* p = pane(index);
    return p ? p->grabFrame() : QImage();
}

// Pastes toolbars and pane frames at their own geometry; what none of them covers stays black. The
// active view indicator comes last so that it lies on top, at alpha 192 of 255: over black it
// gives a grey of about 192.
QImage StageViewFixture::grabLayout() {
    QImage picture(view->size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int i = 0; i < 4; ++i) {
        if (!view->container(i)->isVisible()) continue;
        painter.drawPixmap(view->toolbar(i)->geometry().topLeft(), view->toolbar(i)->grab());
        painter.drawImage(view->container(i)->geometry().topLeft(), grab(i));
    }
    if (view->activeViewIndicator()->isVisible())
        painter.fillRect(view->activeViewIndicator()->geometry(), QColor(255, 255, 255, 192));
    return picture;
}

// The frame without the chair is taken first, so the chair ends up visible whatever its state was
// before. Whatever looks the same in both frames cancels out, and a chair pixel that matches its
// background exactly counts as false. The result is indexed [y][x], and both frames must have the
// same size.
std::vector<std::vector<bool>> StageViewFixture::chairPixels(int index) {
    setChairVisible(false);
    const QImage without = grab(index);
    setChairVisible(true);
    const QImage with = grab(index);
    std::vector<std::vector<bool>> differs(size_t(with.height()), std::vector<bool>(size_t(with.width()), false));
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) differs[size_t(y)][size_t(x)] = with.pixel(x, y) != without.pixel(x, y);
    return differs;
}

// The bits of `i` pick low or high for each axis: bit 0 for x, bit 1 for y, bit 2 for z. For
// example 5, binary 101, gives high x, low y, high z.
std::vector<G3D::Vector3> StageViewFixture::chairCorners() {
    G3D::AABox box;
    entry("Chair")->boundingBox(box, false, false, true);
    std::vector<G3D::Vector3> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(G3D::Vector3(i & 1 ? box.high().x : box.low().x, i & 2 ? box.high().y : box.low().y,
                                       i & 4 ? box.high().z : box.low().z));
    return corners;
}

std::shared_ptr<StageEntryCamera> StageViewFixture::camera(int type) {
    Stage& s = stage("A");
    switch (type) {
        case 0: return s.panelCamera();
        case 1: return s.editCamera();
        case 2: return s.leftCamera();
        case 3: return s.topCamera();
        case 4: return s.frontCamera();
        default: return nullptr;
    }
}

void StageViewFixture::setChairVisible(bool visible) {
    const std::shared_ptr<StageEntry> chair = entry("Chair");
    chair->setVisibility(visible);
    chair->updateEntryDetails();
}

} // namespace stageview
