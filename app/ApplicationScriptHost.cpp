/*
 * Answers script calls with data from the project and the workspace, and carries out panel and
 * menu operations for them. Apart from version(), each call wraps its work in a lambda and passes
 * it to onGuiThread with a fallback, which is returned when the work cannot be run. The closed
 * flag is shared with the queued lambdas, so close() stops both new calls and those already
 * waiting.
 */
#include "ApplicationScriptHost.h"
#include "Application.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "QuillAppEnums.h"
#include "QuillVersion.h"
#include "UI/Palettes/PanelActions.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include <QAction>
#include <QMenu>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

ApplicationScriptHost::ApplicationScriptHost(Application& app, std::function<QWorkspaceWidget*()> workspace)
    : m_app(app), m_workspace(std::move(workspace)), m_closed(std::make_shared<std::atomic<bool>>(false)) {}

ApplicationScriptHost::~ApplicationScriptHost() { close(); }

void ApplicationScriptHost::close() { m_closed->store(true); }

template <class Result>
Result ApplicationScriptHost::onGuiThread(std::function<Result()> call, Result fallback) {
    QCoreApplication* app = QCoreApplication::instance();
    if (m_closed->load() || !app) return fallback;
    // Run directly, because a queued call could not be served while this same thread sat waiting
    // for it.
    if (QThread::currentThread() == app->thread()) return call();
    // Held by shared_ptr from both sides: after close() the waiting thread may return first, and
    // the queued lambda still needs the mutex and the result slot.
    struct Waiting {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        Result result;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->result = fallback;
    QMetaObject::invokeMethod(
        app,
        [waiting, call, closed = m_closed] {
            // The flag is read again here, as close() may have come between queueing and running.
            // The call runs before the mutex is taken, so the waiting thread can keep checking the
            // flag during a long call.
            Result result = closed->load() ? waiting->result : call();
            std::lock_guard<std::mutex> lock(waiting->mutex);
            waiting->result = std::move(result);
            waiting->finished = true;
            waiting->done.notify_all();
        },
        Qt::QueuedConnection);
    // close() notifies nobody, so the 50 ms timeout bounds how long a waiter takes to see it. The
    // finished flag is tested as well because a condition variable can wake without a
    // notification. A result that did arrive is returned even if the host was closed meanwhile.
    std::unique_lock<std::mutex> lock(waiting->mutex);
    // Looks at the shutdown flag now and then: a GUI thread that stopped
    // serving never answers.
    while (!waiting->finished && !m_closed->load()) waiting->done.wait_for(lock, std::chrono::milliseconds(50));
    return waiting->finished ? waiting->result : fallback;
}

std::string ApplicationScriptHost::version() { return QUILL_VERSION_STRING; }

std::string ApplicationScriptHost::projectPath() {
    return onGuiThread<std::string>(
        [this] {
            Project* project = m_app.project();
            return project ? project->currentFilePath() : std::string();
        },
        {});
}

std::vector<std::string> ApplicationScriptHost::panelNames() {
    return onGuiThread<std::vector<std::string>>(
        [this] {
            std::vector<std::string> names;
            if (Project* project = m_app.project())
                for (const std::shared_ptr<Panel>& panel : project->panels())
                    if (panel) names.push_back(panel->name());
            return names;
        },
        {});
}

// Gives the zero-based position in the project's panel list, or -1 without a project or a matching
// panel. This is the index that setCurrentPanel and renamePanel take.
int ApplicationScriptHost::currentPanel() {
    return onGuiThread<int>(
        [this] {
            Project* project = m_app.project();
            if (!project) return -1;
            const std::string current = project->currentPanelUuid();
            const auto& panels = project->panels();
            for (size_t i = 0; i < panels.size(); ++i)
                if (panels[i] && panels[i]->uuid() == current) return static_cast<int>(i);
            return -1;
        },
        -1);
}

bool ApplicationScriptHost::setCurrentPanel(int index) {
    return onGuiThread<bool>(
        [this, index] {
            Project* project = m_app.project();
            QWorkspaceWidget* workspace = m_workspace ? m_workspace() : nullptr;
            // The negative test has to precede the cast to size_t, which would turn -1 into a huge
            // index. With three panels, 0 to 2 pass.
            if (!project || !workspace || index < 0 || index >= static_cast<int>(project->panels().size()))
                return false;
            workspace->setCurrentPanel(project->panels()[static_cast<size_t>(index)]->uuid(), true, true, true, false);
            return true;
        },
        false);
}

bool ApplicationScriptHost::newPanel() {
    return onGuiThread<bool>(
        [this] {
            Project* project = m_app.project();
            if (!project) return false;
            // Success is judged by the panel count growing, for example from 4 to 5, so a request
            // that adds no panel reports false.
            const size_t before = project->panels().size();
            PanelActions::newPanel(PanelIncrement::Panel);
            return project->panels().size() > before;
        },
        false);
}

bool ApplicationScriptHost::renamePanel(int index, const std::string& name) {
    // The name is captured by value, since the lambda is queued and must not depend on the
    // caller's string.
    return onGuiThread<bool>(
        [this, index, name] {
            Project* project = m_app.project();
            QWorkspaceWidget* workspace = m_workspace ? m_workspace() : nullptr;
            if (!project || !workspace || name.empty() || index < 0 ||
                index >= static_cast<int>(project->panels().size()))
                return false;
            const std::shared_ptr<Panel> panel = project->panels()[static_cast<size_t>(index)];
            // The rename works on the current panel, as the panel menus do.
            if (project->currentPanelUuid() != panel->uuid())
                workspace->setCurrentPanel(panel->uuid(), true, true, true, false);
            PanelActions::renameCurrent(name);
            return true;
        },
        false);
}

std::vector<std::string> ApplicationScriptHost::layerNames() {
    return onGuiThread<std::vector<std::string>>(
        [this] {
            std::vector<std::string> names;
            Project* project = m_app.project();
            const std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
            const Canvas* canvas = panel ? panel->canvas(true) : nullptr;
            if (canvas)
                for (const std::shared_ptr<Layer>& layer : canvas->getLayers())
                    if (layer) names.push_back(layer->label());
            return names;
        },
        {});
}

// Finds a menu entry by its shortcut key and triggers it. The result is true only if the entry was
// found and enabled.
bool ApplicationScriptHost::action(const std::string& path) {
    return onGuiThread<bool>(
        [this, path] {
            QWorkspaceWidget* workspace = m_workspace ? m_workspace() : nullptr;
            QWorkspaceMenuBar* bar = workspace ? workspace->menuBar() : nullptr;
            if (!bar) return false;
            // Ampersands of the stored keys need not be typed.
            auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
            // Both sides lose their ampersands before the comparison, so a stored "&Save" matches
            // "Save" as well as "&Save".
            const QString key = plain(QString::fromStdString(path));
            for (const QWorkspaceMenuBar::ShortcutSlot& slot : bar->shortcutSlots()) {
                if (plain(slot.key) != key || !slot.action) continue;
                // As a click does: the menu's enable rules run first.
                const QPointer<QMenu> menu(slot.menu);
                // A direct connection makes the menu's update finish before isEnabled() is read; a
                // queued one would leave the old state in place.
                QMetaObject::invokeMethod(menu, "updateMenuShow", Qt::DirectConnection);
                // Read before the trigger, because the action itself may change whether it is
                // enabled.
                const bool enabled = slot.action->isEnabled();
                if (enabled) slot.action->trigger();
                // The action may have destroyed the menu, in which case the QPointer has become
                // null and the call is skipped.
                if (menu) QMetaObject::invokeMethod(menu, "updateMenuHide", Qt::DirectConnection);
                return enabled;
            }
            return false;
        },
        false);
}
