/*
 * Forwards the timeline palette's requests to a workspace widget and the canvas widgets below it.
 * Each call walks the chain again from widget() through view() to gl(), and a missing link makes
 * it do nothing or return a fallback value. One implementation serves both overloads of
 * workspaceTimeline: bound to a given widget, or following whichever one the application currently
 * has.
 */
#include "UI/Palettes/TimelineWorkspace.h"
#include "Command.h"
#include "QCustomApplication.h"
#include "QProjectPanelManager.h"
#include "UI/Workspaces/QCanvasGLWidget.h"
#include "UI/Workspaces/QCanvasViewWidget.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include <QPointer>

TimelineWorkspace::~TimelineWorkspace() = default;

namespace {

class ProgramTimelineWorkspace : public TimelineWorkspace {
public:
    // m_isFixed records that a widget was given, because m_fixed becomes null when that widget is
    // destroyed. Without the flag, a bound instance would then start driving the application's
    // widget instead.
    explicit ProgramTimelineWorkspace(QWorkspaceWidget* fixed = nullptr) : m_fixed(fixed), m_isFixed(fixed) {}
    QWorkspaceWidget* widget() const {
        if (m_isFixed) return m_fixed;
        QCustomApplication* app = QCustomApplication::instance();
        return app ? app->workspaceWidget() : nullptr;
    }
    QCanvasViewWidget* view() const {
        QWorkspaceWidget* w = widget();
        return w && w->workspaceGL() ? w->workspaceGL()->canvasViewWidget() : nullptr;
    }
    QCanvasGLWidget* gl() const {
        QCanvasViewWidget* v = view();
        return v ? v->canvasGLWidget() : nullptr;
    }

    int viewportMode() override { return widget() ? widget()->viewportMode() : 0; }
    bool hasCanvasView() override { return gl() != nullptr; }
    // Falls back to -1, while canvasPreviousMode falls back to 0, so callers can't use one test
    // for both.
    int canvasMode() override { return view() ? view()->mode() : -1; }
    int canvasPreviousMode() override { return view() ? view()->previousMode() : 0; }
    void setCanvasMode(int mode) override {
        if (QCanvasViewWidget* v = view()) v->setMode(mode, false);
    }
    bool isCanvasPlayback() override { return gl() && gl()->isPlayback(); }
    int playbackPanelIndex() override { return gl() ? gl()->playbackCurrentPanelIdx() : -1; }
    void setCanvasPlayback(bool start, bool select) override {
        if (QCanvasGLWidget* g = gl()) g->setPlayback(start, select);
    }
    void setCanvasPreview(bool on) override {
        if (QCanvasGLWidget* g = gl()) g->setPreview(on);
    }
    void repaintCanvas() override {
        if (QCanvasViewWidget* v = view()) v->updateGL();
    }
    TimeLinePlayback* timeLinePlayback() override { return widget() ? widget()->timeLinePlayback() : nullptr; }
    bool isPlaying() override { return widget() && widget()->isPlaying(); }
    void setPlayback(bool play) override {
        if (QWorkspaceWidget* w = widget()) w->setPlayback(play);
    }
    void setCurrentPanel(const std::string& uuid, bool moveFrame, bool scrollSplitView, bool stopPlayback,
                         bool delayedFullView) override {
        if (QWorkspaceWidget* w = widget())
            w->setCurrentPanel(uuid, moveFrame, scrollSplitView, stopPlayback, delayedFullView);
    }
    void runCommand(std::shared_ptr<Command> command) override {
        // A null command is dropped here. Otherwise the shared pointer is moved on, leaving the
        // parameter empty.
        if (QWorkspaceWidget* w = widget(); w && command) w->runCommand(std::move(command), std::string());
    }
    void restorePanels(const std::vector<std::string>& wasteUuids, const std::string& targetUuid) override {
        QCustomApplication* app = QCustomApplication::instance();
        // Takes the manager from the application and not from widget(), so a bound instance
        // reaches the same manager as the shared one. The cast gives null for a missing manager or
        // one of another type, and nothing is restored.
        if (auto* manager = app ? dynamic_cast<QProjectPanelManager*>(app->projectPanelManager()) : nullptr)
            manager->restorePanels(wasteUuids, targetUuid, true, true);
    }
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& afterUuid) override {
        QWorkspaceWidget* w = widget();
        // False also stands for no workspace widget, in which case `panels` is left untouched.
        return w && w->addPanels(panels, afterUuid, true, true, true, false);
    }
    void editTrackInformation(const std::string& trackUuid) override {
        QWorkspaceWidget* w = widget();
        // The hook may be unset, so it is tested before it is called.
        if (w && QWorkspaceProjectMenu::editTrackHook()) QWorkspaceProjectMenu::editTrackHook()(w, trackUuid);
    }

private:
    // QPointer clears itself when the widget is destroyed; this class doesn't own it.
    QPointer<QWorkspaceWidget> m_fixed;
    bool m_isFixed;
};

} // namespace

// The caller owns the result. A null `widget` gives an instance that follows the application, as
// the overload below does.
std::unique_ptr<TimelineWorkspace> workspaceTimeline(QWorkspaceWidget* widget) {
    return std::make_unique<ProgramTimelineWorkspace>(widget);
}

TimelineWorkspace& workspaceTimeline() {
    // Built on the first call and shared by all later ones; it holds no widget, so it can exist
    // before the application has one.
    static ProgramTimelineWorkspace workspace;
    return workspace;
}

void togglePlayback(TimelineWorkspace& workspace) { workspace.setPlayback(!workspace.isPlaying()); }
