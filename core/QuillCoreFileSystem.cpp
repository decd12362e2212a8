#include "QuillCoreFileSystem.h"
#include "G3D/FileSystem.h"

G3D::GMutex& QuillCoreFileSystem::mutex() {
    static G3D::GMutex m;
    return m;
}

bool QuillCoreFileSystem::exists(const std::string& path) {
    G3D::GMutexLock held(&mutex());
    G3D::FileSystem::clearCache(path);
    return G3D::FileSystem::exists(path, false);
}
