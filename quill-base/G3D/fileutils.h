#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

// The whole file as a string, archive members included. A file that cannot
// be read throws std::string "File not found in readWholeFile: " + name.
G3D_API std::string readWholeFile(const std::string& filename);

} // namespace G3D
