#pragma once
#include <string>

// The script plug-in's interpreter ("QuillPluginPython", allocated through
// "allocateInterpreter" and freed through "deleterInterpreter"). The program
// only hands it source text; what the text does stays inside the plug-in.
// `runScript` and `execute` may be called from any thread, one at a time;
// `output` and `interrupt` from another thread while a script runs.
class ScriptBaseInterpreter {
public:
    virtual ~ScriptBaseInterpreter() = default;
    // A custom interpreter folder (empty: the plug-in's own) and a script run
    // once at set-up.
    virtual bool initialize(const std::string& customPythonPath, const std::string& initScript) = 0;
    // Runs a whole source text; false when it failed.
    virtual bool runScript(const std::string& source) = 0;
    // Runs text typed in the editor: a lone expression prints its value as
    // an interactive prompt would. False when it failed.
    virtual bool execute(const std::string& line) = 0;
    // What the scripts printed since the last call, errors included.
    virtual void output(std::string& text) = 0;
    // Asks the running script to stop; false when none runs.
    virtual bool interrupt() { return false; }
    // The last line of the last failed run's error report; empty after a
    // run that succeeded.
    virtual std::string lastError() const { return {}; }
};
