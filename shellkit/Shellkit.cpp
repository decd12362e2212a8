#include "Shellkit.h"
#include <climits>
#include <cstdlib>
#include <execinfo.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace Shellkit {

std::ostream* err = &std::cerr;

namespace {

bool isDir(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void getExecutablePath(std::string& out) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) {
        out = ".";
        return;
    }
    std::string p(buf, size_t(n));
    const size_t slash = p.find_last_of('/');
    out = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

std::string getExecutablePath() {
    std::string s;
    getExecutablePath(s);
    return s;
}

// An installation folder: the variable's value when set, else the folder
// beside the program, else the one of an installed tree; empty when none is.
std::string installFolder(const char* variable, const char* name) {
    if (const char* env = std::getenv(variable); env && *env) {
        std::string path = env;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    }
    const std::string exe = getExecutablePath();
    for (const std::string& candidate : {exe + "/" + name, exe + "/../share/quillmere/" + name})
        if (isDir(candidate)) return candidate;
    return std::string();
}

void getResourcePath(std::string& out) {
    // A build tree falls back to the source tree's folder.
    out = installFolder("QUILL_RESOURCES", "resources");
    if (out.empty()) out = QUILL_SOURCE_RESOURCES;
}

void getToolsPath(std::string& out) {
    out = installFolder("QUILL_TOOLS", "tools");
    if (out.empty()) out = getExecutablePath() + "/tools";
}

std::string getExamplesPath() { return installFolder("QUILL_EXAMPLES", "examples"); }

bool isRunningInMSIX() { return false; }

void printBacktrace() {
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, n);
    std::ostream& os = err ? *err : std::cerr;
    for (int i = 0; i < n; ++i) os << "  " << (symbols ? symbols[i] : "?") << std::endl;
    std::free(symbols);
}

} // namespace Shellkit
