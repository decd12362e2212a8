#pragma once
#include <string_view>

// How much the program's log keeps. Default: what a person or a bug report
// needs (warnings, errors, start and stop); Development: every line.
enum class DebugLogLevel { Default, Development };

// The level for a log that goes to a debugger or a development log file
// (`active`), or to standard error: "QUILL_LOG" set to "development" (or
// "all") asks for every line there too.
DebugLogLevel debugLogLevelFor(const char* quillLogVariable, bool active);

// True when a line reports a warning or a fault: the words the program's
// messages use for them ("error", "warning", "fail", "could not", "cannot",
// "damaged", ...) in any case, or the " ! " and leading "!" marks of its
// diagnostic lines.
bool logLineReportsAFault(std::string_view line);
