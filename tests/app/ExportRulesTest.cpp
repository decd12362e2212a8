// The pure rules of an export run: file names of image sequences, clashing
// names, skipped panels, paths and the project-folder refusal.
#include "ExportOptions.h"
#include "ExportRules.h"
#include "TempDir.h"
#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>

using ExportRules::PanelSlot;

namespace {

// Options shared by the tests here, which change only what they check; all other fields keep the
// defaults of ExportOptions. With zero-length skipping off, a plan can be made from an empty
// timing list.
ExportOptions base() {
    ExportOptions o;
    // These two values make up the folder "/exports/Story Export/" that names() cuts off, so a
    // change here needs the same change there.
    o.exportParentDirectoryLineEdit = "/exports";
    o.exportDirectoryLineEdit = "Story Export";
    o.exportSkipZeroPanelsCheckBox = false;
    return o;
}

// Selects every real panel for the export. A slot with an empty uuid is a gap in the story and is
// left out, though it still takes up a position in `panels`.
std::vector<std::string> uuidsOf(const std::vector<PanelSlot>& panels) {
    std::vector<std::string> uuids;
    for (const PanelSlot& s : panels)
        if (!s.uuid.empty()) uuids.push_back(s.uuid);
    return uuids;
}

// The file names (after the folder) of every planned panel, kinds joined by "|".
std::vector<std::string> names(const ExportRules::ImagePlan& plan) {
    // One entry per planned panel, in plan order. The folder is cut off by its length without
    // being compared, so a path shorter than the folder makes substr throw.
    std::vector<std::string> out;
    for (const auto& p : plan.panels) {
        std::string joined;
        for (const std::string& path : p.paths)
            joined += (joined.empty() ? "" : "|") + path.substr(std::string("/exports/Story Export/").size());
        out.push_back(joined);
    }
    return out;
}

} // namespace

