#include "G3D/FileSystem.h"
#include "G3D/LazyLibrary.h"
#include "G3D/stringutils.h"
#include <zip.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <unistd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace fs = std::filesystem;

namespace G3D {

namespace {

bool statPath(const std::string& p, struct stat& st) { return !p.empty() && ::stat(p.c_str(), &st) == 0; }

// libzip and the crypto library it needs open when the first archive is
// read, not at every start of the program.
struct Zip {
    decltype(&::zip_open) open = nullptr;
    decltype(&::zip_discard) discard = nullptr;
    decltype(&::zip_get_num_entries) numEntries = nullptr;
    decltype(&::zip_get_name) name = nullptr;
    decltype(&::zip_stat_init) statInit = nullptr;
    decltype(&::zip_stat_index) statIndex = nullptr;
    decltype(&::zip_fopen_index) fileOpen = nullptr;
    decltype(&::zip_fread) fileRead = nullptr;
    decltype(&::zip_fclose) fileClose = nullptr;
};

// The library's functions, or null when it cannot be used (said once): an
// archive then reads as a plain file.
const Zip* zipLibrary() {
    static const Zip* const api = []() -> const Zip* {
        static LazyLibrary library("libzip.so.4");
        static Zip z;
        std::string why;
        const bool found =
            library.resolve(z.open, "zip_open", &why) && library.resolve(z.discard, "zip_discard", &why) &&
            library.resolve(z.numEntries, "zip_get_num_entries", &why) &&
            library.resolve(z.name, "zip_get_name", &why) && library.resolve(z.statInit, "zip_stat_init", &why) &&
            library.resolve(z.statIndex, "zip_stat_index", &why) &&
            library.resolve(z.fileOpen, "zip_fopen_index", &why) && library.resolve(z.fileRead, "zip_fread", &why) &&
            library.resolve(z.fileClose, "zip_fclose", &why);
        if (found) return &z;
        std::fprintf(stderr, "G3D::FileSystem: zip archives cannot be read: %s\n", why.c_str());
        return nullptr;
    }();
    return api;
}

// A zip archive read as a folder. libzip handles are not thread-safe, so
// every use of one holds the archive's own lock.
struct Archive {
    std::mutex lock;
    zip_t* handle = nullptr;
    // Identity of the file the listing was read from.
    struct timespec mtime {};
    off_t size = 0;
    // Member path ('/'-separated) -> index and uncompressed size.
    std::map<std::string, std::pair<zip_uint64_t, int64>> files;
    // Every folder, those only implied by member paths included; "" is the root.
    std::set<std::string> dirs;
    std::map<std::string, std::string> lowerFiles, lowerDirs;

