// The edit XML imports on a real workspace: the track choice and the media
// location questions answered by scripted prompts, a sequence as a new
// project of image and blank panels, its audio tracks as new tracks, and
// our own export read back by both.
#include "Canvas.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "Layer.h"
#include "ExportFinalCutPro7XMLJob.h"
#include "FinalCut7XMLRules.h"
#include "MenuTestSupport.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "UI/Dialogs/QNewProjectDialog.h"
#include "UI/FinalCutPro7Import/FinalCut7XMLImport.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <functional>
#include <mutex>
#include <fstream>
#include <sstream>
#include "QuillTestPaths.h"

namespace {

using Media = FinalCut7XMLPrompts::Media;
namespace fs = std::filesystem;

std::shared_ptr<FinalCut7XMLTrack> track(int type, int clips) {
    auto t = std::make_shared<FinalCut7XMLTrack>();
    t->type = type;
    for (int i = 0; i < clips; ++i) t->clipUuids.push_back(QString::number(i));
    return t;
}

std::shared_ptr<FinalCut7XMLClip> clipOf(const std::string& path) {
    auto c = std::make_shared<FinalCut7XMLClip>();
    c->pathurl = QString::fromStdString("file://localhost" + path);
    return c;
}

TEST(FinalCut7XMLTrackChoice, VideoTracksAreListedAndTheAnswerIsATrackIndex) {
    const struct {
        const char* what;
        std::deque<std::shared_ptr<FinalCut7XMLTrack>> tracks;
        int answer;
        QStringList entries;
        int preselected, result;
    } cases[] = {
        {"second of three", {track(1, 3), track(1, 0), track(2, 4)}, 1, {"Track 1 - 3 clips", "Track 2 - EMPTY"}, 0, 1},
        {"first", {track(1, 3), track(1, 0), track(2, 4)}, 0, {"Track 1 - 3 clips", "Track 2 - EMPTY"}, 0, 0},
        {"cancelled", {track(1, 3)}, -1, {"Track 1 - 3 clips"}, 0, -1},
        {"only empty", {track(1, 0)}, 0, {"Track 1 - EMPTY"}, 0, -1},
        {"most clips preselected", {track(1, 1), track(1, 5)}, 1, {"Track 1 - 1 clips", "Track 2 - 5 clips"}, 1, 1},
        {"none", {track(2, 2)}, 0, {}, 0, -1},
        // A file that puts its audio first: the answer is still the video
        // track, not the audio track at the entry's position.
        {"audio before video", {track(2, 2), track(1, 3)}, 0, {"Track 2 - 3 clips"}, 0, 1},
    };
    for (const auto& c : cases) {
        FinalCut7XMLPrompts prompts;
        QStringList shown;
        int preselected = -1;
        prompts.chooseItem = [&](const QString& title, const QStringList& entries, int pre) {
            EXPECT_EQ(title, "Select Track To Import:");
            shown = entries;
            preselected = pre;
            return c.answer;
        };
        EXPECT_EQ(selectFinalCut7XMLTrack(c.tracks, prompts), c.result) << c.what;
        EXPECT_EQ(shown, c.entries) << c.what;
        EXPECT_EQ(preselected, c.preselected) << c.what;
    }
}

// Add Location, Skip, Skip All and Cancel, as the user answers them.
TEST(FinalCut7XMLMediaLocation, AnswersDecideWhatIsLookedForAndWhereNext) {
    quilltest::TempDir dir("quill-fcp7-locate");
    const std::string first = dir.path() + "/first", second = dir.path() + "/second";
    fs::create_directories(first);
    fs::create_directories(second);
    std::ofstream(first + "/A.wav") << "x";
    std::ofstream(first + "/b.wav") << "x";
    std::ofstream(second + "/C.wav") << "x";
    const struct {
        const char* what;
        std::vector<Media> answers;
        std::vector<std::string> folders; // chosen at each Add Location
        bool result;
        std::vector<std::string> asked; // "file:missing count"
        size_t addedFolders;
    } cases[] = {
        {"one folder holds two", {Media::AddLocation, Media::Skip}, {first}, true, {"a.wav:3", "c.wav:1"}, 1},
        {"a folder still lacking it asks again",
         {Media::AddLocation, Media::AddLocation},
         {second, first},
         true,
         {"a.wav:3", "a.wav:2"},
         2},
        {"skip all", {Media::SkipAll}, {}, true, {"a.wav:3"}, 0},
        {"skip each", {Media::Skip, Media::Skip, Media::Skip}, {}, true, {"a.wav:3", "B.WAV:3", "c.wav:3"}, 0},
        {"cancel", {Media::Skip, Media::Cancel}, {}, false, {"a.wav:3", "B.WAV:3"}, 0},
        {"no folder chosen is a skip", {Media::AddLocation, Media::SkipAll}, {""}, true, {"a.wav:3", "B.WAV:3"}, 0},
    };
    for (const auto& c : cases) {
        const std::deque<std::shared_ptr<FinalCut7XMLClip>> clips{clipOf("/old/a.wav"), clipOf("/old/B.WAV"),
                                                                  clipOf("/old/c.wav")};
        std::deque<std::string> folders{dir.path()};
        size_t answer = 0, folder = 0;
        std::vector<std::string> asked;
        FinalCut7XMLPrompts prompts;
        prompts.missingMedia = [&](const QString& text, const QString& informative) {
            const QString name = text.section('"', 1, 1);
            asked.push_back(name.toStdString() + ":" + informative.section(' ', 0, 0).toStdString());
            EXPECT_TRUE(informative.endsWith(" Missing files remaining."));
            return answer < c.answers.size() ? c.answers[answer++] : Media::Cancel;
        };
        prompts.openFolder = [&](const QString&, const QString&) {
            return folder < c.folders.size() ? QString::fromStdString(c.folders[folder++]) : QString();
        };
        EXPECT_EQ(locateFinalCut7XMLClipMedia(clips, folders, prompts), c.result) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(folders.size(), 1 + c.addedFolders) << c.what;
    }

    // What the closed folder dialog left waiting has run before the next box.
    const std::deque<std::shared_ptr<FinalCut7XMLClip>> clips{clipOf("/old/z.wav")};
    std::deque<std::string> folders;
    bool posted = false;
    std::vector<bool> ranBeforeBox;
    FinalCut7XMLPrompts prompts;
    prompts.missingMedia = [&](const QString&, const QString&) {
        ranBeforeBox.push_back(posted);
        return ranBeforeBox.size() == 1 ? Media::AddLocation : Media::Skip;
    };
    prompts.openFolder = [&](const QString&, const QString&) {
        QTimer::singleShot(0, [&] { posted = true; });
        return QString::fromStdString(first);
    };
    EXPECT_TRUE(locateFinalCut7XMLClipMedia(clips, folders, prompts));
    EXPECT_EQ(ranBeforeBox, (std::vector<bool>{false, true}));
    QCoreApplication::processEvents();
}

void writeImage(const std::string& path, int w, int h, const char* format) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromStdString(path), format));
}

struct FinalCut7XMLImportTest : ::testing::Test {
    // Before the workspace, so they outlive it: closing its project writes
    // into the new project's folder.
    quilltest::TempDir media{"quill-fcp7-media"};
    quilltest::TempDir target{"quill-fcp7-target"};
    menutest::MenuWorkspace w;
    std::vector<QString> messages;

