// The track information dialog over a real workspace: the controls show the
// track, OK turns every changed control into one undo step, and Cancel or
// an unchanged OK leave the history alone.
#include "MenuTestSupport.h"
#include "Project.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Dialogs/QTrackInformationDialog.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the track information dialog against a real project that holds one added track, and checks
// what each answer does to the track and to the undo history. SetUp notes the queue's size after
// adding the track, so the tests count only the steps the dialog adds. A test hands edit() a
// callback that works the controls and returns true for OK or false for Cancel. Once edit()
// returns, the test reads the track, the queue and, through newest(), the last step's name.
struct TrackInformationDialogTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(w.newProject());
        w.workspace->runCommand(new AddTrackCommand("Dialogue"));
        Project* project = w.app.project();
        // Stops SetUp here if the add command did nothing, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(project->tracks().empty());
        track = project->tracks().back();
        history = w.workspace->undoQueue().size();
    }
    // The dialog as the Project menu opens it, answered by `answer`.
    void edit(const std::function<bool(QTrackInformationDialog&)>& answer) {
        editTrackInformation(w.workspace, w.app.project(), track->uuid(), answer);
    }
    std::string newest() {
        std::string name;
        w.workspace->undoQueue().back()->name(name);
        return name;
    }

    menutest::MenuWorkspace w;
    std::shared_ptr<Track> track;
    std::size_t history = 0;
};

TEST_F(TrackInformationDialogTest, TheControlsShowTheTrackAndOkMakesOneStepOfEveryChange) {
    // Set on the track itself, not through a command, so the history count taken in SetUp still
    // holds.
    track->setLocked(true);
    edit([](QTrackInformationDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Edit Track Information:");
        EXPECT_EQ(d.labelLineEdit->text(), "Dialogue");
        EXPECT_TRUE(d.enableCheckBox->isChecked());
        EXPECT_TRUE(d.lockedCheckBox->isChecked());
        d.show();
        // Without the selection the typed text would join the old label instead of replacing it.
        d.labelLineEdit->selectAll();
        QTest::keyClicks(d.labelLineEdit, "Music");
        // Six pixels in, at half height, lands on the box itself; the middle of a wide check box
        // can lie past its label, where a click does nothing.
        QTest::mouseClick(d.enableCheckBox, Qt::LeftButton, {}, QPoint(6, d.enableCheckBox->height() / 2));
        QTest::mouseClick(d.lockedCheckBox, Qt::LeftButton, {}, QPoint(6, d.lockedCheckBox->height() / 2));
        EXPECT_FALSE(d.buttonBox->button(QDialogButtonBox::Ok)->icon().isNull());
        EXPECT_FALSE(d.buttonBox->button(QDialogButtonBox::Cancel)->icon().isNull());
        return true;
    });
    EXPECT_EQ(track->label(), "Music");
    EXPECT_FALSE(track->enabled());
    EXPECT_FALSE(track->locked());
    ASSERT_EQ(w.workspace->undoQueue().size(), history + 1) << "one step for the three changes";
    EXPECT_EQ(newest(), "Edit Track Information");
    // One undo has to bring back all three values, which shows they really share the step.
    w.workspace->undoCommand();
    EXPECT_EQ(track->label(), "Dialogue");
    EXPECT_TRUE(track->enabled());
    EXPECT_TRUE(track->locked());
}

TEST_F(TrackInformationDialogTest, OnlyTheChangedControlIsApplied) {
    edit([](QTrackInformationDialog& d) {
        d.enableCheckBox->setChecked(false);
        return true;
    });
    EXPECT_EQ(track->label(), "Dialogue");
    EXPECT_FALSE(track->enabled());
    EXPECT_FALSE(track->locked());
    EXPECT_EQ(w.workspace->undoQueue().size(), history + 1);
}

TEST_F(TrackInformationDialogTest, CancelAndAnUnchangedOkLeaveTheTrackAndTheHistory) {
    edit([](QTrackInformationDialog& d) {
        // The text is changed before Cancel, so an edit that wrote through to the track at once
        // would show up below.
        d.labelLineEdit->setText("Other");
        return false;
    });
    edit([](QTrackInformationDialog&) { return true; });
    EXPECT_EQ(track->label(), "Dialogue");
    // Checked once for both runs: neither the cancelled edit nor the unchanged OK may have grown
    // the queue.
    EXPECT_EQ(w.workspace->undoQueue().size(), history);
    // A uuid no track has opens nothing.
    bool opened = false;
    editTrackInformation(w.workspace, w.app.project(), "no-such-track", [&](QTrackInformationDialog&) {
        opened = true;
        return true;
    });
    EXPECT_FALSE(opened);
}

} // namespace
