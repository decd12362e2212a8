#include "GLG3D/FileSystemLock.h"
#include "G3D/System.h"

namespace G3D {

GMutex& engineFileSystemMutex() { return System::fileSystemLock(); }

} // namespace G3D