    FinalCut7XMLPrompts prompts(const QString& file) {
        FinalCut7XMLPrompts p;
        p.openFile = [file](const QString& title, const QString&) {
            EXPECT_EQ(title, "Import Final Cut 7 XML Sequence:");
            return file;
        };
        p.openFolder = [this](const QString&, const QString&) { return QString::fromStdString(media.path()); };
        p.chooseItem = [](const QString&, const QStringList&, int) { return 0; };
        p.missingMedia = [](const QString&, const QString&) { return Media::AddLocation; };
        p.newProject = [this](const NewProjectRequest& proposed) -> std::optional<NewProjectRequest> {
            NewProjectRequest r = proposed;
            r.parentFolder = target.path();
            r.width = 64;
            r.height = 48;
            return r;
        };
        p.audioLocations = [] { return std::optional<ClipImportLocations>(ClipImportLocations()); };
        p.message = [this](const QString&, const QString& text, bool) { messages.push_back(text); };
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
    // An xmeml file `name` in the media folder: one sequence of one video
    // track holding `clips`.
    QString videoSequence(const std::string& name, int timebase, const std::string& clips) const {
        const std::string path = media.path() + "/" + name;
        std::ofstream(path) << "<xmeml version=\"5\"><sequence><name>" << name << "</name><rate><timebase>" << timebase
                            << "</timebase></rate><media><video><track>" << clips
                            << "</track></video></media></sequence></xmeml>";
        return QString::fromStdString(path);
    }
    // The alpha of the panel's first layer at each point, the panel loaded
    // first; -1 throughout when it has no canvas.
    std::vector<int> alphas(const std::shared_ptr<Panel>& panel, const std::vector<std::pair<int, int>>& points) {
        std::string error;
        w.app.projectPanelManager()->loadPanel(panel->uuid(), true, false, error);
        Canvas* canvas = panel->canvas(false);
        const std::shared_ptr<Layer> picture = canvas ? canvas->getLayer(0) : nullptr;
        std::vector<int> found;
        for (const auto& [x, y] : points) {
            const unsigned char* pixel = picture ? picture->getPixel(x, y) : nullptr;
            found.push_back(!picture ? -1 : pixel ? int(pixel[3]) : 0);
        }
        return found;
    }
};

TEST_F(FinalCut7XMLImportTest, AnEditorsSequenceBecomesANewProjectOfStillsAndBlanks) {
    ASSERT_TRUE(w.newProject("Old"));
    w.app.preferences()->setAutoSaveSeconds(600);
    writeImage(media.path() + "/boards_010.png", 32, 16, "PNG");
    writeImage(media.path() + "/BOARDS_020.JPG", 16, 16, "JPG");
    writeImage(media.path() + "/boards_030.png", 8, 8, "PNG");
    writeImage(media.path() + "/inner.png", 8, 8, "PNG");
    importFinalCut7XMLSequence(w.workspace, prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml"));
    Project* p = w.app.project();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->settings()->framesPerSecond(), 30);
    EXPECT_EQ(p->settings()->playbackType(), ProjectPlaybackType::Custom);
    // The disabled "alt take" keeps its place and length, as every item does.
    EXPECT_EQ(names(), (std::vector<std::string>{"boards_010", "Blank Panel 1", "boards_020", "boards_030", "alt take",
                                                 "Nested shots", "boards_040"}));
    EXPECT_EQ(durations(), (std::vector<int>{48, 12, 70, 70, 30, 70, 100}));
    // The clip whose image is missing keeps its length, so the panel after
    // it plays from frame 300, where the edit has it.
    const std::vector<int> lengths = durations();
    EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end() - 1, 0), 300);
    EXPECT_EQ(p->currentPanelUuid(), p->panels().front()->uuid());
    EXPECT_EQ(p->panel("{a1b2c3d4-0000-4000-8000-000000000020}")->name(), "boards_020");
    // Saved: the project file and one file per panel.
    EXPECT_TRUE(fs::exists(target.path() + "/Reel 1 cut/Reel 1 cut.qmz") || fs::exists(p->currentFilePath()));
    for (const auto& panel : p->panels()) EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
    // The first still, 32 x 16 on a 64 x 48 canvas, is centred and its
    // clip's Basic Motion scale of 50 halves it about the middle.
    const std::shared_ptr<Panel> first = p->panels().front();
    // Two opaque points inside the halved picture; two inside the unscaled
    // picture only.
    EXPECT_EQ(alphas(first, {{32, 24}, {26, 22}, {20, 24}, {32, 18}}), (std::vector<int>{255, 255, 0, 0}));
    ASSERT_NE(first->canvas(false), nullptr);
    EXPECT_EQ(first->canvas(false)->layerCount(), 2) << "the stage layer and the picture";
    // The nested sequence has no media of its own: named in the report.
    ASSERT_FALSE(w.boxes->shown.empty());
    const WorkspaceMessage& report = w.boxes->shown.back();
    EXPECT_EQ(report.text, "The following issues occurred during media importing:");
    EXPECT_TRUE(report.informative.startsWith("Image not found: \"Nested shots\"")) << report.informative.toStdString();
    // The imported project is auto-saved as any new project is.
    ASSERT_NE(w.workspace->autoSaveTimer(), nullptr);
    EXPECT_TRUE(w.workspace->autoSaveTimer()->isActive());
}

TEST_F(FinalCut7XMLImportTest, RefusedFilesAndEmptyTracksSayWhyAndMakeNoProject) {
    const std::string bad = media.path() + "/bad.xml", empty = media.path() + "/empty.xml";
    std::ofstream(bad) << "<xmeml version=\"5\"><sequence><rate><timebase>0</timebase></rate><media><video>"
                          "<track><clipitem id=\"a\"><start>0</start><end>5</end></clipitem></track></video>"
                          "</media></sequence></xmeml>";
    std::ofstream(empty) << "<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><video>"
                            "<track><clipitem id=\"a\"><start>0</start><end>5</end></clipitem></track><track/>"
                            "</video></media></sequence></xmeml>";
    const std::string good = QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml";
    for (const auto& [file, says] :
         {std::pair{bad, "no usable frame rate"}, std::pair{empty, "No still image"}, std::pair{good, "was refused"}}) {
        messages.clear();
        w.files->grantAccess = file != good;
        FinalCut7XMLPrompts p = prompts(QString::fromStdString(file));
        p.chooseItem = [&file = file, &empty](const QString&, const QStringList&, int) {
            return file == empty ? 1 : 0;
        };
        p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
        importFinalCut7XMLSequence(w.workspace, p);
        EXPECT_EQ(w.app.project(), nullptr) << file;
        ASSERT_EQ(messages.size(), 1u) << file;
        EXPECT_TRUE(messages[0].contains(says)) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains("Successful"));
    }

    // A file with no track to offer: the list comes up empty and the
    // import ends without a word.
    const std::string other = media.path() + "/other.xml";
    std::ofstream(other) << "<?xml version=\"1.0\"?><fcpxml version=\"1.8\"/>";
    for (const std::string& file : {other, media.path() + "/absent.xml"}) {
        messages.clear();
        FinalCut7XMLPrompts p = prompts(QString::fromStdString(file));
        std::optional<QStringList> offered;
        p.chooseItem = [&](const QString&, const QStringList& entries, int) {
            offered = entries;
            return 0;
        };
        importFinalCut7XMLSequence(w.workspace, p);
        EXPECT_EQ(w.app.project(), nullptr) << file;
        EXPECT_EQ(offered, std::optional<QStringList>(QStringList())) << file;
        EXPECT_TRUE(messages.empty()) << file;
    }
}

// Cancelled at the new project's settings or at the media search: the old
// project is closed and no project is left, not one without a folder that
// a later save would write into the file system's root.
TEST_F(FinalCut7XMLImportTest, CancellingTheNewProjectOrTheMediaSearchLeavesNoProject) {
    for (const bool atSettings : {true, false}) {
        ASSERT_TRUE(w.newProject(atSettings ? "Before settings" : "Before media"));
        FinalCut7XMLPrompts p = prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
        if (atSettings)
            p.newProject = [](const NewProjectRequest&) { return std::optional<NewProjectRequest>(); };
        else
            p.missingMedia = [](const QString&, const QString&) { return Media::Cancel; };
        importFinalCut7XMLSequence(w.workspace, p);
        EXPECT_EQ(w.app.project(), nullptr) << atSettings;
        EXPECT_FALSE(fs::exists(target.path() + "/Reel 1 cut")) << atSettings;
    }
}

