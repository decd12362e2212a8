/*
 * Checks the rules the workspace uses for message boxes, recent files, window titles, project and
 * panel names, panel ranges, onion skins and save reports, by calling plain functions without
 * opening a window. Most tests hold a table of inputs with expected results and loop over it, so a
 * new case is usually one more row. Where a rule has a limit, the inputs sit on both sides of it,
 * such as 19 and 20 names or 100 and 101 characters. Each test builds its own data, so they can
 * run in any order.
 */
#include "UI/Workspaces/WorkspaceMessage.h"
#include "UI/Workspaces/WorkspaceRules.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Icon = WorkspaceMessage::Icon;

TEST(WorkspaceMessageKinds, EachKindHasItsIconAndAnswers) {
    struct Case {
        int kind;
        Icon icon;
        std::vector<int> answers;
    };
    // Answers are listed in button order, so a row fails if buttons swap places even when the
    // values are right. Kind 99 follows none of the groups before it and still gets the
    // information icon with the single answer 1.
    const Case cases[] = {
        {0, Icon::Information, {1}},      {1, Icon::Warning, {1}},      {2, Icon::Critical, {1}},
        {10, Icon::Question, {1, -1}},    {11, Icon::Question, {1, 0}}, {12, Icon::Question, {1, 0}},
        {20, Icon::Question, {1, -1, 0}}, {21, Icon::Question, {1, 0}}, {22, Icon::Question, {1, 0}},
        {30, Icon::Information, {1}},     {31, Icon::Warning, {1}},     {32, Icon::Critical, {1}},
        {99, Icon::Information, {1}},
    };
    for (const Case& c : cases) {
        // Adds the kind to any failure inside this pass; the expectations below would not
        // otherwise tell which row broke.
        SCOPED_TRACE(c.kind);
        const WorkspaceMessage m = workspaceMessageForKind(c.kind, "t", "x", "", "");
        EXPECT_EQ(m.icon, c.icon);
        std::vector<int> answers;
        for (const auto& b : m.buttons) answers.push_back(b.answer);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(m.defaultButton, 0);
    }
    // Kind 22's "Continue" is a button of its own that skips the save.
    const WorkspaceMessage m = workspaceMessageForKind(22, "", "", "", "");
    EXPECT_EQ(m.buttons[1].label, "Continue");
    EXPECT_EQ(m.buttons[1].role, WorkspaceMessage::Role::No);
}

TEST(WorkspaceMessageKinds, LongestLineOfAnyTextWidensTheBox) {
    // A line of exactly 100 characters still fits the 500 width and one of 101 doubles it. The
    // limit applies to each line, not to the whole text: short lines around the long one change
    // nothing, and the long line counts in whichever of the three texts it stands.
    const QString hundred(100, 'x');
    EXPECT_EQ(workspaceMessageWidth(hundred, "", ""), 500);
    EXPECT_EQ(workspaceMessageWidth(hundred + "x", "", ""), 1000);
    EXPECT_EQ(workspaceMessageWidth("short\n" + hundred + "x\nshort", "", ""), 1000);
    EXPECT_EQ(workspaceMessageWidth("", "", "a\n" + hundred + "xx"), 1000);
    EXPECT_EQ(workspaceMessageWidth("", hundred + "x", ""), 1000);
}

