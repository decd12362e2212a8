/*
 * Saves small projects into temporary folders, loads them back and checks the bytes, the restored
 * state, the error texts and the changed marks. ProjectOnDisk holds the project, its panels and
 * its path; many tests alter the files between its save and its load, and editBody gives access to
 * the unpacked body behind the 1024-byte header. The project file lists the panels while the
 * panels live in files of their own, so much of the loading side is about lists and files that
 * disagree. A filled error text does not by itself mean failure: several saves and loads succeed
 * and still report something.
 */
#include "AssetsDirectory.h"
#include "InflatedFields.h"
#include "Clip.h"
#include "PanelWasteBin.h"
#include "ProgressIndicator.h"
#include "ProjectSettings.h"
#include "ProjectTestSupport.h"
#include "Track.h"
#include <set>
#include <filesystem>
#include <fstream>

using namespace projects;
namespace fs = std::filesystem;

namespace {

// Body offsets of a file with empty notes.
constexpr size_t panelFolderAt = 16 + 50;

TEST(ProjectFile, HeaderAndFirstBodyBytes) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-bytes");
    ProjectOnDisk disk(scratch, {"A"});
    disk.save();
    const std::vector<uint8_t> file = panels::readFile(disk.path);
    ASSERT_GT(file.size(), 1024u);
    // Eight characters and a 0, then the two version bytes 1 and 0, which puts the uuid at offset
    // 11.
    const uint8_t head[] = {'Q', 'M', 'Z', '-', '0', '0', '1', ' ', 0, 1, 0};
    EXPECT_TRUE(std::equal(std::begin(head), std::end(head), file.begin()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[11])), disk.project->uuid());
    // The uuid ends with a 0, so a 38-character uuid puts the length at 11 + 38 + 1 = 50.
    const size_t lengthAt = 11 + disk.project->uuid().size() + 1;
    // The stored length counts the bytes behind the fixed header, not the whole file.
    EXPECT_EQ(panels::u32At(file, lengthAt), file.size() - 1024);

    editBody(disk.path, [](std::vector<uint8_t>& body) {
        // The body opens with its version, low byte first: 0xCB is 203. The third byte selects how
        // panels are matched to files; 0 is the normal value, and later tests set it to 1 to match
        // by file name first.
        const uint8_t start[] = {0xCB, 0x00, 0x00, 0, 0, 0, 0, 0};
        EXPECT_TRUE(std::equal(std::begin(start), std::end(start), body.begin()));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&body[panelFolderAt])), "Panels");
    });

    // Saving again writes the same bytes.
    disk.save();
    // editBody has written the file in between, so the bytes to compare with are taken after a
    // fresh save. Both sides of the comparison then come from save itself.
    const std::vector<uint8_t> again = panels::readFile(disk.path);
    disk.save();
    EXPECT_EQ(panels::readFile(disk.path), again);
    // A save writes to the path with ".temp" added and then moves that file into place, so none
    // may be left behind.
    EXPECT_FALSE(fs::exists(disk.path + ".temp"));
}

// Sets values that differ from one another in as many parts of the project as possible, so that a
// field lost or read out of order shows up after loading.
TEST(ProjectFile, RoundTripReadsOnlyHeadersOfPanels) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-roundtrip");
    ProjectOnDisk disk(scratch, {"A", "B", "C"});
    Project& p = *disk.project;
    p.projectNotes() = "Rain all day";
    p.setProjectNotesType(ProjectNotesType::ShowOnOpenAlways);
    p.setNamingScheme("SC%sc_%pn");
    p.setNumSchemePadding(4);
    p.setPreviewUnits(ProjectPreviewUnit::Percent);
    p.setPreviewSize(25.0f);
    p.localAssetsExpandedDirectories()["/a"] = true;
    auto folder = std::make_shared<AssetsDirectory>();
    folder->uuid = "lib";
    folder->label = "Library";
    folder->path = "/srv/lib";
    // Negative on purpose: the sign has to survive the file.
    folder->createdTime = -7;
    folder->expandedDirectories["/srv/lib/x"] = true;
    p.externalAssetsFilePaths().push_back(folder);
    // Two calls build a selection of two. The second, with false as its last argument, keeps the
    // second panel selected, adds the third and makes it the current one.
    p.setCurrentPanelUuid(disk.panels[1]->uuid(), false, true);
    p.setCurrentPanelUuid(disk.panels[2]->uuid(), false, false);
    p.settings()->setFramesPerSecond(24);
    p.defaults()->setCentimeterScale();
    // The first argument is the uuid of the external folder above; the second is a path inside it.
    auto clip = std::make_shared<Clip>("lib", "music/theme.wav");
    p.addClip(clip);
    // Tracks refer to a clip by its uuid, so the project has to own the clip as well; both links
    // are checked after loading.
    p.tracks().front()->addClip(clip->uuid());
    disk.save();
    EXPECT_FALSE(p.changedSinceSave());

    std::string error;
    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(error, "");
    // Loading fills the project through many changes, yet the result must count as unchanged, or a
    // project just opened would ask to be saved.
    EXPECT_FALSE(back->changedSinceSave());
    EXPECT_EQ(back->uuid(), p.uuid());
    EXPECT_EQ(names(*back), (std::vector<std::string>{"A", "B", "C"}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->panel(i)->uuid(), disk.panels[i]->uuid());
        // Opening a project takes the uuid and the compressed preview from a panel file and leaves
        // canvas and stage unloaded, which keeps the cost of opening low when there are many
        // panels.
        EXPECT_FALSE(back->panel(i)->canvasLoaded());
        EXPECT_FALSE(back->panel(i)->stageLoaded());
        EXPECT_TRUE(back->panel(i)->previewImageCompressed());
    }
    EXPECT_EQ(back->projectNotes(), "Rain all day");
    EXPECT_EQ(back->projectNotesType(), ProjectNotesType::ShowOnOpenAlways);
    EXPECT_EQ(back->namingScheme(), "SC%sc_%pn");
    EXPECT_EQ(back->numSchemePadding(), 4);
    EXPECT_EQ(back->previewUnits(), ProjectPreviewUnit::Percent);
    EXPECT_FLOAT_EQ(back->previewSize(), 25.0f);
    EXPECT_EQ(back->defaultCanvasWidth(), 320);
    EXPECT_EQ(back->localAssetsExpandedDirectories(), p.localAssetsExpandedDirectories());
    ASSERT_EQ(back->externalAssetsFilePathsConst().size(), 1u);
    EXPECT_EQ(back->externalAssetsFilePathsConst()[0]->path, "/srv/lib");
    EXPECT_EQ(back->externalAssetsFilePathsConst()[0]->createdTime, -7);
    EXPECT_EQ(back->externalAssetsFilePathsConst()[0]->expandedDirectories, folder->expandedDirectories);
    EXPECT_EQ(back->currentPanelUuid(), disk.panels[2]->uuid());
    // The order of selection is kept, not just the set of uuids.
    EXPECT_EQ(back->selectedPanelsUuids(), (std::vector<std::string>{disk.panels[1]->uuid(), disk.panels[2]->uuid()}));
    EXPECT_EQ(back->settings()->framesPerSecond(), 24);
    // The centimeter preset makes this 1 * 10, so the defaults record travels inside the project
    // file.
    EXPECT_FLOAT_EQ(back->defaults()->lightDisplaySize(), 10.0f);
    ASSERT_EQ(back->tracks().size(), 1u);
    EXPECT_EQ(back->tracks().front()->uuid(), p.tracks().front()->uuid());
    EXPECT_TRUE(back->clip(clip->uuid()));
    EXPECT_EQ(back->allClipsUuids(), std::vector<std::string>{clip->uuid()});
}

