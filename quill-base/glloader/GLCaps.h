#pragma once
#include "G3D/Array.h"
#include "G3D/platform.h"
#include <string>

namespace G3D {

class ImageFormat;

// What the current OpenGL context offers: version, driver strings,
// extensions and texture formats. Works in core and compatibility contexts.
class G3D_API GLCaps {
public:
    // Reads the capabilities of the current context. Loads the glad entry
    // points through the system GL library first when nobody has loaded
    // them. With `log`, writes the driver strings to standard error.
    // Call again after making another kind of context current.
    static void init(bool log = false);
    static bool initialized();

    static bool supports(const std::string& extension);
    static bool supports_GL_ARB_texture_non_power_of_two() { return supports("GL_ARB_texture_non_power_of_two"); }
    // Whether a 2D texture of this format can be made. Null is never.
    static bool supportsTexture(const ImageFormat* format);
    // The first format of the list that supportsTexture accepts, else null.
    static const ImageFormat* firstSupportedTexture(const Array<const ImageFormat*>& prefs);

    static const std::string& vendor();
    static const std::string& renderer();
    static const std::string& driverVersion();
    static const std::string& glslVersion();
    // From the version string, e.g. 3.3 as 33.
    static int glVersion();
    static int maxTextureSize();
};

} // namespace G3D
