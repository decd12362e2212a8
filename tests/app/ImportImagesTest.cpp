// Images and panel files imported as new panels, by the import thread and
// by the menu's import around it, in the storyboard and the paint product.
#include "Canvas.h"
#include "FakeFileAccessUtils.h"
#include "ImportUtils.h"
#include "Layer.h"
#include "Panel.h"
#include "PSD.h"
#include "ProgressTestSupport.h"
#include "Project.h"
#include "QFileAccessUtils.h"
#include "QImportImagesAsPanelsProgressBarThread.h"
#include <set>
#include <QImage>
#include <QSettings>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace progresstest;
namespace fs = std::filesystem;

namespace {

TEST(ImportPathRules, ExtensionAndBaseName) {
    // The extension starts after the last dot and is put in lower case, while the base name keeps
    // its case: "one.two.Qmn" gives "qmn" and "one.two". A path without a dot has an empty
    // extension, and a drive prefix is dropped from the base name.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/a/b/Frame.PNG", "png", "Frame"},
        {"C:\\shots\\one.two.Qmn", "qmn", "one.two"},
        {"D:take", "", "take"},
        {"/folder.d/noext", "d/noext", "noext"},
    };
    for (const auto& [path, ext, base] : cases) {
        EXPECT_EQ(lowerCaseExtension(path), ext) << path;
        EXPECT_EQ(pathBaseName(path), base) << path;
    }
}

// A w x h PNG of one colour.
std::string writePng(const quilltest::TempDir& dir, const std::string& name, int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    const std::string path = dir.file(name);
    // No format is passed, so Qt chooses it from the file name's extension. The name has to end in
    // .png for the file to be one.
    image.save(QString::fromStdString(path));
    return path;
}

// Each test starts from a project of two saved panels, "First" and "Last", with "First" current.
// The expected panel counts and positions in the tests are reckoned from there.
struct ImportImagesTest : ProgressProjectTest {
    quilltest::TempDir images{"quill-images"};
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();

    void SetUp() override {
        disk.addPanel("First", true, 1);
        disk.addPanel("Last", true, 2);
        // Saving gives both panels a file on disk, which several tests copy to get a real panel
        // file to import.
        disk.save();
        // The current panel decides where new image panels go. With panel 0 current, the first one
        // lands at index 1, between "First" and "Last".
        project.setCurrentPanelUuid(project.panel(uint64_t(0))->uuid(), false, false);
        setProgramFileAccess(files);
    }
    // The file access object is set for the whole program, so it is taken out again after each
    // test and the next one does not meet this test's answers.
    void TearDown() override { setProgramFileAccess(nullptr); }

    // A panel "Source" whose canvas holds an 8 x 8 layer "Ink" over its
    // first layer, the document our own PSD writer makes of it.
    std::shared_ptr<Panel> inkedSource() {
        std::shared_ptr<Panel> source = disk.addPanel("Source", false, 3);
        Canvas* canvas = source->canvas(false);
        auto ink = std::make_shared<Layer>("Ink");
        ink->fillColorLayer(0, 0, 8, 8, 10, 20, 30, 255);
        // The first layer's uuid tells the canvas where to put the new one. Both layers go into
        // the PSD files that the tests write from this panel.
        canvas->addLayer(ink, canvas->getLayer(0)->uuid(), false, false);
        return source;
    }
};

TEST_F(ImportImagesTest, ImagesBecomeSavedPanelsWithTheImageLayerCurrent) {
    const std::vector<std::string> paths = {writePng(images, "a.png", 16, 8, Qt::red),
                                            writePng(images, "b.png", 8, 8, Qt::green),
                                            writePng(images, "c.png", 4, 4, Qt::blue)};
    QImportImagesAsPanelsProgressBarThread thread(&workspace, paths);
    // The log is attached before the thread runs so that it catches the first value. With three
    // files the steps are 100/3, 200/3 and 300/3, cut to 33, 66 and 100.
    ProgressLog log(thread);
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_TRUE(thread.success()) << thread.errorText();
    EXPECT_EQ(log.values, (std::vector<int>{33, 66, 100}));
    ASSERT_EQ(thread.createdPanels().size(), 3u);
    EXPECT_EQ(project.panelCount(), 5u);
    EXPECT_EQ(workspace.previewed.size(), 3u);
    // After the current panel, in the order of the files.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(project.panelIdx(thread.createdPanels()[size_t(i)]->uuid()), 1 + i);
    for (const auto& panel : thread.createdPanels()) {
        Canvas* canvas = panel->canvas(false);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->layerCount(), 2) << "the stage layer and the image";
        ASSERT_NE(canvas->getStageLayer(), nullptr);
        // The image layer is at index 0 and current, and the next check makes sure that this is
        // not the stage layer. With two layers in all, no blank starting layer is left in the
        // panel.
        EXPECT_EQ(canvas->getCurrentLayerUuid(), canvas->getLayer(0)->uuid());
        EXPECT_NE(canvas->getLayer(0)->uuid(), canvas->getStageLayer()->uuid());
        // The import itself saves each panel: none has unsaved changes and each one has its file.
        EXPECT_FALSE(panel->changedSinceSave());
        EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath()));
    }
    // The storyboard product centres the image on the panel's canvas.
    Canvas* canvas = thread.createdPanels()[0]->canvas(false);
    // The 16 x 8 picture reaches 8 pixels to either side of the centre and 4 above and below, so
    // the centre pixel lies inside it. Index 0 is red and index 3 is alpha.
    const unsigned char* centre = canvas->getLayer(0)->getPixel(canvas->width() / 2, canvas->height() / 2);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[3], 255);
}

