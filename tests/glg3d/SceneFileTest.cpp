/*
 * Writes scenes as text files, loads them back and checks what a load does when something is
 * missing or wrong. richScene() builds a scene in memory and also puts a material file on disk, so
 * the scene file has to be saved beside that folder under the matching name. The main test
 * compares the loaded scene with the written one as a whole, then looks at state the comparison
 * may not reach, such as the light list and the shadow map. The other tests load small texts
 * written by hand and check which entities stay, what is thrown and what is logged.
 */
#include "G3D/FileSystem.h"
#include "GLG3D/ArticulatedModel.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Light.h"
#include "GLG3D/MarkerEntity.h"
#include "GLG3D/NullEntity.h"
#include "GLG3D/Scene.h"
#include "GLG3D/UniversalMaterial.h"
#include "GLG3D/VisibleEntity.h"
#include "TestSupport.h"
#include <fstream>
#include <gtest/gtest.h>

using namespace G3D;
using quilltest::CerrCapture;
using quilltest::TempDir;

namespace {

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool hasLine(const CerrCapture& log, const std::string& line) {
    // The whole line has to match, so unlike a search in the text this also notices extra words
    // before or after it.
    for (const auto& l : log.lines())
        if (l == line) return true;
    return false;
}

// A scene with one of every kind the stage writes, and a material file in
// the folder beside the scene file, the way the scene export lays it out.
std::shared_ptr<Scene> richScene(const TempDir& dir) {
    auto scene = Scene::create();

    auto group = NullEntity::create("{group}", nullptr);
    group->sceneLabel = "Group";
    // Position, angles, labels and look-at point are given values of their own, so a field lost on
    // the way shows up as a difference in the written table.
    group->setFrame(CoordinateFrame::fromXYZYPRDegrees(1, 2, 3, 30, 10, 0));
    group->setLookAtPoint(Vector3(4, 5, 6));
    scene->insert(group);

    auto child = NullEntity::create("{child}", nullptr);
    child->sceneLabel = "Child";
    child->sceneLabelSecondary = "second";
    // The parent is given by name and not by pointer, which is the form the scene file can store.
    child->sceneParent = "{group}";
    scene->insert(child);

    auto cam = Camera::create("{camera}");
    cam->sceneLabel = "Panel Camera";
    cam->setFrame(CoordinateFrame(Vector3(0, 1.5f, 8)));
    cam->setLookAtPoint(Vector3(0, 1, 0));
    // The camera looks along negative z, so both planes are negative and the far one is the
    // smaller number.
    cam->setNearPlaneZ(-0.5f);
    cam->setFarPlaneZ(-250.0f);
    cam->setFieldOfView(0.75f, FOVDirection::VERTICAL);
    cam->filmSettings().setGamma(2.2f);
    scene->insert(cam);

    auto light = Light::spot("{light}", Vector3(0, 5, 0), Vector3(0, -1, 0), 0.4f, Color3(1, 0.5f, 0.25f), 0.01f, 0, 0,
                             true, 512);
    light->sceneLabel = "Key";
    scene->insert(light);

    // No file of this name is put in the folder. A missing cache loads as an empty model, so the
    // scene can hold a visible entity without mesh data.
    auto model = ArticulatedModel::create(ArticulatedModel::Specification(Any("chair.lbg")), "{model}");
    auto visible = VisibleEntity::create("{model}", nullptr, model, CoordinateFrame(Vector3(0, 0, -2)));
    visible->sceneLabel = "Chair";
    scene->insert(visible);

    UniversalMaterial::Specification spec;
    spec.lambertianConstant = Color4(0.2f, 0.4f, 0.6f, 1.0f);
    spec.specularAmount = 0.5f;
    // The name has no folder. It is found at load time through the data folder that belongs to the
    // scene file.
    spec.filename = "{wood}.lbu";
    // The folder must exist before the material is saved into it. Its name is that of the scene
    // file without ".Any", so a caller has to save the scene as set.Scene.Any in the same
    // directory.
    std::filesystem::create_directories(dir.file("set.Scene"));
    spec.toAny().save(dir.file("set.Scene/{wood}.lbu"));
    scene->materialArray().push_back(UniversalMaterial::create("{wood}", spec));
    return scene;
}

} // namespace

