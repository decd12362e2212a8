// The timing import on a real workspace: an editor's cut of our own export
// of a 12-panel board brought back onto it (order, lengths, gap, new still,
// the panel the cut dropped), failures halfway that leave the project
// folder as it was, and renumbering afterwards.
#include "Canvas.h"
#include "FinalCut7XMLTimingRules.h"
#include "Layer.h"
#include "MenuTestSupport.h"
#include "PanelCommands.h"
#include "PanelWasteBin.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
#include "ProjectSettings.h"
#include "UI/Dialogs/QManageFinalCutPro7Dialog.h"
#include "UI/FinalCutPro7Import/FinalCut7XMLTiming.h"
#include "WriteFailures.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QThread>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QPushButton>
#include <QTreeWidget>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include "QuillTestPaths.h"
#include "ModalWatch.h"

namespace {

namespace fs = std::filesystem;
using Media = FinalCut7XMLPrompts::Media;

std::string boardUuid(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "{0a1b2c3d-0000-4000-8000-0000000000%02d}", n);
    return text;
}

// Every file under `folder` with its bytes.
std::map<QString, QByteArray> snapshot(const std::string& folder) {
    std::map<QString, QByteArray> files;
    const QString root = QString::fromStdString(folder);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[QDir(root).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
    }
    return files;
}

// Fails every panel write after the first `allowed`.
struct FailingFiles : FinalCut7XMLTimingFiles {
    int allowed = 0;
    int writes = 0;
    // The names written on the GUI thread.
    std::set<std::string> onGuiThread;
    bool writePanel(Panel& panel, const std::string& name, const std::string& path, bool validate,
                    std::string& error) override {
        if (QThread::currentThread() == qApp->thread()) onGuiThread.insert(name);
        if (++writes > allowed) {
            error = "No space left on device.";
            return false;
        }
        return FinalCut7XMLTimingFiles::writePanel(panel, name, path, validate, error);
    }
    // Fails the move with this number (from 1); 0 never.
    int failMove = 0;
    int moves = 0;
    bool move(const std::string& from, const std::string& to, std::string& error) override {
        if (++moves == failMove) {
            error = "Permission denied";
            return false;
        }
        return FinalCut7XMLTimingFiles::move(from, to, error);
    }
};

struct FinalCut7XMLTimingImportTest : ::testing::Test {
    menutest::MenuWorkspace w;
    std::vector<QString> messages;
    std::vector<bool> failures;
    bool keepUnused = true;
    bool reincrement = false;
    // Missing media: the first answer adds the folder of the test files,
    // every later one skips the rest.
    int mediaAsked = 0;
    QString unusedList;
    std::vector<std::string> boardNames;

    // The board our export was made from: 12 panels of 24 frames at 24 fps,
    // each with a dot of its own, saved.
    void makeBoard() {
        ASSERT_TRUE(w.newProject("Board"));
        Project& p = *w.app.project();
        ProjectPanelManagerUtils& utils = *w.app.projectPanelManager()->utils();
        p.settings()->setFramesPerSecond(24);
        p.settings()->setPlaybackType(ProjectPlaybackType::Custom);
        for (int n = 1; n <= 12; ++n) {
            std::string name;
            utils.generateName(-1, -1, -1, n * 10, name);
            std::shared_ptr<Panel> panel;
            if (n == 1) {
                // Through the history, which the import then empties.
                panel = p.panels().front();
                w.workspace->runCommand(new QRenamePanelsCommand({panel->uuid()}, {name}));
            } else {
                panel = std::make_shared<Panel>(name, 64, 48, p.defaults());
                p.panelPushBack(panel);
            }
            panel->setName(name);
            panel->setUuid(boardUuid(n));
            boardNames.push_back(name);
        }
        p.setCurrentPanelUuid(boardUuid(1), true, true);
        w.workspace->setPanel(p.panels().front(), true, false, false, false);
        for (const auto& panel : p.panels()) {
            p.settings()->setCustomTimingPanelDuration(panel->uuid(), 24);
            panel->setChangedSinceSave(true);
        }
        p.setChangedSinceSave(true);
        ASSERT_TRUE(w.workspace->saveAll(false, true));
        ASSERT_FALSE(w.workspace->undoQueue().empty());
    }

