// Image-file and layered-file imports, with PSD files made by ImageMagick
// and by the test's own PSD script, checked with psd-tools.
#include "CheckedImage.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "ImportImageCommands.h"
#include "Layer.h"
#include "Panel.h"
#include "PictureReaderProcess.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include "QuillTestPaths.h"

using namespace commandtest;

namespace {

using Tree = std::vector<std::string>;

// The layer names psd-tools reads from a file, top first, with their depth.
std::vector<std::string> psdToolsLayers(const std::string& path) {
    // The script runs as a separate process that gets a minute to finish. A timeout or a non-zero
    // exit code is recorded as a test failure, with the script's error output printed, but the
    // function still goes on and returns whatever lines it got.
    QProcess python;
    python.start(QUILL_SYSTEM_PYTHON,
                 {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "dump", QString::fromStdString(path)});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<std::string> names;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    // Reading starts at index 1, so the first line of output is not taken for a layer. The empty
    // piece that split leaves after a final newline parses to an empty object and is skipped.
    for (int i = 1; i < lines.size(); ++i) {
        const QJsonObject layer = QJsonDocument::fromJson(lines[i]).object();
        if (layer.isEmpty()) continue;
        // Two spaces stand for one level of depth, so a layer "Upper" at depth 1 becomes "
        // Upper". Tests write their expected lists in this form, and layerTree gives the canvas's
        // rows in it too.
        names.push_back(std::string(size_t(layer["depth"].toInt()) * 2, ' ') + layer["name"].toString().toStdString());
    }
    return names;
}

// gtest builds a new fixture object for each test, so each test works in a temporary directory of
// its own. The helpers write their files there and hand back full paths. They report trouble with
// EXPECT, which lets the test go on, so a failed helper can be followed by further failures that
// stem from it.
class Imports : public testing::Test {
protected:
    // The shell first changes into the temporary directory, so scripts can use bare file names
    // that match what files.file() returns. The && keeps the script from running elsewhere if that
    // change fails.
    std::string run(const std::string& script) {
        const std::string line = "cd '" + files.path() + "' && " + script;
        EXPECT_EQ(std::system(line.c_str()), 0) << line;
        return files.path();
    }
    // Red (bottom) and Blue (top) on a 40 x 30 canvas, made by ImageMagick.
    std::string twoLayerPsd(int depth = 8) {
        // The depth is part of the name, so depth 8 gives two-8.psd and depth 16 gives two-16.psd.
        // The sixteen-bit test expects that name in its message.
        const std::string name = "two-" + std::to_string(depth) + ".psd";
        // ImageMagick takes the first picture of a PSD as the merged image and the following ones
        // as layers from the bottom up. That is why m.png comes first and Red stands before Blue.
        // The rectangles do not overlap (x 2 to 10 and 20 to 30), so a pixel from either one tells
        // the layers apart.
        run("convert -size 40x30 xc:none -fill red -draw 'rectangle 2,2 10,10' red.png"
            " && convert -size 40x30 xc:none -fill blue -draw 'rectangle 20,5 30,25' blue.png"
            " && convert blue.png red.png -background none -flatten m.png"
            " && convert m.png \\( red.png -set label Red \\) \\( blue.png -set label Blue \\) -depth " +
            std::to_string(depth) + " " + name);
        return files.file(name);
    }
    // The colour has a different value in each channel, so swapped channels would show when a test
    // reads a pixel back.
    std::string png(const std::string& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGBA8888);
        image.fill(QColor(10, 120, 250, 255));
        const std::string path = files.file(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // The command goes through the workspace, which is what lets a test undo it afterwards. It is
    // returned so that the caller can ask whether it succeeded and which layer it made. The target
    // is panel "A" in each call.
    std::shared_ptr<NewLayerFromImageFileCommand> importImage(CommandFixture& f, const std::string& path, bool centre,
                                                              bool resize, int x, int y) {
        auto command = std::make_shared<NewLayerFromImageFileCommand>(f.uuid("A"), path, centre, resize, x, y);
        f.workspace.runCommand(command, "");
        return command;
    }

    quilltest::TempDir files{"quill-import"};
};

} // namespace

TEST(ImportRules, Offsets) {
    // With centre set, the point (0, 0) counts as no point and the canvas centre is used: 1920/2 -
    // 300/2 = 810 and 1080/2 - 200/2 = 440. With the point (0, 7) the offsets are 0 - 150 = -150
    // and 7 - 100 = -93. For 301 x 201 the halves are cut to 150 and 100 before subtracting, which
    // keeps 810 and 440; halving the difference 1619 would give 809.
    struct Case {
        bool centre;
        int x, y, w, h, dx, dy;
    } cases[] = {
        {true, 0, 0, 300, 200, 810, 440},   // the canvas centre
        {true, 100, 100, 300, 200, -50, 0}, // the picture's centre at the point
        {true, 0, 0, 301, 201, 810, 440},   // odd sizes drop the remainder
        {true, 0, 7, 300, 200, -150, -93},  // one coordinate is enough
        {false, 12, -4, 300, 200, 12, -4},  // the top-left corner at the point
    };
    for (const Case& c : cases) {
        int dx = 0, dy = 0;
        importOffset(c.centre, c.x, c.y, c.w, c.h, 1920, 1080, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.x << "," << c.y << " " << c.w;
        EXPECT_EQ(dy, c.dy) << c.x << "," << c.y << " " << c.w;
    }
}

TEST(ImportRules, LabelsAndNames) {
    // The label is the file name without its last extension. Slashes, backslashes and a drive's
    // colon all end the folder part, so "D:pic.psd" gives "pic". A dot in a folder name does not
    // count as an extension, and a name that is nothing but an extension leaves an empty label.
    struct Case {
        const char *path, *label, *name;
    } cases[] = {
        {"C:\\art\\sky.final.png", "sky.final", "sky.final.png"},
        {"/home/me/boards/sky.png", "sky", "sky.png"},
        {"/home/me/.png", "", ".png"},
        {"D:pic.psd", "pic", "pic.psd"},
        {"plain", "plain", "plain"},
        {"a/b\\c.d/e", "e", "e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(importFileLabel(c.path), c.label) << c.path;
        EXPECT_EQ(importFileName(c.path), c.name) << c.path;
    }
}

TEST_F(Imports, AnImageIsCentredOnTheCanvas) {
    CommandFixture f(2, 1920, 1080);
    auto command = importImage(f, png("sky.png", 300, 200), true, false, 0, 0);
    std::shared_ptr<Layer> layer = f.canvas("A").getLayer(command->layerUuid());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->label(), "sky");
    EXPECT_EQ(f.canvas("A").getLayer(0), layer); // above the current layer
    EXPECT_EQ(f.canvas("A").getCurrentLayerUuid(), layer->uuid());
    EXPECT_FLOAT_EQ(layer->boundingBox().x0(), 810);
    EXPECT_FLOAT_EQ(layer->boundingBox().y0(), 440);
    // Column 810 has the picture's exact colour and column 809 has no alpha, so the left edge lies
    // exactly on the computed offset and is not blended into its neighbour.
    EXPECT_EQ(pixelOf(*layer, 810, 440), (std::array<int, 4>{10, 120, 250, 255}));
    EXPECT_EQ(pixelOf(*layer, 809, 440)[3], 0);
}

// The picture's size stays with the canvas when the picture is undone.
TEST_F(Imports, UndoTakesThePictureAwayAndLeavesItsCanvasSize) {
    CommandFixture f(2, 200, 100);
    auto command = importImage(f, png("wide.png", 640, 480), false, true, 0, 0);
    EXPECT_EQ(f.canvas("A").width(), 640);
    EXPECT_EQ(f.canvas("A").height(), 480);
    // The panel reports a canvas size too, and it has to agree with the canvas both after the
    // import and after the undo. A change that updates one of them must update the other.
    EXPECT_EQ(f.panel("A")->canvasWidth(), 640u);
    EXPECT_EQ(f.panel("A")->canvasHeight(), 480u);
    f.workspace.undoCommand();
    EXPECT_FALSE(f.canvas("A").hasLayer(command->layerUuid()));
    EXPECT_EQ(f.canvas("A").width(), 640);
    EXPECT_EQ(f.canvas("A").height(), 480);
    EXPECT_EQ(f.panel("A")->canvasWidth(), 640u);
    EXPECT_EQ(f.panel("A")->canvasHeight(), 480u);
}

// The picture's size is its file's, transparent pixels included.
TEST_F(Imports, AWhollyTransparentPictureGivesTheCanvasItsFilesSize) {
    CommandFixture f(2, 200, 100);
    // No pixel here is visible, so a size taken from the painted area would come out empty. The
    // canvas can get 64 x 48 only from the picture's own dimensions.
    QImage image(64, 48, QImage::Format_RGBA8888);
    image.fill(Qt::transparent);
    const std::string path = files.file("clear.png");
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    auto command = importImage(f, path, false, true, 0, 0);
    ASSERT_TRUE(f.canvas("A").getLayer(command->layerUuid()));
    EXPECT_EQ(f.canvas("A").width(), 64);
    EXPECT_EQ(f.canvas("A").height(), 48);
    EXPECT_EQ(f.panel("A")->canvasWidth(), 64u);
    EXPECT_EQ(f.panel("A")->canvasHeight(), 48u);
}

TEST_F(Imports, AnImageGoesIntoTheCurrentGroupOrOnTop) {
    CommandFixture f;
    f.buildScene("A");
    f.canvas("A").setCurrentLayer(f.layer("A", "Group 1"), true);
    importImage(f, png("in.png", 8, 8), false, false, 0, 0);
    // The two leading spaces show that the layer lies one level deep, inside the group, and not
    // beside it.
    EXPECT_EQ(layerTree(f.canvas("A"))[2], "  in");
    // An empty uuid leaves no layer current. The import then has no layer to stand next to and
    // goes to row 0.
    f.canvas("A").setCurrentLayer("", true);
    importImage(f, png("top.png", 8, 8), false, false, 0, 0);
    EXPECT_EQ(layerTree(f.canvas("A"))[0], "top");
}

TEST_F(Imports, AFileThatCannotBeReadChangesNothingAndSaysWhy) {
    CommandFixture f;
    const std::string broken = files.file("broken.png");
    // The file begins with the first bytes of a PNG signature, so a check of the opening letters
    // would let it through and decoding has to refuse it. The temporary stream closes at the end
    // of this statement, so the bytes are on disk before the import opens the file.
    std::ofstream(broken, std::ios::binary) << "\x89PNG but not really";
    const std::string before = canvasState(*f.panel("A"));
    // Centring and resizing are both asked for, so a canvas resized before the read was known to
    // have worked would show in the state comparison.
    for (const std::string& path : {broken, files.file("missing.png")}) {
        auto command = importImage(f, path, true, true, 0, 0);
        EXPECT_FALSE(command->execSucceeded()) << path;
        EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A")))) << path;
    }
    const auto messages = f.workspace.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].informative.find("'broken.png' could not be read"), std::string::npos);
    EXPECT_NE(messages[1].informative.find("missing.png' could not be found"), std::string::npos);
}

