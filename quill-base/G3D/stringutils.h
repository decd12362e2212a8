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

} // namespace G3D
