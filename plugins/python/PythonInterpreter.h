#pragma once
#include "ScriptBaseInterpreter.h"
#include <mutex>
#include <string>

// The script interpreter on embedded CPython. There is one Python runtime
// per process: it starts with the first interpreter object and stays until
// the process ends (Python cannot be restarted safely), and every object
// shares it. A run holds the interpreter lock on the calling thread; the
// lock is free between runs, so any thread may run the next script.
class PythonInterpreter final : public ScriptBaseInterpreter {
public:
    PythonInterpreter();
    ~PythonInterpreter() override;

    bool initialize(const std::string& customPythonPath, const std::string& initScript) override;
    bool runScript(const std::string& source) override;
    bool execute(const std::string& line) override;
    void output(std::string& text) override;
    bool interrupt() override;
    std::string lastError() const override;

    // The text a run gets: paragraph separators (U+2029, from a selection
    // spanning lines) become line breaks.
    static std::string normalizeSource(const std::string& source);

private:
    bool run(const std::string& source, bool interactive);

    mutable std::mutex m_errorMutex;
    std::string m_lastError;
};
