#pragma once
#include <string>
#include <vector>

// What a script reaches of the running program, in plain C++ types so the
// script plug-in needs neither Qt nor the program's headers. The plug-in
// gets it through its optional "setScriptHost" entry point and calls it
// from the thread that runs the script; the program answers each call on
// its GUI thread, so changes go through the same commands as the menus.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual std::string version() = 0;
    // The open project's file; empty without a project.
    virtual std::string projectPath() = 0;
    virtual std::vector<std::string> panelNames() = 0;
    // -1 without a current panel.
    virtual int currentPanel() = 0;
    virtual bool setCurrentPanel(int index) = 0;
    // Adds a panel after the current one, as the panel menu does.
    virtual bool newPanel() = 0;
    virtual bool renamePanel(int index, const std::string& name) = 0;
    // The current panel's layers, top first.
    virtual std::vector<std::string> layerNames() = 0;
    // Triggers the enabled menu entry whose shortcut key path is `path`
    // ("Canvas/New Layer/Blank"); false when none is found or it is
    // disabled.
    virtual bool action(const std::string& path) = 0;
};

// The entry point's type: the host, or null to forget it.
using SetScriptHostFunction = void (*)(ScriptHost* host);
