// What scripts reach of the program, asked from a script's thread while the
// GUI thread serves events: the answers come from the open project, changes
// go through the menus' commands and undo like them.
#include "ApplicationScriptHost.h"
#include "Canvas.h"
#include "Command.h"
#include "MenuTestSupport.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include <QApplication>
#include <QThread>
#include <chrono>
#include <future>

namespace {

// Serves the GUI thread's events until the script thread's call is done.
template <class Result>
Result fromScriptThread(std::function<Result()> call) {
    // The async policy forces a real thread. With the default policy the call could be deferred,
    // wait_for would then never report ready, and the loop below would not end.
    std::future<Result> result = std::async(std::launch::async, call);
    // A zero wait only polls, so the GUI thread keeps returning to its events. Blocking in get()
    // here instead would leave a call that needs the GUI thread waiting for good.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // get() also rethrows whatever the call threw, so an exception on the script's thread surfaces
    // in the test.
    return result.get();
}

void undo(menutest::MenuWorkspace& w) {
    QMenu* edit = w.bar().editMenu();
    QMetaObject::invokeMethod(edit, "updateMenuShow", Qt::DirectConnection);
    for (QAction* action : edit->actions())
        if (action->shortcut() == QKeySequence(QKeySequence::Undo)) return action->trigger();
    ADD_FAILURE() << "no Undo entry";
}

// Gives -1 when there is no panel or canvas, so that case can't pass for a canvas with zero
// layers.
int layerCount(menutest::MenuWorkspace& w) {
    std::shared_ptr<Panel> panel = w.workspace->panel();
    Canvas* canvas = panel ? panel->canvas(true) : nullptr;
    return canvas ? canvas->layerCount() : -1;
}

} // namespace

TEST(ApplicationScriptHost, AnswersFromTheProjectOnEitherThread) {
    menutest::MenuWorkspace w;
    // The host gets a function, not a workspace, and here it is built before the project exists.
    // The lambda refers to w, so w must be declared first and outlive the host.
    ApplicationScriptHost host(w.app, [&w] { return w.workspace; });
    EXPECT_EQ(host.projectPath(), "");
    EXPECT_EQ(host.currentPanel(), -1);
    EXPECT_FALSE(host.newPanel());
    ASSERT_TRUE(w.newProject("Scripted"));

    EXPECT_EQ(host.panelNames().size(), 1u);
    const std::vector<std::string> names = fromScriptThread<std::vector<std::string>>([&] {
        EXPECT_NE(QThread::currentThread(), qApp->thread());
        return host.panelNames();
    });
    // This second call comes straight from the GUI thread with no event loop running, so it has to
    // be answered in place.
    EXPECT_EQ(names, host.panelNames());
    EXPECT_EQ(fromScriptThread<std::string>([&] { return host.projectPath(); }), w.app.project()->currentFilePath());
    EXPECT_EQ(fromScriptThread<int>([&] { return host.currentPanel(); }), 0);
    EXPECT_FALSE(fromScriptThread<std::string>([&] { return host.version(); }).empty());
    EXPECT_FALSE(fromScriptThread<std::vector<std::string>>([&] { return host.layerNames(); }).empty());
}

TEST(ApplicationScriptHost, AMenuEntryByItsKeyPathAddsALayerThatUndoRemoves) {
    menutest::MenuWorkspace w;
    ASSERT_TRUE(w.newProject("Scripted"));
    ApplicationScriptHost host(w.app, [&w] { return w.workspace; });
    const int before = layerCount(w);
    // The cases share one canvas, so layersAfter accumulates: two entries that trigger give before
    // + 1 and before + 2, and the two refused paths leave it there.
    struct Case {
        const char* path;
        bool triggered;
        int layersAfter;
    };
    const Case cases[] = {
        {"Canvas/New Layer/Blank", true, before + 1},
        {"Canvas/New Layer/&Blank", true, before + 2},
        {"Canvas/New Layer/No Such Entry", false, before + 2},
        {"", false, before + 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromScriptThread<bool>([&] { return host.action(c.path); }), c.triggered) << c.path;
        EXPECT_EQ(layerCount(w), c.layersAfter) << c.path;
    }
    // Each triggered entry is one undo step and the refused paths added none, so two undos lead
    // from before + 2 back to before.
    undo(w);
    EXPECT_EQ(layerCount(w), before + 1);
    undo(w);
    EXPECT_EQ(layerCount(w), before);
}

TEST(ApplicationScriptHost, NewAndRenamedPanelsGoThroughThePanelCommands) {
    menutest::MenuWorkspace w;
    ASSERT_TRUE(w.newProject("Scripted"));
    ApplicationScriptHost host(w.app, [&w] { return w.workspace; });
    EXPECT_TRUE(fromScriptThread<bool>([&] { return host.newPanel(); }));
    ASSERT_EQ(host.panelNames().size(), 2u);
    EXPECT_EQ(host.currentPanel(), 1);
    EXPECT_TRUE(fromScriptThread<bool>([&] { return host.renamePanel(0, "Opening"); }));
    EXPECT_EQ(host.panelNames().front(), "Opening");
    // Renaming panel 0 while panel 1 was current also selects panel 0, which accounts for the
    // first "Select Panels" in the queue below.
    EXPECT_EQ(host.currentPanel(), 0);
    // Index 5 of two panels, an empty name and index -1 are all refused, and none of them may
    // leave an entry in the undo queue.
    EXPECT_FALSE(fromScriptThread<bool>([&] { return host.renamePanel(5, "Nowhere"); }));
    EXPECT_FALSE(fromScriptThread<bool>([&] { return host.renamePanel(0, ""); }));
    EXPECT_TRUE(fromScriptThread<bool>([&] { return host.setCurrentPanel(1); }));
    EXPECT_EQ(host.currentPanel(), 1);
    EXPECT_FALSE(fromScriptThread<bool>([&] { return host.setCurrentPanel(-1); }));
    // Choosing a panel is a step of its own, as a click in the panel views.
    auto undoNames = [&w] {
        std::vector<std::string> names;
        for (const std::shared_ptr<Command>& command : w.workspace->undoQueue()) {
            names.emplace_back();
            command->name(names.back());
        }
        return names;
    };
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"New Panel", "Select Panels", "Rename Panel", "Select Panels"}));
    // Undone from the newest: the selection of panel 1, then the rename. The next pair takes back
    // the selection of panel 0 and the new panel.
    undo(w);
    undo(w);
    EXPECT_NE(host.panelNames().front(), "Opening");
    undo(w);
    undo(w);
    EXPECT_EQ(host.panelNames().size(), 1u);
}

TEST(ApplicationScriptHost, AfterCloseACallReturnsWithoutTheGuiThread) {
    menutest::MenuWorkspace w;
    ASSERT_TRUE(w.newProject("Scripted"));
    ApplicationScriptHost host(w.app, [&w] { return w.workspace; });
    // The GUI thread serves nothing here; the call waits until the close.
    std::future<std::vector<std::string>> waiting = std::async(std::launch::async, [&] { return host.panelNames(); });
    // The timeout proves the call is really waiting; a call that failed at once would otherwise
    // pass the checks after the close as well.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    host.close();
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(waiting.get().empty());
    // get() blocks this thread without serving events, so the test would hang here if a call after
    // the close still needed the GUI thread.
    EXPECT_TRUE(std::async(std::launch::async, [&] { return host.panelNames(); }).get().empty());
    // The queued call that lost its waiter does nothing harmful later.
    QApplication::processEvents();
}