// The project file is written by the import's worker: a save that fails
// there is one of the issues the import reports, and no panel is imported.
TEST_F(FinalCut7XMLImportTest, AProjectFileThatCannotBeSavedIsReportedWithTheImportsIssues) {
    writeImage(media.path() + "/boards_010.png", 32, 16, "PNG");
    // A parent "folder" that is a file: nothing can be written inside it.
    const std::string blocked = target.path() + "/not a folder";
    std::ofstream(blocked) << "x";
    FinalCut7XMLPrompts p = prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
    p.newProject = [&](const NewProjectRequest& proposed) -> std::optional<NewProjectRequest> {
        NewProjectRequest r = proposed;
        r.parentFolder = blocked;
        return r;
    };
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    w.boxes->shown.clear();
    importFinalCut7XMLSequence(w.workspace, p);
    const auto report = std::find_if(w.boxes->shown.begin(), w.boxes->shown.end(), [](const WorkspaceMessage& m) {
        return m.text == "The following issues occurred during media importing:";
    });
    ASSERT_NE(report, w.boxes->shown.end());
    EXPECT_TRUE(report->informative.contains("Error occured writing Project file to disk"))
        << report->informative.toStdString();
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Importing.."}));
}

// A file that breaks off after its sequence: the sequence and the audio
// imports take the clips read before the break; the reader's error shows
// only in the box for a track without stills.
TEST_F(FinalCut7XMLImportTest, AFileThatBreaksOffImportsWhatWasReadBeforeTheBreak) {
    const std::string cut = media.path() + "/cut.xml", bare = media.path() + "/bare.xml";
    std::ofstream(cut) << "<xmeml version=\"5\"><sequence><name>Cut</name><rate><timebase>25</timebase></rate>"
                          "<media><video><track>"
                          "<clipitem id=\"1\"><name>one.png</name><start>0</start><end>5</end></clipitem>"
                          "<clipitem id=\"2\"><name>two.png</name><start>5</start><end>9</end></clipitem>"
                          "</track></video><audio><track>"
                          "<clipitem id=\"3\"><name>Take 1</name><start>0</start><end>9</end></clipitem>"
                          "</track><track><clipitem id=\"4\"><name>br";
    std::ofstream(bare) << "<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate><media><video>"
                           "<track><clipitem id=\"a\"><start>0</start><end>5</end></clipitem></track><track><clip";

    FinalCut7XMLPrompts p = prompts(QString::fromStdString(bare));
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    p.chooseItem = [](const QString&, const QStringList&, int) { return 1; };
    importFinalCut7XMLSequence(w.workspace, p);
    EXPECT_EQ(w.app.project(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("No still image clips in edit's track. XML error: "))
        << messages[0].toStdString();

    messages.clear();
    p = prompts(QString::fromStdString(cut));
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr) << (messages.empty() ? "" : messages[0].toStdString());
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "two"}));
    for (const QString& m : messages) EXPECT_FALSE(m.contains("XML error")) << m.toStdString();

    messages.clear();
    importFinalCut7XMLAudio(w.workspace, p);
    size_t clips = 0;
    for (const auto& track : w.app.project()->tracks())
        if (track->label() == "FCP Audio Track 1") clips = track->clips().size();
    EXPECT_EQ(clips, 1u) << "the audio track read before the break arrives";
    for (const QString& m : messages) EXPECT_FALSE(m.contains("XML error")) << m.toStdString();
}

TEST_F(FinalCut7XMLImportTest, NamesThatMakeOneFileNameGetFilesOfTheirOwn) {
    FinalCut7XMLPrompts p =
        prompts(videoSequence("names.xml", 25,
                              "<clipitem id=\"1\"><name>a b.png</name><start>0</start><end>5</end></clipitem>"
                              "<clipitem id=\"2\"><name>a_b.png</name><start>5</start><end>-20</end></clipitem>"
                              "<clipitem id=\"3\"><name>a b.png</name><start>8</start><end>9</end></clipitem>"));
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"a b", "a_b", "Blank Panel 1", "a b_copy"}));
    // An end before the start lasts no time.
    EXPECT_EQ(durations(), (std::vector<int>{5, 0, 3, 1}));
    std::set<std::string> files;
    for (const auto& panel : w.app.project()->panels()) {
        EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->name();
        files.insert(panel->currentFilePath());
    }
    EXPECT_EQ(files.size(), 4u);
}

// Our export, then both imports: names, order and lengths of the panels,
// and the audio clips' times within one frame.
TEST_F(FinalCut7XMLImportTest, OurExportComesBackAsItWent) {
    ASSERT_TRUE(w.newProject("Source"));
    Project& source = *w.app.project();
    source.settings()->setFramesPerSecond(24);
    source.settings()->setPlaybackType(ProjectPlaybackType::Custom);
    source.panels().front()->setName("Shot 1.a");
    for (const char* name : {"Shot 2", "Сцена 3"}) {
        auto panel = std::make_shared<Panel>(name, 64, 48, source.defaults());
        source.panelPushBack(panel);
    }
    const int lengths[] = {12, 30, 7};
    for (size_t i = 0; i < 3; ++i)
        source.settings()->setCustomTimingPanelDuration(source.panels()[i]->uuid(), lengths[i]);
    std::ofstream(media.path() + "/voice.wav") << "RIFF";
    auto track = source.tracks().empty() ? nullptr : source.tracks().front();
    if (!track) {
        track = std::make_shared<Track>("Audio");
        source.addTrack(track, -1);
    }
    const int64_t times[][3] = {{500000, 1750000, 100000}, {2000000, 2041666, 0}};
    for (const auto& t : times) {
        auto clip = std::make_shared<Clip>("", "");
        clip->setLabel("voice");
        clip->setFullFilepath(media.path() + "/voice.wav");
        clip->setTimelineIn(t[0]);
        clip->setTimelineOut(t[1]);
        clip->setClipIn(t[2]);
        clip->setDuration(5000000);
        track->addClip(clip->uuid());
        source.addClip(clip);
    }
    ExportOptions options;
    options.exportParentDirectoryLineEdit = QString::fromStdString(media.path());
    std::vector<std::string> uuids;
    for (const auto& panel : source.panels()) uuids.push_back(panel->uuid());
    const auto stills = ExportFinalCutPro7XMLJob::stills(source, options, uuids, 1);
    const QString xml = QString::fromStdString(media.path() + "/edit.xml");
    {
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(ExportFinalCutPro7XMLJob::writeFinalCutPro7XML(&f, source, media.path(), stills, 1, true, true));
    }
    const std::vector<std::string> wantNames{"Shot 1.a", "Shot 2", "Сцена 3"};

    FinalCut7XMLPrompts p = prompts(xml);
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr);
    // "Shot 1.a" keeps its name: ".a" is no image ending.
    EXPECT_EQ(names(), wantNames);
    EXPECT_EQ(durations(), (std::vector<int>{12, 30, 7}));

    messages.clear();
    importFinalCut7XMLAudio(w.workspace, prompts(xml));
    Project& back = *w.app.project();
    ASSERT_FALSE(back.tracks().empty());
    const std::shared_ptr<Track> imported = back.tracks().back();
    EXPECT_EQ(imported->label(), "FCP Audio Track 1");
    ASSERT_EQ(imported->clips().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const Clip& clip = *back.clips().at(imported->clips()[i]);
        EXPECT_EQ(clip.label(), "voice");
        EXPECT_NEAR(double(clip.timelineIn()), double(times[i][0]), 1e6 / 24);
        EXPECT_NEAR(double(clip.timelineOut()), double(times[i][1]), 1e6 / 24);
        EXPECT_NEAR(double(clip.clipIn()), double(times[i][2]), 1e6 / 24);
        EXPECT_EQ(clip.fullFilepath(), media.path() + "/voice.wav");
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Import Successful.");
}

