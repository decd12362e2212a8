// The engine scene dump written from a stage and read into another: what
// survives the round trip, the files an independent reader accepts, dumps
// refused whole, and writes that fail leaving nothing behind.
#include "AssetsDirectory.h"
#include "G3D/Matrix4.h"
#include "G3D/System.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "GLG3D/ArticulatedModel.h"
#include "InflatedFields.h"
#include "LumenbaseScene.h"
#include "LumenbaseSceneImport.h"
#include "Project.h"
#include "Stage.h"
#include "StageCommandHarness.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "TempDir.h"
#include "WriteFailures.h"
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include "QuillTestPaths.h"

using namespace commandtest;
namespace fs = std::filesystem;

namespace {

// Reads in binary, so CR LF pairs and picture bytes come back unchanged and two files can be
// compared byte for byte. A file that cannot be opened gives an empty string rather than an error.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller's next line reads it. An existing file is replaced; the folder must exist
// already.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Lists files and subfolders by bare name, without descending. Directory iteration has no fixed
// order, so the names are sorted for comparison with literal lists. With the error code overload,
// a folder that cannot be opened gives an empty list instead of an exception.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the path it was given, so the call can stand directly as an argument. Pictures of
// different colours differ in their bytes, which is how the tests tell one copied texture from
// another.
std::string texture(const std::string& path, QRgb colour) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

// The picture as the material's normal map or its diffuse texture.
void setTexture(StageMaterial& m, const std::string& picture, bool normal) {
    if (normal) {
        m.setNormalFilename(picture);
        m.loadNormal(picture);
    } else {
        m.setDiffuseFilename(picture);
        m.loadDiffuse(picture);
    }
}

// Panel A of the stage fixture plus a third model whose file has the same
// name as the others' (so the same model name) in another folder, a point
// light, and two materials with textures on Chair and Table.
struct DumpFixture : StageFixture {
    // Builds on the entries of StageFixture. Values are chosen away from plain ones such as 0 and
    // 1, so a field dropped on the way through the dump shows up as a difference.
    DumpFixture() {
        fs::create_directories(project.folder() + "/other");
        otherObj = project.folder() + "/other/box.obj";
        // A single triangle: three vertices and one face, whose indices count from 1 in the OBJ
        // format.
        writeText(otherObj, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        auto table = std::make_shared<StageEntryModel>("Table");
        table->setReferenceFilename(otherObj);
        table->loadReference(&project.project(), "", otherObj, 1.0f, false, false);
        table->setTranslation(G3D::Vector3(-2, 0, 1));
        stage().addEntryToRoot(table);
        auto fill = std::make_shared<StageEntryLight>("Fill");
        fill->setLightType(StageEntryLight::StageEntryLightTypePoint);
        fill->setLightColor(G3D::Color3(0.2f, 0.4f, 0.6f));
        fill->setLightActive(true);
        stage().addEntryToRoot(fill);
        // 2, 1, 0.5 and 0.75 are exact in binary floating point, so the round trip can compare
        // them with EXPECT_EQ. The light colour above has no exact form and is compared within a
        // tolerance.
        std::static_pointer_cast<StageEntryDecal>(entry("Poster"))->setScale(G3D::Vector3(2, 1, 0.5f));
        std::static_pointer_cast<StageEntryDecal>(entry("Poster"))->setUvOffsetEnd(G3D::Vector2(0.5f, 0.75f));
        // The group keeps its size: the dump carries no size for a null.
        entry("Set")->setScale(G3D::Vector3(1, 1, 1));
        // Gives the entry labelled `onto` a new material and looks that material up by the uuid
        // giveMaterial returns. The normal amount is 0.7 only where the picture is the normal map,
        // so the two materials differ in this field as well.
        auto material = [&](const char* label, const char* onto, const std::string& picture, bool normal) {
            std::shared_ptr<StageMaterial> m = stage().stageMaterial(giveMaterial(*this, onto, label));
            m->setDiffuseColor(G3D::Color3(0.5f, 0.25f, 0.125f));
            m->setSpecularAmount(0.3f);
            m->setReflectAmount(0.2f);
            m->setNormalAmount(normal ? 0.7f : 0.0f);
            setTexture(*m, picture, normal);
        };
        material("Oak", "Chair", texture(project.folder() + "/oak.png", qRgb(200, 150, 100)), false);
        material("Steel", "Table", texture(project.folder() + "/steel.png", qRgb(90, 90, 200)), true);
        // Has to come after the last change to the stage: the tests hand LumenbaseScene::write
        // both the stage and its engine scene, and the two must describe the same entries and
        // materials.
        stage().addStagetoLumenbaseScene();
    }
    std::string otherObj;
};

// The entries compared one by one after an import. They are looked up by label, so a label must
// stay unique within a panel. An entry added to the fixture needs its label here to be compared;
// the entry count alone would only show that it exists.
const std::vector<std::string> kLabels = {"Chair",  "Stool", "Table", "Key Light", "Fill", "Marker",
                                          "Poster", "Set",   "Crate", "Shelf",     "Hook"};

// Parents are compared by label because the two panels hold separate entry objects. An entry
// without a parent and one directly under the root both give "(root)", so the two forms count as
// equal.
std::string parentLabel(const StageEntry& e, const Stage& stage) {
    std::shared_ptr<StageEntry> p = e.parent();
    return !p || p == stage.root() ? std::string("(root)") : p->label();
}

// Stops at the first element that differs by more than 1e-6 and names its row, column and both
// values. Returning an AssertionResult lets EXPECT_TRUE print that text.
testing::AssertionResult near(const G3D::Matrix4& a, const G3D::Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a[r][c] - b[r][c]) > 1e-6f)
                return testing::AssertionFailure()
                       << "element " << r << "," << c << ": " << a[r][c] << " vs " << b[r][c];
    return testing::AssertionSuccess();
}

} // namespace

