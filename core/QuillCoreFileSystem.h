#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"
#include <string>

// The process's one lock around file-system queries, removals and moves
// (never around reading or writing contents), and the queries made under it.
// It is the engine's lock (G3D::engineFileSystemMutex): the library, the
// program and the engine ask the one file-system cache, so two locks would
// let their queries interleave. Recursive, so a holder may call code that
// takes it again.
class QUILLCORE_API QuillCoreFileSystem {
public:
    static G3D::GMutex& mutex();

    // Whether anything exists at `path`, asked of the disk rather than of
    // the file system's cached listing, holding the lock for the query alone.
    static bool exists(const std::string& path);
};