// Images are decoded in the picture reader program: one that hangs is
// stopped at its time limit, one that crashes or answers nonsense costs
// only that import, and one that cannot start fails it; each import is
// refused with what failed and what to do, and the next one reads.
TEST_F(Imports, AReaderThatHangsCrashesOrCannotStartRefusesTheImport) {
    using namespace std::chrono_literals;
    // The reader's program and time limit are static settings that outlive this test. The
    // destructor puts them back even when an ASSERT leaves the test early, so later tests do not
    // run against the helper program.
    struct Restore {
        ~Restore() {
            PictureReaderProcess::setProgram("");
            PictureReaderProcess::setTimeLimit(30s);
        }
    } restore;
    CommandFixture f;
    const std::string picture = png("fine.png", 16, 12);
    const std::string before = canvasState(*f.panel("A"));
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        // The same text is expected in three places: after the opening sentence of the message
        // box, inside the brush editor's log, and as the whole reason given by
        // checkedImageFromFile. A change of wording in the reader therefore shows in all three.
        std::string reason;
    } cases[] = {
        {"hangs",
         QUILL_CHILD_WORK_HELPER,
         {"hang"},
         "The image could not be decoded: it took longer than 0.5 s, so its reader was stopped. The file may be "
         "damaged or made to stall its reader; open it in another program, save a copy and import that."},
        {"crashes",
         QUILL_CHILD_WORK_HELPER,
         {"crash"},
         "The image could not be decoded: its reader failed (Segmentation fault). The file may be damaged; open it in "
         "another program, save a copy and import that."},
        {"aborts",
         QUILL_CHILD_WORK_HELPER,
         {"abort"},
         "The image could not be decoded: its reader failed (Aborted). The file may be damaged; open it in another "
         "program, save a copy and import that."},
        // Sizes that do not match the bytes that follow are not believed.
        {"answers four megabytes of nonsense",
         QUILL_CHILD_WORK_HELPER,
         {"big"},
         "The image could not be decoded: its reader's answer was not what was asked. The picture reader "
         "QuillmerePictureReader may be damaged; install the program again."},
        {"answers something else",
         QUILL_CHILD_WORK_HELPER,
         {},
         "The image could not be decoded: its reader's answer was not what was asked. The picture reader "
         "QuillmerePictureReader may be damaged; install the program again."},
        {"cannot start",
         files.file("no-such-reader"),
         {},
         "The image could not be decoded: no child process could be started (No such file or directory) for the "
         "picture reader QuillmerePictureReader. Install the program again, so that the reader is beside it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hanging case is picked out by its argument. Its 500 ms limit appears as "0.5 s" in
        // the expected reason, so the two have to change together.
        const bool hangs = c.arguments == std::vector<std::string>{"hang"};
        PictureReaderProcess::setProgram(c.program, c.arguments);
        // Only the hang waits out its limit; a busy machine gets time for the rest.
        PictureReaderProcess::setTimeLimit(hangs ? 500ms : 60000ms);
        const auto start = std::chrono::steady_clock::now();
        auto command = importImage(f, picture, true, true, 0, 0);
        // The guard lies between the two limits: a hang stopped at 0.5 s passes easily, while a
        // reader that is waited for until the 60 s limit fails here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "hang guard";
        EXPECT_FALSE(command->execSucceeded());
        EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
        const auto messages = f.workspace.messages();
        ASSERT_FALSE(messages.empty());
        // back() picks the newest message, since the messages of earlier cases stay in the list.
        EXPECT_EQ(messages.back().informative,
                  "The image file 'fine.png' could not be read; nothing was imported. " + c.reason + "\n");
        // A brush texture's file is read there too: the box names the file, the log the reason.
        QString error;
        std::ostringstream log;
        // The program's log goes through the global pointer out. It is aimed at a local stream for
        // this one call and put back before the checks, because log ends with this pass of the
        // loop and the pointer would be left dangling.
        std::ostream* const saved = out;
        out = &log;
        EXPECT_FALSE(QCanvasBrushEditorWidget::readTextureImage(QString::fromStdString(picture), error));
        out = saved;
        EXPECT_EQ(error.toStdString(), "Image not in recognisable format: " + picture);
        EXPECT_NE(log.str().find(c.reason), std::string::npos) << log.str();
        // So are the PDF logo's file and pasted bytes.
        std::string why;
        EXPECT_TRUE(checkedImageFromFile(QString::fromStdString(picture), why).isNull());
        EXPECT_EQ(why, c.reason);
    }
    PictureReaderProcess::setProgram("");
    // The same picture that failed in each case now imports, so the failures came from the
    // reader's settings and left nothing behind that blocks a later import. The width of 16 is the
    // picture's own, through the resize flag.
    auto command = importImage(f, picture, true, true, 0, 0);
    EXPECT_TRUE(command->execSucceeded());
    EXPECT_EQ(f.canvas("A").width(), 16);
}