    FinalCut7XMLTimingPrompts prompts(const QString& file) {
        FinalCut7XMLTimingPrompts p;
        p.files.openFile = [file](const QString& title, const QString&) {
            EXPECT_EQ(title, "Import Final Cut 7 XML Sequence:");
            return file;
        };
        p.files.chooseItem = [](const QString&, const QStringList&, int pre) { return pre; };
        p.files.missingMedia = [this](const QString&, const QString&) {
            return mediaAsked++ == 0 ? Media::AddLocation : Media::SkipAll;
        };
        p.files.openFolder = [](const QString&, const QString&) { return QStringLiteral(QUILL_TEST_DATA_DIR "/fcp7"); };
        p.files.message = [this](const QString&, const QString& text, bool failure) {
            messages.push_back(text);
            failures.push_back(failure);
        };
        p.confirm = [] { return true; };
        p.review = [this](std::deque<std::shared_ptr<FinalCut7XMLClip>>&, bool& renumber, bool& skip) {
            renumber = reincrement;
            skip = false;
            return true;
        };
        p.keepUnused = [this](const QString&, const QString& informative, const QString&) {
            unusedList = informative;
            return keepUnused;
        };
        return p;
    }

    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const auto& panel : w.app.project()->panels()) list.push_back(panel->name());
        return list;
    }
    std::vector<int> durations() const {
        std::vector<int> list;
        Project& p = *w.app.project();
        for (const auto& panel : p.panels()) list.push_back(p.settings()->customTimingPanelDuration(panel->uuid()));
        return list;
    }
    std::string projectFolder() const { return fs::path(w.app.project()->currentFilePath()).parent_path().string(); }
    std::string panelFolder() const { return projectFolder() + "/" + w.app.project()->panelFilePath(); }
    std::string n(int k) const { return boardNames[size_t(k - 1)]; }

    QString writeXML(const std::string& name, const std::string& clips) const {
        const std::string path = w.dir.path() + "/" + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("<xmeml version=\"5\"><sequence><name>Cut</name><rate><timebase>24</timebase></rate>"
                 "<media><video><track>" +
                 clips + "</track></video></media></sequence></xmeml>")
                    .c_str());
        return QString::fromStdString(path);
    }

    static QString cut() { return QStringLiteral(QUILL_TEST_DATA_DIR "/fcp7/board-editor-cut.xml"); }
};

