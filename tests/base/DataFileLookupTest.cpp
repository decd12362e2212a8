/*
 * Checks how System::findDataFile turns a name into a path, and the report it throws when nothing
 * matches. Each test lays out real files and zip archives under a temporary folder, points the
 * application data folder or G3D9DATA at them, and compares the returned path exactly. The search
 * goes through the current directory, the standard folders with their subfolders and archives, and
 * then folders added by hand. Found paths and folder lists are remembered between calls, so the
 * fixture resets that state and some tests reset it again midway.
 */
#include "G3D/FileNotFound.h"
#include "G3D/FileSystem.h"
#include "G3D/System.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "TempDir.h"

using namespace G3D;
namespace fsys = std::filesystem;

namespace {

// Runs Python with the archive path as argv[1] and name and content pairs from argv[2] on. Mode
// "w" replaces an existing archive, which one test relies on. Arguments are wrapped in single
// quotes, so none may contain one.
void makeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
    std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                      " -c 'import sys, zipfile\n"
                      "z = zipfile.ZipFile(sys.argv[1], \"w\")\n"
                      "for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n"
                      "z.close()' '" +
                      path + "'";
    for (const auto& m : members) cmd += " '" + m.first + "' '" + m.second + "'";
    // ASSERT_EQ leaves only this function; the calling test goes on with the failure recorded.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

void touch(const std::string& path) {
    fsys::create_directories(fsys::path(path).parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(path) << "x";
}

// Each test gets its own current directory and application data folder;
// the lookup state is reset through setAppDataDir.
class DataFileLookup : public ::testing::Test {
protected:
    quilltest::TempDir folder{"quill-lookup"};
    void SetUp() override {
        // Saved before the change below, because the current directory belongs to the whole
        // process and would carry over into other tests.
        oldCwd = fsys::current_path();
        root = folder.path();
        cwd = root + "/cwd";
        app = root + "/app";
        fsys::create_directories(cwd);
        fsys::create_directories(app);
        fsys::current_path(cwd);
        // Read back after entering, so that expected paths use the spelling FileSystem itself
        // reports, which can differ when the temporary path runs through a symbolic link.
        cwd = FileSystem::currentDirectory();
        ::unsetenv("G3D9DATA");
        FileSystem::clearCache();
        // Comes after the variable is unset, so that a list of folders built from here on does not
        // see an inherited G3D9DATA.
        System::setAppDataDir(app);
    }
    void TearDown() override {
        // Leaves the temporary folder while it still exists; the member folder is destroyed only
        // after TearDown.
        fsys::current_path(oldCwd);
        ::unsetenv("G3D9DATA");
        System::setAppDataDir("");
    }

    // Returns the message of the expected failure. The second argument of findDataFile asks for
    // FileNotFound on a miss; with false the result is an empty string. The name in the exception
    // must be the one asked for, not one of the tested paths.
    std::string report(const std::string& name) {
        try {
            System::findDataFile(name, true, false);
        } catch (const FileNotFound& e) {
            EXPECT_EQ(e.filename, name);
            return e.message;
        }
        ADD_FAILURE() << name << " was found";
        return "";
    }

    fsys::path oldCwd;
    std::string root, cwd, app;
};

} // namespace

TEST_F(DataFileLookup, ExistingNameIsReturnedUnchanged) {
    touch(cwd + "/x.png");
    makeZip(app + "/data.lbp", {{"x.png", "in pack"}});
    // The copy in the current directory wins over the packed one, and the name comes back
    // relative, as it was given.
    EXPECT_EQ(System::findDataFile("x.png", true, false), "x.png");
    EXPECT_EQ(System::findDataFile(cwd + "/x.png"), cwd + "/x.png");
}

TEST_F(DataFileLookup, PackSearchedAsFolderAndItsDataFolder) {
    makeZip(app + "/data.lbp", {{"Data/x.png", "1"}, {"Data/font/f.fnt", "2"}});
    EXPECT_EQ(System::findDataFile("x.png", true, false), app + "/data.lbp/Data/x.png");
    // Subfolders of a base inside the archive are searched too.
    EXPECT_EQ(System::findDataFile("f.fnt", true, false), app + "/data.lbp/Data/font/f.fnt");

    // A file at the archive root comes first.
    makeZip(app + "/data.lbp", {{"Data/x.png", "1"}, {"x.png", "root"}});
    // The archive was rewritten under the same path after x.png had been found in it. Both the
    // remembered lookup and the cached file information could still describe the old contents.
    System::setAppDataDir(app);
    FileSystem::clearCache();
    EXPECT_EQ(System::findDataFile("x.png", true, false), app + "/data.lbp/x.png");
}

TEST_F(DataFileLookup, PacksRelativeToCwdOnlyWithoutAppDataFolder) {
    touch(cwd + "/data/y.txt");
    // With an application folder set, a data folder beside the current directory is not searched;
    // once the setting is empty it is, and the result is relative.
    EXPECT_EQ(System::findDataFile("y.txt", false, false), "");
    System::setAppDataDir("");
    EXPECT_EQ(System::findDataFile("y.txt", false, false), "data/y.txt");
}

TEST_F(DataFileLookup, ReportListsEveryCandidateExactly) {
    // Created in the opposite order to the one expected in the report, where Models comes before
    // shader.
    fsys::create_directories(app + "/shader");
    fsys::create_directories(app + "/Models");
    makeZip(app + "/data.lbp", {{"Data/font/a.fnt", "1"}});
    ::setenv("G3D9DATA", (root + "/nowhere").c_str(), 1);
    // The message is compared as a whole, so spacing, headings and order are part of the contract.
    // The missing G3D9DATA folder is named at the top but adds no line to the tested files, and
    // the archive follows the plain subfolders.
    const std::string expected = "Could not find 'nothing.txt'.\n\n"
                                 "  cwd                    = '" +
                                 cwd +
                                 "'\n"
                                 "  G3D9DATA               = '" +
                                 root +
                                 "/nowhere' (illegal path!)\n"
                                 "  GApp::Settings.dataDir = '" +
                                 app +
                                 "'\n"
                                 "\nFilenames tested:\n"
                                 "'" +
                                 cwd +
                                 "/nothing.txt'\n"
                                 "'" +
                                 app +
                                 "/nothing.txt'\n"
                                 "'" +
                                 app +
                                 "/Models/nothing.txt'\n"
                                 "'" +
                                 app +
                                 "/shader/nothing.txt'\n"
                                 "'" +
                                 app +
                                 "/data.lbp/nothing.txt'\n"
                                 "'" +
                                 app +
                                 "/data.lbp/Data/nothing.txt'\n"
                                 "'" +
                                 app + "/data.lbp/Data/font/nothing.txt'\n";
    EXPECT_EQ(report("nothing.txt"), expected);
    EXPECT_EQ(System::findDataFile("nothing.txt", false, false), "");

    // No variable, a missing application folder: the other two report lines.
    ::unsetenv("G3D9DATA");
    System::setAppDataDir(root + "/gone");
    const std::string r = report("n2");
    EXPECT_NE(r.find("  G3D9DATA               = (environment variable is not defined)\n"), std::string::npos) << r;
    EXPECT_NE(r.find("  GApp::Settings.dataDir = '" + root + "/gone' (illegal path!)\n"), std::string::npos) << r;
    // The tail has cwd.size() + 6 characters: two quotes, the three of "/n2" and the newline. The
    // current directory is tested first, so finding it on the last line means that no other folder
    // followed.
    EXPECT_TRUE(r.size() > 0 && r.substr(r.size() - cwd.size() - 6) == "'" + cwd + "/n2'\n") << "only cwd was searched";
}

TEST_F(DataFileLookup, G3D9DATAEqualToAppFolderIsNotAddedTwice) {
    ::setenv("G3D9DATA", app.c_str(), 1);
    const std::string r = report("z");
    const std::string line = "'" + app + "/z'\n";
    // Equal first and last offsets mean the line does not occur twice.
    EXPECT_EQ(r.find(line), r.rfind(line)) << r;

    fsys::create_directories(root + "/extra/sound");
    touch(root + "/extra/sound/beep.wav");
    ::setenv("G3D9DATA", (root + "/extra").c_str(), 1);
    // The report above has already built the folder list from the old variable; setting the same
    // folder again forces it to be rebuilt. The file then turns up in the sound subfolder of the
    // new G3D9DATA.
    System::setAppDataDir(app);
    EXPECT_EQ(System::findDataFile("beep.wav"), root + "/extra/sound/beep.wav");
}

TEST_F(DataFileLookup, AddedFoldersComeLastAndNeedNotExist) {
    touch(app + "/material/m.mtl");
    touch(root + "/scene/m.mtl");
    touch(root + "/scene/only.mtl");
    System::addDataDirectory(root + "/scene");
    System::addDataDirectory(root + "/not-yet");
    // Both folders hold m.mtl, and the application folder's copy is reached first.
    EXPECT_EQ(System::findDataFile("m.mtl"), app + "/material/m.mtl");
    EXPECT_EQ(System::findDataFile("only.mtl"), root + "/scene/only.mtl");
    const std::string r = report("q");
    // Offsets in the report stand for search order: a line further down was tested later.
    EXPECT_GT(r.find("'" + root + "/not-yet/q'\n"), r.find("'" + root + "/scene/q'\n"));
    EXPECT_GT(r.find("'" + root + "/scene/q'\n"), r.find("'" + app + "/material/q'\n"));
    // A folder added again is appended again, at the end.
    System::addDataDirectory(root + "/scene");
    const std::string again = report("q");
    const std::string scene = "'" + root + "/scene/q'\n";
    ASSERT_NE(again.find(scene), again.rfind(scene)) << again;
    EXPECT_GT(again.rfind(scene), again.find("'" + root + "/not-yet/q'\n"));
    // Appearing later, the added folder is searched.
    touch(root + "/not-yet/late.txt");
    // The missing folder kept its place in the list, so no reset is needed for the new file to be
    // found.
    EXPECT_EQ(System::findDataFile("late.txt"), root + "/not-yet/late.txt");
}

TEST_F(DataFileLookup, AddingAFolderKeepsTheStandardOnesWhenDummyExists) {
    // A file named "dummy" must not leave the added folder alone in the list.
    touch(cwd + "/dummy");
    touch(app + "/icon/i.png");
    System::addDataDirectory(root + "/added");
    // The file lies only under the application folder, so a list reduced to the added folder would
    // miss it.
    EXPECT_EQ(System::findDataFile("i.png"), app + "/icon/i.png");
}

TEST_F(DataFileLookup, CachedHitIsDroppedWhenItsFileGoes) {
    touch(app + "/Models/m.obj");
    touch(root + "/later/m.obj");
    EXPECT_EQ(System::findDataFile("m.obj"), app + "/Models/m.obj");
    System::addDataDirectory(root + "/later");
    EXPECT_EQ(System::findDataFile("m.obj"), app + "/Models/m.obj") << "cached";
    fsys::remove(app + "/Models/m.obj");
    // A remembered path is used only while its file exists. After the removal the search runs
    // again and reaches the added folder.
    EXPECT_EQ(System::findDataFile("m.obj"), root + "/later/m.obj");
}

TEST_F(DataFileLookup, ExpandsVariablesAndIgnoresCaseWhenAsked) {
    touch(app + "/Shaders/Fast2.pix");
    // The last argument demands matching case. Without it the file is found, but the result keeps
    // the requested spelling fast2.pix, not the one on disk.
    EXPECT_EQ(System::findDataFile("fast2.pix", false, true), "");
    EXPECT_EQ(System::findDataFile("fast2.pix", false, false), app + "/Shaders/fast2.pix");
    // The wildcard selects the folder that has a match, and the pattern itself is returned behind
    // it for the caller to expand.
    EXPECT_EQ(System::findDataFile("Fast2.*", false, true), app + "/Shaders/Fast2.*") << "patterns stay patterns";
    ::setenv("QUILL_LOOKUP_SUB", "Shaders", 1);
    // $(NAME) inside a path is replaced by the environment variable before the file is looked for.
    EXPECT_EQ(System::findDataFile(app + "/$(QUILL_LOOKUP_SUB)/Fast2.pix"), app + "/Shaders/Fast2.pix");
    ::unsetenv("QUILL_LOOKUP_SUB");
}

// A scene's data folder is its parent part (to the last slash, else to the
// last colon) and its base name after that part.
TEST(FilePathParts, ParentEndsAtTheLastSeparatorAndBaseFollowsIt) {
    struct Case {
        // The base loses only its last extension, so X.Scene.Any gives X.Scene. The parent keeps
        // its closing separator and is empty for a bare name.
        const char *path, *parent, *base;
    } cases[] = {
        {"dir/X.Scene.Any", "dir/", "X.Scene"},   {"a\\b/c.txt", "a\\b/", "c"}, {"C:scene.Any", "C:", "scene"},
        {"pack:inner:x.Any", "pack:inner:", "x"}, {"plain.Any", "", "plain"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(G3D::FilePath::parent(c.path), c.parent) << c.path;
        EXPECT_EQ(G3D::FilePath::base(c.path), c.base) << c.path;
    }
}