// The fixture's dialogue is a split stereo pair on two tracks: one clip on
// one track plays both channels.
TEST_F(FinalCut7XMLImportTest, AudioTracksArriveInMicrosecondsAndMissingMediaIsCounted) {
    ASSERT_TRUE(w.newProject("Audio"));
    Project& p = *w.app.project();
    const size_t before = p.tracks().size();
    const bool onlyEmpty = before == 1 && p.tracks().front()->clips().empty();
    struct Case {
        const char* what;
        bool outside;
        QString report;
    } cases[] = {{"looked for outside", true, "Import Complete, 1 clips could not be found."},
                 {"project folders only", false, "Import Successful."}};
    for (const auto& c : cases) {
        messages.clear();
        FinalCut7XMLPrompts prompts = this->prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
        prompts.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
        prompts.audioLocations = [&] {
            ClipImportLocations where;
            where.searchExternal = c.outside;
            return std::optional<ClipImportLocations>(where);
        };
        const size_t tracksBefore = p.tracks().size();
        importFinalCut7XMLAudio(w.workspace, prompts);
        ASSERT_EQ(messages.size(), 1u) << c.what;
        EXPECT_EQ(messages[0], c.report) << c.what;
        ASSERT_GE(p.tracks().size(), 1u);
        const auto track = p.tracks().back();
        EXPECT_EQ(track->label(), "FCP Audio Track 1");
        EXPECT_TRUE(track->enabled());
        ASSERT_EQ(track->clips().size(), 1u);
        const Clip& clip = *p.clips().at(track->clips().front());
        EXPECT_EQ(clip.label(), "Dialogue take 3");
        // 29.97 fps: frames 15, 315, 30 and 900.
        EXPECT_EQ(clip.timelineIn(), 500500);
        EXPECT_EQ(clip.timelineOut(), 10510500);
        EXPECT_EQ(clip.clipIn(), 1001000);
        EXPECT_EQ(clip.duration(), 30030000);
        EXPECT_TRUE(clip.referenceFilename().empty());
        if (&c == &cases[0]) {
            EXPECT_EQ(p.tracks().size(), (onlyEmpty ? tracksBefore - 1 : tracksBefore) + 1);
        }
    }
}

TEST_F(FinalCut7XMLImportTest, AudioMediaInTheProjectsAssetsIsTiedToItAsTheDiskSpellsIt) {
    ASSERT_TRUE(w.newProject("Assets"));
    Project& p = *w.app.project();
    const std::string assets =
        FinalCut7XMLRules::parentFolderOf(p.currentFilePath()) + p.localAssetsFilePath() + "/DIALOGUE_03.WAV";
    std::ofstream(assets) << "RIFF";
    FinalCut7XMLPrompts prompts = this->prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
    int asked = 0;
    prompts.missingMedia = [&](const QString&, const QString&) {
        ++asked;
        return Media::Cancel;
    };
    importFinalCut7XMLAudio(w.workspace, prompts);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].startsWith("Import Successful.")) << messages[0].toStdString();
    ASSERT_GE(p.tracks().size(), 1u);
    for (const auto& track : {p.tracks().back()}) {
        ASSERT_EQ(track->clips().size(), 1u);
        const Clip& clip = *p.clips().at(track->clips().front());
        EXPECT_EQ(clip.referenceLibraryUuid(), "local");
        EXPECT_EQ(clip.referenceFilename(), "DIALOGUE_03.WAV");
        EXPECT_TRUE(fs::exists(clip.fullFilepath())) << clip.fullFilepath();
    }
}

// A new project's one empty track makes way for the imported ones before
// the media search: cancelled there, the import adds nothing and that track
// stays removed. The walk over the asset libraries has marked the project
// changed by then.
TEST_F(FinalCut7XMLImportTest, ACancelledMediaSearchAddsNoTrackAndTheEmptyOneStaysRemoved) {
    ASSERT_TRUE(w.newProject("Cancelled"));
    Project& p = *w.app.project();
    ASSERT_EQ(p.tracks().size(), 1u);
    ASSERT_TRUE(p.tracks().front()->clips().empty());
    p.setChangedSinceSave(false);
    FinalCut7XMLPrompts prompts = this->prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
    int asked = 0;
    prompts.missingMedia = [&](const QString&, const QString&) {
        ++asked;
        return Media::Cancel;
    };
    importFinalCut7XMLAudio(w.workspace, prompts);
    EXPECT_GT(asked, 0) << "the search outside the project was asked";
    EXPECT_TRUE(p.tracks().empty());
    EXPECT_TRUE(messages.empty()) << "a cancel reports nothing";
    EXPECT_TRUE(p.changedSinceSave());

    // A track that holds a sound stays; the walk marks the project all the same.
    auto track = std::make_shared<Track>("Audio");
    p.addTrack(track, -1);
    auto sound = std::make_shared<Clip>("", "");
    track->addClip(sound->uuid());
    p.addClip(sound);
    p.setChangedSinceSave(false);
    importFinalCut7XMLAudio(w.workspace, prompts);
    EXPECT_EQ(p.tracks().size(), 1u);
    EXPECT_TRUE(p.changedSinceSave());
}

// A library left out in the locations dialog is not searched.
TEST_F(FinalCut7XMLImportTest, AudioMediaIsLookedForOnlyInTheChosenLibraries) {
    ASSERT_TRUE(w.newProject("Chosen"));
    Project& p = *w.app.project();
    std::ofstream(FinalCut7XMLRules::parentFolderOf(p.currentFilePath()) + p.localAssetsFilePath() + "/DIALOGUE_03.WAV")
        << "RIFF";
    FinalCut7XMLPrompts prompts = this->prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
    prompts.audioLocations = [] {
        ClipImportLocations where;
        where.searchExternal = false;
        where.libraries = std::set<std::string>{"primitive"};
        return std::optional<ClipImportLocations>(where);
    };
    importFinalCut7XMLAudio(w.workspace, prompts);
    ASSERT_GE(p.tracks().size(), 1u);
    const Clip& clip = *p.clips().at(p.tracks().back()->clips().front());
    EXPECT_TRUE(clip.referenceLibraryUuid().empty());
    EXPECT_TRUE(clip.referenceFilename().empty());
}

std::string fixture(const char* name) { return std::string(QUILL_TEST_DATA_DIR "/fcp7/") + name; }

// Each edit an editing program makes, through the sequence import: the
// panels, their lengths, and whether every image was found.
TEST_F(FinalCut7XMLImportTest, EditorsCutsBecomeThePanelsTheyShow) {
    for (const char* image : {"first.png", "slow.png", "last.png", "shot.png", "other.png", "opening.png", "middle.png",
                              "closing.png", "one.png", "two.png", "three.png", "four.png"})
        writeImage(media.path() + "/" + image, 8, 8, "PNG");
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> names;
        std::vector<int> frames;
        bool media = false; // the items name image files
    } cases[] = {
        // Start and end at the sequence's 30 fps, whatever the item's 15.
        {"items at rates of their own",
         fixture("mixed-rates.xml"),
         {"first", "Blank Panel 1", "slow", "last"},
         {30, 506, 100, 30}},
        // An end inside the fade runs to the next item's start, over the
        // gap; the shared edge of the dissolve is the middle.
        {"a transition, then a gap", fixture("transition-gap.xml"), {"opening", "middle", "closing"}, {314, 55, 55}},
        {"items and files given by id",
         fixture("references.xml"),
         {"shot", "shot_copy", "other", "other_copy"},
         {24, 12, 24, 6},
         true},
        // A switched-off item is the track's item all the same, at the end
        // of the track too.
        {"disabled items", fixture("disabled.xml"), {"one", "two", "three", "four"}, {24, 12, 24, 10}},
    };
    for (const auto& c : cases) {
        w.boxes->shown.clear();
        FinalCut7XMLPrompts p = prompts(QString::fromStdString(c.file));
        importFinalCut7XMLSequence(w.workspace, p);
        ASSERT_NE(w.app.project(), nullptr) << c.what;
        EXPECT_EQ(names(), c.names) << c.what;
        EXPECT_EQ(durations(), c.frames) << c.what;
        if (c.media)
            for (const auto& box : w.boxes->shown)
                EXPECT_FALSE(box.text.contains("issues occurred")) << c.what << ": " << box.informative.toStdString();
    }
}