// The PSD import from an outside program's file gives the layers it holds.
TEST_F(Imports, APsdMadeByImageMagickGivesItsLayers) {
    const std::string psd = twoLayerPsd();
    // The file is first checked with an independent reader. ASSERT stops the test here if
    // ImageMagick wrote other layers, so that is not mistaken for a failure of the import.
    ASSERT_EQ(psdToolsLayers(psd), (Tree{"Blue", "Red"}));
    CommandFixture f;
    f.buildScene("A");
    f.canvas("A").setCurrentLayer(f.layer("A", "Title"), true);
    auto command =
        std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, false, false, 0, 0, false, false);
    f.workspace.runCommand(command, "");
    EXPECT_TRUE(command->execSucceeded());
    const Tree tree = layerTree(f.canvas("A"));
    // "Title" stood at row 4. The two new layers push it to row 6, so the three rows from 4 on
    // show both their order and their place directly above the current layer.
    EXPECT_EQ(Tree(tree.begin() + 4, tree.begin() + 7), (Tree{"Blue", "Red", "Title"}));
    std::shared_ptr<Layer> red = f.layer("A", "Red"), blue = f.layer("A", "Blue");
    // The point (5, 5) lies in the red rectangle, (15, 5) in the gap between the two, and (25, 20)
    // in the blue one.
    EXPECT_EQ(pixelOf(*red, 5, 5), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelOf(*red, 15, 5)[3], 0);
    EXPECT_EQ(pixelOf(*blue, 25, 20), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(command->importedLayerUuids().size(), 2u);
    // A single undo takes back both layers, since the whole file was imported by one command.
    f.workspace.undoCommand();
    EXPECT_EQ(f.canvas("A").getLayerViaLabel("Red"), nullptr);
    EXPECT_EQ(f.canvas("A").getLayerViaLabel("Blue"), nullptr);
}