TEST_F(FinalCut7XMLTimingImportTest, TheEditorsCutRetimesTheBoardAndKeepsTheDroppedPanel) {
    makeBoard();
    const size_t steps = w.workspace->undoQueue().size();
    FailingFiles recording;
    recording.allowed = 1000;
    importFinalCut7XMLTiming(w.workspace, prompts(cut()), &recording);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    const std::vector<std::string> want{"unused_" + n(7), n(1),  n(2),  n(3),        n(6), n(4), n(5), n(8), n(9),
                                        "Blank Panel 1",  n(10), n(11), "new still", n(12)};
    EXPECT_EQ(names(), want);
    EXPECT_EQ(durations(), (std::vector<int>{0, 24, 18, 24, 24, 24, 24, 24, 12, 10, 24, 24, 30, 24}));
    EXPECT_EQ(unusedList, QString::fromStdString("\"" + n(7) + "\".\n"));
    Project& p = *w.app.project();
    EXPECT_EQ(p.settings()->playbackType(), ProjectPlaybackType::Custom);
    EXPECT_EQ(p.settings()->framesPerSecond(), 24);
    EXPECT_EQ(p.settings()->fixedPlaybackFrameInterval(), 48);
    EXPECT_EQ(p.settings()->customTimingDefaultDuration(), 48);
    // The linked panels are the board's own; the kept one too.
    EXPECT_EQ(p.panels()[1]->uuid(), boardUuid(1));
    EXPECT_EQ(p.panels()[4]->uuid(), boardUuid(6));
    EXPECT_EQ(p.panels()[0]->uuid(), boardUuid(7));
    // The list's first panel is the current one, now and at the next open,
    // though the kept panel leading it has no length.
    EXPECT_EQ(p.currentPanelUuid(), boardUuid(7));
    // The import adds no step of its own and leaves the earlier ones.
    EXPECT_EQ(w.workspace->undoQueue().size(), steps);
    // The still beside the edit file is looked for only where the user says.
    EXPECT_EQ(mediaAsked, 1);
    // The kept panel is written as the answer is given, not on a worker.
    EXPECT_TRUE(recording.onGuiThread.count("unused_" + n(7)));
    EXPECT_FALSE(recording.onGuiThread.count("new still"));

    // Files: one per panel, none left aside, the dropped panel's old file
    // gone with its new name in place.
    std::set<std::string> files;
    for (const auto& panel : p.panels()) {
        EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
        files.insert(fs::path(panel->currentFilePath()).filename().string());
    }
    EXPECT_EQ(files.size(), p.panels().size());
    for (const auto& entry : fs::directory_iterator(panelFolder())) {
        EXPECT_EQ(entry.path().string().find(".temp"), std::string::npos) << entry.path();
        if (entry.is_regular_file()) {
            EXPECT_TRUE(files.count(entry.path().filename().string())) << entry.path();
        }
    }

    // The new still: 20 x 10, centred on the 64 x 48 canvas.
    std::string error;
    const std::shared_ptr<Panel> still = p.panels()[12];
    w.app.projectPanelManager()->loadPanel(still->uuid(), true, false, error);
    Canvas* canvas = still->canvas(false);
    ASSERT_NE(canvas, nullptr) << error;
    std::shared_ptr<Layer> picture;
    for (int i = 0; i < canvas->layerCount() && !picture; ++i)
        if (canvas->getLayer(i) != canvas->getStageLayer()) picture = canvas->getLayer(i);
    ASSERT_NE(picture, nullptr);
    auto alpha = [&](int x, int y) {
        const unsigned char* pixel = picture->getPixel(x, y);
        return pixel ? int(pixel[3]) : 0;
    };
    EXPECT_EQ(alpha(22, 19), 255);
    EXPECT_EQ(alpha(41, 28), 255);
    EXPECT_EQ(alpha(21, 24), 0);
    EXPECT_EQ(alpha(42, 24), 0);
    EXPECT_EQ(alpha(32, 18), 0);
    EXPECT_EQ(alpha(32, 29), 0);

    // Read back from disk as a fresh project.
    Project back;
    back.setCurrentFilePath(p.currentFilePath());
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    std::vector<std::string> backNames;
    std::vector<int> backDurations;
    for (const auto& panel : back.panels()) {
        backNames.push_back(panel->name());
        backDurations.push_back(back.settings()->customTimingPanelDuration(panel->uuid()));
    }
    EXPECT_EQ(backNames, want);
    EXPECT_EQ(backDurations, durations());
    EXPECT_EQ(back.settings()->playbackType(), ProjectPlaybackType::Custom);
    EXPECT_EQ(back.currentPanelUuid(), boardUuid(7));
}

