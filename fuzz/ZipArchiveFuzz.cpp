// Reads arbitrary bytes as a zip archive through the engine's file system,
// which treats archives as folders: every folder is listed and every member
// read, as the data pack and models inside archives are. A listed name that
// climbs out of the archive, or a member read larger than it states or than
// the cap, is a fault.
#include "FuzzSupport.h"
#include "G3D/FileSystem.h"
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void checkName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos)
        std::abort();
}

void walk(const std::string& folder, int depth, int& visited) {
    // Deep or wide archives are read in part; what is read must be sound.
    if (depth > 32 || visited > 2000) return;
    std::vector<std::string> files, dirs;
    G3D::FileSystem::getFiles(folder + "/*", files);
    G3D::FileSystem::getDirectories(folder + "/*", dirs);
    for (const std::string& name : files) {
        checkName(name);
        if (++visited > 2000) return;
        const std::string path = folder + "/" + name;
        const G3D::int64 stated = G3D::FileSystem::size(path);
        std::vector<G3D::uint8> bytes;
        if (G3D::FileSystem::readWholeFile(path, bytes)) {
            if (G3D::int64(bytes.size()) > G3D::FileSystem::maxArchiveMemberBytes) std::abort();
            if (stated >= 0 && G3D::int64(bytes.size()) > stated) std::abort();
        } else if (!bytes.empty()) {
            std::abort();
        }
    }
    for (const std::string& name : dirs) {
        checkName(name);
        if (!G3D::FileSystem::isDirectory(folder + "/" + name)) std::abort();
        walk(folder + "/" + name, depth + 1, visited);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::ostringstream quiet;
    std::cerr.rdbuf(quiet.rdbuf());
    quiet.str("");
    static const std::string path = "/dev/shm/quill-zipfuzz-" + std::to_string(::getpid()) + ".zip";
    writeFile(path, data, size);
    G3D::FileSystem::clearCache(path);
    if (!G3D::FileSystem::exists(path, false)) std::abort();
    if (G3D::FileSystem::isDirectory(path)) {
        int visited = 0;
        walk(path, 0, visited);
    }
    return 0;
}
