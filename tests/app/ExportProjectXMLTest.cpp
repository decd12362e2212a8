// The project XML document: valid against the schema kept here for other
// tools, element order and number forms read back with Python, the timing
// of exported panels, the stage of every entry type, a golden document of a
// small project, and a file that cannot be written.
#include "CommandHarness.h"
#include "ExportFile.h"
#include "ExportProjectXMLJob.h"
#include "ExportRunFixture.h"
#include "ProjectSettings.h"
#include "QXmlStreamWriterPlus.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "WriteFailures.h"
#include <QBuffer>
#include <QFile>
#include <fstream>
#include <functional>
#include <thread>
#include "QuillTestPaths.h"

namespace {

// Binary mode keeps the line ends as they were written. A file that cannot be opened reads as an
// empty text, so comparisons fail without an exception.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The search goes on behind the inserted text, so `to` may contain `from`: "a" to "aa" turns "aba"
// into "aabaa" and stops. An empty `from` would match everywhere without end and leaves the text
// unchanged.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ExportProjectXML : public ExportRunFixture {
protected:
    void SetUp() override {
        options.exportProjectXMLGroupBox = true;
        // The name has no ending; the job adds ".xml", as xmlPath expects.
        options.projectXMLNameLineEdit = "Story_projectXML";
    }
    std::string xmlPath() const { return out.path() + "/Story_projectXML.xml"; }

    // The five cameras under "{0000000<digit>-0000-0000-0000-00000000000a}" to "...e}".
    static void fixCameras(Stage& stage, char digit) {
        // The order decides which camera gets which last letter, and the golden document depends
        // on it. Digit '1' and the third camera give "{00000001-0000-0000-0000-00000000000c}". A
        // digit of its own for each stage keeps the cameras of two panels apart.
        const std::shared_ptr<StageEntryCamera> five[] = {stage.panelCamera(), stage.editCamera(), stage.frontCamera(),
                                                          stage.topCamera(), stage.leftCamera()};
        for (int i = 0; i < 5; ++i)
            five[i]->setUuid(std::string("{0000000") + digit + "-0000-0000-0000-00000000000" + char('a' + i) + "}");
    }

    // One entry of every type under fixed uuids on the first panel's stage:
    // a group null holding a light, a model, a decal, and two materials.
    void buildStage() {
        const std::shared_ptr<Panel> panel = project.project().panels()[0];
        Stage* stage = panel->stage(true);
        ASSERT_TRUE(stage);
        fixCameras(*stage, '0');
        stage->topCamera()->setCameraRenderMode(StageEntryCameraRenderMode(3));

        // The angle brackets and the ampersand have to be escaped in the XML.
        auto group = std::make_shared<StageEntryNull>("Group <A & B>");
        group->setUuid("{cccccccc-0000-0000-0000-000000000001}");
        // Three number forms in one vector: a fraction without an exact value, a large whole
        // number and a negative one.
        group->setTranslation(G3D::Vector3(1.0f / 3.0f, 1000000.0f, -2.5f));
        auto light = std::make_shared<StageEntryLight>("Key");
        light->setUuid("{aaaaaaaa-0000-0000-0000-000000000002}");
        light->setLightType(StageEntryLight::StageEntryLightType(7));
        light->setLightColor(G3D::Color3(0.5f, 1.0f, 0.0f));
        auto model = std::make_shared<StageEntryModel>("Chair");
        model->setUuid("{bbbbbbbb-0000-0000-0000-000000000003}");
        model->setReference(true);
        model->setReferenceLibrary("{abcdef01-2345-6789-abcd-ef0123456789}");
        model->setReferenceFilename("chair.obj");
        auto decal = std::make_shared<StageEntryDecal>("Poster");
        decal->setUuid("{dddddddd-0000-0000-0000-000000000004}");
        decal->setUvOffsetStart(G3D::Vector2(0.25f, 0.5f));
        // The group is on the stage before the light is hung beneath it. Model and decal stand
        // beside the group, so the document has both nested and top-level entries.
        stage->addEntryToRoot(group);
        stage->addEntryToParent(group, light);
        stage->addEntryToRoot(model);
        stage->addEntryToRoot(decal);
        auto wood = std::make_shared<StageMaterial>("Wood");
        wood->setUuid("{eeeeeeee-0000-0000-0000-000000000005}");
        // The two libraries are given in different forms, a folder path and a uuid.
        wood->setDiffuseLibrary("/libraries/wood");
        wood->setSpecularLibrary("{abcdef01-2345-6789-abcd-ef0123456789}");
        stage->addStageMaterial(wood);
        std::string error;
        // Saved so that the stage on disk has these fixed uuids too, should the panel be let go
        // and loaded again.
        ASSERT_TRUE(panel->save(error, false, false)) << error;
    }
};

