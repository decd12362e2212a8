#pragma once
// Sizes of "#" formats are Py_ssize_t.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <string>

class ScriptHost;

// The modules the plug-in builds into the interpreter: `quillmere`, which
// reaches the program through its host, and `_quillmere_output`, which
// collects what the scripts print.
namespace QuillmereModule {

// Registers both modules; before the interpreter starts.
void registerModules();
// The host the `quillmere` functions call; null: they raise RuntimeError.
void setHost(ScriptHost* host);
// Appends to the collected output (any thread).
void appendOutput(const std::string& text);
// Hands back and forgets what was collected.
std::string takeOutput();

} // namespace QuillmereModule
