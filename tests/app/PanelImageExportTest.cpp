// The current panel saved as PNG, JPEG and PSD, read back by ImageMagick
// and psd-tools; and the questions on the way there.
#include "Canvas.h"
#include "FakeFileAccessUtils.h"
#include "G3D/Color3.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelCommandFixture.h"
#include "PanelImageExport.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "TempDir.h"
#include "WriteFailures.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include "QuillTestPaths.h"

using paneltest::PanelProject;
using quilltest::TempDir;

namespace {

// Answers the options dialog from the test; counts the questions.
class ScriptedOptions : public PanelImageOptionsPresenter {
public:
    // The format is recorded before the answer is decided, so a declined question counts as asked
    // too. Declining leaves the caller's options untouched.
    bool ask(PanelImageFormat format, PanelImageOptions& options, QWidget*) override {
        asked.push_back(format);
        if (!accept) return false;
        options = answer;
        return true;
    }
    PanelImageOptions answer;
    bool accept = true;
    std::vector<PanelImageFormat> asked;
};

// Runs a program without a shell, so the arguments need no quoting, and waits up to 60 seconds for
// it. Failures are recorded without ending the test, and the caller still gets whatever was
// printed, trimmed at both ends.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// ImageMagick's "%[pixel:...]" reading of one pixel as numbers: r g b a.
std::vector<int> pixel(const std::string& file, int x, int y) {
    // "[0]" picks the first image of the file, which for a PSD is the merged composite. Each
    // channel comes as 0 to 1, so it is scaled by 255, and .5 is added before int() cuts it, which
    // rounds to the nearest value. The first arg() fills all four %1 with x, the second all four
    // %2 with y.
    const QString text = run("/usr/bin/convert", {QString::fromStdString(file) + "[0]", "-depth", "8", "-format",
                                                  QString("%[fx:int(255*p{%1,%2}.r+.5)] %[fx:int(255*p{%1,%2}.g+.5)] "
                                                          "%[fx:int(255*p{%1,%2}.b+.5)] %[fx:int(255*p{%1,%2}.a+.5)]")
                                                      .arg(x)
                                                      .arg(y),
                                                  "info:"});
    std::vector<int> v;
    // If convert printed nothing, the vector stays empty and near() reports the channel count.
    for (const QString& n : text.split(' ', Qt::SkipEmptyParts)) v.push_back(n.toInt());
    return v;
}

// Sizes are compared first, as the loop indexes both vectors by the length of got. The tolerance
// is inclusive: with 12, a wanted 220 accepts 208 to 232.
testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want, int tolerance) {
    if (got.size() != want.size()) return testing::AssertionFailure() << "channels " << got.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return testing::AssertionFailure()
                   << "channel " << i << ": " << got[i] << " against " << want[i] << " (tolerance " << tolerance << ")";
    return testing::AssertionSuccess();
}

// A 64 x 48 panel: an orange background, a red block on the first layer,
// a blue block on the stage layer.
class PanelExport : public testing::Test {
protected:
    // The blocks lie apart, so one pixel can tell each source: (10, 8) is in the red block, (45,
    // 35) in the blue one and (62, 2) in neither. The blue block is skipped when the canvas has no
    // stage layer, so a test that relies on it must check for the layer first.
    PanelExport() {
        f.project().settings()->setCanvasBackgroundColor(G3D::Color3(1.0f, 0.5f, 0.0f));
        panel = f.at(0);
        Canvas& canvas = *panel->canvas(true);
        canvas.getLayer(0)->clearLayer();
        TestProject::fill(canvas, 0, 4, 4, 20, 10, 220, 20, 30);
        if (std::shared_ptr<Layer> stage = canvas.getStageLayer())
            stage->fillColorLayer(40, 30, 50, 40, 20, 40, 230, 255);
    }
    // Runs the whole export as a user would: the path is queued as the file dialog's answer, and
    // the options come from the scripted presenter. Set options.answer before calling. The path is
    // returned even when the export failed.
    std::string exportAs(PanelImageFormat format, const std::string& name) {
        const std::string path = dir.file(name);
        files.answers.push_back({path});
        EXPECT_TRUE(PanelImageExport::exportCurrentPanel(f.workspace, files, options, format, "Quillmere",
                                                         QString::fromStdString(dir.path()), nullptr));
        return path;
    }

