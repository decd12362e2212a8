#pragma once
#include <string>

// What a crash report carries besides the crash itself.
struct CrashReportSetup {
    std::string appName = "Quillmere";
    std::string appVersion;
    // Receives one folder per report; made when missing.
    std::string reportsFolder;
    // The log file copied into a report as "debugText.log"; when it is
    // empty (the log goes to standard error) or cannot be read, the report
    // has no log.
    std::string logFileName;
    // The settings file copied into a report as "settings.ini".
    std::string settingsFileName;
    // The report's "HashedMachineID"; may be empty.
    std::string machineId;
};

// The program's crash handler. Once installed, SIGSEGV, SIGBUS, SIGILL,
// SIGFPE and SIGABRT write a report folder ("crash.txt" with the signal and
// the program's properties, "backtrace.txt", "maps.txt", "debugText.log",
// "settings.ini") and then end the process as the signal would have. The
// handler itself only makes async-signal-safe calls; sending reports is a
// later run's job (QCrashReportUploader).
namespace CrashReporter {

// The folder the program keeps its reports in.
std::string defaultReportsFolder();

// False with `error` saying why when the reports folder cannot be made or
// written, a path is too long or a handler cannot be set.
bool install(const CrashReportSetup& setup, std::string& error);
// Puts back the handlers that were there before install().
void uninstall();
bool installed();

// A report of the process as it is, without ending it (an exit that was not
// expected). Returns the report's folder, empty when it could not be made.
std::string writeReport(const char* reason);

} // namespace CrashReporter
