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
void handleAssertFailure(const char* expression, const std::string& message, const char* filename, int lineNumber) {
    currentHook.load()(expression, message, filename, lineNumber);
}
} // namespace _internal

} // namespace G3D
