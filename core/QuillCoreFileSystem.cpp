#include "QuillCoreFileSystem.h"
#include "G3D/FileSystem.h"
#include "GLG3D/FileSystemLock.h"

G3D::GMutex& QuillCoreFileSystem::mutex() { return G3D::engineFileSystemMutex(); }

bool QuillCoreFileSystem::exists(const std::string& path) {
    G3D::GMutexLock held(&mutex());
    G3D::FileSystem::clearCache(path);
    return G3D::FileSystem::exists(path, false);
}
