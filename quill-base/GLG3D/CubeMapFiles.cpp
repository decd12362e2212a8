#include "GLG3D/CubeMapFiles.h"
#include "G3D/FileSystem.h"
#include "G3D/Image.h"
#include "GLG3D/FileSystemLock.h"
#include <utility>

namespace G3D {

namespace {
bool fileExists(const std::string& path) {
    GMutexLock lock(&engineFileSystemMutex());
    return FileSystem::exists(path, false, false);
}
} // namespace

const CubeMapInfo& CubeMapInfo::of(CubeMapConvention convention) {
    static const CubeMapInfo* table = [] {
        static CubeMapInfo t[4];
        const char* const names[4] = {"Quake", "Unreal", "G3D", "DirectX"};
        const char* const suffixes[4][6] = {{"bk", "ft", "up", "dn", "rt", "lf"},
                                            {"east", "west", "up", "down", "south", "north"},
                                            {"+x", "-x", "+y", "-y", "+z", "-z"},
                                            {"PX", "NX", "PY", "NY", "PZ", "NZ"}};
        for (int c = 0; c < 4; ++c) {
            t[c].name = names[c];
            for (int f = 0; f < 6; ++f) t[c].face[f].suffix = suffixes[c][f];
        }
        return t;
    }();
    return table[int(convention)];
}

void CubeMapInfo::splitFilenameAtWildCard(const std::string& pattern, std::string& before, std::string& after) {
    const size_t star = pattern.rfind('*');
    if (star == std::string::npos) {
        throw Image::Error("Cube map filenames must contain \"*\" as a placeholder for {up,lf,rt,bk,ft,dn} or "
                           "{up,north,south,east,west,down}",
                           pattern);
    }
    before = pattern.substr(0, star);
    after = pattern.substr(star + 1);
}

CubeMapConvention CubeMapInfo::determineConvention(const std::string& pattern) {
    std::string before, after;
    splitFilenameAtWildCard(pattern, before, after);
    const std::pair<const char*, CubeMapConvention> tries[] = {{"east", CubeMapConvention::UNREAL},
                                                               {"lf", CubeMapConvention::QUAKE},
                                                               {"+x", CubeMapConvention::G3D},
                                                               {"PX", CubeMapConvention::DIRECTX},
                                                               {"px", CubeMapConvention::DIRECTX}};
    for (const auto& [suffix, convention] : tries) {
        if (fileExists(before + suffix + after)) return convention;
    }
    throw std::string("File not found");
}

void CubeMapInfo::filenames(const std::string& pattern, std::string filename[6], CubeMapInfo& info) {
    std::string before, after;
    splitFilenameAtWildCard(pattern, before, after);
    info = of(determineConvention(pattern));
    for (int f = 0; f < 6; ++f) filename[f] = before + info.face[f].suffix + after;
}

void CubeMapInfo::orient(Image& image, const Face& face) {
    if (face.flipX) image.flipHorizontal();
    if (face.flipY) image.flipVertical();
    if (face.rotations > 0) image.rotate90CW(face.rotations);
}

} // namespace G3D