    ~Archive() {
        if (handle) zipLibrary()->discard(handle);
    }
};

std::mutex g_archivesLock;
std::map<std::string, std::shared_ptr<Archive>> g_archives;

bool hasZipSignature(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char sig[4] = {0, 0, 0, 0};
    const ssize_t n = ::read(fd, sig, 4);
    ::close(fd);
    return n == 4 && sig[0] == 'P' && sig[1] == 'K' && ((sig[2] == 3 && sig[3] == 4) || (sig[2] == 5 && sig[3] == 6));
}

bool sameStamp(const Archive& a, const struct stat& st) {
    return a.size == st.st_size && a.mtime.tv_sec == st.st_mtim.tv_sec && a.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

std::shared_ptr<Archive> openArchive(const std::string& path, const struct stat& st) {
    const Zip* lib = zipLibrary();
    if (!lib) return nullptr;
    int err = 0;
    zip_t* z = lib->open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) return nullptr;
    auto a = std::make_shared<Archive>();
    a->handle = z;
    a->mtime = st.st_mtim;
    a->size = st.st_size;
    a->dirs.insert("");
    a->lowerDirs[""] = "";
    const zip_int64_t n = lib->numEntries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = lib->name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        std::string name = raw;
        for (char& c : name)
            if (c == '\\') c = '/';
        const bool isDir = !name.empty() && name.back() == '/';
        // Normalise: no empty or "." components.
        std::string clean;
        size_t pos = 0;
        while (pos <= name.size()) {
            size_t next = name.find('/', pos);
            if (next == std::string::npos) next = name.size();
            const std::string comp = name.substr(pos, next - pos);
            if (!comp.empty() && comp != ".") clean += (clean.empty() ? "" : "/") + comp;
            pos = next + 1;
        }
        if (clean.empty()) continue;
        // A member named to climb out of the archive is not one of its files.
        if (clean == ".." || clean.rfind("../", 0) == 0 || clean.find("/../") != std::string::npos ||
            (clean.size() >= 3 && clean.compare(clean.size() - 3, 3, "/..") == 0)) {
            std::fprintf(stderr, "G3D::FileSystem: member \"%s\" of \"%s\" climbs out of the archive, skipped\n", raw,
                         path.c_str());
            continue;
        }
        // Parents are folders whether or not the archive lists them.
        for (size_t slash = clean.find('/'); slash != std::string::npos; slash = clean.find('/', slash + 1)) {
            const std::string d = clean.substr(0, slash);
            a->dirs.insert(d);
            a->lowerDirs.emplace(toLower(d), d);
        }
        if (isDir) {
            a->dirs.insert(clean);
            a->lowerDirs.emplace(toLower(clean), clean);
        } else {
            zip_stat_t zs;
            lib->statInit(&zs);
            int64 size = -1;
            if (lib->statIndex(z, zip_uint64_t(i), 0, &zs) == 0 && (zs.valid & ZIP_STAT_SIZE)) size = int64(zs.size);
            a->files[clean] = {zip_uint64_t(i), size};
            a->lowerFiles.emplace(toLower(clean), clean);
        }
    }
    // A name that is a folder of other members is not also a file (only a
    // damaged archive, or names that read alike once decoded, say both).
    for (const std::string& d : a->dirs) {
        if (!a->files.erase(d)) continue;
        const auto lower = a->lowerFiles.find(toLower(d));
        if (lower != a->lowerFiles.end() && lower->second == d) a->lowerFiles.erase(lower);
    }
    return a;
}

// The archive at `path` (a regular file), or null when it is not one.
std::shared_ptr<Archive> archiveAt(const std::string& path, const struct stat& st, bool trustCache) {
    {
        std::lock_guard<std::mutex> g(g_archivesLock);
        const auto it = g_archives.find(path);
        if (it != g_archives.end() && (trustCache || sameStamp(*it->second, st))) return it->second;
    }
    if (!hasZipSignature(path)) return nullptr;
    std::shared_ptr<Archive> a = openArchive(path, st);
    if (!a) return nullptr;
    std::lock_guard<std::mutex> g(g_archivesLock);
    g_archives[path] = a;
    return a;
}

struct Resolved {
    enum Kind { NONE, DISK_FILE, DISK_DIR, MEMBER_FILE, MEMBER_DIR } kind = NONE;
    std::string diskPath; // the file, folder or archive on disk
    std::shared_ptr<Archive> archive;
    std::string member; // inside the archive; "" is the archive itself
    int64 size = -1;
};

std::vector<std::string> components(const std::string& path, size_t from) {
    std::vector<std::string> out;
    size_t pos = from;
    while (pos <= path.size()) {
        size_t next = path.find_first_of("/\\", pos);
        if (next == std::string::npos) next = path.size();
        if (next > pos) out.push_back(path.substr(pos, next - pos));
        pos = next + 1;
    }
    return out;
}

Resolved resolveMember(const std::shared_ptr<Archive>& a, const std::string& disk,
                       const std::vector<std::string>& comps, size_t first, bool caseSensitive) {
    Resolved r;
    std::string m;
    for (size_t i = first; i < comps.size(); ++i) {
        if (comps[i] == ".") continue;
        if (comps[i] == "..") return r;
        m += (m.empty() ? "" : "/") + comps[i];
    }
    r.diskPath = disk;
    r.archive = a;
    if (const auto f = a->files.find(m); f != a->files.end()) {
        r.kind = Resolved::MEMBER_FILE;
        r.member = m;
        r.size = f->second.second;
    } else if (a->dirs.count(m)) {
        r.kind = Resolved::MEMBER_DIR;
        r.member = m;
    } else if (!caseSensitive) {
        const std::string lower = toLower(m);
        if (const auto lf = a->lowerFiles.find(lower); lf != a->lowerFiles.end()) {
            r.kind = Resolved::MEMBER_FILE;
            r.member = lf->second;
            r.size = a->files[lf->second].second;
        } else if (const auto ld = a->lowerDirs.find(lower); ld != a->lowerDirs.end()) {
            r.kind = Resolved::MEMBER_DIR;
            r.member = ld->second;
        }
    }
    return r;
}

// A folder's entry names by their lower-case form (the first in the
// folder's order for names alike but for case), kept while the folder's
// time stamp stays the one it had when read: a search of the data folders
// asks a few folders for dozens of names that are not there.
struct Listing {
    struct timespec stamp {};
    std::map<std::string, std::string> byLower;
};

std::mutex g_listingsLock;
std::map<std::string, Listing> g_listings;
constexpr size_t maxListings = 256;

bool sameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The name of the entry of `folder` that matches `name` ignoring case, or
// empty. A relative folder depends on the working folder and is never kept;
// nor is a listing read within 50 ms of the folder's last change: a change
// in the same tick of the file system's clock would not stamp it anew.
std::string entryIgnoringCase(const std::string& folder, const std::string& name, bool trustCache) {
    struct stat st;
    if (!statPath(folder, st) || !S_ISDIR(st.st_mode)) return {};
    const std::string lower = toLower(name);
    const bool keep = !folder.empty() && folder[0] == '/';
    if (keep && trustCache) {
        std::lock_guard<std::mutex> g(g_listingsLock);
        const auto it = g_listings.find(folder);
        if (it != g_listings.end() && sameTime(it->second.stamp, st.st_mtim)) {
            const auto match = it->second.byLower.find(lower);
            return match == it->second.byLower.end() ? std::string() : match->second;
        }
    }
    Listing listing;
    listing.stamp = st.st_mtim;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(folder), ec)) {
        const std::string entry = e.path().filename().string();
        listing.byLower.emplace(toLower(entry), entry);
    }
    const auto match = listing.byLower.find(lower);
    std::string found = match == listing.byLower.end() ? std::string() : match->second;
    // A change after this read stamps the folder later than the read began,
    // so later than the kept stamp, once the clock has moved past a tick.
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long sinceChange =
        (long long)(now.tv_sec - st.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
    const bool settled = sinceChange > 50000000LL;
    std::lock_guard<std::mutex> g(g_listingsLock);
    if (keep && !ec && settled) {
        if (g_listings.size() >= maxListings) g_listings.clear();
        g_listings[folder] = std::move(listing);
    } else {
        g_listings.erase(folder);
    }
    return found;
}