TEST(WorkspaceRecentFiles, LabelsAndOrder) {
    EXPECT_EQ(recentFileLabel("/a/b/Board.qmz", false), "Board");
    EXPECT_EQ(recentFileLabel("/a/b/Board.qmz", true), "Board.qmz");
    // Only the last extension is cut, and a backslash separates folders as a slash does. In the
    // next case the dot begins the name, so nothing is cut and the label does not end up empty.
    EXPECT_EQ(recentFileLabel("C:\\x\\Pic.v2.png", false), "Pic.v2");
    EXPECT_EQ(recentFileLabel("/a/.hidden", false), ".hidden");

    std::deque<std::pair<std::string, std::string>> files;
    // The label identifies an entry, not the path. Both Board files are labelled "Board", so the
    // third call drops "/one/Board.qmz" and puts "/two/Board.qmz" in front, leaving two entries.
    addRecentFileEntry(files, "/one/Board.qmz", false);
    addRecentFileEntry(files, "/other.qmz", false);
    addRecentFileEntry(files, "/two/Board.qmz", false);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.front(), std::make_pair(std::string("Board"), std::string("/two/Board.qmz")));

    files.clear();
    // Eleven additions meet a limit of ten: the newest, f10, is in front, and f0 has fallen off
    // the back, which leaves f1 last.
    for (int i = 0; i < 11; ++i) addRecentFileEntry(files, "/p/f" + std::to_string(i) + ".qmz", false);
    ASSERT_EQ(files.size(), 10u);
    EXPECT_EQ(files.front().first, "f10");
    EXPECT_EQ(files.back().first, "f1");
}

