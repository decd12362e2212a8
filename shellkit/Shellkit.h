#pragma once
#include <ostream>
#include <string>

#define SHELLKIT_API __attribute__((visibility("default")))

namespace Shellkit {

// Folder of the running program, no trailing separator. Plug-ins live there.
SHELLKIT_API void getExecutablePath(std::string& out);
SHELLKIT_API std::string getExecutablePath();
// The installation's resources folder, no trailing separator.
SHELLKIT_API void getResourcePath(std::string& out);
// The installation's tools folder.
SHELLKIT_API void getToolsPath(std::string& out);
// The installation's folder of example projects; empty when none is.
SHELLKIT_API std::string getExamplesPath();
// Packaged-store installs do not exist on this platform.
SHELLKIT_API bool isRunningInMSIX();
// Writes the current call stack to `err`.
SHELLKIT_API void printBacktrace();

// The program-wide error stream; standard error until the program entry
// points it at the log. Namespaced: a global `err` would lose to the C
// library's err(3) wherever libc is searched before this library.
SHELLKIT_API extern std::ostream* err;

} // namespace Shellkit