    PanelProject f{2};
    std::shared_ptr<Panel> panel;
    FakeFileAccessUtils files;
    ScriptedOptions options;
    TempDir dir{"panelexport"};
};

} // namespace

TEST_F(PanelExport, PicturesReadBackByImageMagickWithTheirSizeAndPixels) {
    const struct {
        PanelImageFormat format;
        bool transparency;
        const char* name;
        const char* identified;
        std::vector<int> block, background;
        // JPEG is lossy, so its colours may be off by 12; PNG must match exactly. The JPEG case
        // asks for transparency and still expects an opaque background, as the format has no
        // alpha.
        int tolerance;
    } cases[] = {
        {PanelImageFormat::PNG, false, "opaque.png", "PNG 64x48 srgb", {220, 20, 30, 255}, {255, 127, 0, 255}, 0},
        {PanelImageFormat::PNG, true, "alpha.png", "PNG 64x48 srgba", {220, 20, 30, 255}, {0, 0, 0, 0}, 0},
        {PanelImageFormat::JPEG, true, "frame.jpg", "JPEG 64x48 srgb", {220, 20, 30, 255}, {255, 127, 0, 255}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options.answer.transparency = c.transparency;
        const std::string path = exportAs(c.format, c.name);
        EXPECT_EQ(
            run("/usr/bin/identify", {"-format", "%m %wx%h %[channels]", QString::fromStdString(path)}).toStdString(),
            c.identified);
        EXPECT_TRUE(near(pixel(path, 10, 8), c.block, c.tolerance));
        // Outside both blocks, so this shows the background: 255, 127, 0 when opaque, alpha 0 when
        // transparent.
        std::vector<int> corner = pixel(path, 62, 2);
        // Transparent pixels: only the alpha is meaningful.
        if (c.background[3] == 0) corner = {0, 0, 0, corner.at(3)};
        EXPECT_TRUE(near(corner, c.background, c.tolerance));
        // A finished export leaves no temporary file beside the picture.
        EXPECT_FALSE(std::filesystem::exists(path + ".temp"));
    }
}

TEST_F(PanelExport, PsdHoldsTheCanvasLayersButNotTheStageLayer) {
    options.answer.backgroundColorLayer = true;
    const std::string path = exportAs(PanelImageFormat::PSD, "layers.psd");
    EXPECT_EQ(run("/usr/bin/identify", {"-format", "%m %wx%h\\n", QString::fromStdString(path) + "[0]"}).toStdString(),
              "PSD 64x48");

    // The script prints one JSON object a line: the document's size first, then one line for each
    // layer, which is why the names are read from index 1.
    const QStringList lines = run(QUILL_SYSTEM_PYTHON, {QString(QUILL_TEST_SCRIPTS_DIR) + "/psd_check.py", "dump",
                                                        QString::fromStdString(path)})
                                  .split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QJsonObject head = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(head["width"].toInt(), 64);
    EXPECT_EQ(head["height"].toInt(), 48);
    QStringList names;
    for (int i = 1; i < lines.size(); ++i)
        names << QJsonDocument::fromJson(lines[i].toUtf8()).object()["name"].toString();
    const Canvas& canvas = *panel->canvas(true);
    // Without a stage layer its absence from the file would prove nothing, and the label below
    // would be read through a null pointer.
    ASSERT_TRUE(canvas.getStageLayer());
    EXPECT_FALSE(names.contains(QString::fromStdString(canvas.getStageLayer()->label())))
        << names.join(", ").toStdString();
    // Finding the canvas layer shows that names were really read, so the missing stage label is no
    // accident of an empty list.
    EXPECT_TRUE(names.contains(QString::fromStdString(canvas.getLayer(0)->label()))) << names.join(", ").toStdString();

    // The composite has the block over the background and no stage block.
    EXPECT_TRUE(near(pixel(path, 10, 8), {220, 20, 30, 255}, 0));
    EXPECT_TRUE(near(pixel(path, 45, 35), {255, 127, 0, 255}, 0));
}

TEST_F(PanelExport, QuestionsAndTheRememberedFolder) {
    // QSettings outlives a single test, so a folder remembered by an earlier export would change
    // the first proposed path.
    QSettings().remove("UI/FileDialogPaths/exportPanelAsImage");
    const std::string name = panel->name();

    // A cancelled file dialog: nothing stored, no options asked.
    files.answers.push_back({});
    EXPECT_FALSE(PanelImageExport::exportCurrentPanel(f.workspace, files, options, PanelImageFormat::PNG, "Quillmere",
                                                      "/home/a/Documents", nullptr));
    ASSERT_EQ(files.calls.size(), 1u);
    // With no folder remembered, the proposal is built from the documents folder passed in, the
    // panel's name and the format's extension.
    EXPECT_EQ(files.calls[0].start, "/home/a/Documents/" + name + ".png");
    EXPECT_EQ(files.calls[0].title, "Quillmere: Save PNG Image");
    EXPECT_TRUE(options.asked.empty());
    EXPECT_FALSE(QSettings().contains("UI/FileDialogPaths/exportPanelAsImage"));

    // Cancelled options: the folder is remembered, no file is written.
    const std::string chosen = dir.file("sub/frame.jpg");
    // The folder exists, so the missing file below comes from the declined options and not from a
    // failed write.
    std::filesystem::create_directories(dir.file("sub"));
    files.answers.push_back({chosen});
    options.accept = false;
    EXPECT_FALSE(PanelImageExport::exportCurrentPanel(f.workspace, files, options, PanelImageFormat::JPEG, "Quillmere",
                                                      "/home/a/Documents", nullptr));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    // The folder is stored with its trailing slash, which is why the next proposal has two slashes
    // before the name.
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/exportPanelAsImage").toString().toStdString(), dir.file("sub/"));

    // The next export starts there.
    files.answers.push_back({});
    PanelImageExport::exportCurrentPanel(f.workspace, files, options, PanelImageFormat::PSD, "Quillmere",
                                         "/home/a/Documents", nullptr);
    EXPECT_EQ(files.calls.back().start, dir.file("sub/") + "/" + name + ".psd");

    // Without a current panel nothing is asked.
    const size_t calls = files.calls.size();
    // panel() gives access to the workspace's own pointer, so this clears the current panel; the
    // fixture's copy keeps the panel itself alive.
    f.workspace.panel().reset();
    EXPECT_FALSE(PanelImageExport::exportCurrentPanel(f.workspace, files, options, PanelImageFormat::PNG, "Quillmere",
                                                      "/home/a/Documents", nullptr));
    EXPECT_EQ(files.calls.size(), calls);
}

TEST_F(PanelExport, AFailedWriteKeepsTheFileThatWasThere) {
    const std::string path = dir.file("kept.png");
    std::filesystem::create_directories(path + ".temp"); // the writer cannot make its file beside
    { std::ofstream(path) << "earlier"; }
    std::string error;
    // Calls the writer directly, without dialogs, so the failure comes back in the error string
    // instead of as a workspace message.
    EXPECT_FALSE(PanelImageExport::write(f.project(), panel, PanelImageFormat::PNG, {}, path, error));
    EXPECT_FALSE(error.empty());
    // The old content survives because the picture is written to the ".temp" name first and the
    // target is not touched when that fails.
    EXPECT_EQ(quilltest::fileBytes(path), "earlier");
}

TEST_F(PanelExport, AShortWriteIsShownAndKeepsTheFileThatWasThere) {
    for (const PanelImageFormat format : {PanelImageFormat::PNG, PanelImageFormat::JPEG}) {
        const std::string path = dir.file(format == PanelImageFormat::PNG ? "full.png" : "full.jpg");
        { std::ofstream(path) << "earlier"; }
        files.answers.push_back({path});
        // Messages pile up over both formats, so each round compares with the count it started
        // from.
        const size_t shown = f.workspace.messages().size();
        // Starts as true, so the check below can pass only through the export's own result.
        bool exported = true;
        {
            // Limited to this block, so that it is gone before the file is read back and the
            // messages are checked.
            FullDisk disk(64);
            exported = PanelImageExport::exportCurrentPanel(f.workspace, files, options, format, "Quillmere",
                                                            QString::fromStdString(dir.path()), nullptr);
        }
        EXPECT_FALSE(exported);
        EXPECT_EQ(quilltest::fileBytes(path), "earlier");
        const auto messages = f.workspace.messages();
        // Exactly one message may be added for a failure; stopping here also keeps back() off an
        // empty list.
        ASSERT_EQ(messages.size(), shown + 1);
        EXPECT_EQ(messages.back().kind, 2);
        // The message has to name the file that could not be written.
        EXPECT_NE(messages.back().text.find(path), std::string::npos) << messages.back().text;
    }
}
