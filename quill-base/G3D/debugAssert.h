#pragma once
#include "G3D/platform.h"
#include <string>

namespace G3D {

// Called when an always-on assertion fails: the expression text, the
// message, the source file and line. The caller goes on after it returns;
// a true result asks for the debugger, which this platform never starts.
using AssertionHook = bool (*)(const char* expression, const std::string& message, const char* filename,
                               int lineNumber);

// Null restores the default, which prints to standard error and returns.
G3D_API void setAssertionHook(AssertionHook hook);
G3D_API AssertionHook assertionHook();

namespace _internal {
// The file name a failure report carries: a GL layer file's unit
// ("GLG3DCORE/Texture" for any of its files), other paths as given.
G3D_API std::string sourceUnit(const char* filename);
G3D_API void handleAssertFailure(const char* expression, const std::string& message, const char* filename,
                                 int lineNumber);
} // namespace _internal

} // namespace G3D

// Checked in every build; a failure is reported through the hook and the
// program goes on.
#define alwaysAssertM(exp, message)                                                                                    \
    do {                                                                                                               \
        if (!(exp)) G3D::_internal::handleAssertFailure(#exp, (message), __FILE__, __LINE__);                          \
    } while (0)