// Walks the path on disk; a component that is a zip archive is entered and
// the rest is looked up among its members.
// Without `archiveAsFolder` a file that exists on disk is taken as a file
// without looking at its signature: existence, size and bytes are the same.
Resolved resolve(const std::string& path, bool caseSensitive, bool trustCache, bool archiveAsFolder = false) {
    Resolved r;
    if (path.empty()) return r;
    struct stat st;
    if (statPath(path, st) && (!S_ISREG(st.st_mode) || !archiveAsFolder)) {
        r.kind = S_ISDIR(st.st_mode) ? Resolved::DISK_DIR : Resolved::DISK_FILE;
        r.diskPath = path;
        r.size = int64(st.st_size);
        return r;
    }
    const bool absolute = path[0] == '/';
    const std::vector<std::string> comps = components(path, 0);
    std::string cur = absolute ? "/" : "";
    for (size_t i = 0; i < comps.size(); ++i) {
        std::string next = cur.empty() ? comps[i] : (cur.back() == '/' ? cur + comps[i] : cur + "/" + comps[i]);
        if (!statPath(next, st)) {
            if (caseSensitive) return r;
            // Match the component ignoring case among the folder's entries.
            const std::string name = entryIgnoringCase(cur.empty() ? std::string(".") : cur, comps[i], trustCache);
            if (name.empty()) return r;
            next = cur.empty() ? name : (cur.back() == '/' ? cur + name : cur + "/" + name);
            if (!statPath(next, st)) return r;
        }
        cur = next;
        if (S_ISDIR(st.st_mode)) continue;
        const bool last = i + 1 == comps.size();
        std::shared_ptr<Archive> a = S_ISREG(st.st_mode) ? archiveAt(cur, st, trustCache) : nullptr;
        if (a) {
            Resolved m = resolveMember(a, cur, comps, i + 1, caseSensitive);
            if (last) m.size = int64(st.st_size);
            return m;
        }
        if (!last) return r;
        r.kind = Resolved::DISK_FILE;
        r.diskPath = cur;
        r.size = int64(st.st_size);
        return r;
    }
    r.kind = Resolved::DISK_DIR;
    r.diskPath = cur.empty() ? "." : cur;
    return r;
}

