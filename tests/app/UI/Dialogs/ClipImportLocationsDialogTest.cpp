// The clip import locations dialog on a real workspace's project: the
// library boxes in project order then Local and Primitive, the choice read
// back, the manager button rebuilding the list, nothing marked changed.
#include "AssetsDirectory.h"
#include "MenuTestSupport.h"
#include "UI/Dialogs/QClipImportLocationsDialog.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {

using menutest::MenuWorkspace;

// Holds a workspace with a new project whose libraries each test adds itself. The workspace is
// declared last, yet the constructor body may use it, because members are initialised before the
// body runs.
struct ClipImportLocationsTest : ::testing::Test {
    // An ASSERT macro returns from the function and so cannot be used in a constructor; EXPECT
    // can.
    ClipImportLocationsTest() { EXPECT_TRUE(w.newProject("Clips")); }
    Project& project() { return *w.app.project(); }
    void add(const std::string& uuid, const std::string& label) {
        auto l = std::make_shared<AssetsDirectory>();
        l->uuid = uuid;
        l->label = label;
        l->path = w.dir.path() + "/" + uuid;
        project().externalAssetsFilePaths().push_back(l);
        // Fetching the list above marks the project as changed. Clearing the mark lets a test see
        // whether opening the dialog sets it again.
        project().setChangedSinceSave(false);
    }
    QStringList boxes(const QClipImportLocationsDialog& d) {
        QStringList texts;
        // Direct children come in the order they were added, which gives the order of the boxes.
        // The suffix shows the state: "+" for checked, "-" for not.
        for (QCheckBox* box : d.groupBox()->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly))
            texts << box->text() + (box->isChecked() ? "+" : "-");
        return texts;
    }
    MenuWorkspace w;
};

TEST_F(ClipImportLocationsTest, LibrariesInProjectOrderThenLocalAndPrimitiveAllChecked) {
    {
        QClipImportLocationsDialog d(nullptr, &project());
        EXPECT_EQ(boxes(d), (QStringList{"Library \"Local\"+", "Library \"Primitive\"+"}));
        EXPECT_TRUE(d.assetsCheckBox()->isChecked());
        EXPECT_TRUE(d.externalCheckBox()->isChecked());
        EXPECT_EQ(d.windowTitle(), "Select Clip Import Locations:");
    }
    // Neither the labels nor the uuids are in alphabetical order, so a sorted list would fail the
    // check below.
    add("Z", "Sets");
    add("A", "Props");
    add("B", "Props");
    QClipImportLocationsDialog d(nullptr, &project());
    EXPECT_EQ(boxes(d), (QStringList{"Library \"Sets\"+", "Library \"Props\"+", "Library \"Props\"+",
                                     "Library \"Local\"+", "Library \"Primitive\"+"}));
    EXPECT_TRUE(project().changedSinceSave()) << "the list is read through the accessor that marks a change";

    // Alike labels stand each for their own library.
    d.selectedLibraries().at("A")->setChecked(false);
    // Boxes are found by library id, with "local" and "primitive" for the two built-in ones. Of
    // the five, "A" and "local" are cleared and three remain.
    d.selectedLibraries().at("local")->setChecked(false);
    d.externalCheckBox()->setChecked(false);
    ClipImportLocations chosen = d.locations();
    EXPECT_EQ(chosen.libraries, (std::set<std::string>{"B", "Z", "primitive"}));
    EXPECT_FALSE(chosen.searchExternal);
    EXPECT_TRUE(chosen.searches("B"));
    EXPECT_FALSE(chosen.searches("A"));

    // Libraries not searched at all: none is chosen, whatever the boxes show.
    d.assetsCheckBox()->setChecked(false);
    chosen = d.locations();
    // "B" is still checked, but the general box is off and decides.
    EXPECT_FALSE(chosen.searches("B"));
    EXPECT_FALSE(d.groupBox()->isEnabled());
}

TEST_F(ClipImportLocationsTest, TheManagerButtonRebuildsTheListCheckedAgain) {
    add("A", "Props");
    int runs = 0;
    // Plays the library manager: it renames one library and adds another while the dialog is open.
    QClipImportLocationsDialog d(nullptr, &project(), [&] {
        ++runs;
        project().externalAssetsFilePaths().front()->label = "Renamed";
        add("N", "New");
    });
    d.selectedLibraries().at("A")->setChecked(false);
    d.externalCheckBox()->setChecked(false);
    // The click runs the callback and then rebuilds the list, so "A" returns under its new label
    // and checked, although it was cleared before.
    d.managerButton()->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes(d), (QStringList{"Library \"Renamed\"+", "Library \"New\"+", "Library \"Local\"+",
                                     "Library \"Primitive\"+"}));
    EXPECT_FALSE(d.externalCheckBox()->isChecked()) << "the search boxes keep their state";
    // Two project libraries and two built-in ones; no entry of the old list is left.
    EXPECT_EQ(d.selectedLibraries().size(), 4u);

    // Without a manager the button does nothing.
    QClipImportLocationsDialog plain(nullptr, &project());
    plain.managerButton()->click();
    // Still four boxes, as the two libraries added above belong to the project and not to the
    // first dialog.
    EXPECT_EQ(boxes(plain).size(), 4);
}

// The workspace's manager through the dialog's button, as the audio import
// offers it.
TEST_F(ClipImportLocationsTest, TheImportsDialogOpensTheWorkspacesManager) {
    int runs = 0;
    // Replaces running the manager's dialog with a counter, so nothing waits for a user.
    w.workspace->runLibraryManager = [&](QManageAssetDirectoriesDialog&) { ++runs; };
    QClipImportLocationsDialog d(nullptr, &project(), [this] { w.workspace->manageAssetLibraries(true); });
    d.managerButton()->click();
    EXPECT_EQ(runs, 1);
}

} // namespace
