#include "DebugLogRules.h"
#include <algorithm>
#include <cctype>
#include <string>

DebugLogLevel debugLogLevelFor(const char* quillLogVariable, bool active) {
    if (active) return DebugLogLevel::Development;
    const std::string_view asked = quillLogVariable ? quillLogVariable : "";
    return asked == "development" || asked == "all" ? DebugLogLevel::Development : DebugLogLevel::Default;
}

bool logLineReportsAFault(std::string_view line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && line[start] == '!') return true;
    if (line.find(" ! ") != std::string_view::npos) return true;
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // The plug-in loader's own steps: a plug-in that is there but cannot be
    // used says why on a line of its own ("! ..."), and one that this
    // installation lacks is named once by the program.
    static constexpr std::string_view loaderSteps[] = {
        "can't open and load ",
        "can't close ",
        "can't find allocator or deleter symbol in ",
    };
    for (std::string_view step : loaderSteps)
        if (lower.compare(start == std::string_view::npos ? 0 : start, step.size(), step) == 0) return false;
    // A report that all went well ("GLEW 0 No error").
    for (size_t at = lower.find("no error"); at != std::string::npos; at = lower.find("no error"))
        lower.replace(at, 8, "ok");
    static constexpr std::string_view words[] = {
        "error",     "warning",   "fail",  "falil",    "could not", "cannot",  "can't",        "unable",    "corrupt",
        "damaged",   "exception", "crash", "denied",   "refused",   "invalid", "not found",    "missing",   "abort",
        "timed out", "lost",      "leak",  "overflow", "fatal",     "ignored", "not imported", "not saved", "not sent",
    };
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}
