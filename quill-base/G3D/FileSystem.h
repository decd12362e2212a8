#pragma once
#include "G3D/platform.h"
#include <cstdio>
#include <string>
#include <vector>

namespace G3D {

// File-system queries. Lookups can ignore case the way the original platform
// did, so "MODEL.OBJ" finds "model.obj". A path component that is a zip
// archive (by its signature, whatever its extension) is a folder: queries
// and reads work on its members, whose names match with / or \. Archive
// listings are cached; trustCache = false checks the archive file first.
// Safe to call from several threads.
class G3D_API FileSystem {
public:
    // The most one archive member may inflate to; a member that states or
    // gives more is not read (a small archive can inflate to gigabytes).
    static constexpr int64 maxArchiveMemberBytes = int64(512) << 20;

    static bool exists(const std::string& path, bool trustCache = true, bool caseSensitive = true);
    static bool isDirectory(const std::string& path, bool caseSensitive = true);
    // An archive counts as a folder and as a file.
    static bool isFile(const std::string& path, bool caseSensitive = true);
    static bool isZipfile(const std::string& path);
    // -1 when missing.
    static int64 size(const std::string& path, bool caseSensitive = true);
    // Creates the folder and its missing parents.
    static bool createDirectory(const std::string& path);
    static bool copyFile(const std::string& from, const std::string& to);
    static bool removeFile(const std::string& path);
    // Moves `from` onto `to`, replacing a file at `to`.
    static bool rename(const std::string& from, const std::string& to);
    // Moves `from` onto `to` only when nothing exists at `to`.
    static bool renameNoReplace(const std::string& from, const std::string& to);
    // Files only, not recursive; the last path component may hold a glob
    // pattern ('*' does not match a leading '.').
    static void getFiles(const std::string& pattern, std::vector<std::string>& out, bool includeParentPath = false);
    static void getDirectories(const std::string& pattern, std::vector<std::string>& out,
                               bool includeParentPath = false);
    static std::string currentDirectory();
    static void clearCache(const std::string& path = "");
    static FILE* fopen(const std::string& path, const char* mode);
    static void fclose(FILE* f);

    // The path as it is on disk: `path` itself when it exists, else the one
    // entry that matches ignoring case, else "".
    static std::string resolveCase(const std::string& path);
    // Reads all bytes, archive members too, falling back to a match ignoring
    // case; false when the file cannot be read.
    static bool readWholeFile(const std::string& path, std::vector<uint8>& out);
};

class G3D_API FilePath {
public:
    static std::string concat(const std::string& a, const std::string& b);
    static std::string parent(const std::string& path);
    static std::string baseExt(const std::string& path);
    static std::string base(const std::string& path);
    static std::string ext(const std::string& path);
    static std::string makeLegalFilename(const std::string& name, size_t maxLength = 100000);
    static std::string expandEnvironmentVariables(const std::string& path);
    static bool isRoot(const std::string& path);
};

} // namespace G3D