bool readMember(Archive& a, const std::string& member, std::vector<uint8>& out) {
    const auto it = a.files.find(member);
    if (it == a.files.end()) return false;
    // The member may not give more than it states, nor state more than the cap.
    const int64 stated = it->second.second;
    const int64 limit = stated >= 0 ? stated : FileSystem::maxArchiveMemberBytes;
    if (limit > FileSystem::maxArchiveMemberBytes) {
        std::fprintf(stderr, "G3D::FileSystem: member \"%s\" states %lld bytes, more than is read\n", member.c_str(),
                     (long long)stated);
        return false;
    }
    // An open archive means the library opened.
    const Zip& lib = *zipLibrary();
    std::lock_guard<std::mutex> g(a.lock);
    zip_file_t* f = lib.fileOpen(a.handle, it->second.first, 0);
    if (!f) return false;
    out.clear();
    // What a member states is only a hint: deflate gives at most about 1032
    // bytes a byte, so a small archive's word reserves no more than that.
    constexpr int64 kDeflateRatio = 1032;
    if (stated > 0)
        out.reserve(size_t(std::min<int64>({stated, int64(16) << 20, (int64(a.size) + 1) * kDeflateRatio})));
    uint8 buf[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = lib.fileRead(f, buf, sizeof(buf));
        if (n < 0 || int64(out.size()) + n > limit) {
            ok = false;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    lib.fileClose(f);
    if (!ok) out.clear();
    return ok;
}

bool readDiskFile(const std::string& p, std::vector<uint8>& out) {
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

} // namespace

std::string FileSystem::resolveCase(const std::string& path) {
    struct stat st;
    if (statPath(path, st)) return path;
    if (path.empty()) return std::string();
    // Walk the components, matching each against its folder ignoring case.
    fs::path p(path);
    fs::path built = p.is_absolute() ? p.root_path() : fs::path(".");
    for (const fs::path& comp : p.relative_path()) {
        const std::string name = comp.string();
        fs::path candidate = built / comp;
        if (name == "." || name == ".." || statPath(candidate.string(), st)) {
            built = candidate;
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
    }
    std::string r = built.string();
    if (!p.is_absolute() && beginsWith(r, "./") && !beginsWith(path, "./")) r = r.substr(2);
    return r;
}

bool FileSystem::exists(const std::string& path, bool trustCache, bool caseSensitive) {
    if (path.empty()) return false;
    const std::string last = FilePath::baseExt(path);
    if (last.find_first_of("*?[") != std::string::npos) {
        std::vector<std::string> files;
        getFiles(path, files);
        if (!files.empty()) return true;
        getDirectories(path, files);
        return !files.empty();
    }
    return resolve(path, caseSensitive, trustCache).kind != Resolved::NONE;
}

bool FileSystem::isDirectory(const std::string& path, bool caseSensitive) {
    const Resolved r = resolve(path, caseSensitive, true, true);
    return r.kind == Resolved::DISK_DIR || r.kind == Resolved::MEMBER_DIR;
}

bool FileSystem::isFile(const std::string& path, bool caseSensitive) {
    const Resolved r = resolve(path, caseSensitive, true, true);
    // An archive is a folder to look into and a file on disk.
    return r.kind == Resolved::DISK_FILE || r.kind == Resolved::MEMBER_FILE ||
           (r.kind == Resolved::MEMBER_DIR && r.member.empty());
}

bool FileSystem::isZipfile(const std::string& path) {
    const Resolved r = resolve(path, true, true, true);
    return r.kind == Resolved::MEMBER_DIR && r.member.empty();
}

int64 FileSystem::size(const std::string& path, bool caseSensitive) {
    const Resolved r = resolve(path, caseSensitive, true);
    switch (r.kind) {
        case Resolved::NONE: return -1;
        case Resolved::DISK_DIR: {
            struct stat st;
            return statPath(r.diskPath, st) ? int64(st.st_size) : -1;
        }
        case Resolved::MEMBER_DIR: return r.member.empty() ? r.size : 0;
        default: return r.size;
    }
}

bool FileSystem::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileSystem::copyFile(const std::string& from, const std::string& to) {
    std::vector<uint8> bytes;
    if (!readWholeFile(from, bytes)) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    return bool(out);
}

bool FileSystem::removeFile(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
    const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
    if (ok) clearCache(to);
    return ok;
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
    const Resolved r = resolve(dir.empty() ? std::string(".") : dir, true, true, true);
    if (r.kind == Resolved::MEMBER_DIR) {
        // Direct children of the member folder.
        const std::string prefix = r.member.empty() ? "" : r.member + "/";
        auto consider = [&](const std::string& full) {
            if (full.size() <= prefix.size() || full.compare(0, prefix.size(), prefix) != 0) return;
            const std::string name = full.substr(prefix.size());
            if (name.find('/') != std::string::npos) return;
            if (::fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) != 0) return;
            out.push_back(includeParentPath ? FilePath::concat(dir, name) : name);
        };
        if (wantDirs) {
            for (const std::string& d : r.archive->dirs) consider(d);
        } else {
            for (const auto& f : r.archive->files) consider(f.first);
        }
        return;
    }
    if (r.kind != Resolved::DISK_DIR) return;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(r.diskPath), ec)) {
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

void FileSystem::clearCache(const std::string& path) {
    {
        std::lock_guard<std::mutex> g(g_listingsLock);
        for (auto it = g_listings.begin(); it != g_listings.end();) {
            if (path.empty() || beginsWith(it->first, path) || beginsWith(path, it->first))
                it = g_listings.erase(it);
            else
                ++it;
        }
    }
    std::lock_guard<std::mutex> g(g_archivesLock);
    if (path.empty()) {
        g_archives.clear();
        return;
    }
    // Drop the archives at or below `path`; the next query reopens them.
    for (auto it = g_archives.begin(); it != g_archives.end();) {
        if (beginsWith(it->first, path) || beginsWith(path, it->first))
            it = g_archives.erase(it);
        else
            ++it;
    }
}

FILE* FileSystem::fopen(const std::string& path, const char* mode) {
    const bool reading = mode && mode[0] == 'r' && !std::strchr(mode, '+');
    if (!reading) return std::fopen(path.c_str(), mode);
    const Resolved r = resolve(path, false, true);
    if (r.kind == Resolved::MEMBER_FILE) {
        // Members are handed out as a stream over a copy in memory.
        std::vector<uint8> bytes;
        if (!readMember(*r.archive, r.member, bytes)) return nullptr;
        // One spare byte: glibc keeps the last byte of a full "w+" buffer
        // for a terminating NUL and would drop the member's last byte.
        FILE* f = bytes.empty() ? std::tmpfile() : ::fmemopen(nullptr, bytes.size() + 1, "w+");
        if (!f) return nullptr;
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
            std::fclose(f);
            return nullptr;
        }
        std::rewind(f);
        return f;
    }
    if (r.kind == Resolved::DISK_FILE || (r.kind == Resolved::MEMBER_DIR && r.member.empty()))
        return std::fopen(r.diskPath.c_str(), mode);
    return std::fopen(path.c_str(), mode);
}

void FileSystem::fclose(FILE* f) {
    if (f) std::fclose(f);
}

bool FileSystem::readWholeFile(const std::string& path, std::vector<uint8>& out) {
    // Reads fall back to a match ignoring case.
    const Resolved r = resolve(path, false, true);
    if (r.kind == Resolved::MEMBER_FILE) return readMember(*r.archive, r.member, out);
    if (r.kind == Resolved::DISK_FILE || (r.kind == Resolved::MEMBER_DIR && r.member.empty()))
        return readDiskFile(r.diskPath, out);
    return false;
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
    const size_t c = path.rfind(':');
    if (c != std::string::npos) return path.substr(0, c + 1);
    return std::string();
}

std::string FilePath::baseExt(const std::string& path) {
    const size_t i = path.find_last_of("/\\");
    return i == std::string::npos ? path : path.substr(i + 1);
}

std::string FilePath::base(const std::string& path) {
    // The name after the parent part: a drive's colon ends that part too.
    const std::string be = path.substr(parent(path).size());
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
