// Crashes on purpose for the crash handler's tests.
// Usage: QuillCrashHelper MODE REPORTS_FOLDER SETTINGS_FILE
//   segv         writes through a null pointer
//   abort        calls abort()
//   force-crash  the Help menu's Force Crash
//   report       writes a report of an unexpected exit and ends normally
//   uninstalled  removes the handler again, then writes through null
#include "CrashReporter.h"
#include "DebugLog.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "UI/Workspaces/QWorkspaceHelpMenu.h"
#include <QSettings>
#include <cstdlib>
#include <ctime>
#include <iostream>

// Kept out of line and unanalysed so the backtrace names it, and left to
// fault even in sanitizer builds, whose checks would end the process first.
// (clang has no noipa; optnone keeps it from looking inside.)
#if defined(__clang__)
#define QUILL_UNANALYSED optnone
#else
#define QUILL_UNANALYSED noipa
#endif
extern "C" __attribute__((noinline, QUILL_UNANALYSED, no_sanitize("address", "undefined"))) void
crashOnPurpose(volatile int* where) {
    *where = 42;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string mode = argv[1];
    QSettings settings(QString::fromLocal8Bit(argv[3]), QSettings::IniFormat);
    DebugLogSelection log = selectDebugLog(settings, false, std::time(nullptr));
    std::ostream* stream = log.stream.release();
    out = stream;
    Shellkit::err = stream;

    CrashReportSetup setup;
    setup.appVersion = "0.1.0";
    setup.reportsFolder = argv[2];
    setup.logFileName = log.fileName;
    setup.settingsFileName = argv[3];
    setup.machineId = "05ba989e585e78b421328e0f288729d4";
    std::string error;
    if (!CrashReporter::install(setup, error)) {
        std::cerr << error << std::endl;
        return 3;
    }
    *out << "CrashHelper + a line before the crash" << std::endl;
    if (mode == "report") {
        std::cout << CrashReporter::writeReport("Unexpected exit") << std::endl;
        return 0;
    }
    if (mode == "uninstalled") CrashReporter::uninstall();
    if (mode == "abort") std::abort();
    if (mode == "force-crash") QWorkspaceHelpMenu::forceCrash();
    crashOnPurpose(nullptr);
    return 1;
}