TEST_F(FinalCut7XMLTimingImportTest, NoDeletesTheDroppedPanelsFile) {
    makeBoard();
    const std::string dropped = w.app.project()->panel(boardUuid(7))->currentFilePath();
    keepUnused = false;
    importFinalCut7XMLTiming(w.workspace, prompts(cut()));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    Project& p = *w.app.project();
    EXPECT_EQ(p.panelCount(), 13u);
    EXPECT_EQ(p.panel(boardUuid(7)), nullptr);
    EXPECT_EQ(names().front(), n(1));
    EXPECT_FALSE(fs::exists(dropped));
    // Deleted, not kept aside in the waste bin.
    if (p.panelWasteBin()) {
        for (const auto& entry : p.panelWasteBin()->wastePanels())
            EXPECT_FALSE(entry && entry->panelUuid == boardUuid(7));
    }
    EXPECT_FALSE(fs::exists(fs::path(p.wasteBinFolderPath()) / fs::path(dropped).filename())) << p.wasteBinFolderPath();
}

TEST_F(FinalCut7XMLTimingImportTest, AFailureHalfwayLeavesTheProjectFolderAsItWas) {
    makeBoard();
    const std::string folder = projectFolder();
    const std::vector<std::string> namesBefore = names();
    const std::vector<int> durationsBefore = durations();
    // Twelve shots of the editor's own: twelve new panel files.
    const std::string takes = w.dir.path() + "/takes.xml";
    {
        std::string xml = "<xmeml version=\"5\"><sequence><name>Takes</name><rate><timebase>24</timebase></rate>"
                          "<media><video><track>";
        for (int k = 1; k <= 12; ++k)
            xml += "<clipitem id=\"t" + std::to_string(k) + "\"><name>Take " + std::to_string(k) + "</name><start>" +
                   std::to_string(k * 10 - 10) + "</start><end>" + std::to_string(k * 10) + "</end></clipitem>";
        xml += "</track></video></media></sequence></xmeml>";
        QFile f(QString::fromStdString(takes));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml.c_str());
    }
    const struct {
        const char* what;
        QString file;
        bool readOnly;
        int allowed, failMove;
        std::string failing; // the panel the message names
        int writes;          // the writes tried, the failing one last
    } cases[] = {
        // The first file the cut needs is the gap's blank panel.
        {"read-only panel folder", cut(), true, 1000, 0, "Blank Panel 1", 0},
        {"the sixth of twelve writes fails", QString::fromStdString(takes), false, 5, 0, "Take 6", 6},
        // The blank panel and the new still written, the kept one fails.
        {"the kept panel cannot be written", cut(), false, 2, 0, "unused_" + n(7), 3},
        // Every file written, the seventh cannot be moved into place.
        {"the seventh of twelve moves fails", QString::fromStdString(takes), false, 1000, 7, "Take 7", 24},
    };
    for (const auto& c : cases) {
        messages.clear();
        failures.clear();
        const auto before = snapshot(folder);
        ASSERT_GT(before.size(), 12u);
        FailingFiles failing;
        failing.allowed = c.allowed;
        failing.failMove = c.failMove;
        {
            std::unique_ptr<ReadOnlyPanelFolder> lock;
            if (c.readOnly) {
                lock = std::make_unique<ReadOnlyPanelFolder>(*w.app.project());
                if (!lock->active()) continue;
            }
            importFinalCut7XMLTiming(w.workspace, prompts(c.file), &failing);
        }
        if (!c.readOnly) {
            EXPECT_EQ(failing.writes, c.writes) << c.what;
        }
        EXPECT_EQ(snapshot(folder), before) << c.what;
        EXPECT_EQ(names(), namesBefore) << c.what;
        EXPECT_EQ(durations(), durationsBefore) << c.what;
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_TRUE(failures[0]) << c.what;
        EXPECT_TRUE(messages[0].contains(QString::fromStdString("\"" + c.failing + "\""))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains("The project is as it was")) << messages[0].toStdString();
    }
    // The project folder refused before a file is written: no panel is
    // made unused, nothing changes.
    messages.clear();
    const auto before = snapshot(folder);
    w.files->grantAccess = false;
    importFinalCut7XMLTiming(w.workspace, prompts(cut()));
    w.files->grantAccess = true;
    EXPECT_EQ(snapshot(folder), before);
    EXPECT_EQ(names(), namesBefore);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("its timing was not changed")) << messages[0].toStdString();
}