TEST(ProjectFile, SaveLogsThePanelCount) {
    QuietLog log;
    quilltest::TempDir scratch("projfile-count");
    ProjectOnDisk disk(scratch, {"A", "B"});
    disk.save();
    // The newline belongs to the searched text: without it a count of 20 would match as well.
    EXPECT_NE(log.text().find("int(m->panels.size()) 2\n"), std::string::npos) << log.text();
}

TEST(ProjectFile, ProjectWithoutPanelsSavesAndSaysSo) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-empty");
    ProjectOnDisk disk(scratch, {});
    std::string error;
    // After the error text, the arguments ask for validation and for the waste bin's restore file.
    // The call returns true although it fills the text, so a caller has to go by the return value
    // and treat the text as a notice.
    EXPECT_TRUE(disk.project->save(error, true, true));
    EXPECT_EQ(error, "Project has no Panels (Saved Project will not be valid).");
    std::string loadError;
    std::unique_ptr<Project> back = disk.load(loadError);
    EXPECT_EQ(back->panelCount(), 0u);
    // With no panel to fall back to, the current panel is null, and callers have to expect that.
    EXPECT_FALSE(back->currentPanel());
}

// Panels left out of the stored list (their files could not be written)
// are not a project without panels: the caller names their failures.
TEST(ProjectFile, PanelsLeftOutAreNotReportedAsNoPanels) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-leftout");
    ProjectOnDisk disk(scratch, {"A", "B"});
    std::set<std::string> all;
    // Every uuid goes into the set of panels to leave out, so the stored list is empty although
    // the project holds two panels.
    for (const auto& panel : disk.project->panels()) all.insert(panel->uuid());
    std::string error;
    EXPECT_TRUE(disk.project->save(error, true, true, all));
    EXPECT_EQ(error, "");
    std::string loadError;
    EXPECT_EQ(disk.load(loadError)->panelCount(), 0u);
}

// A panel whose file could not be written is left out of the stored list,
// so the next load does not look for a file that is not there; the project
// stays marked until a save holds every panel.
TEST(ProjectFile, PanelsLeftOutKeepTheProjectMarked) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-leftout-marked");
    ProjectOnDisk disk(scratch, {"A", "B", "C"});
    const std::string b = disk.panels[1]->uuid();
    // B is made current and then left out below, so the loaded project cannot find its current
    // panel and has to fall back to the first one, A.
    disk.project->setCurrentPanelUuid(b, false, true);
    std::string error;
    // The fourth argument holds the uuids to leave out of the stored list. The project in memory
    // keeps all three panels.
    ASSERT_TRUE(disk.project->save(error, true, true, {b})) << error;
    EXPECT_TRUE(disk.project->changedSinceSave());
    std::string loadError;
    auto loaded = disk.load(loadError);
    EXPECT_EQ(names(*loaded), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(loaded->currentPanelUuid(), disk.panels[0]->uuid());
    // Without the set B is stored again, and now the mark may go.
    ASSERT_TRUE(disk.project->save(error, true, true)) << error;
    EXPECT_FALSE(disk.project->changedSinceSave());
}

