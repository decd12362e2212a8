#pragma once
#include "G3D/GMutex.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

// The process's one file-system lock: the engine, QuillCore
// (QuillCoreFileSystem::mutex) and the program hold it around each query of
// the shared file-system cache.
GLG3D_API GMutex& engineFileSystemMutex();

} // namespace G3D
