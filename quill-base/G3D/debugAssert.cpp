#include "G3D/debugAssert.h"
#include <atomic>
#include <iostream>

namespace G3D {

namespace {

bool printAndGoOn(const char* expression, const std::string& message, const char* filename, int lineNumber) {
    std::cerr << "Assertion failed: " << expression << " (" << filename << ":" << lineNumber << ") " << message
              << std::endl;
    return false;
}

std::atomic<AssertionHook> currentHook{&printAndGoOn};

} // namespace

void setAssertionHook(AssertionHook hook) { currentHook = hook ? hook : &printAndGoOn; }

AssertionHook assertionHook() { return currentHook.load(); }

namespace _internal {
std::string sourceUnit(const char* filename) {
    // The GL layer's failures name their unit, "GLG3DCORE/Texture", whichever
    // of the unit's files raised them.
    const std::string path = filename ? filename : "";
    const std::string folder = "GLG3DCORE/";
    const size_t at = path.rfind(folder);
    if (at == std::string::npos || (at > 0 && path[at - 1] != '/')) return path;
    std::string stem = path.substr(at + folder.size());
    stem = stem.substr(0, stem.find_first_of("._"));
    return folder + stem;
}

void handleAssertFailure(const char* expression, const std::string& message, const char* filename, int lineNumber) {
    const std::string unit = sourceUnit(filename);
    currentHook.load()(expression, message, unit.c_str(), lineNumber);
}
} // namespace _internal

} // namespace G3D