TEST(ProjectFile, ValidatedSaveReplacesTheOldFile) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-validate");
    ProjectOnDisk disk(scratch, {"A", "B"});
    disk.save();
    disk.project->setNamingScheme("changed");
    std::string error;
    // The file from the first save already stands at the path, so the validated save has to
    // replace it and not just create it.
    ASSERT_TRUE(disk.project->save(error, true, true)) << error;
    EXPECT_FALSE(fs::exists(disk.path + ".temp"));
    std::string loadError;
    EXPECT_EQ(disk.load(loadError)->namingScheme(), "changed");
}

TEST(ProjectFile, FailedFinalMoveIsAFailedSave) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-rename");
    ProjectOnDisk disk(scratch, {"A"});
    // Something that a file cannot replace stands at the project's path.
    fs::create_directories(disk.path + "/keep");
    // Both ways of saving end in the same move, so they must fail alike.
    for (bool validate : {false, true}) {
        // Set anew for both passes, so that the check below does not rest on what the pass before
        // left.
        disk.project->setChangedSinceSave(true);
        std::string error;
        EXPECT_FALSE(disk.project->save(error, validate, true));
        EXPECT_NE(error.find("Error occured finalizing Project file to disk"), std::string::npos) << error;
        EXPECT_TRUE(disk.project->changedSinceSave());
        // The temporary file stays after a failed move, since it is then the one complete copy of
        // the new state.
        EXPECT_TRUE(fs::is_regular_file(disk.path + ".temp"));
    }
    // The temporary file holds the whole project.
    Project fromTemp;
    // Loading does not depend on the file's extension, so a leftover temporary file can be opened
    // as it is.
    fromTemp.setCurrentFilePath(disk.path + ".temp");
    std::string error;
    EXPECT_TRUE(fromTemp.load(error, nullptr)) << error;
    EXPECT_EQ(fromTemp.panelCount(), 1u);
}

TEST(ProjectFile, UnwritableWasteBinIsAFailedSave) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-wastebin");
    ProjectOnDisk disk(scratch, {"A"});
    // A file where the waste-bin folder belongs.
    panels::writeFile(disk.project->wasteBinFolderPath(), {1, 2, 3});
    std::string error;
    // A save that was asked to include the bin fails as a whole when the bin fails, even though
    // the project file has been written by then. The project therefore stays marked.
    EXPECT_FALSE(disk.project->save(error, false, true));
    EXPECT_NE(error.find("Waste bin restore file could not be saved"), std::string::npos) << error;
    EXPECT_TRUE(disk.project->changedSinceSave());
    // The project file itself was written; without the bin the save is whole.
    EXPECT_TRUE(fs::is_regular_file(disk.path));
    std::string again;
    // With false as the third argument the bin is left out, so the blocked folder no longer
    // matters and the mark is cleared.
    EXPECT_TRUE(disk.project->save(again, false, false)) << again;
    EXPECT_FALSE(disk.project->changedSinceSave());
}