TEST(ExportRules, ImageFileNamesFollowPrefixProjectNameLegalNameKindAndSuffix) {
    const std::vector<PanelSlot> panels{{"a", "Shot 1"}, {"b", "x"}, {"c", "Shot 2.a"}};
    // `third` is what the third panel must give, so a prefix shows as "003-". "Shot 2.a" is
    // cleaned to "Shot_2_a", while the project name goes in unchanged, followed by an underscore
    // only when it isn't empty. The kind comes before the suffix, and the full image has no kind
    // word.
    const struct {
        const char* what;
        bool prefix;
        const char* project;
        const char* suffix;
        int type;
        bool full, canvas, stage;
        const char* third;
    } cases[] = {
        {"the example", true, "Ep1", "_image", 0, true, false, false, "003-Ep1_Shot_2_a_image.png"},
        {"bare", false, "", "", 0, true, false, false, "Shot_2_a.png"},
        {"jpeg, no prefix", false, "Ep1", "_image", 1, true, false, false, "Ep1_Shot_2_a_image.jpg"},
        {"all three kinds", true, "", "_s", 2, true, true, true,
         "003-Shot_2_a_s.psd|003-Shot_2_a_canvas_s.psd|003-Shot_2_a_stage_s.psd"},
        {"stage only", false, "", "", 0, false, false, true, "Shot_2_a_stage.png"},
        {"project name kept as typed", false, "Ep 1.b", "", 0, true, false, false, "Ep 1.b_Shot_2_a.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExportOptions o = base();
        o.filenamePrefixSequenceCheckBox = c.prefix;
        o.projectNameLineEdit = c.project;
        o.filenameSuffixLineEdit = c.suffix;
        o.fileTypeComboBox = c.type;
        o.exportFullImageCheckBox = c.full;
        o.exportCanvasImageCheckBox = c.canvas;
        o.exportStageImageCheckBox = c.stage;
        const auto plan = ExportRules::planImageFiles(panels, {}, uuidsOf(panels), o);
        // Stops the test here if the plan is short, since the next check indexes the third entry.
        ASSERT_EQ(plan.panels.size(), 3u);
        EXPECT_EQ(names(plan)[2], c.third);
        EXPECT_TRUE(plan.renamed.empty());
    }
}

TEST(ExportRules, LegalNamesTurnEveryOtherByteIntoAnUnderscore) {
    EXPECT_EQ(ExportRules::legalFileName("A/B c"), "A_B_c");
    EXPECT_EQ(ExportRules::legalFileName("(a)+b-c=d"), "(a)+b-c=d");
    // Two UTF-8 bytes, two underscores.
    EXPECT_EQ(ExportRules::legalFileName("caf\xc3\xa9"), "caf__");
    // Positions are padded to three digits, and longer ones are kept whole.
    EXPECT_EQ(ExportRules::sequencePrefix(1), "001-");
    EXPECT_EQ(ExportRules::sequencePrefix(1234), "1234-");
}

TEST(ExportRules, PanelsThatCleanToOneNameAreNumberedAndReported) {
    // A clash in one kind renames the panel in all its kinds. In "across kinds" panel b would
    // write A.png and A_canvas.png; the second is taken by panel a's full image, so both move to
    // "A-2". In "a name already numbered" the last panel skips "A-2", which panel b holds, and
    // gets "A-3". `reports` counts renamed panels, not files.
    const struct {
        const char* what;
        std::vector<PanelSlot> entries;
        bool canvasKind;
        std::vector<std::string> files;
        size_t reports;
    } cases[] = {
        {"two clean alike", {{"a", "Shot 1.a"}, {"b", "Shot 1_a"}}, false, {"Shot_1_a.png", "Shot_1_a-2.png"}, 1},
        {"three", {{"a", "A b"}, {"b", "A.b"}, {"c", "A/b"}}, false, {"A_b.png", "A_b-2.png", "A_b-3.png"}, 2},
        {"a name already numbered", {{"a", "A"}, {"b", "A-2"}, {"c", "A"}}, false, {"A.png", "A-2.png", "A-3.png"}, 1},
        {"across kinds",
         {{"a", "A_canvas"}, {"b", "A"}},
         true,
         {"A_canvas.png|A_canvas_canvas.png", "A-2.png|A-2_canvas.png"},
         1},
        {"distinct", {{"a", "A"}, {"b", "B"}}, false, {"A.png", "B.png"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExportOptions o = base();
        // The default suffix isn't empty, and the expected names are written without one.
        o.filenameSuffixLineEdit.clear();
        o.exportCanvasImageCheckBox = c.canvasKind;
        const auto plan = ExportRules::planImageFiles(c.entries, {}, uuidsOf(c.entries), o);
        EXPECT_EQ(names(plan), c.files);
        ASSERT_EQ(plan.renamed.size(), c.reports);
    }
    ExportOptions o = base();
    o.filenameSuffixLineEdit = "_image";
    // The number goes after the panel name and before the suffix, and the message quotes panel
    // names as typed but file names as written.
    const auto plan =
        ExportRules::planImageFiles({{"a", "Shot 1.a"}, {"b", "Shot 1_a"}}, {}, std::vector<std::string>{"a", "b"}, o);
    ASSERT_EQ(plan.renamed.size(), 1u);
    EXPECT_EQ(plan.renamed[0], "Panels \"Shot 1.a\" and \"Shot 1_a\" both give the file name \"Shot_1_a_image.png\"; "
                               "\"Shot 1_a\" was written as \"Shot_1_a-2_image.png\".");
    // With the position in front the two names differ already.
    o.filenamePrefixSequenceCheckBox = true;
    // The names become "001-S_a" and "002-S_a", so nothing is renamed or reported.
    EXPECT_TRUE(ExportRules::planImageFiles({{"a", "S.a"}, {"b", "S_a"}}, {}, {"a", "b"}, o).renamed.empty());
}

TEST(ExportRules, SkippedAndLeftOutPanelsKeepTheirStoryPositions) {
    // The third slot is a gap without a uuid. It is never exported but counts as a position, which
    // is why D is 004.
    const std::vector<PanelSlot> panels{{"a", "A"}, {"b", "B"}, {"", ""}, {"d", "D"}, {"e", "E"}};
    ExportOptions o = base();
    o.filenamePrefixSequenceCheckBox = true;
    o.filenameSuffixLineEdit.clear();
    // Running end frames: B lasts nothing, the null slot too, E lasts nothing.
    const std::deque<int> timing{12, 12, 12, 30, 30};
    // A panel's length is its end frame less the one before: 12, 0, 0, 18 and 0 here, so only A
    // and D remain.
    o.exportSkipZeroPanelsCheckBox = true;
    EXPECT_EQ(names(ExportRules::planImageFiles(panels, timing, uuidsOf(panels), o)),
              (std::vector<std::string>{"001-A.png", "004-D.png"}));
    o.exportSkipZeroPanelsCheckBox = false;
    // With skipping off, E is written despite its zero length, and its number comes from the story
    // rather than from the selection.
    EXPECT_EQ(names(ExportRules::planImageFiles(panels, timing, {"e"}, o)), (std::vector<std::string>{"005-E.png"}));
    // A first panel of zero length, and panels beyond a short timing list.
    o.exportSkipZeroPanelsCheckBox = true;
    // A ends at frame 0 and is skipped. Panels past the end of the list have no known length and
    // are kept.
    EXPECT_EQ(names(ExportRules::planImageFiles(panels, {0}, uuidsOf(panels), o)),
              (std::vector<std::string>{"002-B.png", "004-D.png", "005-E.png"}));
}

TEST(ExportRules, PathsAndJpegFlags) {
    ExportOptions o = base();
    o.projectNameLineEdit = "";
    // The dot belongs to the extension, so the empty extension below adds none.
    EXPECT_EQ(ExportRules::outputPath(o, "Shot_scene", "usd"), "/exports/Story Export/Shot_scene.usd");
    // An empty folder name drops that level of the path without leaving a double slash.
    o.exportDirectoryLineEdit.clear();
    o.projectNameLineEdit = "Ep1";
    EXPECT_EQ(ExportRules::outputPath(o, "Story_project", ""), "/exports/Ep1_Story_project");
    // Indices 0 to 4 each give one bit, doubling from 0x80; an index outside that range gives 0.
    const std::pair<int, int> flags[] = {{0, 0x80}, {1, 0x100}, {2, 0x200}, {3, 0x400}, {4, 0x800}, {7, 0}, {-1, 0}};
    for (const auto& [index, want] : flags) EXPECT_EQ(ExportRules::jpegSaveFlags(index, false), want) << index;
    // The second argument adds 0x10000 to the flag of the index, here 0x200.
    EXPECT_EQ(ExportRules::jpegSaveFlags(2, true), 0x10200);
}

TEST(ExportRules, TheProjectCopyMayNotGoInsideTheProjectFolder) {
    quilltest::TempDir dir("export-inside");
    const QString project = QString::fromStdString(dir.path()) + "/Story";
    // Real folders are needed because the link case depends on what is on disk. "Storyboards"
    // begins with the same letters as "Story" but lies beside it, so comparing plain text would
    // wrongly refuse it.
    std::filesystem::create_directories(dir.path() + "/Story/Panels");
    std::filesystem::create_directories(dir.path() + "/Storyboards");
    std::filesystem::create_directory_symlink(dir.path() + "/Story", dir.path() + "/link");
    // The project folder counts as inside itself. Dots and links are resolved before comparing:
    // "/Panels/../x" stays inside, "/../Other" leaves although its text begins with the project
    // path, and "link" leads back into the project. Targets that don't exist yet must be judged
    // too.
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {project, true},
        {project + "/Story Export/Story_project", true},
        {project + "/Panels/../x", true},
        {QString::fromStdString(dir.path()) + "/link/Export/copy", true},
        {QString::fromStdString(dir.path()) + "/Storyboards/copy", false},
        {QString::fromStdString(dir.path()) + "/Story_project", false},
        {project + "/../Other", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportRules::isInsideFolder(c.path, project), c.inside) << c.path.toStdString();
    // An empty project folder contains nothing, so no path is refused for it.
    EXPECT_FALSE(ExportRules::isInsideFolder(project, QString()));
}