TEST_F(FinalCut7XMLTimingImportTest, RenumberingRunsFromTenAndTheReopenedProjectShowsTheTiming) {
    makeBoard();
    reincrement = true;
    const size_t steps = w.workspace->undoQueue().size();
    importFinalCut7XMLTiming(w.workspace, prompts(cut()));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    ProjectPanelManagerUtils& utils = *w.app.projectPanelManager()->utils();
    std::vector<std::string> want{"unused_" + n(7)};
    for (int k = 1; k <= 13; ++k) {
        std::string name;
        utils.generateName(-1, -1, -1, k * 10, name);
        want.push_back(name);
    }
    EXPECT_EQ(names(), want);
    EXPECT_EQ(w.workspace->undoQueue().size(), steps + 1) << "the renumbering added to the earlier steps";
    const std::vector<int> lengths{0, 24, 18, 24, 24, 24, 24, 24, 12, 10, 24, 24, 30, 24};
    EXPECT_EQ(durations(), lengths);
    // The panel files carry the new names, and the project file the order.
    Project back;
    back.setCurrentFilePath(w.app.project()->currentFilePath());
    std::string error;
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    std::vector<std::string> backNames;
    std::vector<int> backDurations;
    for (const auto& panel : back.panels()) {
        backNames.push_back(panel->name());
        backDurations.push_back(back.settings()->customTimingPanelDuration(panel->uuid()));
        EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
    }
    EXPECT_EQ(backNames, want);
    EXPECT_EQ(backDurations, lengths);
    EXPECT_EQ(back.settings()->framesPerSecond(), 24);
    EXPECT_EQ(back.panel(boardUuid(6))->name(), want[4]) << "panel 6 is fourth in the cut";
}

TEST_F(FinalCut7XMLTimingImportTest, SecondClipsGetCopiesAndNamesThatMakeOneFileNameStayApart) {
    makeBoard();
    const std::string first = "<itemhistory><uuid>0A1B2C3D-0000-4000-8000-000000000001</uuid></itemhistory>";
    const QString xml =
        writeXML("copies.xml",
                 "<clipitem id=\"1\"><name>" + n(1) + "</name><start>0</start><end>24</end>" + first +
                     "</clipitem><clipitem id=\"2\"><name>" + n(1) + "</name><start>24</start><end>48</end>" + first +
                     "</clipitem><clipitem id=\"3\"><name>a b</name><start>48</start><end>60</end></clipitem>"
                     "<clipitem id=\"4\"><name>a_b</name><start>60</start><end>70</end></clipitem>"
                     "<clipitem id=\"5\"><name>" +
                     n(2) + "</name><start>65</start><end>90</end></clipitem>");
    keepUnused = false;
    importFinalCut7XMLTiming(w.workspace, prompts(xml));
    Project& p = *w.app.project();
    EXPECT_EQ(names(), (std::vector<std::string>{n(1), n(1) + "_copy", "a b", "a_b", "Blank Panel 1", n(2)}));
    // The overlap's gap lasts nothing rather than less, and says so.
    EXPECT_EQ(durations(), (std::vector<int>{24, 24, 12, 10, 0, 25}));
    ASSERT_FALSE(w.boxes->shown.empty());
    bool reported = false;
    for (const auto& box : w.boxes->shown)
        if (box.informative.contains("\"Blank Panel 1\" ends before it starts (70 - 65); it lasts 0 frames."))
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(p.panels()[0]->uuid(), boardUuid(1));
    EXPECT_NE(p.panels()[1]->uuid(), boardUuid(1));
    EXPECT_EQ(p.panels()[5]->uuid(), boardUuid(2)) << "tied by its name";
    std::set<std::string> files;
    for (const auto& panel : p.panels()) {
        EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
        files.insert(fs::path(panel->currentFilePath()).filename().string());
    }
    EXPECT_EQ(files.size(), 6u);
    EXPECT_TRUE(files.count("a_b.qmn") && files.count("a_b_2.qmn"));
    EXPECT_TRUE(!p.panelWasteBin() || p.panelWasteBin()->wastePanels().empty());
}