// Follows one dump through its whole life: write panel A, inspect the files and the live engine
// objects, read the files into a plan, add the plan to panel B, then compare the panels entry by
// entry.
TEST(LumenbaseScene, AStageExportedAndImportedIntoAnEmptyPanelComesBackWhole) {
    DumpFixture f;
    quilltest::TempDir folderOut("dump");
    const std::string scenePath = folderOut.path() + "/set.any";
    std::string error;
    // An ASSERT, since everything below works on the files this call leaves.
    ASSERT_TRUE(LumenbaseScene::write(f.stage(), *f.stage().scene(), scenePath, error)) << error;
    // The dump folder is the scene path without its extension: ".../set.any" keeps its caches,
    // materials and pictures in ".../set".
    EXPECT_EQ(LumenbaseScene::dumpFolder(scenePath), folderOut.path() + "/set");
    // Nothing of the write is left beside the dump.
    EXPECT_EQ(filesIn(folderOut.path()), (std::vector<std::string>{"set", "set.any"}));
    const std::vector<std::string> dumped = filesIn(folderOut.path() + "/set");
    int caches = 0, materials = 0;
    // ends_with gives a bool, which adds 1 for a match and 0 otherwise.
    for (const std::string& name : dumped) {
        caches += name.ends_with(".lbg");
        materials += name.ends_with(".lbu");
    }
    // Three models named "box", one of other geometry: a cache each, none
    // over another. The stage's "default" material is written too.
    EXPECT_EQ(caches, 3) << testing::PrintToString(dumped);
    EXPECT_EQ(materials, 3) << testing::PrintToString(dumped);
    // Textures are copied byte for byte and, where no two names clash, keep their own file names.
    EXPECT_EQ(readAll(folderOut.path() + "/set/oak.png"), readAll(f.project.folder() + "/oak.png"));
    EXPECT_EQ(readAll(folderOut.path() + "/set/steel.png"), readAll(f.project.folder() + "/steel.png"));
    // The live engine objects name what was written: each model its cache,
    // each material its file, and the scene lists the written materials.
    for (const std::string& label : {"Chair", "Stool", "Table"}) {
        auto visible = std::dynamic_pointer_cast<G3D::VisibleEntity>(f.entry(label)->entity());
        ASSERT_TRUE(visible && visible->articulatedModel()) << label;
        // The specification holds a bare file name, not a path, so it has to be joined to the dump
        // folder before its existence can be checked.
        const std::string cache = visible->articulatedModel()->specification().filename;
        EXPECT_TRUE(cache.ends_with(".lbg") && fs::exists(folderOut.path() + "/set/" + cache))
            << label << ": " << cache;
    }
    // The scene's material array must hold the written materials in the order in which the stage's
    // own collection is walked. Stage materials that have no engine material are passed over in
    // the expected list, as nothing of them can be listed.
    std::vector<std::string> listed, stageOrder;
    for (const auto& m : f.stage().scene()->materialArray()) {
        listed.push_back(m->name());
        EXPECT_EQ(m->specification().filename, m->name() + ".lbu");
    }
    for (const auto& [uuid, m] : f.stage().stageMaterials())
        if (m && m->universalMaterial()) stageOrder.push_back(m->universalMaterial()->name());
    EXPECT_EQ(listed, stageOrder);
    // Ties the two views together: as many .lbu files on disk as materials in the scene, so none
    // is listed without a file or written without being listed.
    EXPECT_EQ(materials, int(listed.size()));

    // An independent reader of the notation parses every text file, and
    // every line ends in CR LF.
    std::string command =
        std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/any_check.py '" + scenePath + "'";
    // Only the .lbu files join the scene file on the command line; caches and pictures are not
    // text. The single quotes keep a path with spaces in one argument.
    for (const std::string& name : dumped)
        if (name.ends_with(".lbu")) command += " '" + folderOut.path() + "/set/" + name + "'";
    // The script's verdict is its exit status, and 0 means that it accepted every file. Only
    // standard output is dropped, so error messages still reach the test log.
    EXPECT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;

    // Reading fills a plan and touches no stage; the entries come into being in addToStage further
    // down. This split is what lets a bad dump be refused before anything has changed.
    LumenbaseScene::Plan plan;
    ASSERT_TRUE(LumenbaseScene::read(scenePath, plan, error)) << error;
    // The library describes the dump folder: its path, and the folder's name as label. Each call
    // makes a fresh uuid, even for the same scene path, so this one object has to be kept and its
    // uuid used for the import and the checks after it.
    const std::shared_ptr<AssetsDirectory> library = LumenbaseScene::newLibrary(scenePath);
    EXPECT_EQ(library->path, folderOut.path() + "/set");
    EXPECT_EQ(library->label, "set");
    EXPECT_EQ(library->createdTime, library->modifiedTime);
    EXPECT_NE(LumenbaseScene::newLibrary(scenePath)->uuid, library->uuid);
    Stage& a = f.stage("A");
    Stage& b = f.stage("B");
    // The library's uuid goes in here and must come out again on each imported model and texture,
    // since their file names are relative to that library.
    LumenbaseScene::addToStage(plan, b, &f.project.project(), library->uuid, false, false);
    // The loop below finds missing entries by label but would not notice extra ones; the equal
    // count does.
    EXPECT_EQ(b.entryCount(false), a.entryCount(false));
    for (const std::string& label : kLabels) {
        SCOPED_TRACE(label);
        std::shared_ptr<StageEntry> was = a.stageEntryFromlabel(label, false);
        std::shared_ptr<StageEntry> is = b.stageEntryFromlabel(label, false);
        ASSERT_TRUE(was && is);
        EXPECT_EQ(is->type(), was->type());
        // Compares the entry's whole transform, so position, rotation and scale are covered
        // together.
        EXPECT_TRUE(near(is->entryTransform()->matrix(), was->entryTransform()->matrix()));
        EXPECT_EQ(parentLabel(*is, b), parentLabel(*was, a));
        if (auto light = std::dynamic_pointer_cast<StageEntryLight>(was)) {
            auto copy = std::static_pointer_cast<StageEntryLight>(is);
            EXPECT_EQ(copy->lightType(), light->lightType());
            EXPECT_EQ(copy->lightActive(), light->lightActive());
            EXPECT_EQ(copy->lightShadow(), light->lightShadow());
            EXPECT_NEAR(copy->lightAngle(), light->lightAngle(), 1e-6);
            // Colour and intensity are compared as a product, so the import may split them
            // differently. Colour 0.2 at intensity 1 and colour 0.1 at intensity 2 both shine with
            // 0.2.
            const G3D::Color3 shone = light->lightColor() * light->lightIntensity();
            const G3D::Color3 got = copy->lightColor() * copy->lightIntensity();
            EXPECT_NEAR(got.r, shone.r, 1e-6);
            EXPECT_NEAR(got.b, shone.b, 1e-6);
            // Resolution and clip distances are compared only for lights that cast shadows; for
            // the others they are not required to survive.
            if (light->lightShadow()) {
                EXPECT_EQ(copy->lightShadowResolution(), light->lightShadowResolution());
                EXPECT_NEAR(copy->lightShadowNearClip(), light->lightShadowNearClip(), 1e-6);
                // The looser tolerance suits a larger number: neighbouring floats just under 1000
                // are about 6e-5 apart, so a single rounding there would already exceed 1e-6.
                EXPECT_NEAR(copy->lightShadowFarClip(), light->lightShadowFarClip(), 1e-3);
            }
        }
        if (auto decal = std::dynamic_pointer_cast<StageEntryDecal>(was)) {
            auto copy = std::static_pointer_cast<StageEntryDecal>(is);
            EXPECT_EQ(copy->scale(), decal->scale());
            EXPECT_EQ(copy->uvOffsetEnd(), decal->uvOffsetEnd());
        }
        if (auto model = std::dynamic_pointer_cast<StageEntryModel>(was)) {
            auto copy = std::static_pointer_cast<StageEntryModel>(is);
            EXPECT_TRUE(copy->referenceLoaded());
            // Shows that the model's file is to be found through the new library rather than
            // through the original's location.
            EXPECT_EQ(copy->referenceLibrary(), library->uuid);
            std::shared_ptr<StageMaterial> m = a.stageMaterial(model->material());
            std::shared_ptr<StageMaterial> n = b.stageMaterial(copy->material());
            // Either both models have a material or neither has. Without one there is nothing more
            // to compare, and the loop moves on to the next label.
            ASSERT_EQ(bool(m), bool(n));
            if (!m) continue;
            // As with the lights, colour and amount count as a product; the dump need not keep
            // them apart.
            const G3D::Color3 diffuse = m->diffuseColor() * m->diffuseAmount();
            EXPECT_NEAR((n->diffuseColor() * n->diffuseAmount()).g, diffuse.g, 1e-6);
            EXPECT_EQ(n->specularAmount(), m->specularAmount());
            EXPECT_EQ(n->reflectAmount(), m->reflectAmount());
            EXPECT_EQ(n->normalAmount(), m->normalAmount());
            // The original holds a full path and the copy a bare name: ".../oak.png" becomes
            // "oak.png", resolved through the library. A material without the texture has an empty
            // name on both sides, as the file name of an empty path is empty.
            EXPECT_EQ(n->diffuseFilename(), fs::path(m->diffuseFilename()).filename().string());
            EXPECT_EQ(n->normalFilename(), fs::path(m->normalFilename()).filename().string());
            if (!m->diffuseFilename().empty()) {
                EXPECT_EQ(n->diffuseLibrary(), library->uuid);
            }
            if (!m->normalFilename().empty()) {
                EXPECT_EQ(n->normalLibrary(), library->uuid);
            }
        }
    }
    // Table's geometry is its own, not Chair's under the same name.
    auto chair = std::static_pointer_cast<StageEntryModel>(b.stageEntryFromlabel("Chair", false));
    auto table = std::static_pointer_cast<StageEntryModel>(b.stageEntryFromlabel("Table", false));
    EXPECT_NE(chair->referenceFilename(), table->referenceFilename());
    // Looked up by its fixed key, because this material need not belong to any of the labels
    // compared above. The ASSERT guards the dereference on the next line.
    ASSERT_TRUE(b.stageMaterial(std::string("defaultDecal")));
    EXPECT_EQ(b.stageMaterial(std::string("defaultDecal"))->label(), "Default Decal Material");
}

