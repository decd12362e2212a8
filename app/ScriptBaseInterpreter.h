#pragma once
#include <string>

// The script plug-in's interpreter ("QuillPluginPython", allocated through
// "allocateInterpreter" and freed through "deleterInterpreter"). The program
// only hands it source text; what the text does stays inside the plug-in.
class ScriptBaseInterpreter {
public:
    virtual ~ScriptBaseInterpreter() = default;
    // A custom interpreter folder (empty: the plug-in's own) and a script run
    // once at set-up.
    virtual bool initialize(const std::string& customPythonPath, const std::string& initScript) = 0;
    // Runs a whole source text.
    virtual bool runScript(const std::string& source) = 0;
    // Runs one line as an interactive prompt would.
    virtual bool execute(const std::string& line) = 0;
    // What the scripts printed since the last call.
    virtual void output(std::string& text) = 0;
};