// A file may carry a uuid that its own header just holds behind a short
// header text; written back behind "QMZ-001 " it would push the body length
// past the fixed header, so that save fails and the earlier file still opens.
TEST(ProjectFile, AUuidTooLongForTheHeaderFailsTheSaveAndKeepsTheOldFile) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-longuuid");
    ProjectOnDisk disk(scratch, {"A"});
    disk.save();
    std::string bytes;
    {
        // The inner block closes the input stream before the same path is opened for writing
        // further down. Binary mode keeps the bytes unchanged on platforms that translate line
        // ends.
        std::ifstream in(disk.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // "QMZ-001 ", 0, version, the 38-character uuid and 0, then the length.
    const std::string length = bytes.substr(9 + 2 + 39, 4);
    // Chosen to fill the header exactly: 4 bytes of text, 2 of version, 1013 of uuid, its 0 and 4
    // of length make 1024. Behind the 9 bytes that save writes as text the sum is 1029, which is 5
    // too many.
    const std::string uuid(1013, 'a');
    // The explicit size 4 keeps the 0 inside the string; built from the literal alone it would
    // stop after "QMZ".
    std::string header = std::string("QMZ\0", 4) + bytes.substr(9, 2) + uuid + '\0' + length;
    ASSERT_EQ(header.size(), 1024u);
    // The body is copied unchanged, so the old length still fits. The unnamed stream closes at the
    // end of the statement, before the file is loaded.
    std::ofstream(disk.path, std::ios::binary | std::ios::trunc) << header << bytes.substr(1024);
    std::string loadError;
    std::unique_ptr<Project> read = disk.load(loadError);
    // The precondition of the rest: the file is accepted and its long uuid is taken over whole.
    ASSERT_EQ(read->uuid(), uuid);

    read->setNamingScheme("changed");
    read->setChangedSinceSave(true);
    for (bool validate : {false, true}) {
        std::string error;
        EXPECT_FALSE(read->save(error, validate, true)) << "validate " << validate;
        EXPECT_EQ(error, "Project uuid is too long for the Project file header.\n");
        EXPECT_TRUE(read->changedSinceSave());
    }
    std::string againError;
    // The failed saves must not have touched the file: it still opens and still has the long uuid.
    EXPECT_EQ(disk.load(againError)->uuid(), uuid) << againError;
}

TEST(ProjectFile, UnsavablePathFails) {
    QuietLog quiet;
    Project p;
    std::string error;
    {
        // Without a path nothing is written, not even beside the program.
        quilltest::TempDir scratch("projfile-nopath");
        // An empty project path plus ".temp" would name a file in the working directory. That
        // directory is moved to the scratch folder, where such a file would be noticed.
        const fs::path before = fs::current_path();
        fs::current_path(scratch.path());
        const bool saved = p.save(error, false, true);
        const bool strayTemp = fs::exists(".temp");
        // The working directory is shared by the whole process, so it is put back before the
        // checks and before the scratch folder goes out of scope. This is why the results are
        // first kept in two flags.
        fs::current_path(before);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(strayTemp);
        EXPECT_EQ(error, "No Project file path specified.\n");
    }
    EXPECT_TRUE(p.changedSinceSave());
    // The folder does not exist, so no temporary file can be created; a save that cannot write
    // must also leave the mark.
    p.setCurrentFilePath("/nonexistent-dir-quill/Story.qmz");
    EXPECT_FALSE(p.save(error, false, false));
    EXPECT_TRUE(p.changedSinceSave());
}

// Damages one freshly saved file per case and looks for the message that names the reason. The
// cases follow the file inward: the file itself, its header, its compressed bytes, then fields of
// the unpacked body.
TEST(ProjectLoad, RefusedFiles) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-refused");
    // The message is a part of the expected text, because several messages go on with a path that
    // differs from run to run.
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> damage;
        const char* message;
    };
    // The numbers sit just past a limit. 1000 bytes are fewer than the 1024 of the header; version
    // 204 is one above the 203 that save writes; 0x80 in the high version byte sets the sign bit
    // and makes the version negative. The end mark is hit at the second byte from the end of the
    // body.
    const std::vector<Case> cases = {
        {"missing", [](const std::string& p) { fs::remove(p); }, "Project File does not exist \""},
        {"short", [](const std::string& p) { fs::resize_file(p, 1000); }, "Project File Header could not load \""},
        {"not qmz",
         [](const std::string& p) {
             std::vector<uint8_t> f = panels::readFile(p);
             f[0] = 'X';
             panels::writeFile(p, f);
         },
         "Project File is not recognised as valid Panel file type \""},
        {"body cut", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 10); },
         "Project File could not load.\n"},
        {"body damaged",
         [](const std::string& p) {
             std::vector<uint8_t> f = panels::readFile(p);
             // Starting at 1030 leaves the header and its length intact, so the load gets past
             // those checks and fails while decompressing.
             for (size_t i = 1030; i < f.size(); ++i) f[i] ^= 0x5A;
             panels::writeFile(p, f);
         },
         "Project File failed to decompress, file is corrupt \""},
        {"newer version", [](const std::string& p) { editBody(p, [](auto& b) { b[0] = 204; }); },
         "Project File version not supported by this version of Quillmere \""},
        {"negative version", [](const std::string& p) { editBody(p, [](auto& b) { b[1] = 0x80; }); },
         "Project File version not supported"},
        {"end mark", [](const std::string& p) { editBody(p, [](auto& b) { b[b.size() - 2] = '?'; }); },
         "Project File is corrupt, hope you have a backup.\n"},
        {"body short", [](const std::string& p) { editBody(p, [](auto& b) { b.resize(b.size() - 20); }); },
         "Project File failed load \""},
        {"panel folder climbs out",
         [](const std::string& p) {
             editBody(p, [](auto& b) {
                 const std::string evil = "../../etc";
                 // Takes out the 6 letters of "Panels" and leaves the 0 behind them, which then
                 // ends the longer text put in their place. The offset holds because the notes are
                 // empty.
                 b.erase(b.begin() + panelFolderAt, b.begin() + panelFolderAt + 6);
                 b.insert(b.begin() + panelFolderAt, evil.begin(), evil.end());
             });
         },
         "Project File names a folder outside the project folder \"../../etc\""},
        {"absolute panel folder",
         [](const std::string& p) {
             editBody(p, [](auto& b) {
                 const std::string evil = "/tmp/x";
                 // Same replacement with a path that starts at the root: it contains no "..", so a
                 // check for climbing alone would miss it.
                 b.erase(b.begin() + panelFolderAt, b.begin() + panelFolderAt + 6);
                 b.insert(b.begin() + panelFolderAt, evil.begin(), evil.end());
             });
         },
         "Project File names a folder outside the project folder"},
    };
    for (const Case& c : cases) {
        ProjectOnDisk disk(scratch, {});
        disk.addPanel("A");
        disk.save();
        c.damage(disk.path);
        std::string error;
        // The false is passed in this test alone, where the load is meant to fail.
        std::unique_ptr<Project> back = disk.load(error, false);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // All cases share one scratch folder, so the panel files are removed before the next case
        // creates its own.
        fs::remove_all(disk.project->panelFolderPath());
    }
}

