#include "FileReplacement.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <filesystem>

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
    // A file damaged at every start must not fill its folder: the oldest
    // copy makes room once all names are taken.
    std::string aside;
    std::filesystem::file_time_type oldest = std::filesystem::file_time_type::max();
    for (int i = 1; i <= maxDamagedCopies; ++i) {
        const std::string name = i == 1 ? path + ".damaged" : G3D::format("%s.damaged-%d", path.c_str(), i);
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(name, ec);
        if (ec) {
            aside = name;
            break;
        }
        if (written < oldest) {
            oldest = written;
            aside = name;
        }
    }
    const std::string temp = tempPath(aside);
    std::error_code ec;
    if (!std::filesystem::copy_file(path, temp, std::filesystem::copy_options::overwrite_existing, ec) ||
        (std::filesystem::rename(temp, aside, ec), ec)) {
        std::filesystem::remove(temp, ec);
        *out << "FileReplacement::keepDamagedCopy ! could not keep a copy of \"" << path << "\"" << std::endl;
        return "";
    }
    G3D::FileSystem::clearCache(aside);
    *out << "FileReplacement::keepDamagedCopy ! kept \"" << path << "\" as \"" << aside << "\"" << std::endl;
    return aside;
}