TEST_F(Imports, AFolderAndALooseLayerStandAboveTheCurrentLayerInTheFilesOrder) {
    const std::string psd = files.file("folder.psd");
    run(std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/psd_check.py make folder.psd folder");
    ASSERT_EQ(psdToolsLayers(psd), (Tree{"Folder", "  Upper", "  Lower", "Loose"}));
    CommandFixture f;
    f.buildScene("A");
    Canvas& canvas = f.canvas("A");
    canvas.setCurrentLayer(f.layer("A", "Layer 1"), true);
    // "Ink" is selected while "Layer 1" is current, so the selection and the current layer differ.
    // The undo has to bring back each of them.
    canvas.currentSelectedtLayerUuids()[f.layer("A", "Ink")->uuid()] = true;
    // auto without a reference makes a copy, so the import's changes to the canvas's own map do
    // not reach it.
    const auto selectionBefore = canvas.currentSelectedtLayerUuids();
    const std::string before = canvasState(*f.panel("A"));
    f.workspace.runCommand(
        std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, false, false, 0, 0, false, true), "");
    const Tree tree = layerTree(canvas);
    // The slice runs to the last row, so it also shows that the layers below the current one kept
    // their order.
    EXPECT_EQ(Tree(tree.begin() + 4, tree.end()),
              (Tree{"Title", "Folder", "  Upper", "  Lower", "Loose", "Layer 1", "Hidden", "Locked", "Stage"}));
    // Every imported layer selected, the file's top-most current.
    EXPECT_EQ(canvas.getCurrentLayer()->label(), "Folder");
    // The four are Folder, Upper, Lower and Loose. "Ink" is no longer among them, so the import
    // replaces the selection and does not add to it.
    EXPECT_EQ(canvas.currentSelectedtLayerUuids().size(), 4u);
    EXPECT_EQ(pixelOf(*f.layer("A", "Lower"), 15, 3), (std::array<int, 4>{0, 0, 200, 255}));
    f.workspace.undoCommand();
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    EXPECT_EQ(canvas.currentSelectedtLayerUuids(), selectionBefore);
}