// Two texture files of one name from two folders: each gets a copy of its
// own and its material names that copy; a file two materials share is
// copied once.
TEST(LumenbaseScene, SameNamedTexturesFromTwoFoldersKeepACopyEach) {
    StageFixture f;
    fs::create_directories(f.project.folder() + "/a");
    fs::create_directories(f.project.folder() + "/b");
    const std::string first = texture(f.project.folder() + "/a/wood.png", qRgb(200, 150, 100));
    const std::string second = texture(f.project.folder() + "/b/wood.png", qRgb(40, 90, 200));
    // A precondition of the test: if both pictures had the same bytes, the comparisons below could
    // not tell which one had been copied.
    ASSERT_NE(readAll(first), readAll(second));
    // Returns the material's uuid, which is also the name the material has in the dump and so the
    // key for finding it in the plan.
    auto give = [&](const char* onto, const char* label, const std::string& picture, bool normal) {
        const std::string uuid = giveMaterial(f, onto, label);
        setTexture(*f.stage().stageMaterial(uuid), picture, normal);
        return uuid;
    };
    const std::string oak = give("Chair", "Oak", first, false);
    const std::string pine = give("Stool", "Pine", second, false);
    // Ash uses Oak's picture in the other role, as a normal map, so the sharing of one copy is
    // tested across roles as well.
    const std::string ash = give("Poster", "Ash", first, true);
    f.stage().addStagetoLumenbaseScene();

    quilltest::TempDir folderOut("dump");
    const std::string scenePath = folderOut.path() + "/set.any";
    std::string error;
    ASSERT_TRUE(LumenbaseScene::write(f.stage(), *f.stage().scene(), scenePath, error)) << error;
    LumenbaseScene::Plan plan;
    ASSERT_TRUE(LumenbaseScene::read(scenePath, plan, error)) << error;
    std::map<std::string, LumenbaseScene::MaterialPlan> byName;
    for (const auto& m : plan.materials) byName[m.name] = m;
    // Checked before the lookups below, since operator[] on a map would quietly insert an empty
    // plan for a missing name.
    ASSERT_TRUE(byName.count(oak) && byName.count(pine) && byName.count(ash));
    const std::string dump = folderOut.path() + "/set/";
    // Materials are written in uuid order: whichever comes first keeps the name.
    EXPECT_TRUE(byName[oak].diffuseFile == "wood.png" || byName[pine].diffuseFile == "wood.png");
    EXPECT_NE(byName[pine].diffuseFile, byName[oak].diffuseFile);
    EXPECT_EQ(readAll(dump + byName[oak].diffuseFile), readAll(first));
    EXPECT_EQ(readAll(dump + byName[pine].diffuseFile), readAll(second));
    EXPECT_EQ(byName[ash].normalFile, byName[oak].diffuseFile) << "one file, one copy";
    // Three materials refer to two source files, so two pictures are expected: "wood.png" and one
    // under another name.
    int pictures = 0;
    for (const std::string& name : filesIn(folderOut.path() + "/set")) pictures += name.ends_with(".png");
    EXPECT_EQ(pictures, 2);
}

