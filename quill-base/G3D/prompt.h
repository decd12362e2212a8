#pragma once
#include "G3D/platform.h"
#include <string>
#include <vector>

namespace G3D {

// Asks the user to pick one of the choices; returns its index, or -1 when
// nobody chose. The program installs a hook that shows a dialog; without
// one the question goes to standard error and -1 comes back, so nothing
// ever waits for a person.
using PromptHook = int (*)(const std::string& windowTitle, const std::string& text,
                           const std::vector<std::string>& choices, bool useGui);

// Null restores the default.
G3D_API void setPromptHook(PromptHook hook);
G3D_API PromptHook promptHook();

G3D_API int prompt(const char* windowTitle, const char* text, const char** choice, int numChoices, bool useGui = true);

} // namespace G3D
