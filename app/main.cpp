// The program's entry: identity, log, crash handler, application object,
// driver check, main window, welcome wizard, event loop, and the same steps
// back in reverse. Closing the window, Ctrl+Q, or SIGTERM/SIGINT/SIGHUP end it
// with status 0.
#include "ApplicationState.h"
#include "CrashReporter.h"
#include "DebugLog.h"
#include "DevelopmentProbe.h"
#include "G3D/System.h"
#include "OpenGLDriverCheck.h"
#include "ProgramStart.h"
#include "QCustomApplication.h"
#include "QQuitSignalNotifier.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "SystemReport.h"
#include "UI/QApplicationPreferences.h"
#include "UI/WinQtUtils.h"
#include "UsageAnalytics.h"
#include <QSettings>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace {

// Set from static initialisation until the entry's last step: an exit
// through the C runtime before then is not a normal end.
std::atomic<bool> unexpectedExit{true};

void atexitFunc() {
    if (out) *out << "atexitFunc" << std::endl;
    if (unexpectedExit) {
        if (out) *out << "  Force crash exit!" << std::endl;
        CrashReporter::writeReport("Unexpected exit");
    }
}

bool sharesUsage() { return QSettings().value(QApplicationPreferences::privacyShareUsageKey, false).toBool(); }

} // namespace

int main(int argc, char** argv) {
    DevelopmentProbe::startupStage("main");
    std::atexit(atexitFunc);
    const ApplicationProduct product = ProgramStart::productFromProgramPath(argc > 0 ? argv[0] : "");
    ProgramStart::setApplicationIdentity(product);
    // Before the log reads the store: a damaged file is put aside now.
    const QString settingsNotice = checkSettingsFile(ProgramStart::settingsFilePath());
    const DebugLogInstall log = installDebugLog();
    DevelopmentProbe::startupStage("settings");
    if (!settingsNotice.isEmpty() && out) *out << "!! " << settingsNotice.toStdString() << std::endl;

    std::string version;
    WinQtUtils::executableVersionString(version);
    const CrashReportSetup crash = ProgramStart::crashReportSetup(version, log.fileName);
    std::string error;
    if (!CrashReporter::install(crash, error)) {
        std::printf("%s\n", error.c_str());
        if (out) *out << error << std::endl;
        return 1;
    }
    const std::string document = ProgramStart::startupDocumentFromArguments(argc, argv);

    std::string resources;
    Shellkit::getResourcePath(resources);
    if (out) *out << "+ Set resources data directory: " << resources << std::endl;
    G3D::System::setAppDataDir(resources);

    // Every window's views share one context with the others.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt gets no arguments: they are the document.
    int qtArgc = 0;
    char* qtArgv[] = {argv[0], nullptr};
    auto* app = new QCustomApplication(qtArgc, qtArgv, product);
    app->addStartupNotice(settingsNotice);
    // A log file or a debugger gets the machine's description; standard
    // error does not.
    if (log.active && out) writeSystemInfo(*out);
    DevelopmentProbe::install();
    DevelopmentProbe::startupStage("application");
    QQuitSignalNotifier quitSignals;
    QObject::connect(&quitSignals, &QQuitSignalNotifier::quitRequested, app, &QCustomApplication::endOnSignal);

    int vendor = 5;
    const bool driverUsable = checkOpenGLDriver(vendor);
    DevelopmentProbe::startupStage("driver");
    if (sharesUsage()) startAnalytics();
    // Built whatever the driver said; shown only when it can draw.
    app->buildCentralWidget();
    DevelopmentProbe::startupStage("workspace");
    if (driverUsable) {
        app->showWelcomeWizard(false);
        app->gpuVendor = vendor;
        if (!document.empty()) app->setStartupDocument(document);
        app->showGUI();
        app->exec();
    }

    delete app;
    if (sharesUsage()) stopAnalytics();
    unexpectedExit = false;
    CrashReporter::uninstall();
    return 0;
}
