#include "PythonInterpreter.h"
#include "QuillmereModule.h"
#include "ScriptHost.h"

#include <dlfcn.h>
#include <fstream>
#include <sstream>

#define QUILL_PLUGIN_API __attribute__((visibility("default")))

namespace {

// Sends the streams to the output buffer, gives scripts an empty stdin
// (input() then ends with EOFError instead of waiting on the terminal) and
// defines the runner. The runner prints a failure's traceback without its
// own frame and returns the last line of the report, or None on success.
constexpr const char* setupCode = R"PY(
import io, sys, traceback, __main__
import _quillmere_output

class _Stream(io.TextIOBase):
    def __init__(self, name):
        self._name = name
    @property
    def name(self):
        return self._name
    @property
    def encoding(self):
        return 'utf-8'
    def writable(self):
        return True
    def isatty(self):
        return False
    def write(self, text):
        if not isinstance(text, str):
            raise TypeError('write() argument must be str, not ' + type(text).__name__)
        return _quillmere_output.write(text)
    def flush(self):
        pass

sys.stdout = _Stream('<stdout>')
sys.stderr = _Stream('<stderr>')
sys.stdin = io.StringIO('')
sys.argv = ['']

def _quillmere_run(source, interactive):
    try:
        code = None
        if interactive:
            try:
                code = compile(source, '<script>', 'eval')
            except SyntaxError:
                code = None
        if code is not None:
            value = eval(code, __main__.__dict__)
            if value is not None:
                print(repr(value))
        else:
            exec(compile(source, '<script>', 'exec'), __main__.__dict__)
        return None
    except BaseException as error:
        tb = error.__traceback__.tb_next if error.__traceback__ is not None else None
        traceback.print_exception(type(error), error, tb)
        lines = traceback.format_exception_only(type(error), error)
        return lines[-1].rstrip('\n') if lines else type(error).__name__
)PY";

std::once_flag started;
// One run at a time in the process: a second one is refused, not queued
// behind a script that may never end.
std::mutex runMutex;
PyObject* runner = nullptr;
// The thread that runs a script now (0: none); read and written only with
// the interpreter lock held.
unsigned long runningThread = 0;

// Extension modules of Debian's Python (lib-dynload) find the interpreter's
// functions in the global namespace, which a plug-in opened with
// RTLD_LOCAL does not join.
void exposePythonSymbols() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Py_InitializeFromConfig), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD);
}

void startPython() {
    exposePythonSymbols();
    QuillmereModule::registerModules();
    PyConfig config;
    // Isolated: the user's PYTHONHOME, PYTHONPATH and user site do not
    // decide which standard library the program gets; Python installs no
    // signal handlers of its own.
    PyConfig_InitIsolatedConfig(&config);
    PyConfig_SetBytesString(&config, &config.program_name, "quillmere");
    PyConfig_SetBytesString(&config, &config.home, QUILL_PYTHON_HOME);
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) {
        QuillmereModule::appendOutput(std::string("Python failed to start: ") + (status.err_msg ? status.err_msg : "") +
                                      "\n");
        return;
    }
    PyObject* module = PyModule_New("_quillmere_runner");
    PyObject* globals = module ? PyModule_GetDict(module) : nullptr;
    if (globals) PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* result = globals ? PyRun_String(setupCode, Py_file_input, globals, globals) : nullptr;
    if (result) {
        Py_DECREF(result);
        runner = PyDict_GetItemString(globals, "_quillmere_run");
        Py_XINCREF(runner);
    } else {
        PyErr_Clear();
        QuillmereModule::appendOutput("Python failed to set up its output streams.\n");
    }
    Py_XDECREF(module);
    // The lock is taken by each run, on whatever thread it comes.
    PyEval_SaveThread();
}