TEST(ProjectLoad, RepairsThePanelList) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-repair");
    ProjectOnDisk disk(scratch, {"A", "B", "C"});
    // The order names A three times; B's file goes; a stray file arrives.
    disk.project->panels().push_back(disk.panels[0]);
    disk.project->panels().push_back(disk.panels[0]);
    // The stored list is now A, B, C, A, A and an empty entry.
    disk.project->panels().push_back(nullptr);
    // No panel has this uuid, so the loaded project has to choose another current panel.
    disk.project->setCurrentPanelUuid("{gone}", false, true);
    disk.save();
    // Removed after the save, so the list still names B while its file is gone.
    fs::remove(disk.panelPath("B"));
    {
        auto stray = std::make_shared<Panel>("Stray", 8, 8, std::shared_ptr<ProjectDefaults>());
        stray->setPreviewImageCompressed(panels::makePreview(8, 8));
        stray->setCurrentFilePath(disk.panelPath("Stray"));
        std::string e;
        ASSERT_TRUE(stray->save(e, false, false));
    }
    std::string error;
    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(names(*back), (std::vector<std::string>{"A", "Missing! B", "C", "A_1", "A_2", "Unknown Missing Panel"}));
    const Panel& missing = *back->panel(1);
    // Nothing is known about the lost panel's size, so it gets the project's default canvas size.
    EXPECT_EQ(missing.canvasWidth(), 320u);
    EXPECT_EQ(missing.canvasHeight(), 240u);
    EXPECT_TRUE(missing.changedSinceSave());
    EXPECT_NE(missing.uuid(), disk.panels[1]->uuid());
    const Panel& copy = *back->panel(3);
    EXPECT_NE(copy.uuid(), disk.panels[0]->uuid());
    // A copy has no file yet. If it kept A's path, saving it would write over the original.
    EXPECT_EQ(copy.currentFilePath(), "");
    EXPECT_TRUE(copy.changedSinceSave());
    EXPECT_NE(error.find("Panel file not Found \"B\".\n"), std::string::npos) << error;
    EXPECT_NE(error.find("Panel referenced multiple times \"A\" renamed \"A_1\". (via uuid match)\n"),
              std::string::npos);
    EXPECT_NE(error.find("Panel referenced multiple times \"A\" renamed \"A_2\". (via uuid match)\n"),
              std::string::npos);
    EXPECT_NE(
        error.find("Panel file unused in Project Panel Directory \"Stray\"  \"" + disk.panelPath("Stray") + "\".\n"),
        std::string::npos)
        << error;
    // The lost current panel falls back to the first.
    EXPECT_EQ(back->currentPanelUuid(), back->panel(0)->uuid());
    EXPECT_EQ(back->selectedPanelsUuids(), std::vector<std::string>{back->panel(0)->uuid()});
    EXPECT_FALSE(back->changedSinceSave());
}

TEST(ProjectLoad, ADamagedProjectFileIsRebuiltFromItsPanelFiles) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-rebuild");
    // Stored in another order than their names sort: the file is gone, so
    // the names decide, numbers by value.
    ProjectOnDisk disk(scratch, {"Shot 10", "Shot 2", "Shot 1"});
    disk.save();
    // Half of the file is lost, so the list of panels and its order cannot come from there.
    fs::resize_file(disk.path, fs::file_size(disk.path) / 2);
    // A damaged panel file does not stop the rest.
    panels::writeFile(disk.panelPath("Shot 3"), {1, 2, 3});

    // The size given here differs from that of the panels, so the check of the canvas width below
    // shows where the value comes from.
    auto rebuilt = std::make_unique<Project>(1920, 1080);
    rebuilt->setCurrentFilePath(disk.path);
    std::string error;
    ASSERT_TRUE(rebuilt->loadFromPanelFiles(error, nullptr)) << error;
    // Numbers in names count by value; sorted as plain text, "Shot 10" would come before "Shot 2".
    EXPECT_EQ(names(*rebuilt), (std::vector<std::string>{"Shot 1", "Shot 2", "Shot 10"}));
    // The damaged file is named in the error text although the call returns true.
    EXPECT_NE(error.find(disk.panelPath("Shot 3")), std::string::npos) << error;
    EXPECT_EQ(rebuilt->currentPanelUuid(), rebuilt->panel(0)->uuid());
    // The 1920 of the constructor gives way to the width found in the panel files.
    EXPECT_EQ(rebuilt->defaultCanvasWidth(), 64);
    // The project is marked because its list exists in memory alone, while the panels are unmarked
    // because they match their files.
    EXPECT_TRUE(rebuilt->changedSinceSave());
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(rebuilt->panel(uint64_t(i))->changedSinceSave());

    // Saved, it loads as any project.
    error.clear();
    ASSERT_TRUE(rebuilt->save(error, true, true)) << error;
    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(names(*back), names(*rebuilt));

    // Nothing to rebuild from.
    quilltest::TempDir empty("projload-rebuild-empty");
    Project none(1920, 1080);
    none.setCurrentFilePath(empty.file("Story.qmz"));
    error.clear();
    // One readable panel file is the least that a rebuild needs; an empty folder is a failure with
    // a message.
    EXPECT_FALSE(none.loadFromPanelFiles(error, nullptr));
    EXPECT_NE(error.find("No Panel file could be read"), std::string::npos) << error;
}