// Each case replaces the same scene file, must fail with its own reason, and must leave the plan
// empty and both the stage record and the project's library list as they were.
TEST(LumenbaseScene, BadDumpsAreRefusedWholeAndTheDumpFolderIsNotSearchedAfterwards) {
    StageFixture f;
    quilltest::TempDir dir("baddump");
    const std::string scene = dir.path() + "/set.any";
    const std::string folder = dir.path() + "/set";
    // Writes a zip with a single member beside the scene, under the dump folder's name. Both
    // strings travel inside single quotes on a shell command line, so neither may contain one. The
    // ASSERT leaves only this lambda, not the test.
    auto zip = [&](const std::string& member, const std::string& text) {
        const std::string script = "import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); z.writestr(sys.argv[2], "
                                   "sys.argv[3]); z.close()";
        const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " -c \"" + script + "\" '" + folder + ".zip' '" +
                                member + "' '" + text + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    };
    // `more` prepares further files once the scene text is written and may be empty; `reason` is a
    // fragment that the error message must contain.
    struct Case {
        const char* what;
        std::string text;
        std::function<void()> more;
        const char* reason;
    } cases[] = {
        {"text that does not parse", "{ entities = { a = Entity { sceneLabel = \"x\" ", {}, "does not read"},
        {"a missing material file", "{ materials = { m = \"gone.lbu\"; }; }", {}, "\"gone.lbu\" was found neither"},
        {"a model without its model",
         "{ entities = { e = VisibleEntity { visible = true; }; }; }",
         {},
         "has no \"modelSpec\""},
        {"a key of the wrong type",
         "{ entities = { l = Light { enabled = 3; }; }; }",
         {},
         "the key \"enabled\" of the Light \"l\" is not a boolean"},
        {"a zip whose scene climbs out of it",
         "{ entities = { e = VisibleEntity { visible = true; modelSpec = \"../outside.lbg\"; }; }; }",
         [&] { zip("inside.lbg", "x"); }, "names a file outside the dump's folders"},
    };
    fs::create_directories(folder);
    // Present during all the cases but used only by the good dump after the loop.
    writeText(folder + "/only-here.lbu", "UniversalMaterial::Specification { }");
    // The file that "../outside.lbg" would reach from the dump folder really exists, so the
    // refusal must come from the path leaving the folder and not from a missing file.
    writeText(dir.path() + "/outside.lbg", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears away any zip of an earlier case; removing a file that is not there is no error.
        fs::remove(folder + ".zip");
        writeText(scene, c.text);
        // An empty std::function tests as false, and calling it would throw, hence the check.
        if (c.more) c.more();
        // Taken for each case just before the read, so a change is pinned to the case that caused
        // it.
        const std::string before = stageRecord(f.stage());
        const size_t libraries = f.project.project().externalAssetsFilePaths().size();
        LumenbaseScene::Plan plan;
        std::string error;
        EXPECT_FALSE(LumenbaseScene::read(scene, plan, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("Nothing was added"), std::string::npos) << error;
        EXPECT_TRUE(plan.entities.empty() && plan.materials.empty());
        EXPECT_EQ(stageRecord(f.stage()), before);
        EXPECT_EQ(f.project.project().externalAssetsFilePaths().size(), libraries);
    }
    // A good dump that uses the folder's file: it is found while reading
    // and not by the engine's lookup afterwards.
    fs::remove(folder + ".zip");
    // The material is given by bare name and exists only in the dump folder, so a successful read
    // proves that the folder was searched.
    writeText(scene, "{ materials = { m = \"only-here.lbu\"; }; }");
    LumenbaseScene::Plan plan;
    std::string error;
    ASSERT_TRUE(LumenbaseScene::read(scene, plan, error)) << error;
    ASSERT_EQ(plan.materials.size(), 1u);
    // The `false` asks for an empty result instead of an error when nothing is found. A path here
    // would mean that the dump folder had stayed among the engine's data folders, where later
    // lookups could pick up its files.
    EXPECT_EQ(G3D::System::findDataFile("only-here.lbu", false), "");
}

// A dump's own material file is read even when the engine's data folders
// hold a file of that name: another scene's file is never taken for it.
TEST(LumenbaseScene, TheDumpsOwnFilesComeBeforeTheEnginesNamesakes) {
    quilltest::TempDir dir("owndump");
    quilltest::TempDir engineData("enginedata");
    fs::create_directories(dir.path() + "/set");
    // The two files differ only in this amount, so the value that arrives in the plan tells which
    // file was read: 0.25 for the dump's, 0.75 for the engine's.
    writeText(dir.path() + "/set/wood.lbu", "UniversalMaterial::Specification { specularAmount = 0.25; }");
    writeText(engineData.path() + "/wood.lbu", "UniversalMaterial::Specification { specularAmount = 0.75; }");
    writeText(dir.path() + "/set.any", "{ materials = { wood = \"wood.lbu\"; }; }");
    G3D::System::setAppDataDir(engineData.path());
    G3D::System::addDataDirectory(dir.path() + "/set");
    LumenbaseScene::Plan plan;
    std::string error;
    // The result is kept instead of asserted at once. The data folder is a setting of the whole
    // process, and a failing ASSERT would return before the next line resets it for the tests that
    // follow.
    const bool read = LumenbaseScene::read(dir.path() + "/set.any", plan, error);
    G3D::System::setAppDataDir("");
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(plan.materials.size(), 1u);
    EXPECT_FLOAT_EQ(plan.materials[0].specularAmount, 0.25f);
}

TEST(LumenbaseScene, AnExportIntoAFolderThatCannotBeWrittenReportsAndLeavesNothing) {
    DumpFixture f;
    quilltest::TempDir folderOut("rodump");
    ReadOnlyFolder locked(folderOut.path());
    // Permission bits do not stop every user; root, for one, can write regardless. The test is
    // then skipped, as the write would succeed.
    if (!locked.active()) GTEST_SKIP() << "the folder cannot be made read-only here";
    std::string error;
    EXPECT_FALSE(LumenbaseScene::write(f.stage(), *f.stage().scene(), folderOut.path() + "/set.any", error));
    // The message has to name the folder concerned and tell the user what to do about it.
    EXPECT_NE(error.find(folderOut.path()), std::string::npos) << error;
    EXPECT_NE(error.find("Choose a folder you may write to"), std::string::npos) << error;
    // Empty means no scene file, no dump folder and no temporary file of the attempt.
    EXPECT_TRUE(filesIn(folderOut.path()).empty());
}

// An export over an earlier dump that fails on the way (the disk fills)
// reports it and leaves the earlier dump as it was, file for file.
TEST(LumenbaseScene, AFailedExportLeavesTheEarlierDumpWhole) {
    DumpFixture f;
    quilltest::TempDir folderOut("redump");
    const std::string scenePath = folderOut.path() + "/set.any";
    std::string error;
    ASSERT_TRUE(LumenbaseScene::write(f.stage(), *f.stage().scene(), scenePath, error)) << error;
    // Maps each file name to its bytes, the scene file included. Taken before and after the
    // failing export, the two maps show changed, missing and added files.
    auto snapshot = [&] {
        std::map<std::string, std::string> files{{"set.any", readAll(scenePath)}};
        for (const std::string& name : filesIn(folderOut.path() + "/set"))
            files[name] = readAll(folderOut.path() + "/set/" + name);
        return files;
    };
    const auto before = snapshot();
    // The second export differs in every file; the disk takes the small
    // caches, materials and pictures but not the scene file, written last.
    f.entry("Chair")->setLabel("Armchair");
    // The fixture's materials have 0.3, so 0.9 changes their files, while the new label changes
    // the scene file. If the second dump equalled the first, an overwritten file would go
    // unnoticed.
    for (const auto& [uuid, material] : f.stage().stageMaterials())
        if (material) material->setSpecularAmount(0.9f);
    f.stage().addStagetoLumenbaseScene();
    // The failure depends on the scene file being larger than the 4096 bytes allowed below. The
    // first export's size is a fair measure: the second differs by little, and its new label is
    // longer.
    ASSERT_GT(before.at("set.any").size(), 4096u);
    bool written = false;
    {
        // The block ends the limit before the checks, so reading the files back and reporting
        // results run without it.
        FullDisk full(4096);
        written = LumenbaseScene::write(f.stage(), *f.stage().scene(), scenePath, error);
    }
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("was not written"), std::string::npos) << error;
    const auto after = snapshot();
    std::vector<std::string> changed;
    // Collects the names of all files that are gone or differ, so one failure message shows the
    // full extent.
    for (const auto& [name, bytes] : before)
        if (!after.count(name) || after.at(name) != bytes) changed.push_back(name);
    EXPECT_TRUE(changed.empty()) << testing::PrintToString(changed);
    // The loop above walks only the earlier files; equal sizes rule out added ones.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(filesIn(folderOut.path()), (std::vector<std::string>{"set", "set.any"}));
}

