// Start-up: the command line, the screen scales, the state kept between
// runs with its damaged-file fallbacks, and the program run end to end.
#include "ApplicationState.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "FakeApplication.h"
#include "../core/LogCapture.h"
#include "LocalHttpServer.h"
#include "MachineInfo.h"
#include "Panel.h"
#include "ProgramStart.h"
#include "TempDir.h"
#include "TestProject.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <utility>
#include <vector>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

using quilltest::fileBytes;
using quilltest::TempDir;

namespace {

void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

const char garbageBytes[] = "\xff\x00\x13garbage that is no library\x01";
const std::string garbage(garbageBytes, sizeof garbageBytes - 1);

} // namespace

// Qt's quit asks every window to close again first: a main window that
// refuses its close (it only ever asks about the project) keeps the run
// going, so the agreed close ends the run without quit.
TEST(ProgramQuit, QuitAsksTheMainWindowAgainAndARefusedCloseKeepsTheRunGoing) {
    struct RefuseClose : QObject {
        int closes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() != QEvent::Close) return false;
            ++closes;
            e->ignore();
            return true;
        }
    } refuse;
    QWidget main;
    main.installEventFilter(&refuse);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main, 60000));
    bool running = false;
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    QTimer::singleShot(1000, qApp, [&running] {
        running = true;
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    EXPECT_TRUE(running);
    EXPECT_EQ(refuse.closes, 1);
    main.removeEventFilter(&refuse);
}

TEST(ProgramStart, StartupDocumentFromCommandLine) {
    const struct {
        std::string line, document;
    } cases[] = {
        {"", ""},
        {"\"", ""},
        {"\"\"", ""},
        {"\"/home/a b/story.qmz\"", "/home/a b/story.qmz"},
        {"/home/a b/story.qmz", "/home/a b/story.qmz"},
        {"/home/story.qmz\"", "/home/story.qmz\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramStart::startupDocumentFromCommandLine(c.line), c.document) << c.line;
}

TEST(ProgramStart, StartupDocumentFromArguments) {
    const struct {
        std::vector<const char*> args;
        std::string document;
    } cases[] = {
        {{"Quillmere"}, ""},
        {{"Quillmere", "/tmp/a b/story.qmz"}, "/tmp/a b/story.qmz"},
        {{"Quillmere", "--", "-odd.qmz"}, "-odd.qmz"},
        {{"Quillmere", "--"}, ""},
        {{"Quillmere", "one.qmz", "two.qmz"}, "one.qmz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramStart::startupDocumentFromArguments(int(c.args.size()), c.args.data()), c.document)
            << c.args.size();
}

TEST(ProgramStart, TheNameAStartComesByChoosesTheProduct) {
    using P = ApplicationProduct;
    const std::pair<const char*, P> cases[] = {
        {"/opt/quill/bin/Quillmere", P::Quillmere},
        {"Daubmere", P::Daubmere},
        {"/usr/local/bin/daubmere", P::Daubmere},
        {"./DAUBMERE.exe", P::Daubmere},
        {"/home/daubmere/bin/Quillmere", P::Quillmere}, // a folder's name does not count
        {"daubmere-old", P::Quillmere},
        {"", P::Quillmere},
        {"/", P::Quillmere},
    };
    for (const auto& [path, product] : cases) EXPECT_EQ(ProgramStart::productFromProgramPath(path), product) << path;
}

// The report names the machine by the same identifier as the update check
// and analytics, and attaches the log only when it goes to a file.
TEST(ProgramStart, TheCrashHandlerIsSetUpWithTheMachineAndTheLogFile) {
    for (const std::string log : {"", "/tmp/quill-log.txt"}) {
        const CrashReportSetup setup = ProgramStart::crashReportSetup("1.2.3", log);
        EXPECT_EQ(setup.appName, "Quillmere");
        EXPECT_EQ(setup.appVersion, "1.2.3");
        EXPECT_EQ(setup.logFileName, log);
        EXPECT_EQ(setup.machineId, getMachineID().toStdString());
        EXPECT_EQ(setup.settingsFileName, ProgramStart::settingsFilePath().toStdString());
        EXPECT_EQ(setup.reportsFolder, CrashReporter::defaultReportsFolder());
    }
}

TEST(ProgramStart, DocumentOpeningByExtension) {
    using Action = ProgramStart::DocumentOpening::Action;
    const struct {
        std::string path;
        bool imageProduct;
        Action action;
        QString refusal;
    } cases[] = {
        {"/p/Story.qmz", false, Action::OpenProject, ""},
        {"/p/Story.QMZ", false, Action::OpenProject, ""},
        // A backup suffix after the project's extension is no project.
        {"/p/Story.qmz.bak", false, Action::Refuse, "/p/Story.qmz.bak\n\nFile Type not supported."},
        {"/p/Shot 1.qmn", false, Action::Refuse,
         "/p/Shot 1.qmn\n\nPanel Files can only loaded as part of a Project file."},
        {"/p/still.png", false, Action::Refuse, "/p/still.png\n\nFile Type not supported."},
        {"/p.d/noextension", false, Action::Refuse, "/p.d/noextension\n\nFile Type not supported."},
        {"/p/still.png", true, Action::OpenImageAsPanel, ""},
        {"/p/Still.JPEG", true, Action::OpenImageAsPanel, ""},
        {"/p/paint.qmc", true, Action::OpenImageAsPanel, ""},
        {"/p/Story.qmz", true, Action::Refuse, "File Type not supported 'QMZ'."},
        {"/p/manual.pdf", true, Action::Refuse, "File Type not supported 'PDF'."},
        {"noextension", true, Action::Refuse, "File Type not supported ''."},
    };
    for (const auto& c : cases) {
        const ProgramStart::DocumentOpening opening = ProgramStart::documentOpening(c.path, c.imageProduct);
        EXPECT_EQ(opening.action, c.action) << c.path << " " << c.imageProduct;
        EXPECT_EQ(opening.refusal.toStdString(), c.refusal.toStdString()) << c.path << " " << c.imageProduct;
    }
}

TEST(ProgramStart, EventExceptionReport) {
    EXPECT_EQ(ProgramStart::eventExceptionReport("bad_alloc", "canvasView", 2),
              "------ BREAK1 ------\nWhat: bad_alloc\nQObject: \n  objectName: canvasView\nQEvent: \n  type: 2\n"
              "--------------------\n");
    EXPECT_EQ(ProgramStart::eventExceptionReport(nullptr, "", 6),
              "------ BREAK2 ------\nQObject: \n  objectName: \nQEvent: \n  type: 6\n--------------------\n");
}

TEST(ProgramStart, ScreenScaleFactors) {
    const struct {
        std::vector<double> dpis;
        QString factors;
        bool hiDpi;
    } cases[] = {
        {{96, 144}, "1;1.5", true},   {{72}, "1", false}, {{96}, "1", false},
        {{120, 192}, "1.25;2", true}, {{}, "", false},
    };
    for (const auto& c : cases) {
        const auto scale = ProgramStart::screenScaleFactors(c.dpis);
        EXPECT_EQ(scale.factors, c.factors);
        EXPECT_EQ(scale.hiDpi, c.hiDpi) << c.factors.toStdString();
    }
}

struct ApplicationStateTest : ::testing::Test {
    TempDir dir{"appstate"};
    FakeApplication app;
    QString config = QString::fromStdString(dir.file("config"));
    QSettings settings{QString::fromStdString(dir.file("store.conf")), QSettings::IniFormat};

    std::string configFile(const char* name) const { return QDir(config).filePath(name).toStdString(); }
};

TEST_F(ApplicationStateTest, DamagedFilesFallBackToDefaultsAndAreKeptAside) {
    for (const char* name : {ApplicationState::currentBrushesFile, ApplicationState::mainBrushesFile,
                             ApplicationState::favouriteBrushesFile, ApplicationState::swatchesFile})
        writeFileBytes(configFile(name), garbage);
    app.brushPresets()->clear();
    app.quickBrushPresets()->clear();
    app.colorSwatches()->clear();
    {
        LogCapture log;
        ApplicationState state(app, config);
        state.load(settings);
        state.wait();
        for (const std::string& line :
             {"Load Main Brush Presets: " + configFile(ApplicationState::mainBrushesFile) + "\n",
              "Load Favourite Brush Presets: " + configFile(ApplicationState::favouriteBrushesFile) + "\n",
              std::string(" Reset Main Brush Presets. \n"), std::string(" Reset Favourite Brush Presets. \n")})
            EXPECT_TRUE(log.has(line)) << line << log.text();

        EXPECT_TRUE(app.brushPresetsLoaded());
        EXPECT_TRUE(app.quickBrushPresetsLoaded());
        EXPECT_FALSE(app.brushPresets()->brushes().empty());
        EXPECT_FALSE(app.quickBrushPresets()->brushes().empty());
        EXPECT_FALSE(app.colorSwatches()->colors().empty());
        ASSERT_TRUE(app.canvasToolsSettings()->paintBrush());
        ASSERT_TRUE(app.canvasToolsSettings()->eraseBrush());
        EXPECT_NE(app.canvasToolsSettings()->paintBrush(), app.canvasToolsSettings()->eraseBrush());

        const QStringList notices = state.takeNotices();
        ASSERT_EQ(notices.size(), 4) << notices.join("\n").toStdString();
        for (const char* name : {ApplicationState::currentBrushesFile, ApplicationState::mainBrushesFile,
                                 ApplicationState::favouriteBrushesFile, ApplicationState::swatchesFile}) {
            EXPECT_TRUE(notices.join("\n").contains(QString(name) + ".damaged")) << name;
            EXPECT_EQ(fileBytes(configFile(name) + ".damaged"), garbage) << name;
        }
        EXPECT_TRUE(state.takeNotices().isEmpty());

        // The end of the run writes good files; the damaged bytes stay aside.
        state.save(settings, "1.2.3");
    }
    for (const char* name : {ApplicationState::currentBrushesFile, ApplicationState::mainBrushesFile,
                             ApplicationState::favouriteBrushesFile, ApplicationState::swatchesFile}) {
        EXPECT_NE(fileBytes(configFile(name)), garbage) << name;
        EXPECT_EQ(fileBytes(configFile(name) + ".damaged"), garbage) << name;
    }
}

TEST_F(ApplicationStateTest, WhatIsSavedLoadsBack) {
    app.recentFiles() = {{"Story", "/p/story.qmz"}, {"Other", "/p/other.qmz"}};
    app.quickColorSwatches()->clear();
    app.quickColorSwatches()->append(std::make_shared<ColorSwatch>("Sky", G3D::Color3(0.25f, 0.5f, 1.0f)));
    auto paint = std::make_shared<BrushPreset>("Ink Pen");
    auto erase = std::make_shared<BrushPreset>("Soft Eraser");
    app.canvasToolsSettings()->setPaintBrush(paint);
    app.canvasToolsSettings()->setEraseBrush(erase);
    {
        ApplicationState state(app, config);
        state.save(settings, "4.5.6");
    }
    EXPECT_EQ(settings.value("App/settingsVersion").toUInt(), ApplicationState::currentVersion);
    EXPECT_EQ(settings.value("App/buildNumber").toInt(), 456);

    FakeApplication next;
    ApplicationState state(next, config);
    EXPECT_FALSE(state.load(settings));
    state.wait();
    EXPECT_TRUE(state.takeNotices().isEmpty());
    EXPECT_EQ(next.recentFiles(), app.recentFiles());
    ASSERT_EQ(next.quickColorSwatches()->colors().size(), 1u);
    EXPECT_EQ(next.quickColorSwatches()->colors()[0]->label(), "Sky");
    EXPECT_FLOAT_EQ(next.quickColorSwatches()->colors()[0]->color().g, 0.5f);
    ASSERT_TRUE(next.canvasToolsSettings()->paintBrush());
    EXPECT_EQ(next.canvasToolsSettings()->paintBrush()->label(), "Ink Pen");
    EXPECT_EQ(next.canvasToolsSettings()->eraseBrush()->label(), "Soft Eraser");
    // Deep copies: the loaded brushes are not the saved objects.
    EXPECT_NE(next.canvasToolsSettings()->paintBrush(), paint);
}

// Reading the store again mid-run (as resetting every layout would) puts
// back the brushes last written at the end of a run: the size a person just
// gave the paint brush in the brush editor is gone.
TEST_F(ApplicationStateTest, ReadingTheStoreAgainDropsTheBrushBeingEdited) {
    auto paint = std::make_shared<BrushPreset>("Ink Pen");
    paint->setRadius(4.0f);
    app.canvasToolsSettings()->setPaintBrush(paint);
    ApplicationState state(app, config);
    state.save(settings, "4.5.6");
    app.canvasToolsSettings()->paintBrush()->setRadius(30.0f);

    state.load(settings);
    state.wait();
    ASSERT_TRUE(app.canvasToolsSettings()->paintBrush());
    EXPECT_EQ(app.canvasToolsSettings()->paintBrush()->label(), "Ink Pen");
    EXPECT_FLOAT_EQ(app.canvasToolsSettings()->paintBrush()->radius(), 4.0f);
}

// Lists whose stored size claims billions of entries load the entries the
// settings hold.
TEST_F(ApplicationStateTest, ListsDeclaringBillionsOfEntriesLoadTheEntriesPresent) {
    settings.setValue("App/settingsVersion", ApplicationState::currentVersion);
    settings.setValue("RecentFiles/Projects/1/label", "Story");
    settings.setValue("RecentFiles/Projects/1/path", "/p/story.qmz");
    settings.setValue("RecentFiles/Projects/size", 2147483647);
    settings.setValue("ColorSwatches/FavouriteColorSwatches/1/label", "Sky");
    settings.setValue("ColorSwatches/FavouriteColorSwatches/1/g", 0.5);
    settings.setValue("ColorSwatches/FavouriteColorSwatches/size", 2147483647);
    ApplicationState state(app, {});
    state.load(settings);
    state.wait();
    EXPECT_EQ(app.recentFiles(), (std::deque<std::pair<std::string, std::string>>{{"Story", "/p/story.qmz"}}));
    ASSERT_EQ(app.quickColorSwatches()->colors().size(), 1u);
    EXPECT_EQ(app.quickColorSwatches()->colors()[0]->label(), "Sky");
}

TEST_F(ApplicationStateTest, OldOrMissingSettingsNeedAReset) {
    const struct {
        QVariant version;
        bool reset;
    } cases[] = {{QVariant(), true}, {0, true}, {200, true}, {201, false}, {600, false}};
    for (const auto& c : cases) {
        if (c.version.isValid())
            settings.setValue("App/settingsVersion", c.version);
        else
            settings.remove("App/settingsVersion");
        ApplicationState state(app, {});
        EXPECT_EQ(state.load(settings), c.reset) << c.version.toString().toStdString();
    }
}

TEST(CheckSettingsFile, DamagedStoreIsKeptAsideAndRemoved) {
    TempDir dir{"settingsfile"};
    const std::string path = dir.file("Quillmere/Quillmere.conf");
    const QString qpath = QString::fromStdString(path);
    EXPECT_TRUE(checkSettingsFile(qpath).isEmpty()) << "absent";

    writeFileBytes(path, "[App]\nsettingsVersion=600\n");
    EXPECT_TRUE(checkSettingsFile(qpath).isEmpty());
    EXPECT_EQ(fileBytes(path), "[App]\nsettingsVersion=600\n");

    const std::string damaged = "[App\nsettingsVersion=600\n" + garbage;
    writeFileBytes(path, damaged);
    const QString notice = checkSettingsFile(qpath);
    EXPECT_TRUE(notice.contains("could not be read")) << notice.toStdString();
    EXPECT_FALSE(QFile::exists(qpath));
    EXPECT_EQ(fileBytes(path + ".damaged"), damaged);

    // A value declaring a list of two billion items in a few bytes, and
    // one holding a picture Qt would decode as it read the value.
    for (const std::string bad : {"[General]\nundoLimit=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
                                  "[General]\nundoLimit=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n"}) {
        SCOPED_TRACE(bad);
        writeFileBytes(path, bad);
        QFile::remove(qpath + ".damaged");
        EXPECT_TRUE(checkSettingsFile(qpath).contains("could not be read"));
        EXPECT_FALSE(QFile::exists(qpath));
        EXPECT_EQ(fileBytes(path + ".damaged"), bad);
    }
}

namespace {

// The program as a person starts it, under the test's display, with its
// own configuration folder.
struct ProgramRun {
    TempDir dir{"programrun"};
    QProcess program;
    QString output;

    std::string config(const std::string& name) const { return dir.path() + "/config/" + name; }

    void start(const QStringList& args = {}, const std::vector<std::pair<QString, QString>>& extraEnv = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The welcome wizard and the other notices answer themselves unless
        // a test asks for the real dialogs.
        env.insert("QUILLMERE_AUTO_NOTICES", "1");
        for (const auto& [name, value] : extraEnv) env.insert(name, value);
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
        env.insert("HOME", QString::fromStdString(dir.file("home/.keep")).section('/', 0, -2));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QUILL_BIN_DIR "/Quillmere", args);
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // Reads the log until `text` appears; false on a timeout or an exit.
    bool waitFor(const QString& text, int ms = 60000) {
        QElapsedTimer t;
        t.start();
        while (!output.contains(text) && t.elapsed() < ms) {
            if (program.state() == QProcess::NotRunning) break;
            program.waitForReadyRead(200);
            output += QString::fromUtf8(program.readAll());
        }
        return output.contains(text);
    }
    // SIGTERM, as a session ends it; the exit code.
    int stop() {
        if (program.state() != QProcess::NotRunning) ::kill(pid_t(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(60000));
        output += QString::fromUtf8(program.readAll());
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
};

} // namespace

namespace {
// Presses Return on each box titled by `pattern` as it comes; the number
// answered once none came for `ms`.
int answerBoxes(ProgramRun& run, const QString& pattern, int ms = 20000);
QString findWindow(ProgramRun& run, const QString& pattern, int ms = 60000, bool mapped = false);
} // namespace

TEST(ProgramRun, DamagedSettingsAndBrushLibraryStartWithDefaultsAndSaySo) {
    ProgramRun run;
    const std::string store = run.config("Quillmere/Quillmere.conf");
    const std::string library = run.config("Quillmere/Quillmere/brushPresets.qmb");
    const std::string damagedStore = "[App\nsettingsVersion=600\n\xff\xfe\x01";
    const std::string damagedLibrary = std::string("\xff\x00\x13not a brush library", 22);
    // The current brushes are read before the settings are found missing and
    // reset: their damage is still reported once and kept once.
    const std::string current = run.config(std::string("Quillmere/Quillmere/") + ApplicationState::currentBrushesFile);
    writeFileBytes(store, damagedStore);
    writeFileBytes(library, damagedLibrary);
    writeFileBytes(current, damagedLibrary);

    run.start();
    // One box for the settings, one for the library, one for the current
    // brushes.
    EXPECT_EQ(answerBoxes(run, "^Quillmere: Warning 'Settings Reset'.$"), 3) << run.output.toStdString();
    EXPECT_EQ(fileBytes(current + ".damaged"), damagedLibrary);
    EXPECT_FALSE(std::filesystem::exists(current + ".damaged-2"));
    EXPECT_EQ(run.stop(), 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("closeGUI() DONE!")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("Force crash exit")) << run.output.toStdString();

    // The damaged bytes are kept; the run wrote good files in their place.
    EXPECT_EQ(fileBytes(store + ".damaged"), damagedStore);
    EXPECT_EQ(fileBytes(library + ".damaged"), damagedLibrary);
    QSettings saved(QString::fromStdString(store), QSettings::IniFormat);
    EXPECT_EQ(saved.status(), QSettings::NoError);
    EXPECT_EQ(saved.value("App/settingsVersion").toInt(), 600);
    EXPECT_NE(fileBytes(library), damagedLibrary);
    EXPECT_FALSE(fileBytes(library).empty());

    // The next run finds nothing to complain about.
    ProgramRun again;
    std::filesystem::copy(run.dir.path() + "/config", again.dir.path() + "/config",
                          std::filesystem::copy_options::recursive);
    again.start();
    ASSERT_TRUE(again.waitFor("pythonLoadQuenkit ")) << again.output.toStdString();
    EXPECT_EQ(answerBoxes(again, "^Quillmere: Warning 'Settings Reset'.$", 5000), 0) << again.output.toStdString();
    EXPECT_EQ(again.stop(), 0) << again.output.toStdString();
}

TEST(ProgramRun, OpensTheDocumentNamedOnTheCommandLine) {
    TestProject project;
    project.addPanel("Opening");
    project.save();

    ProgramRun run;
    run.start({QString::fromStdString(project.path())});
    // The project's panel reaches the canvas.
    ASSERT_TRUE(run.waitFor("LOAD Canvas:  Opening")) << run.output.toStdString();
    // Leaving the welcome page built the canvas view and put the workspace's
    // palettes back where its layout keeps them.
    EXPECT_TRUE(run.waitFor("QCustomApplication::loadUISettings ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("QWorkspaceWidget::buildGLWidgets()")) << run.output.toStdString();
    // A first start: the welcome wizard came before the window, the quick
    // start hints with the first view; the start-up script is off, so none
    // runs whether the script plug-in is there or not.
    const qsizetype wizard = run.output.indexOf("Notice answered: Welcome to 'Quillmere'");
    EXPECT_GE(wizard, 0) << run.output.toStdString();
    EXPECT_TRUE(run.waitFor("pythonLoadQuenkit 0")) << run.output.toStdString();
    EXPECT_LT(wizard, run.output.indexOf("pythonLoadQuenkit 0")) << run.output.toStdString();
    EXPECT_TRUE(run.waitFor("Notice answered: 'Quillmere' Quick Start Hints")) << run.output.toStdString();
    const bool plugin = QFile::exists(QUILL_BIN_DIR "/QuillPluginPython.so");
    // A missing script plug-in leaves the loader's three lines.
    const QString python = QUILL_BIN_DIR "/QuillPluginPython.so";
    EXPECT_EQ(run.output.contains("Can't open and load " + python + "\nCan't close " + python +
                                  "\nCan't find allocator or deleter symbol in " + python + "\n"),
              !plugin)
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("Quenkit.CreateMenu")) << run.output.toStdString();
    EXPECT_EQ(run.stop(), 0) << run.output.toStdString();

    // The opened project is the newest recent document of the next run.
    QSettings saved(QString::fromStdString(run.config("Quillmere/Quillmere.conf")), QSettings::IniFormat);
    saved.beginReadArray("RecentFiles/Projects");
    saved.setArrayIndex(0);
    EXPECT_EQ(saved.value("path").toString().toStdString(), project.path());
    saved.endArray();
}

// A panel file on the command line is refused with a box; the signal that
// ends the session closes the box and the run still ends cleanly.
TEST(ProgramRun, RefusesAPanelFileAndASignalStillEndsTheRun) {
    TestProject project;
    const std::string panelFile = project.addPanel("Loose")->currentFilePath();
    project.save();
    ASSERT_TRUE(std::filesystem::exists(panelFile)) << panelFile;

    ProgramRun run;
    run.start({QString::fromStdString(panelFile)});
    ASSERT_FALSE(findWindow(run, "^Error$", 60000, true).isEmpty()) << run.output.toStdString();
    QTest::qWait(300);
    EXPECT_EQ(run.stop(), 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Close on signal: Error")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("LOAD Canvas: ")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("closeGUI() 0\n")) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("closeGUI() DONE!1\n")) << run.output.toStdString();
}

namespace {

// The id of the first window whose title matches `pattern`, waiting for it;
// empty once the program ended or the time ran out. `mapped` asks for a
// window on screen: Qt may name more than one window by its title. Polled:
// `search --sync` gives up with an X error, not a match, when a window it
// looks at goes away mid-search, as a starting program's do.
QString findWindow(ProgramRun& run, const QString& pattern, int ms, bool mapped) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    QStringList args{"search"};
    if (mapped) args << "--onlyvisible";
    args << "--name" << pattern;
    QString id;
    waitFor(
        [&] {
            QProcess search;
            search.start(xdotool, args);
            search.waitForFinished(10000);
            id = QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
            return !id.isEmpty() || run.program.state() == QProcess::NotRunning;
        },
        ms);
    return id;
}

int answerBoxes(ProgramRun& run, const QString& pattern, int ms) {
    int answered = 0;
    for (;;) {
        const QString box = findWindow(run, pattern, ms, true);
        if (box.isEmpty()) return answered;
        // Pressed again until it goes: a box can be on screen a while
        // before it takes keys on a busy machine.
        bool gone = false;
        for (int attempt = 0; attempt < 30 && !gone; ++attempt) {
            QProcess::execute("xdotool", {"key", "--window", box, "Return"});
            gone = waitFor(
                [&] {
                    QProcess search;
                    search.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
                    search.waitForFinished(10000);
                    return !QString::fromUtf8(search.readAllStandardOutput()).contains(box);
                },
                2000);
        }
        // The release of a press that closed its window can be lost.
        QProcess::execute("xdotool", {"keyup", "Return"});
        if (!gone) return answered;
        ++answered;
    }
}

} // namespace

// A driver that offers less than OpenGL 3.3 (Mesa told to claim 3.0) gets
// the driver box before any other window, and closing it ends the run
// normally: no crash report, no window left behind.
TEST(ProgramRun, ADriverBelowOpenGL33IsExplainedAndTheProgramEndsCleanly) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is installed by scripts/install-deps.sh";
    ProgramRun run;
    run.start(
        {},
        {{"MESA_GL_VERSION_OVERRIDE", "3.0"}, {"MESA_GLSL_VERSION_OVERRIDE", "130"}, {"QUILLMERE_AUTO_NOTICES", "0"}});
    // The box is a window of its own title; find it on screen (its window
    // exists a while before it is mapped), then press its button.
    const QString box = findWindow(run, "^Quillmere: Error$", 60000, true);
    ASSERT_FALSE(box.isEmpty()) << "no driver box; the run said:\n"
                                << run.output.toStdString() << QString::fromUtf8(run.program.readAll()).toStdString();
    // The box is the run's only window on screen: no welcome wizard (the
    // notices are not answered for this run) and no main window beside it.
    QProcess visible;
    visible.start(xdotool, {"search", "--onlyvisible", "--name", "."});
    visible.waitForFinished(10000);
    QStringList names;
    for (const QString& id : QString::fromUtf8(visible.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QProcess name;
        name.start(xdotool, {"getwindowname", id.trimmed()});
        name.waitForFinished(10000);
        names << QString::fromUtf8(name.readAllStandardOutput()).trimmed();
    }
    names.removeDuplicates();
    EXPECT_EQ(names, QStringList{"Quillmere: Error"}) << names.join(" | ").toStdString();
    // The box can be on screen a while before it takes keys on a busy
    // machine: Return is pressed again until the run ends.
    bool ended = false;
    for (int attempt = 0; attempt < 30 && !ended; ++attempt) {
        QProcess::execute(xdotool, {"key", "--window", box, "Return"});
        ended = run.program.waitForFinished(2000);
    }
    // xdotool presses through XTEST while the box has the focus; when the
    // press closes the box, the release meets an X error that ends xdotool,
    // and the server holds Return down, repeating it into the next test's
    // windows.
    QProcess::execute(xdotool, {"keyup", "Return"});
    ASSERT_TRUE(ended);
    run.output += QString::fromUtf8(run.program.readAll());
    EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit) << run.output.toStdString();
    EXPECT_EQ(run.program.exitCode(), 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("Force crash exit")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("buildGLWidgets")) << run.output.toStdString();
}

namespace {

constexpr const char* kWizardTitle = "^Welcome to 'Quillmere'$";

// Clicks a point of the wizard, in its own coordinates, as a person does.
void clickWizard(const QString& wizard, int x, int y) {
    QProcess::execute("xdotool",
                      {"mousemove", "--window", wizard, QString::number(x), QString::number(y), "click", "1"});
}

// The wizard's button bar: the box at its left, and at its right Continue,
// which gives way to Done on the last page.
constexpr int wizardBarY = 668;
constexpr int wizardBoxX = 57;
constexpr int wizardRightButtonX = 785;

// Clicks through the wizard's pages until the start goes on.
bool answerWizard(ProgramRun& run, const QString& wizard) {
    for (int attempt = 0; attempt < 30; ++attempt) {
        clickWizard(wizard, wizardRightButtonX, wizardBarY);
        if (run.waitFor("pythonLoadQuenkit ", 1000)) return true;
        if (run.program.state() == QProcess::NotRunning) return false;
    }
    return false;
}

// Unticks Don't Show Again, ticked when the wizard opens; returns the window.
QString untickWizard(ProgramRun& run) {
    const QString wizard = findWindow(run, kWizardTitle, 60000, true);
    if (!wizard.isEmpty()) clickWizard(wizard, wizardBoxX, wizardBarY);
    return wizard;
}

} // namespace

// The real wizard on a first start holds the window back until a person
// answers; finished without its box ticked it comes again next time, and a
// ticked box (stored true) lets the next start go straight to the window.
TEST(ProgramRun, TheWelcomeWizardComesFirstUntilItIsTicked) {
    ASSERT_FALSE(QStandardPaths::findExecutable("xdotool").isEmpty());
    ProgramRun run;
    run.start({}, {{"QUILLMERE_AUTO_NOTICES", "0"}});
    const QString wizard = findWindow(run, kWizardTitle);
    ASSERT_FALSE(wizard.isEmpty()) << run.output.toStdString();
    run.waitFor("pythonLoadQuenkit", 500);
    EXPECT_FALSE(run.output.contains("pythonLoadQuenkit")) << "the window showed before the wizard was answered:\n"
                                                           << run.output.toStdString();
    const QString shown = untickWizard(run);
    ASSERT_FALSE(shown.isEmpty());
    ASSERT_TRUE(answerWizard(run, shown)) << run.output.toStdString();
    EXPECT_EQ(run.stop(), 0) << run.output.toStdString();
    const QString store = QString::fromStdString(run.config("Quillmere/Quillmere.conf"));
    {
        QSettings saved(store, QSettings::IniFormat);
        ASSERT_TRUE(saved.contains("UI/welecomeWizardViewed-080000")) << run.output.toStdString();
        EXPECT_FALSE(saved.value("UI/welecomeWizardViewed-080000").toBool());
    }

    // Shown again, since the box was not ticked.
    ProgramRun again;
    std::filesystem::copy(run.dir.path() + "/config", again.dir.path() + "/config",
                          std::filesystem::copy_options::recursive);
    again.start({}, {{"QUILLMERE_AUTO_NOTICES", "0"}});
    const QString second = findWindow(again, kWizardTitle);
    ASSERT_FALSE(second.isEmpty()) << again.output.toStdString();
    const QString shownAgain = untickWizard(again);
    ASSERT_FALSE(shownAgain.isEmpty());
    ASSERT_TRUE(answerWizard(again, shownAgain)) << again.output.toStdString();
    EXPECT_EQ(again.stop(), 0) << again.output.toStdString();

    // Ticked: no wizard, the window comes at once.
    ProgramRun ticked;
    std::filesystem::copy(again.dir.path() + "/config", ticked.dir.path() + "/config",
                          std::filesystem::copy_options::recursive);
    {
        QSettings store2(QString::fromStdString(ticked.config("Quillmere/Quillmere.conf")), QSettings::IniFormat);
        store2.setValue("UI/welecomeWizardViewed-080000", true);
    }
    ticked.start({}, {{"QUILLMERE_AUTO_NOTICES", "0"}});
    ASSERT_TRUE(ticked.waitFor("pythonLoadQuenkit ")) << ticked.output.toStdString();
    EXPECT_EQ(ticked.stop(), 0) << ticked.output.toStdString();
}

namespace {

// The first time of each stage in the probe's start-up file.
std::map<std::string, long long> startupStages(const std::string& probe) {
    std::map<std::string, long long> stages;
    std::ifstream in(probe + ".startup");
    std::string name;
    long long ns = 0;
    while (in >> name >> ns) stages.emplace(name, ns);
    return stages;
}

} // namespace

// The OpenGL check comes before any window; a start that shows no notice
// then builds the main window with its palettes, shows it on its start
// screen, runs the start-up script and opens the document named on the
// command line.
TEST(ProgramRun, ALaterStartChecksTheDriverAndMakesThePalettesBeforeTheMainWindowShows) {
    ProgramRun first;
    first.start();
    ASSERT_TRUE(first.waitFor("pythonLoadQuenkit ")) << first.output.toStdString();
    EXPECT_EQ(first.stop(), 0) << first.output.toStdString();
    // The later start is a start with this run's settings: they were written
    // as the run ended.
    ASSERT_TRUE(first.output.contains("closeGUI() DONE!")) << first.output.toStdString();
    ASSERT_TRUE(QSettings(QString::fromStdString(first.config("Quillmere/Quillmere.conf")), QSettings::IniFormat)
                    .contains("App/settingsVersion"));

    TestProject project;
    project.addPanel("Opening");
    project.save();
    ProgramRun later;
    std::filesystem::copy(first.dir.path() + "/config", later.dir.path() + "/config",
                          std::filesystem::copy_options::recursive);
    {
        QSettings store(QString::fromStdString(later.config("Quillmere/Quillmere.conf")), QSettings::IniFormat);
        store.setValue("UI/welecomeWizardViewed-080000", true);
    }
    const std::string probe = later.dir.file("probe");
    later.start({QString::fromStdString(project.path())}, {{"QUILL_PROBE_FILE", QString::fromStdString(probe)}});
    ASSERT_TRUE(later.waitFor("LOAD Canvas:  Opening")) << later.output.toStdString();
    EXPECT_TRUE(later.waitFor("QCustomApplication::loadUISettings ")) << later.output.toStdString();
    EXPECT_TRUE(later.output.contains("QWorkspaceWidget::buildGLWidgets()")) << later.output.toStdString();
    EXPECT_FALSE(later.output.contains("QCustomApplication::resetAllSettings")) << later.output.toStdString();
    // The palettes its layout does not show are made once the document is
    // open; the minute only catches a start that never gets there.
    QElapsedTimer waited;
    waited.start();
    while (!startupStages(probe).count("palettes") && waited.elapsed() < 60000) QTest::qWait(20);
    EXPECT_EQ(later.stop(), 0) << later.output.toStdString();
    // The start-up script runs before the document opens.
    const qsizetype opened = later.output.indexOf("LOAD Canvas:  Opening");
    ASSERT_GE(opened, 0) << later.output.toStdString();
    const qsizetype script = later.output.indexOf("pythonLoadQuenkit ");
    ASSERT_GE(script, 0) << later.output.toStdString();
    EXPECT_LT(script, opened);

    const std::map<std::string, long long> stages = startupStages(probe);
    for (const char* name : {"workspace", "first-show", "driver", "palettes", "scripts"})
        ASSERT_TRUE(stages.count(name)) << "no " << name << " stage";
    // The palettes are made with the main window, before it shows.
    EXPECT_LT(stages.at("driver"), stages.at("palettes"));
    EXPECT_LE(stages.at("palettes"), stages.at("workspace"));
    EXPECT_LT(stages.at("workspace"), stages.at("first-show"));
    EXPECT_LT(stages.at("palettes"), stages.at("scripts"));
}

// The log gets the system report at start-up only when it goes to a file;
// the development log on standard error does not, also when it is there
// because the log file could not be made.
TEST(ProgramRun, ALogFileGetsTheSystemReportAndStandardErrorDoesNot) {
    ProgramRun toError;
    toError.start();
    ASSERT_TRUE(toError.waitFor("pythonLoadQuenkit ")) << toError.output.toStdString();
    EXPECT_EQ(toError.stop(), 0);
    EXPECT_FALSE(toError.output.contains("  Quillmere Version: ")) << toError.output.toStdString();

    ProgramRun noFile;
    {
        QSettings store(QString::fromStdString(noFile.config("Quillmere/Quillmere.conf")), QSettings::IniFormat);
        store.setValue("Preferences/Development/showDevelopmentFeatures", true);
        store.setValue("Preferences/Development/debugTextOuputActive", true);
        store.setValue("Preferences/Development/debugTextOuputDirectory",
                       QString::fromStdString(noFile.dir.path()) + "/no/such/folder");
    }
    noFile.start();
    ASSERT_TRUE(noFile.waitFor("pythonLoadQuenkit ")) << noFile.output.toStdString();
    EXPECT_EQ(noFile.stop(), 0);
    EXPECT_FALSE(noFile.output.contains("  Quillmere Version: ")) << noFile.output.toStdString();

    ProgramRun toFile;
    const QString folder = QString::fromStdString(toFile.dir.path()) + "/logs";
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QSettings store(QString::fromStdString(toFile.config("Quillmere/Quillmere.conf")), QSettings::IniFormat);
        store.setValue("Preferences/Development/showDevelopmentFeatures", true);
        store.setValue("Preferences/Development/debugTextOuputActive", true);
        store.setValue("Preferences/Development/debugTextOuputDirectory", folder);
    }
    toFile.start();
    QString log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList files = QDir(folder).entryList({"QuillmereDebugText_*.txt"}, QDir::Files);
            if (files.isEmpty()) return false;
            QFile file(folder + "/" + files[0]);
            log = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            return log.contains("pythonLoadQuenkit ");
        },
        60000))
        << log.toStdString();
    EXPECT_EQ(toFile.stop(), 0);
    EXPECT_TRUE(log.contains("\n  Quillmere Version: ")) << log.left(2000).toStdString();
    EXPECT_TRUE(log.contains("\n  Current GPU Info (via OpenGL):\n    Version: "));
    // Development features: the processor's table goes to the log too.
    EXPECT_TRUE(log.contains("Features supported by CPU\tby Intel IPP\n"));
}

// The update check runs at start when its service is set: the program asks
// the service once, and a reply with a message shows the update box, which
// the session's end closes like any other.
TEST(ProgramRun, AsksTheUpdateServiceAtStartAndShowsItsMessage) {
    LocalHttpServer server;
    server.setHandler([](const HttpRequest&) { return HttpAnswer{200, "quill-9.9\nVersion 9.9 is out."}; });
    ProgramRun run;
    writeFileBytes(run.config("Quillmere/Quillmere.conf"),
                   "[Services]\nupdateCheckUrl=" + server.url().toString().toStdString() + "\n");
    run.start();
    ASSERT_TRUE(server.waitForRequests(1, 60000)) << run.output.toStdString();
    EXPECT_EQ(server.requests()[0].path, "/getUpdateInfoString01.php");
    EXPECT_TRUE(server.requests()[0].query.contains("appType=1")) << server.requests()[0].query.toStdString();
    // The server answers from this process's event loop.
    ASSERT_TRUE(waitFor(
        [&] {
            QCoreApplication::processEvents();
            return run.waitFor("GetUpdateStringDone:", 100) || run.program.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(run.output.contains("GetUpdateStringDone:")) << run.output.toStdString();
    EXPECT_FALSE(findWindow(run, "Update is Available").isEmpty()) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("+ Set resources data directory: ")) << run.output.toStdString();
    // The main window carries the program's own icon in every size made.
    const QString window = findWindow(run, "^Welcome - Quillmere$");
    ASSERT_FALSE(window.isEmpty()) << run.output.toStdString();
    QProcess xprop;
    // xprop shows nothing of a property longer than its display length.
    xprop.start("xprop", {"-id", window, "-len", "2000000", "_NET_WM_ICON"});
    ASSERT_TRUE(xprop.waitForFinished(10000));
    const QString icon = QString::fromUtf8(xprop.readAllStandardOutput());
    for (const char* size : {"Icon (256 x 256)", "Icon (128 x 128)", "Icon (16 x 16)"})
        EXPECT_TRUE(icon.contains(size)) << size << "\n" << icon.left(300).toStdString();
    EXPECT_EQ(run.stop(), 0) << run.output.toStdString();
    EXPECT_EQ(server.requests().size(), 1u);
}