TEST_F(Imports, ASixteenBitPsdFailsWithTheReadersReason) {
    const std::string psd = twoLayerPsd(16);
    CommandFixture f;
    const std::string before = canvasState(*f.panel("A"));
    auto command =
        std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, true, false, 0, 0, false, true);
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    std::string messages;
    command->appendExecMessages(messages);
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the message begins with this line.
    EXPECT_EQ(messages.rfind("PSD File Import Failed: 'two-16.psd'.\n", 0), 0u) << messages;
    EXPECT_NE(messages.find("16bit"), std::string::npos) << messages;
    // Here the failed import adds no layer. That does not hold for every failure: a file with a
    // damaged merged image fails as well, yet leaves its layers on the canvas.
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    EXPECT_EQ(f.workspace.messages().size(), 1u);
}

// A file whose merged image is cut short, its layers whole: the import
// fails with the reader's word, and the layers it read are added all the same.
TEST_F(Imports, ALayeredFileWithADamagedMergedImageFailsAndStillAddsItsLayers) {
    const std::string whole = twoLayerPsd(8);
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The merged image is the last section of a PSD file, so dropping one byte at the end shortens
    // that section and leaves the layer data before it untouched.
    bytes.pop_back();
    const std::string psd = files.file("cut.psd");
    std::ofstream(psd, std::ios::binary) << bytes;
    CommandFixture f;
    auto command =
        std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), psd, true, false, 0, 0, false, true);
    f.workspace.runCommand(command, "");
    // A false result does not mean that the canvas is unchanged. Code that cleans up after a
    // failed import has to look at what was added and not at this flag alone.
    EXPECT_FALSE(command->execSucceeded());
    std::string messages;
    command->appendExecMessages(messages);
    EXPECT_EQ(messages,
              "PSD File Import Failed: 'cut.psd'.\nThe file is damaged: its merged image is shorter than an image "
              "of 40 x 30 pixels. Its layers were read.\n");
    EXPECT_TRUE(f.layer("A", "Red"));
    EXPECT_TRUE(f.layer("A", "Blue"));
}