TEST(WorkspaceWindowTitle, EveryState) {
    struct Case {
        WindowTitleState state;
        std::string title;
    };
    // Each later state is a copy of an earlier one with fields added, so a change to board reaches
    // all the states built from it; only welcome starts afresh.
    WindowTitleState board;
    board.projectOpen = true;
    board.projectFilePath = "/x/Board.qmz";
    WindowTitleState boardPanel = board;
    boardPanel.hasPanel = true;
    boardPanel.panelName = "P1";
    boardPanel.panelChanged = true;
    boardPanel.projectChanged = true;
    WindowTitleState image = board;
    image.imageProduct = true;
    WindowTitleState imagePanel = image;
    imagePanel.hasPanel = true;
    imagePanel.panelName = "Untitled Image 1";
    WindowTitleState imageFile = imagePanel;
    imageFile.panelFilePath = "/x/pic.png";
    WindowTitleState welcome;
    welcome.welcome = true;
    // The panel and the project carry their own asterisks. With imageProduct set the project's
    // name is left out, so without a panel only "Q" remains, and a panel's file name takes
    // precedence over its panel name.
    const Case cases[] = {
        {welcome, "Welcome - Q"},
        {WindowTitleState{}, "No Project Found - Q"},
        {board, "Board.qmz - Q"},
        {boardPanel, "P1* | Board.qmz* - Q"},
        {image, "Q"},
        {imagePanel, "Untitled Image 1 - Q"},
        {imageFile, "pic.png - Q"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workspaceWindowTitle(c.state, "Q", "Welcome - ", "No Project Found - "), c.title);
}

TEST(WorkspaceProjectNames, TypedNamesStayOneLegalNameInsideTheParent) {
    struct Case {
        std::string typed;
        std::string legal;
    };
    // Replacement goes byte by byte: the six characters of "../../" become six underscores, and
    // the last row's six bytes do too. Dots and both slashes are replaced, so a typed name cannot
    // climb out of the parent folder. An empty name becomes "Untitled".
    const Case cases[] = {
        {"My Board 1", "My_Board_1"},
        {"../../etc", "______etc"},
        {"a/b\\c", "a_b_c"},
        {"..", "__"},
        {"", "Untitled"},
        {"(Draft)+v=2-x", "(Draft)+v=2-x"},
        {"\xe6\x97\xa5\xe6\x9c\xac", "______"},
    };
    for (const Case& c : cases) EXPECT_EQ(legalProjectName(c.typed), c.legal) << c.typed;
    const std::string longName(300, 'a');
    EXPECT_EQ(legalProjectName(longName).size(), maxProjectNameBytes);
}

TEST(WorkspaceProjectNames, TimingIsTwoSecondsOfWholeFrames) {
    EXPECT_EQ(projectTiming(24).framesPerSecond, 24);
    EXPECT_EQ(projectTiming(24).framesPerPanel, 48);
    // Both values are cut down, not rounded, and the panel length comes from the uncut rate: 2 *
    // 23.976 = 47.952 gives 47, where doubling the cut 23 would give 46.
    EXPECT_EQ(projectTiming(23.976).framesPerSecond, 23);
    EXPECT_EQ(projectTiming(23.976).framesPerPanel, 47);
}

TEST(WorkspacePanelNames, UniqueNames) {
    struct Case {
        std::string name;
        bool force;
        std::vector<std::string> names;
        std::string result;
    };
    const std::vector<std::string> two = {"Panel 1", "Panel 3"};
    // With "Panel 1" and "Panel 3" taken, the new number is 4; the gap at 2 is not filled. Without
    // force a name not in the list stays as it is, while force numbers it even when the list is
    // empty.
    const Case cases[] = {
        {"Panel 3", false, two, "Panel 4"},
        {"Panel", true, two, "Panel 4"},
        {"Panel", false, two, "Panel"},
        {"Shot5", false, two, "Shot5"},
        {"Untitled Image", true, {}, "Untitled Image 1"},
        {"Untitled Image", true, {"Untitled Image 1"}, "Untitled Image 2"},
        // No blank before the digits: the whole name is the stem.
        {"42", true, {"42"}, "42 1"},
    };
    for (const Case& c : cases) {
        // uniquePanelName changes its argument in place, so it gets a copy and the row keeps the
        // original for the failure message.
        std::string name = c.name;
        uniquePanelName(name, c.force, c.names);
        EXPECT_EQ(name, c.result) << c.name;
    }
}

TEST(WorkspaceLoadingRules, SplitRange) {
    // The arguments act as start, length and total, and the result excludes its end. A range
    // running past the end slides back: start 10 with length 4 of 12 becomes 8 to 12. If the
    // length exceeds the total, as 9 of 5, the start stops at 0 and everything is taken.
    EXPECT_EQ(splitPanelRange(4, 9, 5), std::make_pair(0, 5));
    EXPECT_EQ(splitPanelRange(10, 4, 12), std::make_pair(8, 12));
    EXPECT_EQ(splitPanelRange(2, 4, 12), std::make_pair(2, 6));
    EXPECT_EQ(splitPanelRange(0, 16, 0), std::make_pair(0, 0));
}

TEST(WorkspaceLoadingRules, OnionSkinsAlternateFarthestFirst) {
    using V = std::vector<std::pair<int, bool>>;
    // The flag is true for a panel after the current one. Around 5 the pairs come from distance 2,
    // then distance 1. Neighbours outside 0 to 9 are left out, so panel 0 has none before it and
    // panel 9 none after.
    EXPECT_EQ(onionSkinNeighbours(5, 2, 2, 10), (V{{3, false}, {7, true}, {4, false}, {6, true}}));
    EXPECT_EQ(onionSkinNeighbours(0, 2, 1, 10), (V{{1, true}}));
    EXPECT_EQ(onionSkinNeighbours(9, 0, 2, 10), V{});
    EXPECT_EQ(onionSkinNeighbours(4, 3, 0, 10), (V{{1, false}, {2, false}, {3, false}}));

    // otherShot differs from cur in the third number, which mode 1 refuses and mode 2 accepts;
    // otherScene differs in the second, which mode 2 refuses. Mode 0 accepts a panel despite such
    // differences, and the unknown mode 5 refuses even identical numbers.
    const int cur[4] = {1, 2, 3, 4};
    const int otherShot[4] = {1, 2, 9, 1};
    const int otherScene[4] = {1, 7, 3, 1};
    EXPECT_TRUE(onionSkinMatches(0, cur, otherScene));
    EXPECT_FALSE(onionSkinMatches(1, cur, otherShot));
    EXPECT_TRUE(onionSkinMatches(2, cur, otherShot));
    EXPECT_FALSE(onionSkinMatches(2, cur, otherScene));
    EXPECT_FALSE(onionSkinMatches(5, cur, cur));
}

TEST(WorkspaceSavePrompt, TwentyPanelsMoveTheListToTheDetails) {
    std::vector<std::string> names;
    for (int i = 0; i < 19; ++i) names.push_back("P" + std::to_string(i));
    SavePromptTexts t = saveAllPromptTexts(true, names, true);
    // rfind with position 0 can match only at the start, so this tests the beginning of the text.
    EXPECT_EQ(t.text.rfind("The Current Project has been modified.\n\nThe Following Panels has been modified:\n", 0),
              0u);
    EXPECT_NE(t.text.find("  \"P18\".\n"), std::string::npos);
    EXPECT_EQ(t.informative, "Do you want to save changes?\n");
    EXPECT_TRUE(t.detailed.empty());

    // The twentieth name crosses the limit: the main text now gives only the count, and the names
    // go to the details.
    names.push_back("P19");
    t = saveAllPromptTexts(false, names, false);
    EXPECT_EQ(t.text,
              "20 files have been editied do you want to save changes (recommended) or continue without saving?\n");
    EXPECT_NE(t.detailed.find("  \"P19\".\n"), std::string::npos);
    EXPECT_TRUE(t.informative.empty());
}

TEST(WorkspaceSavePrompt, LoadReportCountsLines) {
    std::string nineteen, twenty;
    for (int i = 0; i < 19; ++i) nineteen += "line\n";
    twenty = nineteen + "line\n";
    // Nineteen lines are shown as they are. The twentieth moves the whole report to the details,
    // and the count is joined directly to the second argument, which therefore begins with a
    // blank.
    EXPECT_EQ(loadReportTexts(nineteen, " errors were encountered.").informative, nineteen);
    const SavePromptTexts t = loadReportTexts(twenty, " errors were encountered.");
    EXPECT_EQ(t.informative, "20 errors were encountered.");
    EXPECT_EQ(t.detailed, twenty);
}

// The system's reason in a saver's text.
TEST(WorkspaceRules, WriteFailureKindFromTheSystemsReason) {
    struct Case {
        std::string errors;
        WriteFailureKind kind;
    };
    // strerror supplies the reason, so the rows carry the running system's own wording instead of
    // fixed text.
    const std::string file =
        "Error occurred saving Panel file to disk.\n\"/p/Panels/A.qmn.temp\" could not be written: ";
    const Case cases[] = {
        {file + std::strerror(ENOSPC) + ".\n", WriteFailureKind::NoSpace},
        {file + std::strerror(EFBIG) + ".\n", WriteFailureKind::NoSpace},
        {file + std::strerror(EACCES) + ".\n", WriteFailureKind::NotWritable},
        {file + std::strerror(EROFS) + ".\n", WriteFailureKind::NotWritable},
        {file + std::strerror(EPERM) + ".\n", WriteFailureKind::NotWritable},
        // The first reason decides.
        {file + std::strerror(EACCES) + ".\n" + file + std::strerror(ENOSPC) + ".\n", WriteFailureKind::NotWritable},
        {"Error occurred saving Panel file to disk.\n", WriteFailureKind::Other},
    };
    for (const Case& c : cases) EXPECT_EQ(writeFailureKind(c.errors), c.kind) << c.errors;
}

// The panels a save could not write after their files went: how many, in
// a person's words, and each name once in the details.
TEST(WorkspaceRules, LostPanelsAreCountedAndNamed) {
    struct Case {
        std::vector<std::string> lost;
        const char* text;
    };
    const Case cases[] = {
        {{"PN010"}, "1 of 4 panels was not saved: its file was deleted"},
        {{"PN010", "PN040"}, "2 of 4 panels were not saved: their files were deleted"},
    };
    for (const Case& c : cases) {
        const SavePromptTexts t = lostPanelsTexts(c.lost, 4);
        EXPECT_EQ(t.text.rfind(c.text, 0), 0u) << t.text;
        EXPECT_NE(t.informative.find("no longer names"), std::string::npos) << t.informative;
        for (const std::string& name : c.lost) {
            // The quotes keep a name from matching inside a longer one. The second search starts
            // one past the first hit, so it finds only a repeat.
            const size_t at = t.detailed.find("\"" + name + "\"");
            EXPECT_NE(at, std::string::npos);
            EXPECT_EQ(t.detailed.find("\"" + name + "\"", at + 1), std::string::npos);
        }
    }
    // With nothing lost the text is empty, not "0 of 4".
    EXPECT_TRUE(lostPanelsTexts({}, 4).text.empty());
}

} // namespace
