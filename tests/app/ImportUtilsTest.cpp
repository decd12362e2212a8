// Importing audio onto the timeline: from the menu (the first track's first
// clip replaced) and dropped on a track at a time, the copy into the
// project's assets folder, and one undo step for the whole import.
#include "Clip.h"
#include "FakeFileAccessUtils.h"
#include "ImportUtils.h"
#include "PanelCommandFixture.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "TempDir.h"
#include "Track.h"
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace paneltest;
namespace fs = std::filesystem;

namespace {

// Imports audio files into a one-panel project and reads the result from the tracks, the assets
// folder and the undo queue. The fixture gives the first track a clip, old.wav at 0..500, and
// leaves a second track empty, so a replaced clip can be told from an added one. Source files are
// written to a folder outside the project, which makes the copy into the assets visible. File
// dialogs are answered from a scripted list, so that list has to be filled before the import is
// called.
struct ImportAudioTest : ::testing::Test {
    PanelProject f{1};
    quilltest::TempDir outside{"quill-audio"};
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    std::string firstClip;

    // The clip goes to the project and the track keeps just its uuid, so both calls are needed:
    // clipsOf looks each uuid up in the project.
    ImportAudioTest() {
        setProgramFileAccess(files);
        auto second = std::make_shared<Track>("B");
        project().addTrack(second, -1);
        auto clip = std::make_shared<Clip>("", "old.wav");
        clip->setTimelineIn(0);
        clip->setTimelineOut(500);
        project().addClip(clip);
        track(0)->addClip(clip->uuid());
        firstClip = clip->uuid();
    }
    // The file access is set for the whole program and would outlast the fixture, so it is reset
    // for the tests that follow.
    ~ImportAudioTest() override { setProgramFileAccess(nullptr); }

    Project& project() { return f.project(); }
    std::shared_ptr<Track> track(int i) { return project().tracks()[size_t(i)]; }
    std::string audio(const std::string& name, const std::string& bytes = "RIFF") {
        const std::string path = outside.file(name);
        // The stream is a temporary that closes at the end of the statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(path) << bytes;
        return path;
    }
    std::string assetsFolder() { return f.files.folder() + "/" + project().localAssetsFilePath(); }
    // The clips of a track as "file in..out".
    std::vector<std::string> clipsOf(int t) {
        std::vector<std::string> out;
        for (const std::string& uuid : track(t)->clips()) {
            std::shared_ptr<Clip> c = project().clip(uuid);
            out.push_back(c->referenceFilename() + " " + std::to_string(c->timelineIn()) + ".." +
                          std::to_string(c->timelineOut()));
        }
        return out;
    }
};

TEST_F(ImportAudioTest, MenuImportReplacesTheFirstClipInOneStep) {
    const std::string source = audio("voice.wav");
    // One entry answers one dialog and lists the files chosen in it.
    files->answers.push_back({source});
    const size_t undoBefore = f.workspace.undoQueue().size();
    importAudioFiles();
    ASSERT_EQ(files->calls.size(), 1u);
    EXPECT_EQ(files->calls[0].title, "Select Audio to Import:");
    EXPECT_EQ(files->calls[0].types.size(), 12u);
    // The new clip starts at 0 and lasts 250, the length these tests get while the movie plugin
    // counts as loaded. It does not take over the 500 of the clip it replaces.
    EXPECT_EQ(clipsOf(0), (std::vector<std::string>{"voice.wav 0..250"}));
    EXPECT_EQ(project().clip(track(0)->clips()[0])->referenceLibraryUuid(), "local");
    EXPECT_EQ(quilltest::fileBytes(assetsFolder() + "/voice.wav"), "RIFF");
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/importAudio").toString().toStdString(), outside.path() + "/");
    ASSERT_EQ(f.workspace.undoQueue().size(), undoBefore + 1);
    // A single undo has to bring the old clip back as well as remove the new one, which is why the
    // queue may grow by just one entry.
    f.workspace.undoCommand();
    EXPECT_EQ(clipsOf(0), (std::vector<std::string>{"old.wav 0..500"}));
}

TEST_F(ImportAudioTest, DroppedOnATrackKeepsItsClips) {
    importAudioFile(audio("drop.wav"), 5000, track(0)->uuid());
    // Given a track, the import adds to it: the clip starts at the drop time and ends at 5000 +
    // 250 = 5250.
    EXPECT_EQ(clipsOf(0), (std::vector<std::string>{"old.wav 0..500", "drop.wav 5000..5250"}));
}

TEST_F(ImportAudioTest, NoticeNotContinuedCopiesNothing) {
    // Queued before the import, because the notice asks for its answer during the call. With 0 the
    // import stops before the copy.
    f.workspace.answers.push_back(0);
    importAudioFile(audio("no.wav"), 0, "");
    EXPECT_FALSE(fs::exists(assetsFolder() + "/no.wav"));
    EXPECT_EQ(clipsOf(0), (std::vector<std::string>{"old.wav 0..500"}));
    const auto messages = f.workspace.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, 30);
    EXPECT_EQ(messages.back().text, "The Audio File will be copied to Current Project's Asset Folder.");
}

TEST_F(ImportAudioTest, AnAssetOfTheSameNameIsReplacedAndItselfIsKept) {
    fs::create_directories(assetsFolder());
    std::ofstream(assetsFolder() + "/same.wav") << "OLD";
    importAudioFile(audio("same.wav", "NEW"), 0, track(1)->uuid());
    EXPECT_EQ(quilltest::fileBytes(assetsFolder() + "/same.wav"), "NEW");
    // Importing the asset itself leaves it as it is.
    importAudioFile(assetsFolder() + "/same.wav", 100, track(1)->uuid());
    EXPECT_EQ(quilltest::fileBytes(assetsFolder() + "/same.wav"), "NEW");
    // Both clips stay although 100..350 overlaps 0..250; an import with a track neither moves nor
    // trims what is there.
    EXPECT_EQ(clipsOf(1), (std::vector<std::string>{"same.wav 0..250", "same.wav 100..350"}));
}

TEST_F(ImportAudioTest, WithoutTheMoviePluginAClipLastsOneSecond) {
    f.app.pluginLoaded = false;
    importAudioFile(audio("plain.wav"), 10, track(1)->uuid());
    // Without the plugin the length is a fixed 1000000 units, one second, so the clip ends at 10 +
    // 1000000.
    EXPECT_EQ(clipsOf(1), (std::vector<std::string>{"plain.wav 10..1000010"}));
}

TEST_F(ImportAudioTest, NothingHappensWithoutTheAssetOrAChoice) {
    importTimelineAudioClip("local", "missing.wav", 0, "");
    importAudioFiles(); // the dialog is cancelled
    EXPECT_EQ(clipsOf(0), (std::vector<std::string>{"old.wav 0..500"}));
    // The fixture adds its track and clip directly to the project and not through commands, so the
    // queue starts empty and any entry here would come from the imports.
    EXPECT_TRUE(f.workspace.undoQueue().empty());
}

} // namespace
