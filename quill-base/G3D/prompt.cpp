#include "G3D/prompt.h"
#include <atomic>
#include <iostream>

namespace G3D {

namespace {

int printAndDecline(const std::string& windowTitle, const std::string& text, const std::vector<std::string>& choices,
                    bool) {
    std::cerr << windowTitle << std::endl << text;
    for (size_t i = 0; i < choices.size(); ++i) std::cerr << (i ? " / " : "[") << choices[i];
    std::cerr << "] (no one to ask)" << std::endl;
    return -1;
}

std::atomic<PromptHook> currentHook{&printAndDecline};

} // namespace

void setPromptHook(PromptHook hook) { currentHook = hook ? hook : &printAndDecline; }

PromptHook promptHook() { return currentHook.load(); }

int prompt(const char* windowTitle, const char* text, const char** choice, int numChoices, bool useGui) {
    std::vector<std::string> choices;
    for (int i = 0; i < numChoices; ++i) choices.emplace_back(choice[i] ? choice[i] : "");
    return currentHook.load()(windowTitle ? windowTitle : "", text ? text : "", choices, useGui);
}

} // namespace G3D