// Sixty clips of one name: each repeat adds "_copy", every file written.
TEST_F(FinalCut7XMLTimingImportTest, SixtyClipsOfOneNameGetDistinctPanels) {
    makeBoard();
    std::string clips;
    for (int k = 0; k < 60; ++k)
        clips += "<clipitem id=\"s" + std::to_string(k) + "\"><name>shot</name><start>" + std::to_string(2 * k) +
                 "</start><end>" + std::to_string(2 * k + 2) + "</end></clipitem>";
    keepUnused = false;
    importFinalCut7XMLTiming(w.workspace, prompts(writeXML("sixty.xml", clips)));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    const std::vector<std::string> list = names();
    ASSERT_EQ(list.size(), 60u);
    EXPECT_EQ(list[0], "shot");
    EXPECT_EQ(list[1], "shot_copy");
    EXPECT_EQ(list[2], "shot_copy_copy");
    std::string last = "shot";
    for (int k = 0; k < 59; ++k) last += "_copy";
    EXPECT_EQ(list[59], last);
    EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 60u);
    for (const auto& panel : w.app.project()->panels()) EXPECT_TRUE(fs::exists(panel->currentFilePath()));
}

// The import writes nothing before its panels: a run that fails at its
// first panel file leaves the project's unsaved change unsaved, its file
// on disk as it was.
TEST_F(FinalCut7XMLTimingImportTest, AFailedRunSavesNothingOfTheProjectBeforeIt) {
    makeBoard();
    const auto before = snapshot(projectFolder());
    Project& p = *w.app.project();
    p.settings()->setFramesPerSecond(30);
    p.setChangedSinceSave(true);
    FailingFiles failing;
    importFinalCut7XMLTiming(w.workspace, prompts(cut()), &failing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("The project is as it was")) << messages[0].toStdString();
    EXPECT_EQ(snapshot(projectFolder()), before);
    EXPECT_TRUE(p.changedSinceSave());
    EXPECT_EQ(p.settings()->framesPerSecond(), 30);
}

// What goes wrong once the cut is in place is one warning: the heading as
// its text, the lines as its informative text.
TEST_F(FinalCut7XMLTimingImportTest, IssuesAfterTheCutAreListedUnderTheirHeading) {
    makeBoard();
    ReadOnlyFile locked(w.app.project()->currentFilePath());
    if (!locked.active()) GTEST_SKIP() << "no immutable attribute here";
    FinalCut7XMLTimingPrompts p = prompts(cut());
    QString text, informative, detailed;
    int shown = 0;
    p.issues = [&](const QString& t, const QString& i, const QString& d) {
        text = t, informative = i, detailed = d;
        ++shown;
    };
    importFinalCut7XMLTiming(w.workspace, p);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(text, "The Following issues occurred during import:");
    EXPECT_TRUE(informative.contains("could not be saved")) << informative.toStdString();
    EXPECT_FALSE(informative.contains(text));
    EXPECT_TRUE(detailed.isEmpty());
    EXPECT_TRUE(std::find(messages.begin(), messages.end(), QString("Timing updated successfully.")) == messages.end());
}

// Renumbering is asked for after a save that failed too; the project on
// disk still opens with every panel file it names.
TEST_F(FinalCut7XMLTimingImportTest, RenumberingAfterAFailedSaveLeavesTheProjectOnDiskWhole) {
    makeBoard();
    reincrement = true;
    {
        ReadOnlyFile locked(w.app.project()->currentFilePath());
        if (!locked.active()) GTEST_SKIP() << "no immutable attribute here";
        FinalCut7XMLTimingPrompts p = prompts(cut());
        int shown = 0;
        p.issues = [&](const QString&, const QString&, const QString&) { ++shown; };
        importFinalCut7XMLTiming(w.workspace, p);
        EXPECT_EQ(shown, 1);
    }
    Project back;
    back.setCurrentFilePath(w.app.project()->currentFilePath());
    std::string error;
    ASSERT_TRUE(back.load(error, nullptr)) << error;
    EXPECT_EQ(back.panels().size(), 12u);
    for (const auto& panel : back.panels()) EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
}