// A negative Basic Motion scale turns the still about the canvas centre.
// Clips without a uuid of their own get panels with distinct ones.
TEST_F(FinalCut7XMLImportTest, ANegativeScaleTurnsTheStillAboutTheCentre) {
    QImage half(32, 16, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) half.setPixelColor(x, y, QColor(200, 30, 30));
    ASSERT_TRUE(half.save(QString::fromStdString(media.path() + "/half.png"), "PNG"));
    importFinalCut7XMLSequence(
        w.workspace,
        prompts(videoSequence("turned.xml", 24,
                              "<clipitem id=\"1\"><name>half</name><start>0</start><end>24</end>"
                              "<file id=\"f1\"><pathurl>file://localhost/elsewhere/half.png</pathurl></file>"
                              "<filter><effect><name>Basic Motion</name><parameter><parameterid>scale</parameterid>"
                              "<name>Scale</name><value>-100</value></parameter></effect></filter></clipitem>"
                              "<clipitem id=\"2\"><name>again</name><start>24</start><end>48</end>"
                              "<file id=\"f1\"/></clipitem>")));
    Project* p = w.app.project();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->panels().size(), 2u);
    EXPECT_NE(p->panels()[0]->uuid(), p->panels()[1]->uuid());
    // Centred on the 64 x 48 canvas the opaque half lies left of the
    // middle; turned, right of it.
    EXPECT_EQ(alphas(p->panels().front(), {{20, 24}, {44, 24}}), (std::vector<int>{0, 255}));
}

TEST_F(FinalCut7XMLImportTest, EachPanelsFileCarriesItsOwnName) {
    writeImage(media.path() + "/panel01.png", 8, 8, "PNG");
    FinalCut7XMLPrompts p = prompts(
        videoSequence("files.xml", 24,
                      "<clipitem id=\"1\"><name>panel01</name><start>0</start><end>24</end>"
                      "<file id=\"f1\"><pathurl>file://localhost/elsewhere/panel01.png</pathurl></file></clipitem>"
                      "<clipitem id=\"2\"><name>panel 02 \xC3\xA9</name><start>36</start><end>48</end></clipitem>"
                      "<clipitem id=\"3\"><name>offline</name><start>48</start><end>60</end>"
                      "<itemhistory><uuid>0A1B2C3D-0000-4000-8000-000000000003</uuid></itemhistory></clipitem>"));
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    std::ostringstream log;
    std::ostream* const was = out;
    out = &log;
    importFinalCut7XMLSequence(w.workspace, p);
    out = was;
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"panel01", "Blank Panel 1", "panel 02 \xC3\xA9", "offline"}));
    // The clip without its image leaves a placeholder with a uuid of its own.
    EXPECT_EQ(w.app.project()->panel("{0a1b2c3d-0000-4000-8000-000000000003}"), nullptr);
    // The image panel's file is named in the log; the blank's and the
    // placeholder's of a clip without its image are not.
    EXPECT_NE(log.str().find("Generate new filename: " + w.app.project()->panels().front()->currentFilePath() + "\n"),
              std::string::npos)
        << log.str();
    for (size_t k : {1u, 3u})
        EXPECT_EQ(log.str().find("Generate new filename: " + w.app.project()->panels()[k]->currentFilePath()),
                  std::string::npos)
            << k << "\n"
            << log.str();
    std::vector<std::string> files;
    for (const auto& panel : w.app.project()->panels()) {
        files.push_back(fs::path(panel->currentFilePath()).filename().string());
        EXPECT_EQ(panel->currentFilePath().find("//"), std::string::npos) << panel->currentFilePath();
        EXPECT_TRUE(fs::exists(panel->currentFilePath())) << panel->currentFilePath();
    }
    // The gap panel's file is left to the final save, which names it by
    // the panel manager's rule, in the same panel folder.
    EXPECT_EQ(files, (std::vector<std::string>{"panel01.qmn", "Blank Panel 1.qmn", "panel_02___.qmn", "offline.qmn"}));
}

// Media at the very path the file records is used without a question, by
// the sequence and the audio import alike.
// Media found in a folder outside the project is named as the disk spells
// it. Media the project already holds but whose length is not known yet
// (still being read) leaves the clip the length the edit gives it.
TEST_F(FinalCut7XMLImportTest, AudioMediaFoundOutsideKeepsItsDiskNameAndTheItemsLength) {
    ASSERT_TRUE(w.newProject("Lengths"));
    Project& p = *w.app.project();
    const std::string folder = target.path() + "/edit";
    fs::create_directories(folder);
    const std::string wav = folder + "/take.wav";
    std::ofstream(wav) << "RIFF";
    auto pending = std::make_shared<ClipDataBase>();
    pending->setFilePath(wav);
    p.addClipData(pending);
    ASSERT_EQ(p.clipData(wav), pending);
    const std::string xml = folder + "/take.xml";
    std::ofstream(xml) << "<xmeml version=\"5\"><sequence><name>S</name><rate><timebase>25</timebase></rate>"
                          "<media><audio><track><clipitem id=\"a\"><name>Take</name><start>0</start><end>50</end>"
                          "<in>0</in><duration>250</duration><file id=\"f\"><pathurl>file://localhost/old/TAKE.WAV"
                          "</pathurl></file></clipitem></track></audio></media></sequence></xmeml>";
    importFinalCut7XMLAudio(w.workspace, prompts(QString::fromStdString(xml)));
    ASSERT_EQ(messages, std::vector<QString>{"Import Successful."});
    const auto track = p.tracks().back();
    ASSERT_EQ(track->clips().size(), 1u);
    const Clip& clip = *p.clips().at(track->clips().front());
    EXPECT_EQ(clip.fullFilepath(), wav);
    EXPECT_EQ(clip.duration(), 10000000);
}

// The timeline on screen shows the imported track when the import reports
// success, with nothing else to repaint it. The program's application hands
// each project notice to every palette; the test's only counts them, so the
// test hands them on.
TEST_F(FinalCut7XMLImportTest, TheTimelineOnScreenShowsTheImportedTrackWhenTheImportReports) {
    ASSERT_TRUE(w.newProject("Shown"));
    QPanelTimelinePaletteWidget palette(nullptr);
    palette.resize(1000, 300);
    palette.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&palette, 60000));
    palette.resize(1000, 300);
    QTest::mouseClick(palette.button("timelineToolButton"), Qt::LeftButton);
    QPanelTimelineArea& area = *palette.timelineArea();
    const auto onScreen = [&] {
        QTest::qWait(300);
        const QPoint at = area.mapTo(area.window(), QPoint(0, 0));
        return area.screen()
            ->grabWindow(area.window()->winId(), at.x(), at.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto drawnNow = [&] { return area.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage before = onScreen();
    ASSERT_EQ(before, drawnNow()) << "the screen shows the project as it is";

    FinalCut7XMLPrompts prompts = this->prompts(QUILL_TEST_DATA_DIR "/fcp7/editor-sequence.xml");
    prompts.audioLocations = [] {
        ClipImportLocations where;
        where.searchExternal = false;
        return std::optional<ClipImportLocations>(where);
    };
    const int notices = w.app.notifications("updateProject");
    importFinalCut7XMLAudio(w.workspace, prompts);
    ASSERT_EQ(messages, std::vector<QString>{"Import Successful."});
    ASSERT_EQ(w.app.project()->tracks().back()->label(), "FCP Audio Track 1");
    for (int i = notices; i < w.app.notifications("updateProject"); ++i) palette.updateProject();
    const QImage shown = onScreen();
    const QImage imported = drawnNow();
    EXPECT_NE(imported, before) << "the imported track changes the timeline";
    EXPECT_TRUE(shown == imported) << "the screen still shows the timeline from before the import";
}

// The imports' boxes and the track chooser stand on their own, not on the
// workspace's window.
TEST_F(FinalCut7XMLImportTest, TheBoxesAndTheTrackChooserHaveNoParent) {
    const FinalCut7XMLPrompts p = FinalCut7XMLPrompts::standard(w.workspace);
    for (const bool failure : {false, true}) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* parent = w.workspace;
        QString title = "unset";
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            parent = box->parentWidget();
            title = box->windowTitle();
            box->accept();
        });
        p.message(failure ? "Error" : QString(), "Import Successful.", failure);
        EXPECT_EQ(parent, nullptr) << failure;
        EXPECT_EQ(icon, failure ? QMessageBox::Critical : QMessageBox::Information);
        EXPECT_EQ(title, failure ? "Error" : "");
    }
    // So does the track chooser.
    QWidget* parent = w.workspace;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        parent = dialog->parentWidget();
        dialog->close();
    });
    EXPECT_EQ(p.chooseItem("Select Track To Import:", {"Track 1 - 3 clips"}, 0), -1);
    EXPECT_EQ(parent, nullptr);
}