TEST_F(ImportImagesTest, ALayeredFileKeepsItsLayers) {
    // A two-layer document written by our own PSD writer.
    Canvas* canvas = inkedSource()->canvas(false);
    // The stage layer is left out on both sides, so the lists compare just the document's own
    // layers, in order. That the imported panel has a stage layer is checked separately at the
    // end.
    std::vector<std::string> labels;
    for (const auto& layer : canvas->getLayers())
        if (layer && layer != canvas->getStageLayer()) labels.push_back(layer->label());
    const std::string psd = images.file("layered.psd");
    std::string error;
    ASSERT_TRUE(PSD().save(psd, error, canvas, PSD::Settings())) << error;
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {psd});
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_TRUE(thread.success()) << thread.errorText();
    ASSERT_EQ(thread.createdPanels().size(), 1u);
    Canvas* imported = thread.createdPanels()[0]->canvas(false);
    std::vector<std::string> importedLabels;
    for (const auto& layer : imported->getLayers())
        if (layer && layer != imported->getStageLayer()) importedLabels.push_back(layer->label());
    EXPECT_EQ(importedLabels, labels);
    EXPECT_NE(imported->getStageLayer(), nullptr);
}

TEST_F(ImportImagesTest, ABadImageIsReportedAndTheRestGoesOn) {
    const std::string bad = images.file("broken.png");
    std::ofstream(bad) << "not an image";
    const std::string good = writePng(images, "good.png", 8, 8, Qt::red);
    // A panel file in capitals is read as a panel file.
    const std::string panelFile = images.file("Shot.QMN");
    // A saved panel's file is copied under an upper-case extension. It is recognised because
    // extensions are compared in lower case.
    fs::copy_file(project.panel(uint64_t(1))->currentFilePath(), panelFile);
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {bad, good, panelFile});
    // Three files make steps of 33, 66 and 100. The failed image takes no step, so the two that
    // succeed report 33 and 66, and the bar does not reach 100.
    ProgressLog log(thread);
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_FALSE(thread.success());
    EXPECT_FALSE(thread.errorText().empty());
    // The bad image counts nowhere.
    EXPECT_EQ(log.values, (std::vector<int>{33, 66}));
    ASSERT_EQ(thread.createdPanels().size(), 2u);
    // The panel from a panel file goes to the end of the project, index 3 of 4, and not behind the
    // current panel as images do.
    EXPECT_EQ(project.panelIdx(thread.createdPanels()[1]->uuid()), int(project.panelCount()) - 1);
    EXPECT_TRUE(fs::is_regular_file(thread.createdPanels()[1]->currentFilePath()));
    // The imported panel is saved to a file of its own, so later saves do not write into the file
    // it was imported from.
    EXPECT_NE(thread.createdPanels()[1]->currentFilePath(), panelFile);
    EXPECT_EQ(project.panelCount(), 4u) << "the bad image left a panel behind";
}

TEST_F(ImportImagesTest, AnImportOfOnlyBadImagesLeavesTheProjectAsItWas) {
    const std::string bad = images.file("broken.png");
    std::ofstream(bad) << "not an image";
    const std::string cut = images.file("cut.psd");
    // This file holds the four signature bytes of a PSD and nothing more, so it passes for a PSD
    // by name and signature but has no header or layers to read.
    std::ofstream(cut) << "8BPS";
    // The flag is cleared first, so that finding it still clear at the end shows that the import
    // did not mark the project as changed.
    project.setChangedSinceSave(false);
    const fs::path folder = fs::path(project.panel(uint64_t(0))->currentFilePath()).parent_path();
    auto filesIn = [](const fs::path& at) {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(at)) names.insert(entry.path().string());
        return names;
    };
    // This local set hides the fixture member of the same name within the test. It is taken before
    // the import, and the recursive listing also finds a file left in a subfolder.
    const std::set<std::string> files = filesIn(folder);
    std::vector<std::string> before;
    // The uuids are compared in order, which also notices a panel that was replaced or moved while
    // the count stayed the same.
    for (const auto& panel : project.panels()) before.push_back(panel->uuid());
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {bad, cut});
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_FALSE(thread.success());
    EXPECT_TRUE(thread.createdPanels().empty());
    std::vector<std::string> after;
    for (const auto& panel : project.panels()) after.push_back(panel->uuid());
    EXPECT_EQ(after, before);
    EXPECT_FALSE(project.changedSinceSave());
    EXPECT_EQ(filesIn(folder), files) << "a panel file was written";
}

