// The program's entry: identity, log, crash handler, application object,
// driver check, welcome wizard, main window, event loop, and the same steps back in
// reverse. Closing the window, Ctrl+Q, or SIGTERM/SIGINT/SIGHUP end it with
// status 0.
#include "ApplicationState.h"
#include "CrashReporter.h"
#include "CubebAudioContext.h"
#include "DebugLog.h"
#include "DevelopmentProbe.h"
#include "FirstWindowWork.h"
#include "OpenGLDriverCheck.h"
#include "ProgramStart.h"
#include "QCustomApplication.h"
#include "QQuitSignalNotifier.h"
#include "QuillCoreStreams.h"
#include "SystemReport.h"
#include "UI/QApplicationPreferences.h"
#include "UI/WinQtUtils.h"
#include "UsageAnalytics.h"
#include <QDialog>
#include <QSettings>
#include <QTimer>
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
    if (unexpectedExit && CrashReporter::installed()) {
        if (out) *out << "  Force crash exit!" << std::endl;
        CrashReporter::writeReport("Unexpected exit");
    }
}

bool sharesUsage() { return QSettings().value(QApplicationPreferences::privacyShareUsageKey, false).toBool(); }

} // namespace

int main(int argc, char** argv) {
    ProgramStart::keepFrameMemory();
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
    logNotice(ProgramStart::startLogLine(product, version, log.level == DebugLogLevel::Development));
    const CrashReportSetup crash = ProgramStart::crashReportSetup(version, log.fileName);
    std::string error;
    if (!CrashReporter::install(crash, error)) {
        std::printf("%s\n", error.c_str());
        if (out) *out << error << std::endl;
        return 1;
    }
    const std::string document = ProgramStart::startupDocumentFromArguments(argc, argv);

    // Every window's views share one context, made before the first window.
    SharedOpenGLContext::reserve();
    // Qt gets the program's name only: the rest is the document.
    int qtArgc = 1;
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

    // The driver is checked before any window: an unusable one gets its box
    // alone, with neither the welcome wizard nor the main window beside it.
    SharedOpenGLContext::create();
    int vendor = 5;
    const bool driverUsable = checkOpenGLDriver(vendor);
    DevelopmentProbe::startupStage("driver");
    // The first window of the run (the welcome wizard, or else the main
    // window on its start screen) needs no sound: the audio context comes
    // once it is on screen.
    FirstWindowWork afterFirstWindow([] {
        // The process's one audio context, opened on the GUI thread before
        // any playback or preview thread can ask for it.
        CubebAudioContext::instance();
    });
    if (driverUsable) {
        app->prepareFirstWindow();
        // Before the palettes and the main window: they wait for its answer.
        // A start that resets the settings clears its answer, so it shows.
        app->showWelcomeWizard(QCustomApplication::settingsWillReset());
        // The wizard was on screen: its work is done by now or comes now.
        if (afterFirstWindow.windowShown()) afterFirstWindow.run();
    }
    if (sharesUsage()) startAnalytics();
    // Built whatever the driver said; shown only when it can draw.
    app->buildCentralWidget();
    DevelopmentProbe::startupStage("workspace");
    if (driverUsable) {
        app->gpuVendor = vendor;
        if (!document.empty()) app->setStartupDocument(document);
        // The script interpreter, the notices and the document wait for the
        // main window's first frame.
        FirstWindowWork afterMainWindow([&] {
            afterFirstWindow.run();
            app->finishStart();
        });
        app->showGUI();
        // A window the desktop never exposes (started minimised) still
        // gets its palettes, notices and document.
        QTimer::singleShot(2000, &afterMainWindow, &FirstWindowWork::run);
        app->exec();
    }

    delete app;
    // The preference may have changed during the run; stopping is harmless
    // when nothing started.
    stopAnalytics();
    unexpectedExit = false;
    CrashReporter::uninstall();
    logNotice(ProgramStart::endLogLine(product));
    return 0;
}