TEST(LumenbaseScene, KeysThatAreLeftOutTakeTheirDefaultsAndOtherKindsAreSkipped) {
    StageFixture f;
    quilltest::TempDir dir("keysdump");
    const std::string scene = dir.path() + "/keys.any";
    // Entity `a` has no label and `b` names it by its key, so parents are resolved by entity key
    // and not by label. `a` and `b` name each other, and `d` names a parent that does not exist.
    writeText(scene, "{ entities = {\n"
                     "  a = Light { type = \"OMNI\"; sceneParent = \"b\"; };\n"
                     "  b = Entity { sceneLabel = \"B\"; sceneParent = \"a\"; };\n"
                     "  c = Light { type = \"DIRECTIONAL\"; enabled = true; sceneLabel = \"Sun\"; };\n"
                     "  d = Decal { sceneLabel = \"Sticker\"; sceneParent = \"nobody\"; };\n"
                     "  e = Camera { };\n"
                     "  f = Light { type = \"SPOT\"; castsShadows = true; nearPlaneZLimit = -0.5; };\n"
                     "}; }");
    LumenbaseScene::Plan plan;
    std::string error;
    ASSERT_TRUE(LumenbaseScene::read(scene, plan, error)) << error;
    ASSERT_EQ(plan.entities.size(), 5u) << "the camera is skipped";
    // The plan keeps the kind of light as a number: 1 for "OMNI" and 2 for "DIRECTIONAL". With the
    // camera skipped, the indices 0 to 4 stand for a, b, c, d and f.
    EXPECT_EQ(plan.entities[0].lightType, 1);
    EXPECT_FALSE(plan.entities[0].enabled);
    EXPECT_EQ(plan.entities[2].lightType, 2);
    EXPECT_EQ(plan.entities[3].scale, G3D::Vector3(0, 0, 0)) << "a decal without \"scale\" has none";
    EXPECT_FALSE(plan.entities[3].visible) << "a decal without \"enabled\" is hidden";

    Stage& b = f.stage("B");
    // The result follows the plan's order, and the second member of each pair is the new entry's
    // uuid. That is how `a` and `f`, which have no label in the dump, are found below.
    const auto created = LumenbaseScene::addToStage(plan, b, &f.project.project(), "{library}", false, false);
    ASSERT_EQ(created.size(), 5u);
    // Two entities naming each other: the first in name order moves under
    // the second, the second stays at the root. A missing parent leaves the
    // entry at the root.
    std::shared_ptr<StageEntry> a = b.stageEntry(created[0].second, false);
    ASSERT_TRUE(a);
    EXPECT_EQ(parentLabel(*a, b), "B");
    EXPECT_EQ(parentLabel(*b.stageEntryFromlabel("B", false), b), "(root)");
    EXPECT_EQ(parentLabel(*b.stageEntryFromlabel("Sticker", false), b), "(root)");
    auto sun = std::static_pointer_cast<StageEntryLight>(b.stageEntryFromlabel("Sun", false));
    EXPECT_EQ(sun->lightType(), StageEntryLight::StageEntryLightTypeDirectional);
    EXPECT_TRUE(sun->lightActive());
    auto spot = std::static_pointer_cast<StageEntryLight>(b.stageEntry(created[4].second, false));
    // The engine looks along negative z, so its near plane limit of -0.5 becomes a clip distance
    // of 0.5 on the light.
    EXPECT_NEAR(spot->lightShadowNearClip(), 0.5f, 1e-6);
}

