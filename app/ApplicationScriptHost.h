#pragma once
#include "ScriptHost.h"
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Application;
class QWorkspaceWidget;

// What scripts reach of the program. A call from the script's thread is
// queued to the GUI thread and waited for, so every change runs there
// through the same commands and menu entries a person uses (and Ctrl+Z
// undoes it); a call made on the GUI thread runs at once.
class ApplicationScriptHost : public ScriptHost {
public:
    // `workspace` gives the main window's workspace, null while there is
    // none.
    ApplicationScriptHost(Application& app, std::function<QWorkspaceWidget*()> workspace);
    ~ApplicationScriptHost() override;

    // From now on calls answer "nothing" at once instead of waiting for the
    // GUI thread, which is about to stop serving them (shutdown).
    void close();

    std::string version() override;
    std::string projectPath() override;
    std::vector<std::string> panelNames() override;
    int currentPanel() override;
    bool setCurrentPanel(int index) override;
    bool newPanel() override;
    bool renamePanel(int index, const std::string& name) override;
    std::vector<std::string> layerNames() override;
    bool action(const std::string& path) override;

private:
    template <class Result>
    Result onGuiThread(std::function<Result()> call, Result fallback);

    Application& m_app;
    std::function<QWorkspaceWidget*()> m_workspace;
    std::shared_ptr<std::atomic<bool>> m_closed;
};