// A layered file whose merged image is cut short fails the import, yet the
// layers it gave stay in their panel; the next file is still imported.
TEST_F(ImportImagesTest, ADamagedLayeredFileThatGaveLayersKeepsItsPanel) {
    std::shared_ptr<Panel> source = inkedSource();
    Canvas* canvas = source->canvas(false);
    const std::string whole = images.file("whole.psd");
    std::string error;
    ASSERT_TRUE(PSD().save(whole, error, canvas, PSD::Settings())) << error;
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // One byte less at the end cuts the merged image, which closes a PSD file. The layer records
    // come earlier and stay readable.
    bytes.pop_back();
    const std::string cut = images.file("cut.psd");
    std::ofstream(cut, std::ios::binary) << bytes;
    const std::string good = writePng(images, "good.png", 8, 8, Qt::red);
    // The count is taken after the source panel was made, so that panel does not enter the
    // difference. The two panels expected on top are one for the damaged file and one for
    // good.png.
    const size_t before = project.panelCount();
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {cut, good});
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_FALSE(thread.success());
    EXPECT_EQ(thread.errorText().rfind("PSD File Import Failed: 'cut.psd'.\n", 0), 0u) << thread.errorText();
    ASSERT_EQ(project.panelCount(), before + 2) << "the damaged file's layers were dropped with its panel";
    // A panel besides the source holds the damaged file's layer.
    int holding = 0;
    for (const auto& panel : project.panels()) {
        Canvas* imported = panel && panel != source ? panel->canvas(false) : nullptr;
        if (!imported) continue;
        for (const auto& layer : imported->getLayers())
            if (layer && layer->label() == "Ink") {
                // Leaving the loop at the first match counts a panel once, however many of its
                // layers carry the label. The source is skipped above, because it holds an "Ink"
                // layer as well.
                ++holding;
                break;
            }
    }
    EXPECT_EQ(holding, 1);
    // The project gained two panels but the list holds one, so a panel that is kept after a failed
    // file need not appear in createdPanels(). Code that needs every new panel cannot rely on this
    // list alone.
    EXPECT_EQ(thread.createdPanels().size(), 1u);
}

// Two panel files get a file each: under one placeholder name the second
// would be saved over the first.
TEST_F(ImportImagesTest, PanelFilesAreNamedAfterTheirFilesAndKeepAFileEach) {
    // The copies come from panels named "First" and "Last", so the expected names "Opening" and
    // "Closing" can come only from the file names.
    const std::string first = images.file("Opening.qmn"), second = images.file("Closing.qmn");
    fs::copy_file(project.panel(uint64_t(0))->currentFilePath(), first);
    fs::copy_file(project.panel(uint64_t(1))->currentFilePath(), second);
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {first, second});
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_TRUE(thread.success()) << thread.errorText();
    ASSERT_EQ(thread.createdPanels().size(), 2u);
    EXPECT_EQ(thread.createdPanels()[0]->name(), "Opening");
    EXPECT_EQ(thread.createdPanels()[1]->name(), "Closing");
    EXPECT_NE(thread.createdPanels()[0]->currentFilePath(), thread.createdPanels()[1]->currentFilePath());
    for (const auto& panel : thread.createdPanels())
        EXPECT_TRUE(fs::is_regular_file(panel->currentFilePath())) << panel->currentFilePath();
}

TEST_F(ImportImagesTest, AFailedPanelFileEndsTheImport) {
    const std::string broken = images.file("broken.qmn");
    std::ofstream(broken) << "not a panel";
    // This image is sound but stands after the broken panel file. A panel file that fails stops
    // the run, unlike a bad image, which is passed over, so this one does not become a panel.
    const std::string never = writePng(images, "never.png", 8, 8, Qt::red);
    QImportImagesAsPanelsProgressBarThread thread(&workspace, {broken, never});
    runWithDialog(thread, "Import Images as Panels...");
    EXPECT_FALSE(thread.success());
    EXPECT_EQ(thread.errorText().rfind("Panel failed to load:\n  ", 0), 0u) << thread.errorText();
    EXPECT_TRUE(thread.createdPanels().empty());
    EXPECT_EQ(project.panelCount(), 2u);
}

