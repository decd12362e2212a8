#pragma once
#include "G3D/TextureEnums.h"
#include "GLG3D/glg3dExport.h"
#include <string>

namespace G3D {

class Image;

// How the six face files of a cube map are named and turned: a file name
// holds "*" where the convention's face suffix goes. Both GL layers load
// cube maps through these.
class GLG3D_API CubeMapInfo {
public:
    class Face {
    public:
        bool flipX = true;
        bool flipY = false;
        int rotations = 0;
        std::string suffix;
    };
    std::string name;
    // In the order +X, -X, +Y, -Y, +Z, -Z.
    Face face[6];

    static const CubeMapInfo& of(CubeMapConvention convention);
    // Splits at the last "*"; throws Image::Error when there is none.
    static void splitFilenameAtWildCard(const std::string& pattern, std::string& before, std::string& after);
    // The first convention whose first face file exists; throws the string
    // "File not found" when none does.
    static CubeMapConvention determineConvention(const std::string& pattern);
    static void filenames(const std::string& pattern, std::string filename[6], CubeMapInfo& info);
    // Turns a face image read from its file the way the convention asks.
    static void orient(Image& image, const Face& face);
};

} // namespace G3D