// A name the file system refuses is reported as that, not as a full disk;
// a very long name is cut to a file name the file system takes.
TEST_F(FinalCut7XMLTimingImportTest, ANameTheFileSystemRefusesSaysWhy) {
    makeBoard();
    const std::string longName(300, 'x');
    struct TooLong : FinalCut7XMLTimingFiles {
        bool writePanel(Panel&, const std::string&, const std::string& path, bool, std::string& error) override {
            error = "\"" + path + "\" could not be written: File name too long";
            return false;
        }
    } refusing;
    const QString xml = writeXML("long.xml", "<clipitem id=\"1\"><name>" + longName +
                                                 "</name><start>0</start><end>24</end></clipitem>");
    importFinalCut7XMLTiming(w.workspace, prompts(xml), &refusing);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("longer than the file system takes")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Make room")) << messages[0].toStdString();

    messages.clear();
    keepUnused = false;
    importFinalCut7XMLTiming(w.workspace, prompts(xml));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    ASSERT_EQ(names(), (std::vector<std::string>{longName}));
    EXPECT_LE(fs::path(w.app.project()->panels().front()->currentFilePath()).filename().string().size(), 255u);
}

// The same edits as the sequence import takes them: an end inside a fade
// runs to the next clip's start, a disabled clip keeps its panel, and a
// file without video clips ends at the empty track choice.
TEST_F(FinalCut7XMLTimingImportTest, EditorsCutsRetimeTheBoardAsTheSequenceImportReadsThem) {
    makeBoard();
    const struct {
        const char* what;
        const char* file;
        std::vector<std::string> names;
        std::vector<int> frames;
    } cases[] = {
        {"a transition, then a gap", "transition-gap.xml", {"opening", "middle", "closing"}, {314, 55, 55}},
        {"disabled clips", "disabled.xml", {"one", "two", "three", "four"}, {24, 12, 24, 10}},
        {"clips at rates of their own",
         "mixed-rates.xml",
         {"first", "Blank Panel 1", "slow", "last"},
         {30, 506, 100, 30}},
    };
    keepUnused = false;
    for (const auto& c : cases) {
        messages.clear();
        importFinalCut7XMLTiming(w.workspace,
                                 prompts(QString::fromStdString(std::string(QUILL_TEST_DATA_DIR "/fcp7/") + c.file)));
        EXPECT_EQ(names(), c.names) << c.what;
        EXPECT_EQ(durations(), c.frames) << c.what;
    }
    // An NTSC sequence ends with the same one line.
    messages.clear();
    importFinalCut7XMLTiming(w.workspace, prompts(QStringLiteral(QUILL_TEST_DATA_DIR "/fcp7/ntsc-stereo.xml")));
    EXPECT_EQ(w.app.project()->settings()->framesPerSecond(), 24);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    messages.clear();
    const std::vector<std::string> before = names();
    bool chose = false;
    FinalCut7XMLTimingPrompts p = prompts(QStringLiteral(QUILL_TEST_DATA_DIR "/fcp7/audio-only.xml"));
    p.files.chooseItem = [&](const QString&, const QStringList&, int) {
        chose = true;
        return 0;
    };
    importFinalCut7XMLTiming(w.workspace, p);
    // No video track: the chooser shows its empty list and whatever is
    // chosen ends the import without a word.
    EXPECT_TRUE(chose);
    EXPECT_TRUE(messages.empty()) << messages[0].toStdString();
    EXPECT_EQ(names(), before);
}