// Every number of a small dump in turn made huge or negative: the dump is
// refused with its reason or read, in memory in proportion to the scene
// file, and a light's shadow resolution stays one a light can have.
TEST(LumenbaseScene, HugeNumbersCostWhatTheSceneHolds) {
    quilltest::TempDir dir("hugedump");
    const std::string scene = dir.path() + "/set.any";
    fs::create_directories(dir.path() + "/set");
    writeText(dir.path() + "/set/wood.lbu", "UniversalMaterial::Specification { specularAmount = 0.25; }");
    writeText(dir.path() + "/set/box.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // Holds every kind of entity the import knows from this test, with numbers in frames, colours,
    // vectors and plain keys, so that each of these places has its turn at being inflated.
    const std::string valid =
        "{ materials = { wood = \"wood.lbu\"; };\n"
        "  entities = {\n"
        "    box = VisibleEntity { visible = true; modelSpec = \"box.obj\"; sceneLabel = \"Box\";\n"
        "        frame = CFrame::fromXYZYPRDegrees(1, 2, 3, 10, 20, 30); meshMaterials = { m0 = \"wood\"; }; };\n"
        "    key = Light { type = \"SPOT\"; enabled = true; castsShadows = true; shadowMapRes = 2048;\n"
        "        spotHalfAngle = 0.5; penumbra = 0.25; attenuation0 = 0.01; attenuation1 = 0; attenuation2 = 1;\n"
        "        color = Color3(0.5, 0.75, 1); nearPlaneZLimit = -0.1; farPlaneZLimit = -500; };\n"
        "    poster = Decal { enabled = true; scale = Vector3(2, 1, 0.5); uvOffsetStart = Vector2(0, 0.25);\n"
        "        uvOffsetEnd = Vector2(1, 0.75); };\n"
        "    set = Entity { sceneLabel = \"Set\"; frame = Point3(4, 5, 6); };\n"
        "  }; }";
    {
        // The unchanged text must read first. Otherwise each altered version might be refused for
        // an unrelated reason and the checks below would prove nothing.
        writeText(scene, valid);
        LumenbaseScene::Plan plan;
        std::string error;
        ASSERT_TRUE(LumenbaseScene::read(scene, plan, error)) << error;
        ASSERT_EQ(plan.entities.size(), 4u);
        ASSERT_EQ(plan.materials.size(), 1u);
    }
    EXPECT_GT(inflateEveryNumber("scene dump", valid,
                                 [&](const std::string& b) {
                                     // Each altered text replaces the same scene file, while the
                                     // material and model files beside it stay as they are.
                                     writeText(scene, b);
                                     LumenbaseScene::Plan plan;
                                     std::string error;
                                     if (!LumenbaseScene::read(scene, plan, error)) {
                                         EXPECT_NE(error.find("was not imported"), std::string::npos) << error;
                                         EXPECT_TRUE(plan.entities.empty() && plan.materials.empty());
                                         // Leaves only the lambda: a refusal is a valid outcome
                                         // for this one text, and the helper goes on.
                                         return;
                                     }
                                     EXPECT_LE(plan.entities.size(), 4u);
                                     // The range is checked on every entity, not just the light,
                                     // so the value an entity has without the key must lie within
                                     // it too.
                                     for (const LumenbaseScene::EntityPlan& e : plan.entities) {
                                         EXPECT_GE(e.shadowMapRes, 1.0) << b;
                                         EXPECT_LE(e.shadowMapRes, double(StageEntryLight::maxShadowResolution)) << b;
                                     }
                                 }),
              0);
    // Cut anywhere, the dump does not read and is refused whole.
    for (size_t n = 0; n + 1 < valid.size(); n += 5) {
        writeText(scene, valid.substr(0, n));
        LumenbaseScene::Plan plan;
        std::string error;
        if (LumenbaseScene::read(scene, plan, error)) {
            ADD_FAILURE() << "read when cut at " << n;
            // A cut that reads is recorded as a failure, but the remaining cuts are still tried.
            continue;
        }
        EXPECT_NE(error.find("was not imported"), std::string::npos) << n << ": " << error;
        EXPECT_TRUE(plan.entities.empty() && plan.materials.empty()) << n;
    }
}