bool pythonReady() {
    std::call_once(started, startPython);
    return Py_IsInitialized() && runner;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

PythonInterpreter::PythonInterpreter() = default;

PythonInterpreter::~PythonInterpreter() = default;

std::string PythonInterpreter::normalizeSource(const std::string& source) {
    static const std::string separator = "\xE2\x80\xA9";
    std::string text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size();) {
        if (source.compare(i, separator.size(), separator) == 0) {
            text += '\n';
            i += separator.size();
        } else {
            text += source[i++];
        }
    }
    return text;
}

bool PythonInterpreter::initialize(const std::string& customPythonPath, const std::string& initScript) {
    if (!pythonReady()) return false;
    if (!customPythonPath.empty()) {
        PyGILState_STATE gil = PyGILState_Ensure();
        PyObject* path = PySys_GetObject("path");
        PyObject* folder = PyUnicode_DecodeFSDefault(customPythonPath.c_str());
        if (path && folder) PyList_Insert(path, 0, folder);
        Py_XDECREF(folder);
        PyGILState_Release(gil);
    }
    if (initScript.empty()) return true;
    // The preference holds a file to run or, failing that, the text itself.
    std::ifstream probe(initScript);
    return runScript(probe ? readFile(initScript) : initScript);
}

bool PythonInterpreter::runScript(const std::string& source) { return run(source, false); }

bool PythonInterpreter::execute(const std::string& line) { return run(line, true); }

bool PythonInterpreter::run(const std::string& source, bool interactive) {
    if (!pythonReady()) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_lastError = "Python is not available";
        return false;
    }
    std::unique_lock<std::mutex> running(runMutex, std::try_to_lock);
    if (!running) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_lastError = "Another script is still running";
        QuillmereModule::appendOutput("Another script is still running: stop it first, then run this one again.\n");
        return false;
    }
    const std::string text = normalizeSource(source);
    PyGILState_STATE gil = PyGILState_Ensure();
    const unsigned long self = PyThreadState_Get()->thread_id;
    runningThread = self;
    std::string error;
    PyObject* result = PyObject_CallFunction(runner, "s#O", text.data(), static_cast<Py_ssize_t>(text.size()),
                                             interactive ? Py_True : Py_False);
    if (!result) {
        // Only a stop that landed while the runner reported another
        // failure gets here.
        PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
        PyErr_Fetch(&type, &value, &traceback);
        error = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "error";
        QuillmereModule::appendOutput(error + "\n");
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
    } else {
        if (result != Py_None) {
            Py_ssize_t size = 0;
            const char* line = PyUnicode_AsUTF8AndSize(result, &size);
            error = line ? std::string(line, static_cast<size_t>(size)) : std::string("error");
            PyErr_Clear();
        }
        Py_DECREF(result);
    }
    runningThread = 0;
    // A stop asked for just as the script ended must not hit the next one.
    PyThreadState_SetAsyncExc(self, nullptr);
    PyGILState_Release(gil);
    std::lock_guard<std::mutex> lock(m_errorMutex);
    m_lastError = error;
    return error.empty();
}

void PythonInterpreter::output(std::string& text) { text = QuillmereModule::takeOutput(); }

bool PythonInterpreter::interrupt() {
    if (!pythonReady()) return false;
    PyGILState_STATE gil = PyGILState_Ensure();
    const bool stopped = runningThread != 0 && PyThreadState_SetAsyncExc(runningThread, PyExc_KeyboardInterrupt) == 1;
    PyGILState_Release(gil);
    return stopped;
}

std::string PythonInterpreter::lastError() const {
    std::lock_guard<std::mutex> lock(m_errorMutex);
    return m_lastError;
}

extern "C" {

QUILL_PLUGIN_API ScriptBaseInterpreter* allocateInterpreter() { return new PythonInterpreter(); }

QUILL_PLUGIN_API void deleterInterpreter(ScriptBaseInterpreter* interpreter) { delete interpreter; }

QUILL_PLUGIN_API void setScriptHost(ScriptHost* host) { QuillmereModule::setHost(host); }
}
