#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"
#include <string>

// The library's one lock around file-system queries, removals and moves
// (never around reading or writing contents), and the queries made under it;
// the program's own code takes it too. The engine keeps a lock of its own
// (G3D::engineFileSystemMutex) for its queries: the file system's cache
// guards itself, so the two need not exclude each other. Recursive, so a
// holder may call code that takes it again.
class QUILLCORE_API QuillCoreFileSystem {
public:
    static G3D::GMutex& mutex();

    // Whether anything exists at `path`, asked of the disk rather than of
    // the file system's cached listing, holding the lock for the query alone.
    static bool exists(const std::string& path);
};
