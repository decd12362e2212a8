#pragma once
#include "QuillCoreExport.h"
#include <string>

// Replacing a file only once its successor is complete, and keeping a damaged
// file's bytes before anything can write over them.
class QUILLCORE_API FileReplacement {
public:
    static std::string tempPath(const std::string& path) { return path + ".temp"; }

    // Moves the finished `temp` onto `path`. A missing or empty `temp` leaves
    // `path` untouched; false then, and on a failed move (the temp is removed).
    static bool moveIntoPlace(const std::string& temp, const std::string& path);

    // Copies the file at `path` to the first free name of "<path>.damaged",
    // "<path>.damaged-2" ... and returns that name, or "" when nothing was
    // kept (no such file, empty, or the copy failed).
    static std::string keepDamagedCopy(const std::string& path);
};
