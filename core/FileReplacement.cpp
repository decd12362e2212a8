#include "FileReplacement.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"

bool FileReplacement::moveIntoPlace(const std::string& temp, const std::string& path) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    G3D::FileSystem::clearCache(temp);
    if (G3D::FileSystem::size(temp) <= 0) {
        *out << "FileReplacement::moveIntoPlace ! \"" << temp << "\" is missing or empty; \"" << path
             << "\" left as it was" << std::endl;
        G3D::FileSystem::removeFile(temp);
        return false;
    }
    if (!G3D::FileSystem::rename(temp, path)) {
        *out << "FileReplacement::moveIntoPlace ! could not move \"" << temp << "\" to \"" << path << "\"" << std::endl;
        G3D::FileSystem::removeFile(temp);
        return false;
    }
    G3D::FileSystem::clearCache(path);
    return true;
}

std::string FileReplacement::keepDamagedCopy(const std::string& path) {
    G3D::GMutexLock lock(&QuillCoreFileSystem::mutex());
    if (G3D::FileSystem::size(path) <= 0) return "";
    for (int i = 1; i < 100; ++i) {
        const std::string aside = i == 1 ? path + ".damaged" : G3D::format("%s.damaged-%d", path.c_str(), i);
        if (G3D::FileSystem::exists(aside, false)) continue;
        if (!G3D::FileSystem::copyFile(path, aside)) break;
        G3D::FileSystem::clearCache(aside);
        *out << "FileReplacement::keepDamagedCopy ! kept \"" << path << "\" as \"" << aside << "\"" << std::endl;
        return aside;
    }
    *out << "FileReplacement::keepDamagedCopy ! could not keep a copy of \"" << path << "\"" << std::endl;
    return "";
}
