#pragma once
#include "QuillCoreExport.h"
#include <string>

// Where a file that a reader is given comes from. Only the program's own
// files (settings, the libraries it keeps) get a damaged copy kept aside
// before they are written over; a file the person opened or imported is
// theirs, and nothing is written beside it.
enum class FileOrigin { Outside, Own };

// Replacing a file only once its successor is complete, and keeping a damaged
// file's bytes before anything can write over them.
class QUILLCORE_API FileReplacement {
public:
    static std::string tempPath(const std::string& path) { return path + ".temp"; }

    // Moves the finished `temp` onto `path`. A missing or empty `temp` leaves
    // `path` untouched; false then, and on a failed move (the temp is removed).
    static bool moveIntoPlace(const std::string& temp, const std::string& path);

    // At most this many damaged copies of one file are kept.
    static constexpr int maxDamagedCopies = 3;

    // Copies the file at `path` to "<path>.damaged", "<path>.damaged-2" or
    // "<path>.damaged-3": the first free name, or else the oldest of them,
    // which is replaced. Returns that name, or "" when nothing was kept
    // (no such file, empty, or the copy failed).
    static std::string keepDamagedCopy(const std::string& path);
};