TEST(ProjectLoad, PanelsWithoutPreviewLoadWithoutANoticeAndWaitForTheirNextSave) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-nopreview");
    ProjectOnDisk disk(scratch, {"A", "B"});
    // B written as a save cut short, or another tool, leaves it.
    disk.panels[1]->setPreviewImageCompressed(nullptr);
    std::string error;
    ASSERT_TRUE(disk.panels[1]->save(error, false, false)) << error;
    // And a deleted panel without one in the waste bin.
    {
        auto waste = std::make_shared<Panel>("W", 8, 8, std::shared_ptr<ProjectDefaults>());
        fs::create_directories(disk.project->wasteBinFolderPath());
        // The path points into the waste bin folder, which had to be created first because the
        // panel is saved directly and not moved there by the project.
        waste->setCurrentFilePath(disk.project->wasteBinFolderPath() + "/W.qmn");
        ASSERT_TRUE(waste->save(error, false, false)) << error;
        auto entry = std::make_shared<WastePanel>();
        // An entry ties the file in the bin to the name it had among the panels, and to the uuid
        // and label of the panel. It reaches the disk with the project's save.
        entry->filenameInPanels = "W.qmn";
        entry->filenameInWasteBin = "W.qmn";
        entry->panelUuid = waste->uuid();
        entry->panelName = "W";
        disk.project->panelWasteBin()->wastePanels().push_back(entry);
    }
    disk.save();

    std::unique_ptr<Project> back = disk.load(error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(names(*back), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(back->panel(0)->changedSinceSave());
    // A missing preview is handled quietly: no message, and only the panel concerned is marked,
    // not the project.
    EXPECT_TRUE(back->panel(1)->changedSinceSave()) << "the next save writes B's preview";
    EXPECT_FALSE(back->changedSinceSave());
    ASSERT_EQ(back->panelWasteBin()->wastePanels().size(), 1u);
    ASSERT_TRUE(back->panelWasteBin()->wastePanels().front()->panel);
    // The same rule holds for a panel in the waste bin.
    EXPECT_TRUE(back->panelWasteBin()->wastePanels().front()->panel->changedSinceSave());
}

TEST(ProjectLoad, NameMatchReportsALabelThatDiffers) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-names");
    ProjectOnDisk disk(scratch, {"A"});
    disk.save();
    // The file keeps its name, but the panel inside has another uuid and
    // label: found by file name.
    auto other = std::make_shared<Panel>("Renamed", 8, 8, std::shared_ptr<ProjectDefaults>());
    other->setPreviewImageCompressed(panels::makePreview(8, 8));
    // Writes over A's file with a different panel. The uuid in the project's list now matches no
    // file, which leaves the file name as the link.
    other->setCurrentFilePath(disk.panelPath("A"));
    std::string e;
    ASSERT_TRUE(other->save(e, false, false));
    std::string error;
    std::unique_ptr<Project> back = disk.load(error);
    // The label inside the panel file wins over the name in the project's list, and the error text
    // reports both.
    EXPECT_EQ(names(*back), std::vector<std::string>{"Renamed"});
    EXPECT_EQ(error, "Panel filename conflicts with internal panel label \"A\" \"Renamed\". (via filename match)\n");
}

TEST(ProjectLoad, UuidClashRepairIsSavedSoTheNextLoadAgrees) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-clash");
    ProjectOnDisk disk(scratch, {"A", "B"});
    // C's file carries B's uuid (a panel file duplicated by hand).
    std::shared_ptr<Panel> c = disk.addPanel("C");
    // From here two panels share a uuid. C is saved at once so that its file carries the clash,
    // then the project is saved with the same uuid twice in its list.
    c->setUuid(disk.panels[1]->uuid());
    std::string e;
    ASSERT_TRUE(c->save(e, false, false));
    disk.save();
    editBody(disk.path, [](std::vector<uint8_t>& body) { body[2] = 1; }); // match by file name first

    std::string error;
    std::unique_ptr<Project> first = disk.load(error);
    // B.qmn is named as the project names the panel: it keeps the uuid.
    EXPECT_EQ(error, "Panel file \"" + disk.panelPath("C") + "\" holds the same panel as \"" + disk.panelPath("B") +
                         "\", which is used.\n");
    ASSERT_EQ(names(*first), (std::vector<std::string>{"A", "B", "C"}));
    // The panel that loses the clash gets a new uuid, and the one loaded from B.qmn keeps the old
    // one.
    const std::string repaired = first->panel(2)->uuid();
    EXPECT_NE(repaired, disk.panels[1]->uuid());
    EXPECT_EQ(first->panel(1)->uuid(), disk.panels[1]->uuid());
    // The repair is an unsaved change.
    EXPECT_TRUE(first->changedSinceSave());
    EXPECT_TRUE(first->panel(2)->changedSinceSave());

    // Things keyed by the new uuid, saved by the program's save-all: the
    // project file and every changed panel.
    first->settings()->setPanelTagColor(repaired, PanelTagColor::Purple);
    std::string saveError;
    ASSERT_TRUE(first->save(saveError, false, true)) << saveError;
    // The project file alone is not enough: C's file still holds the old uuid until the panel is
    // saved, and the next load would find the clash again.
    for (const auto& panel : first->panels())
        if (panel->changedSinceSave()) {
            ASSERT_TRUE(panel->save(saveError, false, false)) << saveError;
        }

    std::string again;
    std::unique_ptr<Project> second = disk.load(again);
    // An empty text means that the second load had nothing to repair.
    EXPECT_EQ(again, "");
    EXPECT_EQ(second->panel(2)->uuid(), repaired);
    PanelTagColor color;
    EXPECT_TRUE(second->settings()->panelTagColor(second->panel(2)->uuid(), color));
    EXPECT_FALSE(second->changedSinceSave());
}