TEST_F(Imports, AMissingLayeredFileSaysSoAndKeepsTheSelection) {
    CommandFixture f;
    const std::string before = canvasState(*f.panel("A"));
    // The path lies in the test's own directory, where no such file was written. The import must
    // fail without altering the canvas state, although centring is asked for.
    auto command = std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("A"), files.file("gone.psd"), true,
                                                                          false, 0, 0, false, true);
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

TEST_F(Imports, OnAnImportThreadTheCommandsSendNoWorkspaceNotices) {
    const std::string image = png("worker.png", 16, 16), psd = twoLayerPsd();
    CommandFixture f;
    auto one = std::make_shared<NewLayerFromImageFileCommand>(f.uuid("A"), image, false, false, 0, 0);
    auto layered =
        std::make_shared<NewLayersFromLayeredImageFileCommand>(f.uuid("B"), psd, false, false, 0, 0, false, true);
    // Panel "B" is unloaded after its command was built, so the command runs on the worker with a
    // panel that is not in memory at that moment.
    f.unload("B");
    // exec() is called directly and not through runCommand, so the work runs wholly on the worker
    // and any notice counted below would come from the commands themselves.
    std::thread worker([&] {
        one->exec();
        layered->exec();
    });
    // join() makes the worker's writes visible to this thread. The results and canvases must not
    // be read before it.
    worker.join();
    EXPECT_TRUE(one->execSucceeded());
    EXPECT_TRUE(layered->execSucceeded());
    EXPECT_TRUE(f.canvas("A").hasLayer(one->layerUuid()));
    EXPECT_EQ(layerTree(f.canvas("B")), (Tree{"Blue", "Red", "Layer 1", "Stage"}));
    // The layers are in place, yet the recorded notices stay at zero. A command that sends one
    // from a worker would reach the workspace from the wrong thread.
    EXPECT_EQ(f.workspace.count("completeTools(true)"), 0);
    EXPECT_EQ(f.workspace.count("updateCanvasLayer"), 0);
    EXPECT_EQ(f.workspace.count("generatePanelPreview"), 0);
    EXPECT_EQ(f.app.notifications("updateCanvas"), 0);
}