// A device that runs `hook` once, inside the write that starts "entries".
class HookedDevice : public QBuffer {
public:
    std::function<void()> hook;

protected:
    // Writes first and looks afterwards, through the whole buffer, so a tag split over two writes
    // is still found. std::exchange empties the hook before it runs: the tag stays in the buffer,
    // and later writes would otherwise run it again.
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 written = QBuffer::writeData(data, length);
        if (hook && buffer().contains("<entries")) std::exchange(hook, nullptr)();
        return written;
    }
};

} // namespace

TEST(ProjectXMLForms, UuidsAndDocumentNames) {
    // The braces go and the letters become capitals.
    EXPECT_EQ(uuidToXMLId("{0a1b2c3d-4e5f-6789-abcd-ef0123456789}"), "0A1B2C3D-4E5F-6789-ABCD-EF0123456789");
    EXPECT_EQ(uuidToXMLId("{}"), "");
    // Only the last ending is cut, so "Ep.1.final.qmz" keeps its inner dots. Backslashes and a
    // drive's colon end the folder part just as a slash does, whatever system the test runs on.
    const std::pair<const char*, const char*> names[] = {
        {"/a/b/Story.qmz", "Story"},    {"/a/b/Ep.1.final.qmz", "Ep.1.final"},
        {"C:\\Boards\\Ep1.qmz", "Ep1"}, {"C:Ep2.qmz", "Ep2"},
        {"/a/b/NoDot", "NoDot"},        {"", ""}};
    for (const auto& [path, name] : names) EXPECT_EQ(ExportProjectXMLJob::documentName(path), name) << path;
}

TEST_F(ExportProjectXML, ValidAgainstTheSchemaInOrderAndWithItsNumberForms) {
    makePanels(3);
    buildStage();
    Project& p = project.project();
    // The third panel gets a length of its own, so the document holds a custom timing beside the
    // default ones.
    p.settings()->setCustomTimingPanelDuration(p.panels()[2]->uuid(), 30);
    const auto worker = exportPanels();
    EXPECT_EQ(worker->errorText(), "");
    EXPECT_EQ(worker->progress(), 3);
    const QString xml = QString::fromStdString(xmlPath());
    int code = -1;
    const QString schema = QStringLiteral(QUILL_TEST_DATA_DIR "/qmpxml.rng");
    const QString lint = tool("xmllint", {"--noout", "--relaxng", schema, xml}, &code);
    EXPECT_EQ(code, 0) << lint.toStdString();
    const QString check =
        tool(QUILL_SYSTEM_PYTHON, {QStringLiteral(QUILL_TEST_SCRIPTS_DIR "/qmpxml_check.py"), xml}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();
    // No line break after the root's end tag.
    const std::string text = readFile(xmlPath());
    // The end tag is nine characters long, so a line break after it would shift the cut and fail.
    EXPECT_EQ(text.substr(text.size() - 9), "</qmpxml>");
    // rfind with position 0 looks at the start of the text alone, which makes this a test of how
    // the document begins.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE qmpxml>\n<qmpxml version=\"2\">", 0),
              0u);
    // The panels were let go again but the current one.
    EXPECT_TRUE(p.panels()[0]->stageLoaded());
    EXPECT_FALSE(p.panels()[1]->stageLoaded());
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"Story_projectXML.xml"});
}

