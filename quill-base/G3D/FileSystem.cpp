#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace fs = std::filesystem;

namespace G3D {

namespace {

bool statPath(const std::string& p, struct stat& st) {
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

std::string lookup(const std::string& path, bool caseSensitive) {
    struct stat st;
    if (statPath(path, st)) return path;
    if (caseSensitive) return std::string();
    return FileSystem::resolveCase(path);
}

} // namespace

std::string FileSystem::resolveCase(const std::string& path) {
    struct stat st;
    if (statPath(path, st)) return path;
    if (path.empty()) return std::string();
    // Walk the components, matching each against its folder ignoring case.
    fs::path p(path);
    fs::path built = p.is_absolute() ? p.root_path() : fs::path(".");
    bool first = true;
    for (const fs::path& comp : p.relative_path()) {
        const std::string name = comp.string();
        fs::path candidate = built / comp;
        if (name == "." || name == ".." || statPath(candidate.string(), st)) {
            built = candidate;
            first = false;
            continue;
        }
        std::error_code ec;
        bool found = false;
        for (const auto& e : fs::directory_iterator(built, ec)) {
            if (toLower(e.path().filename().string()) == toLower(name)) {
                built = e.path();
                found = true;
                break;
            }
        }
        if (!found) return std::string();
        first = false;
    }
    (void)first;
    std::string r = built.string();
    if (!p.is_absolute() && beginsWith(r, "./") && !beginsWith(path, "./")) r = r.substr(2);
    return r;
}

bool FileSystem::exists(const std::string& path, bool, bool caseSensitive) {
    if (path.empty()) return false;
    const std::string last = FilePath::baseExt(path);
    if (last.find_first_of("*?[") != std::string::npos) {
        std::vector<std::string> files;
        getFiles(path, files);
        if (!files.empty()) return true;
        getDirectories(path, files);
        return !files.empty();
    }
    return !lookup(path, caseSensitive).empty();
}

bool FileSystem::isDirectory(const std::string& path, bool caseSensitive) {
    struct stat st;
    const std::string p = lookup(path, caseSensitive);
    return statPath(p, st) && S_ISDIR(st.st_mode);
}

bool FileSystem::isFile(const std::string& path, bool caseSensitive) {
    struct stat st;
    const std::string p = lookup(path, caseSensitive);
    return statPath(p, st) && S_ISREG(st.st_mode);
}

int64 FileSystem::size(const std::string& path, bool caseSensitive) {
    struct stat st;
    const std::string p = lookup(path, caseSensitive);
    if (!statPath(p, st)) return -1;
    return int64(st.st_size);
}

bool FileSystem::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileSystem::copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool FileSystem::removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystem::renameNoReplace(const std::string& from, const std::string& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 1u /* RENAME_NOREPLACE */) == 0)
        return true;
    if (errno != ENOSYS && errno != EINVAL) return false;
#endif
    // Fallback for file systems without renameat2: a hard link fails when the
    // target exists, then the source name goes.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

static void listEntries(const std::string& pattern, std::vector<std::string>& out, bool includeParentPath,
                        bool wantDirs) {
    const std::string dir = FilePath::parent(pattern);
    const std::string pat = FilePath::baseExt(pattern);
    std::error_code ec;
    const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const bool isDir = e.is_directory(ec);
        if (isDir != wantDirs) continue;
        if (!wantDirs && !e.is_regular_file(ec)) continue;
        const std::string name = e.path().filename().string();
        if (::fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
        out.push_back(includeParentPath ? FilePath::concat(dir, name) : name);
    }
}

void FileSystem::getFiles(const std::string& pattern, std::vector<std::string>& out, bool includeParentPath) {
    listEntries(pattern, out, includeParentPath, false);
}

void FileSystem::getDirectories(const std::string& pattern, std::vector<std::string>& out, bool includeParentPath) {
    listEntries(pattern, out, includeParentPath, true);
}

std::string FileSystem::currentDirectory() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

void FileSystem::clearCache(const std::string&) {}

FILE* FileSystem::fopen(const std::string& path, const char* mode) {
    const bool reading = mode && mode[0] == 'r';
    std::string p = path;
    if (reading) {
        const std::string found = resolveCase(path);
        if (!found.empty()) p = found;
    }
    return std::fopen(p.c_str(), mode);
}

void FileSystem::fclose(FILE* f) {
    if (f) std::fclose(f);
}

bool FileSystem::readWholeFile(const std::string& path, std::vector<uint8>& out) {
    std::string p = resolveCase(path);
    if (p.empty()) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff n = in.tellg();
    if (n < 0) return false;
    in.seekg(0, std::ios::beg);
    out.resize(size_t(n));
    if (n > 0 && !in.read(reinterpret_cast<char*>(out.data()), n)) return false;
    return true;
}

std::string FilePath::concat(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    const char last = a.back();
    if (last == '/' || last == '\\' || last == ':') return a + b;
    return a + "/" + b;
}

std::string FilePath::parent(const std::string& path) {
    const size_t i = path.find_last_of("/\\");
    if (i != std::string::npos) return path.substr(0, i + 1);
    const size_t c = path.find(':');
    if (c != std::string::npos) return path.substr(0, c + 1);
    return std::string();
}

std::string FilePath::baseExt(const std::string& path) {
    const size_t i = path.find_last_of("/\\");
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::string FilePath::base(const std::string& path) {
    const std::string be = baseExt(path);
    const size_t d = be.rfind('.');
    return d == std::string::npos ? be : be.substr(0, d);
}

std::string FilePath::ext(const std::string& path) {
    const std::string be = baseExt(path);
    const size_t d = be.rfind('.');
    return d == std::string::npos ? std::string() : be.substr(d + 1);
}

std::string FilePath::makeLegalFilename(const std::string& name, size_t maxLength) {
    std::string out = name.substr(0, std::min(maxLength, name.size()));
    for (char& c : out) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '(' ||
                        c == ')' || c == '+' || c == '-' || c == '=';
        if (!ok) c = '_';
    }
    return out;
}

std::string FilePath::expandEnvironmentVariables(const std::string& path) {
    std::string out;
    for (size_t i = 0; i < path.size();) {
        if (path[i] != '$') {
            out += path[i++];
            continue;
        }
        size_t start = i + 1, end;
        std::string name;
        if (start < path.size() && path[start] == '(') {
            end = path.find(')', start);
            if (end == std::string::npos) {
                out += path.substr(i);
                break;
            }
            name = path.substr(start + 1, end - start - 1);
            ++end;
        } else {
            end = start;
            while (end < path.size() && (std::isalnum((unsigned char)path[end]) || path[end] == '_')) ++end;
            name = path.substr(start, end - start);
        }
        if (name.empty()) {
            out += path[i++];
            continue;
        }
        const char* v = std::getenv(name.c_str());
        out += v ? v : "";
        i = end;
    }
    return out;
}

bool FilePath::isRoot(const std::string& path) {
    return path == "/" || path == "\\" || (path.size() <= 3 && path.size() >= 2 && path[1] == ':');
}

} // namespace G3D
