#pragma once
#include "G3D/GMutex.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

// The engine's global file-system lock: one per process, shared by every
// engine class that asks the file system something on a worker thread.
GLG3D_API GMutex& engineFileSystemMutex();

} // namespace G3D