TEST_F(FinalCut7XMLTimingImportTest, CancelInTheMatchingDialogChangesNothingOnDisk) {
    makeBoard();
    const auto before = snapshot(projectFolder());
    FinalCut7XMLTimingPrompts p = prompts(cut());
    p.review = FinalCut7XMLTimingPrompts::standard(nullptr).review;
    int rows = -1;
    QString title;
    quilltest::whenModal<QManageFinalCutPro7Dialog>([&](QManageFinalCutPro7Dialog& dialog) {
        rows = dialog.ui.treeWidget->topLevelItemCount();
        title = dialog.windowTitle();
        dialog.ui.buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    importFinalCut7XMLTiming(w.workspace, p);
    EXPECT_EQ(rows, 13) << "twelve clips and the gap";
    EXPECT_EQ(title, "Manage Final Cut Pro 7 XML file Import");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(snapshot(projectFolder()), before);
    EXPECT_EQ(names().size(), 12u);
}

TEST_F(FinalCut7XMLTimingImportTest, TheDialogsPicksAreWhatTheImportBuilds) {
    makeBoard();
    FinalCut7XMLTimingPrompts p = prompts(cut());
    p.review = FinalCut7XMLTimingPrompts::standard(nullptr).review;
    quilltest::whenModal<QManageFinalCutPro7Dialog>([&](QManageFinalCutPro7Dialog& dialog) {
        // The first clip's row: from its own panel to a blank panel.
        QTargetComboBox* box = dialog.targetBoxes[0];
        box->showPopup();
        QAbstractItemView* view = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window(), 60000));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        dialog.ui.buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    importFinalCut7XMLTiming(w.workspace, p);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    Project& project = *w.app.project();
    // Panel 1 is unused now and kept; the cut starts with a new blank panel
    // under its name, in a file of its own.
    ASSERT_EQ(project.panelCount(), 15u);
    EXPECT_EQ(names()[0], "unused_" + n(7));
    EXPECT_EQ(names()[1], "unused_" + n(1));
    EXPECT_EQ(project.panels()[1]->uuid(), boardUuid(1));
    EXPECT_EQ(names()[2], n(1));
    EXPECT_NE(project.panels()[2]->uuid(), boardUuid(1));
    EXPECT_NE(project.panels()[2]->currentFilePath(), project.panels()[1]->currentFilePath());
    EXPECT_EQ(project.settings()->customTimingPanelDuration(project.panels()[2]->uuid()), 24);
}

} // namespace

// Editors give a clip item once and then by its id alone: every use plays
// the first one's clip again after the one before, as the sequence import
// reads it. A colour generator keeps its name.
TEST_F(FinalCut7XMLTimingImportTest, ClipItemsGivenByIdFollowEachOtherAndGeneratorsKeepTheirNames) {
    makeBoard();
    std::string clips = "<clipitem id=\"clipitem-1\"><name>shot</name><start>0</start><end>2</end></clipitem>";
    for (int k = 1; k < 60; ++k) clips += "<clipitem id=\"clipitem-1\"/>";
    clips += "<generatoritem id=\"Blue Matte\"><name>Blue Matte</name><start>120</start><end>132</end>"
             "<effect><name>Color</name><effecttype>generator</effecttype></effect></generatoritem>";
    keepUnused = false;
    importFinalCut7XMLTiming(w.workspace, prompts(writeXML("references.xml", clips)));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Timing updated successfully.");
    const std::vector<std::string> list = names();
    ASSERT_EQ(list.size(), 61u);
    EXPECT_EQ(list[0], "shot");
    std::string last = "shot";
    for (int k = 0; k < 59; ++k) last += "_copy";
    EXPECT_EQ(list[59], last);
    EXPECT_EQ(list[60], "Blue Matte");
    std::vector<int> want(60, 2);
    want.push_back(12);
    EXPECT_EQ(durations(), want);
}
