#include "QuillmereModule.h"
#include "ScriptHost.h"
#include <atomic>
#include <mutex>
#include <vector>

namespace {

std::mutex outputMutex;
std::string collected;
std::atomic<ScriptHost*> currentHost{nullptr};

// UTF-8 of a str; lone surrogates come out escaped instead of failing.
bool utf8(PyObject* object, std::string& text) {
    PyObject* bytes = PyUnicode_AsEncodedString(object, "utf-8", "backslashreplace");
    if (!bytes) return false;
    text.assign(PyBytes_AS_STRING(bytes), static_cast<size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return true;
}

PyObject* outputWrite(PyObject*, PyObject* args) {
    PyObject* object = nullptr;
    if (!PyArg_ParseTuple(args, "U", &object)) return nullptr;
    std::string text;
    if (!utf8(object, text)) return nullptr;
    QuillmereModule::appendOutput(text);
    return PyLong_FromSsize_t(PyUnicode_GetLength(object));
}

PyMethodDef outputMethods[] = {
    {"write", outputWrite, METH_VARARGS, "Appends text to the script editor's output."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef outputModule = {
    PyModuleDef_HEAD_INIT, "_quillmere_output", nullptr, -1, outputMethods, nullptr, nullptr, nullptr, nullptr};

PyObject* initOutput() { return PyModule_Create(&outputModule); }

// Runs `call` on the host without the interpreter lock: the host waits for
// the program's GUI thread, which may itself be waiting for the lock.
template <class Call>
bool withHost(Call&& call) {
    ScriptHost* host = currentHost.load();
    if (!host) {
        PyErr_SetString(PyExc_RuntimeError, "quillmere: this interpreter is not running inside the program");
        return false;
    }
    Py_BEGIN_ALLOW_THREADS call(*host);
    Py_END_ALLOW_THREADS return true;
}

PyObject* stringList(const std::vector<std::string>& names) {
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(names.size()));
    if (!list) return nullptr;
    for (size_t i = 0; i < names.size(); ++i) {
        PyObject* item = PyUnicode_DecodeUTF8(names[i].data(), static_cast<Py_ssize_t>(names[i].size()), "replace");
        if (!item) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
    }
    return list;
}

PyObject* fromUtf8(const std::string& text) {
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

PyObject* failedUnless(bool ok, const char* what) {
    if (ok) Py_RETURN_NONE;
    PyErr_SetString(PyExc_RuntimeError, what);
    return nullptr;
}

PyObject* version(PyObject*, PyObject*) {
    std::string text;
    if (!withHost([&](ScriptHost& host) { text = host.version(); })) return nullptr;
    return fromUtf8(text);
}

PyObject* projectPath(PyObject*, PyObject*) {
    std::string text;
    if (!withHost([&](ScriptHost& host) { text = host.projectPath(); })) return nullptr;
    return fromUtf8(text);
}

PyObject* panels(PyObject*, PyObject*) {
    std::vector<std::string> names;
    if (!withHost([&](ScriptHost& host) { names = host.panelNames(); })) return nullptr;
    return stringList(names);
}

PyObject* layers(PyObject*, PyObject*) {
    std::vector<std::string> names;
    if (!withHost([&](ScriptHost& host) { names = host.layerNames(); })) return nullptr;
    return stringList(names);
}

PyObject* currentPanel(PyObject*, PyObject*) {
    int index = -1;
    if (!withHost([&](ScriptHost& host) { index = host.currentPanel(); })) return nullptr;
    return PyLong_FromLong(index);
}

PyObject* setCurrentPanel(PyObject*, PyObject* args) {
    int index = 0;
    if (!PyArg_ParseTuple(args, "i", &index)) return nullptr;
    bool ok = false;
    if (!withHost([&](ScriptHost& host) { ok = host.setCurrentPanel(index); })) return nullptr;
    return failedUnless(ok, "quillmere.set_current_panel: no panel at that index");
}

PyObject* newPanel(PyObject*, PyObject*) {
    bool ok = false;
    if (!withHost([&](ScriptHost& host) { ok = host.newPanel(); })) return nullptr;
    return failedUnless(ok, "quillmere.new_panel: no project is open");
}

PyObject* renamePanel(PyObject*, PyObject* args) {
    int index = 0;
    PyObject* nameObject = nullptr;
    if (!PyArg_ParseTuple(args, "iU", &index, &nameObject)) return nullptr;
    std::string name;
    if (!utf8(nameObject, name)) return nullptr;
    bool ok = false;
    if (!withHost([&](ScriptHost& host) { ok = host.renamePanel(index, name); })) return nullptr;
    return failedUnless(ok, "quillmere.rename_panel: no panel at that index, or the name is empty");
}

PyObject* action(PyObject*, PyObject* args) {
    PyObject* pathObject = nullptr;
    if (!PyArg_ParseTuple(args, "U", &pathObject)) return nullptr;
    std::string path;
    if (!utf8(pathObject, path)) return nullptr;
    bool ok = false;
    if (!withHost([&](ScriptHost& host) { ok = host.action(path); })) return nullptr;
    if (ok) Py_RETURN_NONE;
    PyErr_Format(PyExc_LookupError, "quillmere.action: no enabled menu entry has the key path '%s'", path.c_str());
    return nullptr;
}

PyMethodDef quillmereMethods[] = {
    {"version", version, METH_NOARGS, "The program's version."},
    {"project_path", projectPath, METH_NOARGS, "The open project's file, or an empty text."},
    {"panels", panels, METH_NOARGS, "The names of the project's panels."},
    {"current_panel", currentPanel, METH_NOARGS, "The current panel's index, or -1."},
    {"set_current_panel", setCurrentPanel, METH_VARARGS, "Makes the panel at the index current."},
    {"new_panel", newPanel, METH_NOARGS, "Adds a panel after the current one."},
    {"rename_panel", renamePanel, METH_VARARGS, "Gives the panel at the index a new name."},
    {"layers", layers, METH_NOARGS, "The current panel's layer names, top first."},
    {"action", action, METH_VARARGS, "Triggers the menu entry with that shortcut key path."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef quillmereModule = {PyModuleDef_HEAD_INIT,
                               "quillmere",
                               "The running program.",
                               -1,
                               quillmereMethods,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};

PyObject* initQuillmere() { return PyModule_Create(&quillmereModule); }

} // namespace

namespace QuillmereModule {

void registerModules() {
    PyImport_AppendInittab("_quillmere_output", &initOutput);
    PyImport_AppendInittab("quillmere", &initQuillmere);
}

void setHost(ScriptHost* host) { currentHost.store(host); }

void appendOutput(const std::string& text) {
    std::lock_guard<std::mutex> lock(outputMutex);
    collected += text;
}

std::string takeOutput() {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::string text;
    text.swap(collected);
    return text;
}

} // namespace QuillmereModule
