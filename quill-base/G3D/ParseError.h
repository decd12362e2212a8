#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

class ParseError {
public:
    std::string filename;
    int64 line = -1;
    int64 character = -1;
    std::string message;

    ParseError() = default;
    ParseError(const std::string& file, int64 l, int64 c, const std::string& msg)
        : filename(file), line(l), character(c), message(msg) {}
    explicit ParseError(const std::string& msg) : message(msg) {}
};

} // namespace G3D