TEST_F(ImportImagesTest, TheMenuImportShowsTheFirstNewPanel) {
    // One entry in answers is the reply to one file dialog, here with two chosen paths. It must be
    // queued before the import asks.
    files->answers.push_back({writePng(images, "x.png", 8, 8, Qt::red), writePng(images, "y.png", 8, 8, Qt::red)});
    project.setChangedSinceSave(false);
    importImagesAsPanels();
    ASSERT_EQ(files->calls.size(), 1u);
    EXPECT_EQ(files->calls[0].title, "Open Image Files:");
    EXPECT_EQ(files->calls[0].types, imageImportTypes());
    ASSERT_EQ(project.panelCount(), 4u);
    // "First" was current at index 0, so the first new panel is at index 1. It becomes the current
    // panel and is the one panel shown.
    const std::string first = project.panel(uint64_t(1))->uuid();
    EXPECT_EQ(project.currentPanelUuid(), first);
    EXPECT_EQ(workspace.shown, (std::vector<std::string>{first}));
    EXPECT_TRUE(project.changedSinceSave());
    EXPECT_EQ(progress.app.notifications("updateProject"), 1);
    // The folder of the chosen files is remembered in the settings with a slash at its end, hence
    // the slash added to the expected path.
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/importImageAsPanel").toString().toStdString(), images.path() + "/");
    EXPECT_TRUE(workspace.messages().empty());
}

// Here the program runs as the paint product and starts without a project. The import itself has
// to create the document, so the tests look for it through the application and not through a
// fixture member.
struct PaintImportTest : ::testing::Test {
    ProgressApp progress{ApplicationProduct::Daubmere};
    quilltest::TempDir images{"quill-images"};
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    PaintImportTest() { setProgramFileAccess(files); }
    ~PaintImportTest() override {
        // The destructor's body runs before the members are destroyed, so the document is closed
        // while the application object that owns the session still exists.
        closePaintDocument();
        setProgramFileAccess(nullptr);
    }
};

TEST_F(PaintImportTest, ImagesOpenAsADocumentOfTheirOwn) {
    const std::string a = writePng(images, "one.png", 40, 30, Qt::red);
    const std::string b = writePng(images, "two.png", 20, 10, Qt::blue);
    files->answers.push_back({a, b});
    importImagesAsPanels();
    Project* project = progress.app.project();
    ASSERT_NE(project, nullptr);
    // The project's default width stays 1920 although the first panel is 40 wide, so the image's
    // size is applied to the panel's canvas and not to the project.
    EXPECT_EQ(project->defaultCanvasWidth(), 1920);
    ASSERT_EQ(project->panelCount(), 2u);
    std::shared_ptr<Panel> first = project->panel(uint64_t(0));
    // The panels keep the images' paths and names; nothing was written.
    EXPECT_EQ(first->currentFilePath(), a);
    EXPECT_EQ(first->name(), "one");
    EXPECT_FALSE(first->changedSinceSave());
    EXPECT_EQ(first->canvas(false)->width(), 40) << "the canvas takes the image's size";
    EXPECT_EQ(progress.workspace.shown, (std::vector<std::string>{first->uuid()}));

    // The same image again is reported, not added.
    files->answers.push_back({a});
    // The second call works on the document that is already open, so the project pointer taken
    // earlier is still the one to check. The count stays at two, and the message gives the full
    // path of the refused image.
    importImagesAsPanels();
    EXPECT_EQ(project->panelCount(), 2u);
    const auto messages = progress.workspace.messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().informative, "Image Already Open '" + a + "'.\n");
}

TEST_F(PaintImportTest, CancellingLeavesNoDocument) {
    // No answer was queued, so the dialog yields no files, as when the user cancels. The document
    // must not be created before there is something to put in it.
    importImagesAsPanels();
    EXPECT_EQ(progress.app.project(), nullptr);
}

TEST(ImportImagesNoProject, OutsideThePaintProductNothingHappens) {
    ProgressApp progress{ApplicationProduct::Quillmere};
    auto files = std::make_shared<FakeFileAccessUtils>();
    setProgramFileAccess(files);
    importImagesAsPanels();
    // The fake is taken out before the checks, but the local pointer keeps it alive, so its
    // recorded calls can still be read.
    setProgramFileAccess(nullptr);
    // Without a project this product stops before the file dialog: not even a question is asked,
    // which is why no answer had to be queued.
    EXPECT_TRUE(files->calls.empty());
    EXPECT_EQ(progress.app.project(), nullptr);
}

} // namespace