// The new project's dialog comes up with the sequence's values, on the
// custom size, as a window of a title bar and a close button only.
TEST_F(FinalCut7XMLImportTest, TheNewProjectDialogShowsTheSequence) {
    const FinalCut7XMLPrompts p = FinalCut7XMLPrompts::standard(w.workspace);
    NewProjectRequest proposed;
    proposed.name = "Reel 1";
    proposed.width = 720;
    proposed.height = 405;
    proposed.framesPerSecond = 25;
    QNewProjectDialog* seen = nullptr;
    Qt::WindowFlags flags;
    QString title, name, width, height, size;
    double fps = 0;
    QTimer::singleShot(0, [&] {
        seen = dynamic_cast<QNewProjectDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(seen, nullptr);
        flags = seen->windowFlags();
        title = seen->windowTitle();
        name = seen->projectNameLineEdit->text();
        width = seen->resolutionXLineEdit->text();
        height = seen->resolutionYLineEdit->text();
        size = seen->resolutionComboBox->currentText();
        fps = seen->framesPerSecondsDoubleSpinBox->value();
        seen->reject();
    });
    EXPECT_FALSE(p.newProject(proposed).has_value());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(title, "New Project from 'Final Cut Pro 7' XML");
    // Qt adds the system menu to a close button of its own accord.
    EXPECT_EQ(flags & ~(Qt::WindowType_Mask | Qt::WindowSystemMenuHint),
              Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    EXPECT_EQ(name, "Reel 1");
    EXPECT_EQ(width, "720");
    EXPECT_EQ(height, "405");
    EXPECT_EQ(size, "Custom");
    EXPECT_EQ(fps, 25.0);
}

// The folder dialog for missing media shows the files in the folders too.
TEST_F(FinalCut7XMLImportTest, TheMediaFolderDialogIsAskedWithoutOptions) {
    w.files->answers.push_back({media.path()});
    const FinalCut7XMLPrompts p = FinalCut7XMLPrompts::standard(nullptr);
    EXPECT_EQ(p.openFolder("Select Directory containing Clip media \"a.png\".", "/start"),
              QString::fromStdString(media.path()));
    ASSERT_FALSE(w.files->calls.empty());
    EXPECT_EQ(w.files->calls.back().operation, "openFolder");
    EXPECT_EQ(w.files->calls.back().title, "Select Directory containing Clip media \"a.png\".");
    EXPECT_FALSE(w.files->calls.back().foldersOnly);
}

// The open project is closed, asking first, and the views are made anew
// before the file is asked for; also when no project was open.
TEST_F(FinalCut7XMLImportTest, TheOpenProjectIsClosedAndTheViewsRebuiltBeforeTheFileIsAsked) {
    for (const bool open : {true, false}) {
        if (open) {
            ASSERT_TRUE(w.newProject("Old"));
        }
        std::ostringstream log;
        std::ostream* const was = out;
        out = &log;
        FinalCut7XMLPrompts p = prompts(QString());
        std::string seenWhenAsked;
        p.openFile = [&](const QString&, const QString&) {
            seenWhenAsked = log.str();
            return QString();
        };
        importFinalCut7XMLSequence(w.workspace, p);
        out = was;
        const size_t closed = seenWhenAsked.find("closeProject\n");
        ASSERT_NE(closed, std::string::npos) << open;
        EXPECT_NE(seenWhenAsked.find("QWorkspaceWidget::buildGLWidgets()\n", closed), std::string::npos) << open;
        EXPECT_EQ(w.app.project(), nullptr);
    }
}

// The new project is offered the sequence's own name and size, also when
// the file gives none, and what the dialog left waiting runs before the
// media search asks anything.
TEST_F(FinalCut7XMLImportTest, TheNewProjectIsOfferedWhatTheSequenceSays) {
    const std::string xml = target.path() + "/bare.xml";
    std::ofstream(xml) << "<xmeml version=\"5\"><sequence><media><video><format><samplecharacteristics><rate>"
                          "<timebase>24</timebase></rate></samplecharacteristics></format><track>"
                          "<clipitem id=\"a\"><start>0</start><end>2</end><file id=\"f\"><pathurl>"
                          "file://localhost/nowhere/a.png</pathurl></file></clipitem></track></video></media>"
                          "</sequence></xmeml>";
    FinalCut7XMLPrompts p = prompts(QString::fromStdString(xml));
    const auto accept = p.newProject;
    std::optional<NewProjectRequest> offered;
    bool posted = false;
    p.newProject = [&](const NewProjectRequest& proposed) {
        offered = proposed;
        QTimer::singleShot(0, [&] { posted = true; });
        NewProjectRequest named = proposed;
        named.name = "Bare";
        return accept(named);
    };
    std::vector<bool> ranBeforeBox;
    p.missingMedia = [&](const QString&, const QString&) {
        ranBeforeBox.push_back(posted);
        return Media::SkipAll;
    };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ(offered->name, "");
    EXPECT_EQ(offered->width, 0);
    EXPECT_EQ(offered->height, 0);
    EXPECT_EQ(offered->framesPerSecond, 24.0);
    EXPECT_EQ(ranBeforeBox, std::vector<bool>{true});
    QCoreApplication::processEvents();
}

// Media is looked for in the folders of the search only: a file still at
// the path the edit recorded, outside them, is asked for like any other.
TEST_F(FinalCut7XMLImportTest, MediaAtItsRecordedPathAloneIsAskedFor) {
    const std::string elsewhere = media.path() + "/Edit Drive";
    fs::create_directories(elsewhere);
    writeImage(elsewhere + "/board one.png", 8, 8, "PNG");
    std::ofstream(elsewhere + "/voice one.wav") << "RIFF";
    const std::string url = FinalCut7XMLRules::pathUrl(elsewhere).toStdString();
    fs::create_directories(target.path() + "/xml");
    const std::string xml = target.path() + "/xml/exact.xml";
    std::ofstream(xml) << "<xmeml version=\"5\"><sequence><name>Exact</name><rate><timebase>24</timebase></rate>"
                          "<media><video><track><clipitem id=\"1\"><name>board one.png</name><start>0</start>"
                          "<end>24</end><file id=\"f1\"><pathurl>" +
                              url +
                              "/board%20one.png</pathurl></file></clipitem></track></video><audio><track>"
                              "<clipitem id=\"2\"><name>Voice</name><start>0</start><end>24</end><file id=\"f2\">"
                              "<pathurl>" +
                              url +
                              "/voice%20one.wav</pathurl></file></clipitem></track></audio></media>"
                              "</sequence></xmeml>";
    std::vector<QString> asked;
    FinalCut7XMLPrompts p = prompts(QString::fromStdString(xml));
    p.missingMedia = [&](const QString& text, const QString&) {
        asked.push_back(text);
        return Media::SkipAll;
    };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(asked, std::vector<QString>{"Source Image file \"board one.png\" could not be found."});
    EXPECT_EQ(names(), (std::vector<std::string>{"board one"}));
    ASSERT_FALSE(w.boxes->shown.empty());
    EXPECT_EQ(w.boxes->shown.back().text, "The following issues occurred during media importing:");

    asked.clear();
    messages.clear();
    p.audioLocations = [] {
        ClipImportLocations where;
        where.searchExternal = true;
        return std::optional<ClipImportLocations>(where);
    };
    importFinalCut7XMLAudio(w.workspace, p);
    EXPECT_EQ(asked, std::vector<QString>{"Source Image file \"voice one.wav\" could not be found."});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Import Complete, 1 clips could not be found.");
}

// The edit's own switches are not read: every imported track and clip
// plays.
TEST_F(FinalCut7XMLImportTest, AudioSwitchedOffInTheEditArrivesSwitchedOn) {
    ASSERT_TRUE(w.newProject("Switches"));
    const std::string xml = target.path() + "/switches.xml";
    std::ofstream(xml) << "<xmeml version=\"5\"><sequence><name>S</name><media><video><format>"
                          "<samplecharacteristics><rate><timebase>25</timebase></rate></samplecharacteristics>"
                          "</format></video><audio><track><clipitem id=\"a\"><name>Off</name><enabled>FALSE"
                          "</enabled><start>50</start><end>100</end><in>25</in><duration>250</duration></clipitem>"
                          "<enabled>FALSE</enabled><locked>TRUE</locked></track></audio></media></sequence></xmeml>";
    importFinalCut7XMLAudio(w.workspace, prompts(QString::fromStdString(xml)));
    Project& p = *w.app.project();
    ASSERT_FALSE(p.tracks().empty());
    const auto track = p.tracks().back();
    EXPECT_EQ(track->label(), "FCP Audio Track 1");
    EXPECT_TRUE(track->enabled());
    ASSERT_EQ(track->clips().size(), 1u);
    const Clip& clip = *p.clips().at(track->clips().front());
    EXPECT_TRUE(clip.enabled());
    EXPECT_EQ(clip.timelineIn(), 2000000);
    EXPECT_EQ(clip.timelineOut(), 4000000);
    EXPECT_EQ(clip.clipIn(), 1000000);
    EXPECT_EQ(clip.duration(), 10000000);
}

// A file that lacks what an import takes says so, and nothing changes.
TEST_F(FinalCut7XMLImportTest, AFileWithoutTheTracksAnImportTakesSaysWhatItLacks) {
    ASSERT_TRUE(w.newProject("Kept"));
    const size_t tracks = w.app.project()->tracks().size();
    bool chose = false;
    FinalCut7XMLPrompts p = prompts(QString::fromStdString(fixture("disabled.xml")));
    p.chooseItem = [&](const QString&, const QStringList&, int) {
        chose = true;
        return 0;
    };
    importFinalCut7XMLAudio(w.workspace, p);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].contains("has no audio tracks, so nothing was imported")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("Successful"));
    EXPECT_EQ(w.app.project()->tracks().size(), tracks);

    messages.clear();
    p.openFile = [](const QString&, const QString&) { return QString::fromStdString(fixture("audio-only.xml")); };
    importFinalCut7XMLSequence(w.workspace, p);
    // The sequence import offers the file's video tracks, none here, and
    // ends without a word.
    EXPECT_TRUE(chose);
    EXPECT_TRUE(messages.empty());
}

