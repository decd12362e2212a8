#pragma once
#include "G3D/platform.h"
#include <cstdarg>
#include <string>

namespace G3D {

G3D_API std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
G3D_API std::string vformat(const char* fmt, va_list args);
G3D_API std::string toLower(const std::string& s);
G3D_API std::string toUpper(const std::string& s);
G3D_API bool beginsWith(const std::string& s, const std::string& prefix);
G3D_API bool endsWith(const std::string& s, const std::string& suffix);
G3D_API std::string trimWhitespace(const std::string& s);
// The version a text begins its first run of digits with: "4.5 (Core
// Profile) Mesa" and "OpenGL ES 3.2" give 4.5 and 3.2, "3" gives 3.0. False,
// both 0, when the text is null or holds no digit. Numbers stop growing at
// four digits.
G3D_API bool leadingVersion(const char* text, int& major, int& minor);

} // namespace G3D
