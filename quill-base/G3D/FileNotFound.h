#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

// Thrown by System::findDataFile when a name is found nowhere.
class FileNotFound {
public:
    std::string filename;
    std::string message;

    FileNotFound() = default;
    FileNotFound(const std::string& f, const std::string& m) : filename(f), message(m) {}
    virtual ~FileNotFound() = default;
};

} // namespace G3D
