// The library manager's rules: the label offered for a folder, the merge
// choices among alike labels, which libraries changed, the folder states.
#include "AssetsDirectory.h"
#include "TempDir.h"
#include "UI/Dialogs/AssetLibraryManagerRules.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace AssetLibraryManagerRules;

// Fills in just the three fields the tests below set, leaving the rest of the record at its
// defaults. The shared pointer matches the element type of the lists handed to the rules.
std::shared_ptr<AssetsDirectory> library(const std::string& uuid, const std::string& label, const std::string& path) {
    auto l = std::make_shared<AssetsDirectory>();
    l->uuid = uuid;
    l->label = label;
    l->path = path;
    return l;
}

TEST(AssetLibraryManagerRules, TheOfferedLabelIsTheFolderNameUpToItsLastDot) {
    // Just the last dot cuts, so "Props.v2.final" keeps "Props.v2". A trailing slash is ignored, a
    // backslash separates folders too, and ".hidden" stays whole because cutting at its leading
    // dot would leave no label.
    const struct {
        const char* folder;
        const char* label;
    } cases[] = {
        {"/home/a/Props.final", "Props"},
        {"/home/a/Props.v2.final", "Props.v2"},
        {"/home/a/Props", "Props"},
        {"/home/a/Props/", "Props"},
        {"C:\\Libraries\\Sets.old", "Sets"},
        {"/home/a/.hidden", ".hidden"},
        {"Props", "Props"},
    };
    for (const auto& c : cases) EXPECT_EQ(proposedLabel(c.folder), c.label) << c.folder;
}

TEST(AssetLibraryManagerRules, AlikeLabelsAreOfferedEachTimeAndMeanTheLastOfThem) {
    // "S" is the library being merged, so it must not be offered as its own target. The null entry
    // checks that gaps in the list are skipped.
    const std::deque<std::shared_ptr<AssetsDirectory>> list = {library("A", "Props", "/a"),
                                                               library("S", "Source", "/s"), nullptr,
                                                               library("B", "Sets", "/b"), library("C", "Props", "/c")};
    const MergeChoices choices = mergeChoices(list, "S");
    EXPECT_EQ(choices.labels, (QStringList{"Props", "Sets", "Props"}));
    // Both "Props" rows appear in the list, but the map holds one uuid for each label: "C" comes
    // after "A" in the list and wins.
    EXPECT_EQ(choices.uuidOfLabel.at("Props"), "C");
    EXPECT_EQ(choices.uuidOfLabel.at("Sets"), "B");
    EXPECT_EQ(choices.uuidOfLabel.count("Source"), 0u);
}

TEST(AssetLibraryManagerRules, RemovedAndMovedLibrariesChangedAddedOnesDidNot) {
    // The earlier state maps each uuid to its folder. "moved" is found again under another path
    // and "gone" is not found, so both are reported; "new" has no earlier entry to differ from.
    const std::map<std::string, std::string> before = {{"kept", "/k"}, {"moved", "/m"}, {"gone", "/g"}};
    const std::deque<std::shared_ptr<AssetsDirectory>> after = {
        library("kept", "K", "/k"), library("moved", "M", "/elsewhere"), library("new", "N", "/n")};
    EXPECT_EQ(changedLibraries(before, after), (std::set<std::string>{"gone", "moved"}));
    // A snapshot compared with the list it was taken from must report nothing.
    EXPECT_TRUE(changedLibraries(libraryFolders(after), after).empty());
}

TEST(AssetLibraryManagerRules, FolderStatesFromWhatTheDiskAndTheAccessObjectSay) {
    quilltest::TempDir dir("quill-library-rules");
    const std::string folder = dir.path() + "/Props", file = dir.path() + "/file.txt";
    std::filesystem::create_directories(folder);
    std::ofstream(file) << "x";
    const struct {
        const char* what;
        std::string path;
        bool access;
        FolderState state;
        const char* problem; // a piece of the reason, or "" for none
    } cases[] = {
        {"a readable folder", folder, true, FolderState::Exists, ""},
        {"refused by the access object", folder, false, FolderState::PermissionRequired, "may not be used"},
        {"a file, not a folder", file, true, FolderState::PermissionRequired, "is a file, not a folder"},
        {"missing", dir.path() + "/gone", true, FolderState::NotFound, ""},
        {"empty path", "", true, FolderState::NotFound, ""},
    };
    for (const auto& c : cases) {
        const FolderCheck check = checkFolder(c.path, c.access);
        EXPECT_EQ(folderState(check), c.state) << c.what;
        const QString problem = folderProblem(QString::fromStdString(c.path), check);
        // An empty string here means no reason is expected. Otherwise the text must hold both the
        // specific phrase and the "Update Location" hint.
        if (*c.problem)
            EXPECT_TRUE(problem.contains(c.problem) && problem.contains("Update Location")) << c.what;
        else
            EXPECT_TRUE(problem.isEmpty()) << c.what;
    }
    // Built by hand, because a folder that exists but cannot be read is hard to make for every
    // user. Only the flags set here are true, and they are not enough for Exists.
    FolderCheck unreadable;
    unreadable.exists = unreadable.isFolder = unreadable.accessGranted = true;
    EXPECT_EQ(folderState(unreadable), FolderState::PermissionRequired);
    EXPECT_TRUE(folderProblem("/x", unreadable).contains("cannot be read"));
}

TEST(ClipImportLocations, ChosenLibrariesAreSearchedOnlyWhileLibrariesAreSearchedAtAll) {
    ClipImportLocations all;
    EXPECT_TRUE(all.searches("anything"));
    ClipImportLocations some;
    // Until a set is assigned, every library id is accepted; afterwards only its members are.
    some.libraries = std::set<std::string>{"local", "A"};
    EXPECT_TRUE(some.searches("A"));
    EXPECT_FALSE(some.searches("primitive"));
    // The general switch outranks the set: "A" is still a member, yet it is no longer searched.
    some.searchLibraries = false;
    EXPECT_FALSE(some.searches("A"));
}

} // namespace
