#pragma once
#include "QuillCoreExport.h"
#include "G3D/GMutex.h"

// The library's one lock around file-system queries, removals and moves
// (never around reading or writing contents).
class QUILLCORE_API QuillCoreFileSystem {
public:
    static G3D::GMutex& mutex();
};