// Every time of an item is in its own rate, at the exact NTSC rate, and the
// two halves of a split stereo pair are the one clip they are.
TEST_F(FinalCut7XMLImportTest, AudioStartsAndEndsAreSequenceTimesAndInsAndDurationsTheItemsOwn) {
    ASSERT_TRUE(w.newProject("Rates"));
    Project& p = *w.app.project();
    const struct {
        const char* what;
        std::string file;
        size_t tracks;
        int64_t in, out, clipIn, duration;
    } cases[] = {
        // Start and end at the sequence's 30 fps, in and duration at the
        // item's 15: a timeline length of 2 s, as its in and out give.
        {"an item at 15 fps in a 30 fps sequence", fixture("mixed-rates.xml"), 1, 2000000, 4000000, 1000000, 4000000},
        // 502 frames at 24000/1001 a second: 20.938 s, not 20.917 s.
        {"NTSC and a split stereo pair", fixture("ntsc-stereo.xml"), 1, 20937583, 30947583, 1001000, 100100000},
    };
    for (const auto& c : cases) {
        messages.clear();
        // A new project's one empty track makes way for the imported ones.
        const size_t before = p.tracks().size() == 1 && p.tracks().front()->clips().empty() ? 0 : p.tracks().size();
        FinalCut7XMLPrompts prompts = this->prompts(QString::fromStdString(c.file));
        QString asked;
        prompts.missingMedia = [&](const QString& text, const QString&) {
            asked = text;
            return Media::SkipAll;
        };
        importFinalCut7XMLAudio(w.workspace, prompts);
        // The box's words are the sequence import's, sound or not.
        EXPECT_TRUE(asked.startsWith("Source Image file \"")) << asked.toStdString();
        EXPECT_EQ(p.tracks().size(), before + c.tracks) << c.what;
        const std::shared_ptr<Track> track = p.tracks().back();
        ASSERT_EQ(track->clips().size(), 1u) << c.what;
        const Clip& clip = *p.clips().at(track->clips().front());
        EXPECT_EQ(clip.timelineIn(), c.in) << c.what;
        EXPECT_EQ(clip.timelineOut(), c.out) << c.what;
        EXPECT_EQ(clip.clipIn(), c.clipIn) << c.what;
        EXPECT_EQ(clip.duration(), c.duration) << c.what;
        EXPECT_EQ(messages, std::vector<QString>{"Import Complete, 1 clips could not be found."}) << c.what;
    }
}

// The project holds whole frame rates: an NTSC sequence's panels keep their
// frames at the nearest one, and the import says so.
// The project keeps the sequence's whole time base as its rate; the import
// reports nothing of its own about it.
TEST_F(FinalCut7XMLImportTest, AnNTSCSequenceBecomesAProjectOfItsWholeTimeBase) {
    FinalCut7XMLPrompts p = prompts(QString::fromStdString(fixture("ntsc-stereo.xml")));
    p.missingMedia = [](const QString&, const QString&) { return Media::SkipAll; };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(w.app.project()->settings()->framesPerSecond(), 24);
    EXPECT_EQ(durations(), (std::vector<int>{502, 24}));
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

} // namespace

// Each menu of the bar with whether it opens.
std::vector<std::string> menusOpening(QWorkspaceMenuBar& bar) {
    std::vector<std::string> state;
    for (int i = 0; i < QWorkspaceMenuBar::menuIdCount; ++i)
        if (QWorkspaceMenu* menu = bar.menu(static_cast<QWorkspaceMenuBar::MenuId>(i)))
            state.push_back(menu->title().toStdString() + (menu->isEnabled() ? " opens" : " closed"));
    return state;
}

// Back at the start screen, however the project went (the edit XML import
// cancelled at its file dialog, Open Project cancelled, Close Project), the
// bar offers what the program's start offers: the menus that need a project
// are closed again.
TEST_F(FinalCut7XMLImportTest, BackAtTheStartScreenTheMenusThatNeedAProjectAreClosedAgain) {
    const std::vector<std::string> fresh = menusOpening(w.bar());
    ASSERT_TRUE(std::any_of(fresh.begin(), fresh.end(),
                            [](const std::string& m) { return m.size() > 7 && m.substr(m.size() - 7) == " closed"; }));
    const struct {
        const char* what;
        std::function<void()> leave;
    } routes[] = {
        {"edit XML import cancelled",
         [this] {
             FinalCut7XMLPrompts p = prompts(QString());
             importFinalCut7XMLSequence(w.workspace, p);
         }},
        {"open project cancelled", [this] { w.workspace->openProject(false); }},
        {"close project", [this] { w.workspace->closeProject(false, false); }},
    };
    int made = 0;
    for (const auto& route : routes) {
        ASSERT_TRUE(w.newProject("Route " + std::to_string(++made))) << route.what;
        // As a layout's load does once a project shows.
        w.bar().setTextToolMode(false);
        ASSERT_NE(menusOpening(w.bar()), fresh) << route.what;
        route.leave();
        EXPECT_EQ(w.app.project(), nullptr) << route.what;
        EXPECT_EQ(menusOpening(w.bar()), fresh) << route.what;
    }
}

