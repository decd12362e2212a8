#include "G3D/System.h"
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/GMutex.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

namespace G3D {

double System::time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int System::numCores() {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return int(online);
    const unsigned hint = std::thread::hardware_concurrency();
    return hint > 0 ? int(hint) : 1;
}

std::string System::cpuArchitecture() {
#if defined(__x86_64__) || defined(_M_X64)
    const char* arch = "x64 Intel/AMD";
#elif defined(__i386__) || defined(_M_IX86)
    const char* arch = "x86 Intel";
#elif defined(__arm__) || defined(__aarch64__)
    const char* arch = "ARM";
#else
    const char* arch = "Unknown";
#endif
    return std::to_string(numCores()) + " - " + arch + " cores";
}

namespace {

const char* const kSubfolders[] = {"Cubemaps", "G3D-Cubemaps", "Models", "G3D-Models", "Icons",   "G3D-Icons",
                                   "Shaders",  "G3D-Shaders",  "Fonts",  "G3D-Fonts",  "GUIs",    "G3D-GUIs",
                                   "font",     "gui",          "shader", "model",      "cubemap", "icon",
                                   "material", "image",        "md2",    "md3",        "ifs",     "3ds",
                                   "sky",      "music",        "sound",  "scene"};

const char* const kPacks[] = {"data",           "data.zip",           "data.lbp",           "data.lbp/Data",
                              "Resources/data", "Resources/data.zip", "Resources/data.lbp", "Resources/data.lbp/Data"};

// One per process: worker threads resolve names against the folder the
// program set at start-up. Guarded by the file-system lock.
struct DataFileState {
    std::string appDataDir;
    std::vector<std::string> searchList;
    std::map<std::string, std::string> found;
};

DataFileState& state() {
    static DataFileState s;
    return s;
}

void buildSearchList(DataFileState& s, bool caseSensitive) {
    std::vector<std::string> bases;
    bases.push_back(FileSystem::currentDirectory());
    if (!s.appDataDir.empty()) {
        bases.push_back(s.appDataDir);
        for (const char* p : kPacks) bases.push_back(FilePath::concat(s.appDataDir, p));
    } else {
        for (const char* p : kPacks) bases.push_back(p);
    }
    if (const char* env = std::getenv("G3D9DATA"); env && s.appDataDir != env) bases.push_back(env);

    for (const std::string& base : bases) {
        if (!base.empty() && !FileSystem::exists(base, false, false)) continue;
        s.searchList.push_back(base);
        for (const char* sub : kSubfolders) {
            const std::string p = FilePath::concat(base, sub);
            if (FileSystem::exists(p, true, caseSensitive)) s.searchList.push_back(p);
        }
    }
}

} // namespace

std::string System::findDataFile(const std::string& full, bool errorIfNotFound, bool caseSensitive) {
    DataFileState& s = state();
    GMutexLock lock(&fileSystemLock());
    const std::string name = FilePath::expandEnvironmentVariables(full);
    if (FileSystem::exists(name, true, caseSensitive)) return name;

    if (const auto it = s.found.find(name); it != s.found.end()) {
        if (FileSystem::exists(it->second, true, caseSensitive)) return it->second;
        s.found.erase(it);
    }

    const char* env = std::getenv("G3D9DATA");
    if (s.searchList.empty()) buildSearchList(s, caseSensitive);

    for (const std::string& folder : s.searchList) {
        const std::string p = FilePath::concat(folder, name);
        if (FileSystem::exists(p, true, caseSensitive)) {
            s.found[name] = p;
            return p;
        }
    }
    if (!errorIfNotFound) return std::string();

    std::string report = "Could not find '" + name + "'.\n\n";
    report += "  cwd                    = '" + FileSystem::currentDirectory() + "'\n";
    if (env) {
        report += "  G3D9DATA               = '" + std::string(env) + "'";
        if (!FileSystem::exists(env, true, caseSensitive)) report += " (illegal path!)";
        report += "\n";
    } else {
        report += "  G3D9DATA               = (environment variable is not defined)\n";
    }
    report += "  GApp::Settings.dataDir = '" + s.appDataDir + "'";
    if (!FileSystem::exists(s.appDataDir, true, caseSensitive)) report += " (illegal path!)";
    report += "\n";
    report += "\nFilenames tested:\n";
    for (const std::string& folder : s.searchList) report += "'" + FilePath::concat(folder, name) + "'\n";
    throw FileNotFound(name, report);
}

void System::setAppDataDir(const std::string& folder) {
    DataFileState& s = state();
    GMutexLock lock(&fileSystemLock());
    s.appDataDir = folder;
    s.found.clear();
    s.searchList.clear();
}

void System::addDataDirectory(const std::string& folder) {
    DataFileState& s = state();
    GMutexLock lock(&fileSystemLock());
    // Build the standard list directly rather than through a lookup of some
    // name: a lookup that hits returns before building it, and the folder
    // would then stand alone in the list.
    if (s.searchList.empty()) buildSearchList(s, false);
    s.searchList.push_back(folder);
}

GMutex& System::fileSystemLock() {
    static GMutex m;
    return m;
}

} // namespace G3D