TEST_F(ExportProjectXML, TimingsFollowTheStoryWhicheverPanelsAreExported) {
    makePanels(3);
    project.project().settings()->setFixedPlaybackFrameInterval(12);
    // The timings read start/end/length in frames. At 12 frames a panel, the third starts at 24
    // and ends at 36. With no panel exported the three timings are still listed, while the count
    // of panels drops to 0.
    const struct {
        int count;
        const char* timings;
        int panels;
    } cases[] = {{-1, "0/12/12 12/24/12 24/36/12", 3}, {0, "0/12/12 12/24/12 24/36/12", 0}};
    for (const auto& c : cases) {
        exportPanels(c.count);
        int code = -1;
        const QString timings = tool(
            QUILL_SYSTEM_PYTHON,
            {QStringLiteral(QUILL_TEST_SCRIPTS_DIR "/qmpxml_check.py"), "--timings", QString::fromStdString(xmlPath())},
            &code);
        EXPECT_EQ(code, 0) << timings.toStdString();
        EXPECT_EQ(timings.trimmed().toStdString(), std::string(c.timings) + "\npanels " + std::to_string(c.panels));
    }
    // Only the second panel: its own slot, timed after the first.
    Project& p = project.project();
    // The choice is made in the options and the project's selection, and again in the context's
    // list of uuids, so the three agree for this run.
    options.selectedPanelsRadioButton = true;
    options.allPanelsRadioButton = false;
    p.currentSelectedPanelsUuids().clear();
    p.currentSelectedPanelsUuids()[p.panels()[1]->uuid()] = true;
    ExportContext c = directContext();
    c.panelUuids = {p.panels()[1]->uuid()};
    ExportProjectXMLJob().run(c);
    const QString timings = tool(QUILL_SYSTEM_PYTHON, {QStringLiteral(QUILL_TEST_SCRIPTS_DIR "/qmpxml_check.py"),
                                                       "--timings", QString::fromStdString(xmlPath())});
    // The start stays at 12, where the panel lies in the story; it does not move to 0 because the
    // panel is exported alone.
    EXPECT_EQ(timings.trimmed().toStdString(), "12/24/12\npanels 1");
}