// One clip item and then uses of it by id alone: each use plays it again
// after the one before. A colour generator is a blank panel of its name.
TEST_F(FinalCut7XMLImportTest, UsesByIdFollowEachOtherAndGeneratorsKeepTheirNames) {
    const std::string xml = target.path() + "/uses.xml";
    {
        std::ofstream f(xml);
        f << "<xmeml version=\"5\"><sequence><name>Uses</name><rate><timebase>24</timebase></rate>"
             "<media><video><track>"
             "<clipitem id=\"clipitem-1\"><name>shot</name><start>0</start><end>2</end><file id=\"file-1\">"
             "<name>shot.png</name><pathurl>file://localhost/nowhere/shot.png</pathurl></file></clipitem>";
        for (int k = 1; k < 60; ++k) f << "<clipitem id=\"clipitem-1\"/>";
        f << "<generatoritem id=\"Blue Matte\"><name>Blue Matte</name><start>120</start><end>132</end>"
             "<effect><name>Color</name><effectid>Color</effectid><effecttype>generator</effecttype></effect>"
             "</generatoritem></track></video></media></sequence></xmeml>";
    }
    FinalCut7XMLPrompts p = prompts(QString::fromStdString(xml));
    QString asked;
    p.missingMedia = [&](const QString& text, const QString&) {
        asked = text;
        return Media::SkipAll;
    };
    importFinalCut7XMLSequence(w.workspace, p);
    ASSERT_NE(w.app.project(), nullptr);
    EXPECT_EQ(asked, "Source Image file \"shot.png\" could not be found.");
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
    // The sixty uses without their image are reported, once each; the
    // generator is none of them.
    ASSERT_FALSE(w.boxes->shown.empty());
    const WorkspaceMessage& report = w.boxes->shown.back();
    EXPECT_EQ(report.text, "The following issues occurred during media importing:");
    EXPECT_EQ(report.informative, "60 errors were encountered.");
    EXPECT_EQ(report.detailed.count("Image not found: \""), 60) << report.detailed.toStdString();
    EXPECT_FALSE(report.detailed.contains("Blue Matte"));
}

// A clip's uuid, whatever its form, names its panel; a picture that cannot
// be read leaves a placeholder that is not the clip's panel.
TEST_F(FinalCut7XMLImportTest, AClipsUuidNamesItsPanelAndAnUnreadablePictureLeavesAPlaceholder) {
    writeImage(media.path() + "/still.png", 8, 8, "PNG");
    std::ofstream(media.path() + "/bad.png") << "not a picture at all";
    importFinalCut7XMLSequence(
        w.workspace, prompts(videoSequence(
                         "uuids.xml", 24,
                         "<clipitem id=\"1\"><name>still</name><start>0</start><end>24</end>"
                         "<file id=\"f1\"><pathurl>file://localhost/elsewhere/still.png</pathurl></file>"
                         "<itemhistory><uuid>Take-1</uuid></itemhistory></clipitem>"
                         "<clipitem id=\"2\"><name>bad</name><start>24</start><end>48</end>"
                         "<file id=\"f2\"><pathurl>file://localhost/elsewhere/bad.png</pathurl></file>"
                         "<itemhistory><uuid>0A1B2C3D-0000-4000-8000-00000000000B</uuid></itemhistory></clipitem>")));
    Project* p = w.app.project();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"still", "bad"}));
    EXPECT_EQ(p->panel("{0a1b2c3d-0000-4000-8000-00000000000b}"), nullptr);
    ASSERT_NE(p->panel("{take-1}"), nullptr);
    EXPECT_EQ(p->panel("{take-1}")->name(), "still");
    ASSERT_FALSE(w.boxes->shown.empty());
    const QString report = w.boxes->shown.back().informative + w.boxes->shown.back().detailed;
    EXPECT_TRUE(report.startsWith("Image not in recognisable format: \"bad\"")) << report.toStdString();
}

static std::vector<QString> threadWarnings;
static void keepThreadWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg) threadWarnings.push_back(text);
}

// The worker makes the panels on its own thread: the progress moves once
// per clip of the track, before the clip, and Qt has nothing to say of it.
TEST_F(FinalCut7XMLImportTest, TheWorkerStepsOncePerClipOnItsOwnThread) {
    ASSERT_TRUE(w.newProject("Steps"));
    writeImage(media.path() + "/one.png", 8, 8, "PNG");
    writeImage(media.path() + "/three.png", 8, 8, "PNG");
    FinalCut7XMLData data;
    QString error;
    ASSERT_TRUE(readFinalCut7XMLFile(
        videoSequence("steps.xml", 24,
                      "<clipitem id=\"1\"><name>one</name><start>0</start><end>48</end>"
                      "<file id=\"f1\"><pathurl>file://localhost/x/one.png</pathurl></file></clipitem>"
                      "<clipitem id=\"2\"><name>two</name><start>60</start><end>120</end></clipitem>"
                      "<clipitem id=\"3\"><name>three</name><start>120</start><end>130</end>"
                      "<file id=\"f3\"><pathurl>file://localhost/x/three.png</pathurl></file></clipitem>"),
        data, error));
    ASSERT_EQ(data.tracks.size(), 1u);
    const std::deque<std::string> folders{media.path()};
    std::vector<FinalCut7XMLSequencePanel> panels = planFinalCut7XMLSequence(data, 0, folders);
    ASSERT_EQ(panels.size(), 4u) << "one, a gap, two and three";
    QImportFinalCut7XMLSequenceProgressBarThread thread(w.workspace, std::move(panels), 3);
    std::mutex m;
    std::vector<int> steps;
    QObject::connect(
        &thread, &QProgressBarThread::updateProgress, &thread,
        [&](int value) {
            std::lock_guard<std::mutex> lock(m);
            steps.push_back(value);
        },
        Qt::DirectConnection);
    threadWarnings.clear();
    const QtMessageHandler was = qInstallMessageHandler(keepThreadWarnings);
    thread.start();
    // The GUI thread keeps serving, as under the progress dialog. The limit
    // only catches a worker that hangs.
    constexpr qint64 hangLimitMs = 60000;
    QElapsedTimer clock;
    clock.start();
    while (!thread.isFinished() && clock.elapsed() < hangLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    qInstallMessageHandler(was);
    ASSERT_TRUE(thread.wait(1000)) << "the worker hangs";
    EXPECT_EQ(steps, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(threadWarnings, std::vector<QString>());
    EXPECT_EQ(names(), (std::vector<std::string>{"EP010_SC010_SH010_PN010", "one", "Blank Panel 1", "two", "three"}));
    // Every imported picture is put away once its file is written.
    for (size_t k : {1u, 4u}) EXPECT_EQ(w.app.project()->panels()[k]->canvas(false), nullptr) << k;
}

// The picture is moved by half the canvas less half the picture, each half
// a whole pixel: an odd picture's extra column falls right of the middle.
TEST_F(FinalCut7XMLImportTest, AnOddPictureIsMovedByTheDifferenceOfTheWholeHalves) {
    writeImage(media.path() + "/odd.png", 33, 15, "PNG");
    importFinalCut7XMLSequence(w.workspace,
                               prompts(videoSequence("odd.xml", 24,
                                                     "<clipitem id=\"1\"><name>odd</name><start>0</start><end>24</end>"
                                                     "<file id=\"f1\"><pathurl>file://localhost/x/odd.png</pathurl>"
                                                     "</file></clipitem>")));
    ASSERT_NE(w.app.project(), nullptr);
    ASSERT_EQ(names(), (std::vector<std::string>{"odd"}));
    // 64 x 48 canvas: moved by (32 - 16, 24 - 7), so columns 16 to 48 and
    // rows 17 to 31.
    EXPECT_EQ(alphas(w.app.project()->panels().front(),
                     {{15, 20}, {16, 20}, {48, 20}, {49, 20}, {20, 16}, {20, 17}, {20, 31}, {20, 32}}),
              (std::vector<int>{0, 255, 255, 0, 0, 255, 255, 0}));
}
