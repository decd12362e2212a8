#include "GLG3D/FileSystemLock.h"

namespace G3D {

GMutex& engineFileSystemMutex() {
    static GMutex m;
    return m;
}

} // namespace G3D
