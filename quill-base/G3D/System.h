#pragma once
#include "G3D/GMutex.h"
#include "G3D/platform.h"
#include <string>

namespace G3D {

class G3D_API System {
public:
    // Seconds since the epoch, with sub-millisecond resolution.
    static double time();

    // Logical processors the system runs.
    static int numCores();
    // The processor text: logical processors and architecture, e.g.
    // "8 - x64 Intel/AMD cores" ("x86 Intel", "ARM" or "Unknown" elsewhere).
    static std::string cpuArchitecture();

    // Resolves a data file name: the name itself, then the name found
    // before, then the search list (current directory, the application data
    // folder and its data packs, G3D9DATA, their standard subfolders and the
    // folders added later). A miss returns "" or, with errorIfNotFound,
    // throws FileNotFound with every path tried.
    static std::string findDataFile(const std::string& name, bool errorIfNotFound = true, bool caseSensitive = true);
    // Replaces the application data folder; forgets the search list and
    // every name found so far.
    static void setAppDataDir(const std::string& folder);
    // Appends a folder (as given, existing or not) after everything else.
    static void addDataDirectory(const std::string& folder);

    // The engine's global file-system lock, one per process. The lookup
    // holds it over each whole lookup; engine classes take it around their
    // own file-system queries.
    static GMutex& fileSystemLock();
};

} // namespace G3D