TEST_F(ExportProjectXML, ASmallProjectGivesTheGoldenDocument) {
    makePanels(2);
    Project& p = project.project();
    // The uuids are fixed first, and the current panel is then named again by its new one.
    p.panels()[0]->setUuid("{11111111-2222-3333-4444-555555555555}");
    p.panels()[1]->setUuid("{66666666-7777-8888-9999-aaaaaaaaaaaa}");
    p.setCurrentPanelUuid(p.panels()[0]->uuid(), true, false);
    // Quotes, angle brackets and an ampersand put the escaping of text into the golden document.
    p.panels()[1]->setDialogueText("He says \"<hi> & bye\"");
    fixCameras(*p.panels()[1]->stage(true), '1');
    std::string error;
    ASSERT_TRUE(p.panels()[1]->save(error, false, false)) << error;
    buildStage();
    ExportContext c = directContext();
    ExportProjectXMLJob().run(c);
    std::string got = readFile(xmlPath());
    // The project's uuid and folder differ from run to run, so fixed words take their place before
    // the comparison.
    got = replaceAll(got, uuidToXMLId(p.uuid()), "PROJECT-UUID");
    got = replaceAll(got, project.folder(), "@PROJECT@");
    // Top-level entries name their stage's root, made anew with each stage.
    for (const auto& panel : p.panels())
        if (panel->stageLoaded()) got = replaceAll(got, uuidToXMLId(panel->stage(true)->root()->uuid()), "STAGE-ROOT");
    const std::string golden = QUILL_TEST_DATA_DIR "/qmpxml-golden.xml";
    // With the variable set, to whatever value, the result becomes the new golden file and the
    // comparison below passes by itself. The changed file then has to be read by a person.
    if (std::getenv("QUILL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << got;
    EXPECT_EQ(got, readFile(golden));
}

TEST_F(ExportProjectXML, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
    makePanels(2);
    buildStage();
    std::ofstream(xmlPath()) << "earlier";
    {
        // The block ends the full disk before the earlier file is read back, so the checks after
        // it see ordinary file access.
        FullDisk full(2048);
        const auto worker = exportPanels();
        EXPECT_NE(worker->errorText().find("Could not write \"" + xmlPath() + "\": "), std::string::npos)
            << worker->errorText();
    }
    EXPECT_EQ(readFile(xmlPath()), "earlier");
    EXPECT_EQ(filesIn(out.path()), std::vector<std::string>{"Story_projectXML.xml"});
}

TEST_F(ExportProjectXML, TheProgressMovesOncePerWrittenPanel) {
    makePanels(2);
    // A run whose list names a panel the project no longer holds: only the
    // two panels written move the bar, whether the file is made or not.
    for (const bool writable : {true, false}) {
        commandtest::ProgressRecorder progress;
        ExportContext c = directContext();
        c.progress = &progress;
        // The list now has three uuids, and the bar must still stop at 2.
        c.panelUuids.push_back("{99999999-0000-0000-0000-000000000000}");
        // The folder does not exist, so no file can be made there; the progress is expected to
        // reach the same 2.
        if (!writable) c.options.exportDirectoryLineEdit = "missing/folder";
        ExportProjectXMLJob().run(c);
        EXPECT_EQ(progress.progress(), 2) << "writable " << writable;
    }
}

// Panels that other threads load while a stage is written push the loaded
// ones over the manager's limit: the stage being written is not among those
// closed to make room, so the writer never reads a deleted stage.
TEST_F(ExportProjectXML, AStageBeingWrittenIsNotUnloadedByLoadsElsewhere) {
    makePanels(4);
    buildStage();
    const auto& panels = project.project().panels();
    std::string error;
    ASSERT_TRUE(manager->loadPanel(panels[0]->uuid(), false, true, error)) << error;
    // Lowered after the first panel's stage is loaded, so that the two loads in the hook go over
    // the limit and call for something to be closed.
    manager->setMaximumLoadedPanels(1);
    bool stillLoaded = false, ran = false;
    HookedDevice device;
    device.open(QIODevice::WriteOnly);
    device.hook = [&] {
        std::thread other([&] {
            std::string ignored;
            for (size_t i : {2u, 3u}) manager->loadPanel(panels[i]->uuid(), false, true, ignored);
        });
        // Waiting here holds the writer in the middle of the stage until both loads are done, so
        // the outcome does not depend on timing. The state is read inside the hook, because the
        // stage needs to stay only while it is being written.
        other.join();
        ran = true;
        stillLoaded = panels[0]->stageLoaded();
    };
    {
        QXmlStreamWriterPlus writer(&device);
        ExportProjectXMLJob::writeProjectXMLStage(writer, *panels[0]);
    }
    // If the hook never ran, `stillLoaded` would be false for a reason that has nothing to do with
    // unloading.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(stillLoaded);
    EXPECT_TRUE(device.data().contains("<label>Wood</label>")) << device.data().toStdString();
}

TEST_F(ExportProjectXML, AStageNotInMemoryIsAnEmptyElement) {
    makePanels(1);
    QByteArray bytes;
    QXmlStreamWriterPlus writer(&bytes);
    project.project().panels()[0]->closeStage();
    ExportProjectXMLJob::writeProjectXMLStage(writer, *project.project().panels()[0]);
    // The stage is not loaded on demand. The bytes are compared while the writer still exists, so
    // the call itself has to have closed the tag.
    EXPECT_EQ(bytes.toStdString(), "<stage/>");
}
