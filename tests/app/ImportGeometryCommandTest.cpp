// Model files into model entries: group chains, labels, where the files
// are found, counts against Assimp's own tools, and the model references
// that change afterwards.
#include "AssetsDirectory.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/VisibleEntity.h"
#include "ImportGeometryCommand.h"
#include "Project.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntryModel.h"
#include "StageModelReferenceCommands.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <filesystem>
#include <set>
#include <tuple>

using namespace commandtest;

namespace {

using Labels = std::vector<std::string>;

// Imports one file at the origin, unturned and at its own size, with no group path. An empty
// library goes with an absolute file path.
std::shared_ptr<ImportGeometryCommand> importOf(StageFixture& f, const std::string& library, const std::string& file) {
    return std::make_shared<ImportGeometryCommand>(f.uuid("A"), library, file, G3D::Vector3(0, 0, 0),
                                                   G3D::Matrix3::identity(), G3D::Vector3(1, 1, 1), true);
}

// Gives null both when no entry has the uuid and when the entry is of another type, so callers
// check the result before using it where that could happen.
std::shared_ptr<StageEntryModel> model(StageFixture& f, const std::string& uuid) {
    return std::dynamic_pointer_cast<StageEntryModel>(f.stage().stageEntry(uuid, false));
}

struct Counts {
    int vertices = 0, faces = 0;
    bool operator==(const Counts&) const = default;
};

// Vertices are counted by position: the loader keeps a corner per face
// for its normals where Assimp's tool joins them.
Counts countsOf(const StageEntryModel& entry) {
    Counts counts;
    auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(entry.entity());
    // An entry without a loaded model counts as 0 and 0, which cannot pass for a file that has
    // faces.
    if (!visible || !visible->articulatedModel()) return counts;
    std::set<std::tuple<float, float, float>> positions;
    std::set<const G3D::ArticulatedModel::Geometry*> geometries;
    for (const auto& mesh : visible->articulatedModel()->meshArray()) {
        // Three indices make one triangle, so 36 indices count as 12 faces. The faces are added
        // before the check below, because meshes that share a geometry still have faces of their
        // own; the shared vertices need to be read just once.
        counts.faces += mesh->cpuIndexArray.size() / 3;
        if (!mesh->geometry || !geometries.insert(mesh->geometry.get()).second) continue;
        for (const auto& v : mesh->geometry->cpuVertexArray.vertex)
            positions.emplace(v.position.x, v.position.y, v.position.z);
    }
    counts.vertices = int(positions.size());
    return counts;
}

// Runs the command-line tool, which has to be found on the PATH, and returns what it printed. The
// checks are EXPECT because an ASSERT cannot be used in a function that returns a value; after a
// failure the text may be empty, and the caller goes on with it.
QString assimp(const QStringList& arguments) {
    QProcess tool;
    tool.start("assimp", arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

Counts assimpInfo(const std::string& path) {
    const QString text = assimp({"info", QString::fromStdString(path)});
    Counts counts;
    // If the line is not in the text, the capture is empty and toInt gives 0, so a changed output
    // format shows up as a wrong count and not as a crash.
    counts.vertices = QRegularExpression("Vertices:\\s+(\\d+)").match(text).captured(1).toInt();
    counts.faces = QRegularExpression("Faces:\\s+(\\d+)").match(text).captured(1).toInt();
    return counts;
}

} // namespace

TEST(ImportGeometryCommand, EveryCommandUndoesAndRedoesByteForByte) {
    // The harness hands back the names of the commands it ran. The first two rows share one name,
    // so four rows give a set of three.
    EXPECT_EQ(exactStageRows({
                  {"one file at the root", [](StageFixture& f) { return importOf(f, "", f.objPath); }},
                  {"files into a new group chain and an existing group",
                   [](StageFixture& f) {
                       // The third file does not exist but shares the new group chain with the
                       // first, so undo and redo have to be exact for a command that imports just
                       // some of its files.
                       return std::make_shared<ImportGeometryCommand>(
                           f.uuid("A"),
                           std::vector<ImportGeometryCommand::FileEntry>{{"Props/Chairs", f.objPath, ""},
                                                                         {"Set", f.objPath, ""},
                                                                         {"Props/Chairs", "gone.obj", ""}},
                           G3D::Vector3(1, 2, 3), G3D::Matrix3::fromAxisAngle(G3D::Vector3(0, 1, 0), 0.5f),
                           G3D::Vector3(2, 2, 2), true);
                   },
                   "A", true},
                  {"another reference file",
                   [](StageFixture& f) {
                       // The new path leads to no file, so the model goes from loaded to unloaded,
                       // and the undo has to load it again.
                       return std::make_shared<SetEntryReferencePathCommand>(f.uuid("A"), f.entryUuid("Chair"),
                                                                             f.project.folder() + "/gone.obj");
                   },
                   "A", true},
                  {"another reference library",
                   [](StageFixture& f) {
                       return std::make_shared<SetGeometryReferenceLibrarySourceCommand>(f.uuid("A"),
                                                                                         f.entryUuid("Chair"), "local");
                   },
                   "A", true},
              }),
              (std::set<std::string>{"Import Geometry Files", "Set Stage Entry Reference Path",
                                     "Set Geometry Reference Library Source"}));
}

// The second file is made from the first by Assimp's exporter, so both describe the same shape in
// two formats. They go into one stage in this order: the first takes the label "box" from its file
// name, and the second, also named box, has to become "box 1".
TEST(ImportGeometryCommand, AnObjAndItsAssimpMade3dsGiveAssimpsCounts) {
    StageFixture f;
    const std::string threeDs = f.project.folder() + "/box.3ds";
    assimp({"export", QString::fromStdString(f.objPath), QString::fromStdString(threeDs)});
    const std::pair<std::string, std::string> files[] = {{f.objPath, "box"}, {threeDs, "box 1"}};
    for (const auto& [path, label] : files) {
        SCOPED_TRACE(path);
        auto command = importOf(f, "", path);
        f.workspace.runCommand(command, "");
        ASSERT_EQ(command->importedModels().size(), 1u);
        std::shared_ptr<StageEntryModel> m = model(f, command->importedModels()[0]);
        ASSERT_TRUE(m && m->referenceLoaded());
        EXPECT_EQ(m->label(), label);
        EXPECT_EQ(countsOf(*m), assimpInfo(path));
        EXPECT_EQ(f.selectedLabels(), (Labels{label}));
    }
}

TEST(ImportGeometryCommand, FilesAreFoundByTheirReferenceSource) {
    StageFixture f;
    Project& project = f.project.project();
    // Three places hold the same model under different names: the project's local assets, a
    // library folder and the path of the original. A label of "crate" or "lamp" therefore proves
    // which of them was read.
    const std::filesystem::path local = std::filesystem::path(f.project.folder()) / project.localAssetsFilePath();
    const std::filesystem::path library = std::filesystem::path(f.project.folder()) / "library";
    std::filesystem::create_directories(local / "props");
    std::filesystem::create_directories(library);
    std::filesystem::copy_file(f.objPath, local / "props" / "crate.obj");
    std::filesystem::copy_file(f.objPath, library / "lamp.obj");
    auto folder = std::make_shared<AssetsDirectory>();
    folder->uuid = "{library-1}";
    folder->path = library.string();
    // The library has to be registered with the project before the import, since the command is
    // given just its uuid and the file's name inside it.
    project.externalAssetsFilePaths().push_back(folder);

    struct Case {
        const char* what;
        std::string library, file;
        const char* label; // empty: nothing imported
        const char* message;
    } cases[] = {
        {"absolute", "", f.objPath, "box", ""},
        {"local", "local", "props/crate.obj", "crate", ""},
        {"a library folder", "{library-1}", "lamp.obj", "lamp", ""},
        {"missing", "", f.project.folder() + "/nowhere.obj", "",
         "nowhere.obj\" was not imported: the file does not exist"},
        {"an unknown library", "{library-2}", "lamp.obj", "", "was not imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one workspace, so messages are counted from here: a good import adds
        // none, a failed one adds exactly one.
        const size_t messages = f.workspace.messages().size();
        auto command = importOf(f, c.library, c.file);
        f.workspace.runCommand(command, "");
        if (*c.label) {
            ASSERT_EQ(command->importedModels().size(), 1u);
            std::shared_ptr<StageEntryModel> m = model(f, command->importedModels()[0]);
            EXPECT_EQ(m->label(), c.label);
            EXPECT_TRUE(m->referenceLoaded());
            // The entry keeps the library and the file name as they were given, not the full path
            // they led to.
            EXPECT_EQ(m->referenceLibrary(), c.library);
            EXPECT_EQ(m->referenceFilename(), c.file);
            EXPECT_EQ(f.workspace.messages().size(), messages);
        } else {
            EXPECT_TRUE(command->importedModels().empty());
            ASSERT_EQ(f.workspace.messages().size(), messages + 1);
            EXPECT_NE(f.workspace.messages().back().informative.find(c.message), std::string::npos)
                << f.workspace.messages().back().informative;
        }
    }
}

// Two files ask for the same new chain, and a third names a model as its group. The chain is made
// once, so there are two new groups and not four. Labels are kept apart over the whole stage and
// not per group: the third file becomes "box 2" although its parent "Chair" is not the group that
// holds the other two.
TEST(ImportGeometryCommand, GroupChainsAreMadeOnceAndRedoBringsBackTheSameEntries) {
    StageFixture f;
    auto files = std::vector<ImportGeometryCommand::FileEntry>{
        {"Props/Chairs", f.objPath, ""}, {"Props/Chairs", f.objPath, ""}, {"Chair", f.objPath, ""}};
    auto command = std::make_shared<ImportGeometryCommand>(f.uuid("A"), files, G3D::Vector3(0, 0, 0),
                                                           G3D::Matrix3::identity(), G3D::Vector3(1, 1, 1), true);
    // The counts below start here, so what setting up the fixture sent is left out.
    f.app.clearNotifications();
    f.workspace.runCommand(command, "");
    EXPECT_EQ(command->createdGroups().size(), 2u);
    const std::string log = f.log.text();
    size_t made = 0;
    // Each search starts one character after the last hit; starting at the hit itself would find
    // it again without end.
    for (size_t at = log.find("Create Group "); at != std::string::npos; at = log.find("Create Group ", at + 1)) ++made;
    EXPECT_EQ(made, 2u);
    std::shared_ptr<StageEntry> chairs = f.entry("Chairs");
    EXPECT_EQ(chairs->parent(), f.entry("Props"));
    ASSERT_EQ(chairs->children().size(), 2u);
    EXPECT_EQ(chairs->children()[0]->label(), "box");
    EXPECT_EQ(chairs->children()[1]->label(), "box 1");
    // A path part naming a model descends into it.
    EXPECT_EQ(f.entry("box 2")->parent(), f.entry("Chair"));
    EXPECT_EQ(f.selectedLabels(), (Labels{"box 2"}));
    // The uuids in modelUuids follow the order of the files. No file failed here, so the list of
    // imported models matches it place by place.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(command->importedModels()[i], command->modelUuids()[i]);

    // Each step tells of the new selection, then of the changed canvas.
    EXPECT_EQ(f.app.notifications("updateStageSelection"), 1);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 1);
    EXPECT_EQ(f.app.notifications("updateStage"), 0);

    // Held over the undo to show that redo puts the same object back and does not read the file
    // into a new entry.
    const std::shared_ptr<StageEntry> first = f.entry("box");
    f.workspace.undoCommand();
    EXPECT_FALSE(f.stage().stageEntryFromlabel("Props", false));
    f.workspace.redoCommand();
    f.workspace.undoCommand();
    f.workspace.redoCommand();
    // One from the run and one from each of the two undos and two redos: 1 + 4 = 5.
    EXPECT_EQ(f.app.notifications("updateCanvas"), 5);
    EXPECT_EQ(f.app.notifications("updateStage"), 0);
    EXPECT_EQ(f.entry("box"), first);
    // After two redos the group is back in its last place, and the count shows that it was not
    // added a second time.
    EXPECT_EQ(f.stage().root()->children().back(), f.entry("Props"));
    EXPECT_EQ(std::count(f.stage().root()->children().begin(), f.stage().root()->children().end(), f.entry("Props")),
              1);
    EXPECT_EQ(f.selectedLabels(), (Labels{"box 2"}));
}

TEST(SetEntryReferencePathCommand, AMissingFileLeavesTheModelUnloadedNamedAndSaved) {
    StageFixture f;
    auto chair = std::static_pointer_cast<StageEntryModel>(f.entry("Chair"));
    f.workspace.runCommand(
        std::make_shared<SetEntryReferencePathCommand>(f.uuid("A"), chair->uuid(), f.project.folder() + "/gone.obj"),
        "");
    EXPECT_FALSE(chair->referenceLoaded());
    EXPECT_FALSE(chair->entity());
    // The list must not be empty here, because back() on an empty one is undefined.
    ASSERT_FALSE(f.workspace.messages().empty());
    EXPECT_NE(f.workspace.messages().back().informative.find("gone.obj\" does not exist"), std::string::npos);
    // The unloaded model has to survive saving: the stage as it stands, passed through the
    // read-back form, must equal what a saved file holds.
    EXPECT_EQ(readBackRecord(stageRecord(f.stage())), f.savedStageRecord());
    f.workspace.undoCommand();
    EXPECT_TRUE(chair->referenceLoaded());
    EXPECT_EQ(chair->referenceFilename(), f.objPath);
}

TEST(SetGeometryReferenceLibrarySourceCommand, UndoLogsThePathOfTheLibraryItGoesBackTo) {
    StageFixture f;
    auto chair = std::static_pointer_cast<StageEntryModel>(f.entry("Chair"));
    // The undo has to lead back to the empty library, where the logged path is the model's file
    // path itself.
    ASSERT_EQ(chair->referenceLibrary(), "");
    f.workspace.runCommand(
        std::make_shared<SetGeometryReferenceLibrarySourceCommand>(f.uuid("A"), chair->uuid(), "local"), "");
    EXPECT_EQ(chair->referenceLibrary(), "local");
    // Running the command logs no path, so the one found after the undo was written by the undo.
    EXPECT_EQ(f.log.text().find("PATH "), std::string::npos);
    f.workspace.undoCommand();
    EXPECT_EQ(chair->referenceLibrary(), "");
    EXPECT_NE(f.log.text().find("PATH  : " + f.objPath + "\n"), std::string::npos) << f.log.text();
    EXPECT_TRUE(chair->referenceLoaded());
}