TEST(SceneFile, WrittenSceneLoadsBackEqual) {
    TempDir dir;
    auto scene = richScene(dir);
    // Taken before any loading and used twice, as the content of the file and as the expected
    // result.
    const Any written = scene->toAny();
    written.save(dir.file("set.Scene.Any"));

    auto loaded = Scene::create();
    CerrCapture log;
    loaded->load(dir.file("set.Scene.Any"));
    // Stops here on a difference, since the lookups below use the entities they find without
    // checking them. The log is printed to show how far the load came.
    ASSERT_EQ(loaded->toAny(), written) << log.text();

    EXPECT_EQ(loaded->name(), dir.file("set.Scene.Any"));
    EXPECT_EQ(loaded->entity("{child}")->sceneParent, "{group}");
    EXPECT_EQ(loaded->entity("{group}")->lookAtPoint(), Vector3(4, 5, 6));
    // The lookup by label must give the very same entity as the lookup by name, not an equal copy.
    EXPECT_EQ(loaded->entityBySceneLabel("Key"), loaded->entity("{light}"));
    ASSERT_EQ(loaded->materialArray().size(), 1);
    EXPECT_EQ(loaded->materialArray()[0]->name(), "{wood}");
    EXPECT_EQ(loaded->materialArray()[0]->specification().specularAmount, 0.5f);
    EXPECT_TRUE(loaded->modelTable().containsKey("{model}"));

    // A light comes into the light list once, through its insertion.
    EXPECT_EQ(loaded->localLightingEnvironment().lightArray.size(), 1);
    auto light = std::dynamic_pointer_cast<Light>(loaded->entity("{light}"));
    // The cast gives null if the entity came back as another type, and the next lines would then
    // read through a null pointer.
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->shadowMap(), nullptr);
    EXPECT_EQ(light->shadowMap()->depthTexture()->width(), 512);

    EXPECT_TRUE(hasLine(log, "+ DataDirectory: " + dir.path() + "//set.Scene"));
    // The path may be joined as dir.file() does it or with the double slash of the data folder
    // line above, and either is accepted.
    EXPECT_TRUE(hasLine(log, "+ LOAD Matherial: {wood}   " + dir.file("set.Scene/{wood}.lbu")) ||
                hasLine(log, "+ LOAD Matherial: {wood}   " + dir.path() + "//set.Scene/{wood}.lbu"))
        << log.text();
    EXPECT_TRUE(hasLine(log, "+ Add entry {camera} Panel Camera"));
}

TEST(SceneFile, ArchiveBesideTheFileBecomesTheDataFolder) {
    TempDir dir;
    writeText(dir.file("X.Scene.Any"), "{ entities = { } }");
    const std::string zip = dir.file("X.Scene.zip");
    // Python's zipfile makes an archive with one small entry. The path is passed as an argument,
    // so it needs no quoting inside the Python code, and the single quotes keep the shell from
    // splitting it at spaces.
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) +
                            " -c \"import zipfile,sys; zipfile.ZipFile(sys.argv[1],'w').writestr('a.txt','a')\" '" +
                            zip + "'";
    // Without the archive the check below would say nothing about the loader, so a failed command
    // ends the test here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    auto scene = Scene::create();
    CerrCapture log;
    scene->load(dir.file("X.Scene.Any"));
    // Only the archive lies beside the scene file, with no X.Scene folder, so the logged data
    // folder can come from nowhere else.
    EXPECT_TRUE(hasLine(log, "+ Zipped DataDirectory: " + dir.path() + "//X.Scene.zip")) << log.text();
}

TEST(SceneFile, MissingFileChangesNothing) {
    TempDir dir;
    auto scene = Scene::create();
    auto e = NullEntity::create("stay", nullptr);
    scene->insert(e);
    CerrCapture log;
    const Any result = scene->load(dir.file("none.Scene.Any"));
    // A missing file is reported by a nil result and one log line, not by an exception, and the
    // entity inserted before stays in the scene.
    EXPECT_TRUE(result.isNil());
    EXPECT_EQ(log.text(), "File Don't exist " + dir.file("none.Scene.Any") + "\n");
    EXPECT_TRUE(scene->contains(e));
    EXPECT_EQ(Scene::create(""), nullptr);
}

TEST(SceneFile, UnknownTypesAreSkippedAndErrorsStopTheLoad) {
    TempDir dir;
    // The label of "two" is a number where text is expected, which raises the ParseError. The
    // entries are taken in file order: by name "three" would come before "two" and would already
    // be in the scene.
    writeText(dir.file("a.Scene.Any"), "{ entities = {\n"
                                       "  one = Entity { sceneLabel = \"One\"; };\n"
                                       "  decal = Decal { scale = Vector3(1, 1, 1); };\n"
                                       "  two = Entity { sceneLabel = 7; };\n"
                                       "  three = Entity { };\n"
                                       "} }");
    auto scene = Scene::create();
    CerrCapture log;
    // The load does not undo its work when it throws, so a caller that catches the error is left
    // with a partly filled scene.
    EXPECT_THROW(scene->load(dir.file("a.Scene.Any")), ParseError);
    // What came before the error stays.
    EXPECT_NE(scene->entity("one"), nullptr);
    EXPECT_EQ(scene->entity("decal"), nullptr);
    EXPECT_EQ(scene->entity("three"), nullptr);
}

TEST(SceneFile, MissingMaterialFileIsAnError) {
    TempDir dir;
    writeText(dir.file("m.Scene.Any"), "{ materials = { wood = \"no-such-material-file.lbu\"; } }");
    auto scene = Scene::create();
    CerrCapture log;
    // Unlike a missing model file, which gives an empty model, a missing material file ends the
    // load. Any exception type is accepted, and no half-made material may stay in the list.
    EXPECT_ANY_THROW(scene->load(dir.file("m.Scene.Any")));
    EXPECT_TRUE(scene->materialArray().empty());
}
