#include "QuillCoreFileSystem.h"

G3D::GMutex& QuillCoreFileSystem::mutex() {
    static G3D::GMutex m;
    return m;
}
