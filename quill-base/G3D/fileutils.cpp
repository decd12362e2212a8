#include "G3D/fileutils.h"
#include "G3D/FileSystem.h"
#include <vector>

namespace G3D {

std::string readWholeFile(const std::string& filename) {
    std::vector<uint8> bytes;
    if (!FileSystem::readWholeFile(filename, bytes)) throw std::string("File not found in readWholeFile: ") + filename;
    return std::string(bytes.begin(), bytes.end());
}

} // namespace G3D
