#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"
#include <string>

// The library's one lock around file-system queries, removals and moves
// (never around reading or writing contents), and the queries made under it.
class QUILLCORE_API QuillCoreFileSystem {
public:
    static G3D::GMutex& mutex();

    // Whether anything exists at `path`, asked of the disk rather than of
    // the file system's cached listing, holding `lock` (by default the
    // library's own) for the query alone.
    static bool exists(const std::string& path);
    static bool exists(const std::string& path, G3D::GMutex& lock);
};