TEST(ProjectLoad, AStaleCopyBesideAPanelFileNeverWins) {
    QuietLog quiet;
    // Each case: the files beside "P1.qmn" that hold the same panel, how
    // old they are, and which file the project must show.
    struct Copy {
        std::string name;
        int ageSeconds;
    };
    struct Case {
        const char* what;
        bool keepP1; // false: P1.qmn itself is gone
        int p1Age;
        std::vector<Copy> copies;
        // The file name without extension that the first panel must be loaded from.
        std::string shown;
    } cases[] = {
        {"an older copy that sorts first", true, 0, {{"P1 backup", 60}}, "P1"},
        {"a newer copy loses to the file named as the panel", true, 60, {{"P1 backup", 0}}, "P1"},
        {"without the named file the newest copy wins", false, 0, {{"P1 a", 120}, {"P1 b", 10}, {"P1 c", 60}}, "P1 b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs every case with both ways of matching, by uuid first and by file name first,
        // because the choice of file must not depend on it.
        for (bool nameFirst : {false, true}) {
            quilltest::TempDir scratch("projload-stale");
            ProjectOnDisk disk(scratch, {"P1", "P2"});
            disk.save();
            if (nameFirst) editBody(disk.path, [](std::vector<uint8_t>& body) { body[2] = 1; });
            // The copies hold what the panel held when they were made.
            for (const Copy& copy : c.copies) {
                // The copy has to keep the uuid of the original, since the test is about several
                // files that claim to be the same panel.
                Panel old(*disk.panels[0], true);
                // The text names the file it is stored in, so the loaded panel tells which file it
                // was read from.
                old.setActionText("content of " + copy.name);
                std::string e;
                // The label stays "P1" and just the path differs, as when a file is copied by
                // hand.
                ASSERT_TRUE(old.saveAs(e, "P1", disk.panelPath(copy.name), false, false)) << e;
            }
            if (!c.keepP1) fs::remove(disk.panelPath("P1"));
            // Times are set explicitly from one reading of the clock; otherwise the order would
            // depend on how fast the files were written.
            const auto now = fs::file_time_type::clock::now();
            if (c.keepP1) fs::last_write_time(disk.panelPath("P1"), now - std::chrono::seconds(c.p1Age));
            for (const Copy& copy : c.copies)
                fs::last_write_time(disk.panelPath(copy.name), now - std::chrono::seconds(copy.ageSeconds));

            std::string error;
            std::unique_ptr<Project> back = disk.load(error);
            ASSERT_EQ(back->panels().size(), 2u);
            const std::string shown = fs::path(back->panel(0)->currentFilePath()).stem().string();
            EXPECT_EQ(shown, c.shown) << error;
            EXPECT_EQ(back->panel(0)->uuid(), disk.panels[0]->uuid());
            // P1.qmn has no action text, so an empty string stands for it. In the third case the
            // ages are 120, 10 and 60 seconds, so "P1 b" wins and its text is expected.
            EXPECT_EQ(back->panel(0)->actionText(), c.shown == "P1" ? "" : "content of " + c.shown);
            // Every other claimant is reported, with a new uuid of its own.
            for (const Copy& copy : c.copies) {
                if (copy.name == c.shown) continue;
                EXPECT_NE(error.find("Panel file \"" + disk.panelPath(copy.name) + "\" holds the same panel as \"" +
                                     disk.panelPath(c.shown) + "\", which is used.\n"),
                          std::string::npos)
                    << error;
                // The copies are also reported as unused files, under the label "P1" that they
                // hold inside and not under their file name.
                EXPECT_NE(error.find("Panel file unused in Project Panel Directory \"P1\"  \"" +
                                     disk.panelPath(copy.name) + "\".\n"),
                          std::string::npos)
                    << error;
            }
            // The file that was used must not appear among the unused ones.
            EXPECT_EQ(error.find("unused in Project Panel Directory \"P1\"  \"" + disk.panelPath(c.shown)),
                      std::string::npos)
                << error;
        }
    }
}

TEST(ProjectLoad, WasteBinOfAProjectWithItsOwnPanelFolder) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-waste");
    // The third argument names the panel folder, here "Shots" in place of the usual "Panels", so
    // the bin has to work with a folder name taken from the project file.
    ProjectOnDisk disk(scratch, {"A", "B"}, "Shots");
    // B is deleted: its file moves into the waste bin.
    const std::string binFolder = disk.project->wasteBinFolderPath();
    fs::create_directories(binFolder);
    fs::rename(disk.panelPath("B"), binFolder + "/B.qmn");
    auto entry = std::make_shared<WastePanel>();
    entry->filenameInPanels = "B.qmn";
    entry->filenameInWasteBin = "B.qmn";
    entry->panelUuid = disk.panels[1]->uuid();
    entry->panelName = "B";
    disk.project->panelWasteBin()->wastePanels().push_back(entry);
    // The project forgets B, but disk.panels still holds it, so its uuid is at hand for the checks
    // below.
    disk.project->panels().pop_back();
    disk.save();
    // Saving the project also writes the bin's list, into the bin folder itself.
    EXPECT_TRUE(fs::exists(binFolder + "/PanelWasteBinRestoreInfo.qmw"));

    // The second round loads what the first one saved, so an entry lost while saving a loaded
    // project would show there.
    for (int round = 0; round < 2; ++round) {
        std::string error;
        std::unique_ptr<Project> back = disk.load(error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(back->panelFilePath(), "Shots");
        ASSERT_EQ(back->panelWasteBin()->wastePanels().size(), 1u) << "round " << round;
        const WastePanel& w = *back->panelWasteBin()->wastePanels().front();
        EXPECT_EQ(w.panelUuid, disk.panels[1]->uuid());
        ASSERT_TRUE(w.panel);
        EXPECT_EQ(w.panel->uuid(), disk.panels[1]->uuid());
        // Panels in the bin are read as sparingly as the others: the canvas stays on disk.
        EXPECT_FALSE(w.panel->canvasLoaded());
        // Saving what was loaded keeps the bin.
        std::string saveError;
        ASSERT_TRUE(back->save(saveError, false, true)) << saveError;
    }
}

// Records the steps that a load reports. Label, success and error texts make the test fail,
// because a load may move the bar but must leave the rest to its caller.
class RecordingProgress : public ProgressIndicator {
public:
    std::vector<int> values;
    // Starts at -1, a value no load here sets, so a range that was not set is noticed.
    int min = -1, max = -1;
    void setLabel(const std::string&) override { ADD_FAILURE(); }
    void setProgress(int v) override { values.push_back(v); }
    void setProgressMin(int v) override { min = v; }
    void setProgressMax(int v) override { max = v; }
    int progress() override { return values.empty() ? 0 : values.back(); }
    int progressMin() override { return min; }
    int progressMax() override { return max; }
    void setSuccess(bool) override { ADD_FAILURE(); }
    void appendError(const std::string&) override { ADD_FAILURE(); }
};

TEST(ProjectLoad, ProgressSteps) {
    QuietLog quiet;
    quilltest::TempDir scratch("projload-progress");
    {
        ProjectOnDisk disk(scratch, {});
        disk.save();
        Project back;
        back.setCurrentFilePath(disk.path);
        RecordingProgress progress;
        std::string error;
        ASSERT_TRUE(back.load(error, &progress));
        EXPECT_EQ(progress.min, 0);
        EXPECT_EQ(progress.max, 3);
        // Without panels three fixed steps remain, and the bar runs from 0 to its end.
        EXPECT_EQ(progress.values, (std::vector<int>{0, 1, 2, 3}));
    }
    {
        ProjectOnDisk disk(scratch, {"A", "B"});
        disk.save();
        // A broken last file reports nothing, and the end falls short.
        panels::writeFile(disk.panelPath("Z"), std::vector<uint8_t>(10, 0));
        Project back;
        back.setCurrentFilePath(disk.path);
        RecordingProgress progress;
        std::string error;
        ASSERT_TRUE(back.load(error, &progress));
        // Three fixed steps and one for each file in the panel folder: A, B and the broken Z make
        // 6. Z is not in the project's list but counts, since the range is set by the files found.
        EXPECT_EQ(progress.max, 6);
        EXPECT_EQ(progress.values, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
}

} // namespace

// The header's length, the body's declared size and every field of the body
// in turn claiming far more than the file holds: refused or loaded as far as
// the bytes go, in memory in proportion to the file.
TEST(ProjectFile, SizesClaimingFarMoreThanTheFileHoldsCostWhatItHolds) {
    QuietLog quiet;
    quilltest::TempDir scratch("projfile-sizes");
    ProjectOnDisk disk(scratch, {"A", "B"});
    disk.save();
    const std::vector<uint8_t> file = panels::readFile(disk.path);
    const std::string valid(file.begin(), file.end());
    // The same offset as in the header test: text, version, uuid and its closing 0 come before the
    // length.
    const size_t lengthAt = 11 + disk.project->uuid().size() + 1;
    const std::string hostile = scratch.file("Hostile.qmz");
    // Writes one altered copy and loads it. Either outcome is accepted, since some fields can be
    // wrong and still leave a project that loads, but a refusal has to give a reason.
    const auto read = [&](const std::string& bytes) {
        panels::writeFile(hostile, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        Project project;
        project.setCurrentFilePath(hostile);
        std::string error;
        if (!project.load(error, nullptr)) EXPECT_FALSE(error.empty());
    };
    // The four bytes of the length are altered in place; the rest of the file stays valid.
    EXPECT_GT(inflateEveryField("header length", valid, read, lengthAt, lengthAt + 4, true, valid.size()), 0);
    // The first eight bytes behind the header hold the size that the body claims to have once
    // unpacked.
    EXPECT_GT(inflateEveryField("body size", valid, read, 1024, 1032, true, valid.size()), 0);
    // The body's own fields, each copy compressed again as a file holds it.
    std::vector<uint8_t> body;
    // editBody serves here to get a copy of the unpacked body; the body itself is not changed.
    editBody(disk.path, [&](std::vector<uint8_t>& b) { body = b; });
    const std::string head(valid.begin(), valid.begin() + 1024);
    EXPECT_GT(inflateEveryField(
                  "body", std::string(body.begin(), body.end()),
                  [&](const std::string& edited) {
                      // A body altered after compression would be refused while unpacking.
                      // Altering the plain bytes and compressing them again lets the wrong sizes
                      // reach the code that reads the fields.
                      G3D::BinaryOutput out;
                      out.writeBytes(edited.data(), int64_t(edited.size()));
                      out.compress(6);
                      std::string bytes = head;
                      bytes.append(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
                      // The compressed size changes with the content, so the header's length is
                      // written anew, low byte first: 0x0123 becomes 23 01 00 00. Without this the
                      // load could stop at the length and not get to the body.
                      for (int k = 0; k < 4; ++k)
                          bytes[lengthAt + size_t(k)] = char(uint8_t(uint32_t(out.size()) >> (8 * k)));
                      read(bytes);
                  },
                  0, 192, true, body.size()),
              0);
}
