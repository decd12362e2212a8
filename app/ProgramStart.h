#pragma once
#include "CrashReporter.h"
#include "QuillAppEnums.h"
#include <QString>
#include <string>
#include <vector>

// The pure steps of the program's start-up.
namespace ProgramStart {

// The product a start runs as, from the name it was started by: the paint
// product's executable is the same program under the name "Daubmere" (a
// link beside it), in any case and with any extension.
ApplicationProduct productFromProgramPath(const std::string& argv0);
// Organisation, domain, application name and the native settings format,
// so every default QSettings reads and writes the program's store. Each
// product keeps a store of its own.
void setApplicationIdentity(ApplicationProduct product = ApplicationProduct::Quillmere);
// The store's file, known before any QSettings opens it.
QString settingsFilePath();

// The document named on a command line given as one text: a path wrapped
// in double quotes loses them; anything else is taken whole.
std::string startupDocumentFromCommandLine(const std::string& commandLine);
// The document named by the program's arguments: the first one after the
// program's name ("--" first lets a path start with "-"); empty if none.
std::string startupDocumentFromArguments(int argc, const char* const* argv);

// The per-screen scale factors as Qt's QT_SCREEN_SCALE_FACTORS text
// (logical DPI / 96, never below 1, ";" between screens) and whether any
// screen scales.
struct ScreenScale {
    QString factors;
    bool hiDpi = false;
};
ScreenScale screenScaleFactors(const std::vector<double>& logicalDpis);

// The log block of an exception that escaped an event handler: BREAK1 with
// the exception's text, BREAK2 (no text) for anything not a std::exception.
std::string eventExceptionReport(const char* what, const QString& objectName, int eventType);

// What a document handed to the program from outside (the command line, a
// file-open request) becomes, decided by its extension alone.
struct DocumentOpening {
    enum class Action { OpenProject, OpenImageAsPanel, Refuse };
    Action action = Action::Refuse;
    // The critical box of a refusal: "Error" and this text.
    QString refusal;
};
// The text after the last "." of `path`, lower-cased; empty without one.
QString documentExtension(const std::string& path);
DocumentOpening documentOpening(const std::string& path, bool imageProduct);

// What the crash handler is installed with: the version, the log file (empty
// when the log goes to standard error), the settings file and the machine's
// identifier.
CrashReportSetup crashReportSetup(const std::string& version, const std::string& logFileName);

} // namespace ProgramStart
