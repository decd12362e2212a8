// The project dialogs' own controls on a real workspace: the naming dialog's
// fill and live in-between box, find next with and without wrap-around,
// replace and find, replace in the selection, the stored geometry, the
// overlays and guides dialog, notes, stage defaults, rename and set names.
#include "../Workspaces/MenuTestSupport.h"
#include "OverlayText.h"
#include "PanelCommands.h"
#include "ProjectDefaults.h"
#include "ProjectOverlaysGuidesSettings.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "PanelManagerBox.h"
#include "QProjectPanelManager.h"
#include "TestProject.h"
#include "UI/Dialogs/QDocumentSettingsDialog.h"
#include <QLabel>
#include <QSpacerItem>
#include <QHBoxLayout>
#include "UI/Dialogs/QDocumentViewOverlaySettingsDialog.h"
#include "UI/Dialogs/QFindReplacePanelsNameDialog.h"
#include "UI/Dialogs/QProjectDefaultsDialog.h"
#include "UI/Dialogs/QProjectNotesDialog.h"
#include "UI/Dialogs/QProjectOverlaysGuidesDialog.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include "UI/Dialogs/QSetPanelsNameDialog.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <sstream>
#include <algorithm>
#include <filesystem>

namespace {

using menutest::MenuWorkspace;

// The panel manager's own boxes, answered with their default button.
class DefaultManagerBoxes : public PanelManagerBoxPresenter {
public:
    // Records the title and answers at once with the button the box itself marks as default,
    // handing its check mark back unchanged.
    PanelManagerAnswer show(const PanelManagerBox& box) override {
        shown.push_back(box.title);
        return {box.defaultButton, box.checked};
    }
    std::vector<std::string> shown;
};

// Each test works on a real workspace with a project on disk. openStory or w.newProject has to run
// before the other helpers, which all reach into the open project.
struct ProjectDialogsTest : ::testing::Test {
    Project& project() { return *w.app.project(); }
    // Replacing story destroys the project made before it, so a test that calls this in a loop
    // closes the open project first. The function returns void because ASSERT_TRUE needs that.
    void openStory(const std::vector<std::string>& names) {
        story = std::make_unique<TestProject>(64, 48);
        for (const std::string& n : names) story->addPanel(n);
        // The workspace opens the project from its path, so the panels have to be on disk by then.
        story->save();
        ASSERT_TRUE(w.workspace->openProject(story->path(), false));
        // Done after opening, as the manager is asked for by way of the app; only this manager
        // type takes a presenter.
        if (auto* manager = dynamic_cast<QProjectPanelManager*>(w.app.projectPanelManager()))
            manager->setPresenter(managerBoxes);
    }
    // The index counts in story order, which stays the same when panels are renamed.
    void makeCurrent(int index) {
        w.workspace->setCurrentPanel(project().panels()[size_t(index)]->uuid(), false, false, false, false);
    }
    // Finds the button by its object name, so renaming a button in the form breaks the tests that
    // press it.
    static void press(QFindReplacePanelsNameDialog& d, const char* button) {
        QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
    }
    std::string currentName() { return project().currentPanel()->name(); }
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (const auto& panel : project().panels()) all.push_back(panel->name());
        return all;
    }

    // Before the workspace, so the story outlives it: closing the
    // project writes into the story's folder.
    std::unique_ptr<TestProject> story;
    MenuWorkspace w;
    std::shared_ptr<DefaultManagerBoxes> managerBoxes = std::make_shared<DefaultManagerBoxes>();
};

TEST_F(ProjectDialogsTest, NamingDialogShowsStoredValuesAndTheStoredStepDecidesTheInBetweenBox) {
    ASSERT_TRUE(w.newProject());
    // presetIndex 0 is the built-in scheme and 1 is custom, which also frees the edit. A
    // paddingIndex of -1 means the stored padding is not in the list.
    struct Case {
        const char* scheme;
        int start, step, padding;
        bool inbetween;
        int presetIndex;
        QString startText;
        bool inbetweenEnabled;
        int paddingIndex;
    };
    // Only the first scheme equals the preset; even an empty one counts as custom. Start 5 is
    // added to its list and shown, while paddings 0 and 9 get no entry and still come back
    // unchanged below.
    const Case cases[] = {
        {"EP%ep_SC%sc_SH%sh_PN%pn", 10, 10, 3, true, 0, "10", true, 2},
        {"", 0, 1, 1, true, 1, "0", false, 0},
        {"SH%sh", 5, 100, 0, false, 1, "5", true, -1},
        {"PN%pn", 1, 7, 9, true, 1, "1", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        project().setNamingScheme(c.scheme);
        project().setNumSchemeStart(c.start);
        project().setNumSchemeIncreament(c.step);
        project().setNumSchemePadding(c.padding);
        project().setNumSchemeInbetweenIncreament(c.inbetween);
        // Built after the setters, because the dialog reads the project when it is constructed.
        QDocumentSettingsDialog d(nullptr, &project());
        EXPECT_EQ(d.presetComboBox()->currentIndex(), c.presetIndex);
        EXPECT_EQ(d.customLineEdit()->isEnabled(), c.presetIndex == 1);
        EXPECT_EQ(d.startingComboBox()->currentText(), c.startText);
        EXPECT_EQ(d.inbetweenCheckBox()->isEnabled(), c.inbetweenEnabled);
        EXPECT_EQ(d.paddingComboBox()->currentIndex(), c.paddingIndex);
        // Unchanged, the dialog hands back what is stored.
        std::string scheme;
        d.namingScheme(scheme);
        EXPECT_EQ(scheme, c.scheme);
        EXPECT_EQ(d.numSchemeStart(), c.start);
        EXPECT_EQ(d.numSchemeIncreament(), c.step);
        EXPECT_EQ(d.numSchemePadding(), c.padding);
        // A stored step of 1 turns the in-between answer off even if it is stored as on. The
        // second case shows it: stored true, handed back false.
        EXPECT_EQ(d.numSchemeInbetweenIncreament(), c.inbetween && c.step != 1);
    }

    // The stored step decides the box once: picking another step leaves it.
    project().setNumSchemeIncreament(10);
    project().setNumSchemeInbetweenIncreament(true);
    {
        QDocumentSettingsDialog d(nullptr, &project());
        // Entry 0 is step 1. A dialog opened on step 1 would have the box disabled, but here it
        // was opened on 10, so the box stays usable and its answer stays true.
        d.incrementComboBox()->setCurrentIndex(0);
        EXPECT_TRUE(d.inbetweenCheckBox()->isEnabled());
        EXPECT_TRUE(d.inbetweenCheckBox()->isChecked());
        EXPECT_EQ(d.numSchemeIncreament(), 1);
        EXPECT_TRUE(d.numSchemeInbetweenIncreament());
    }
    // The opposite direction: opened on step 1, then moved to 10.
    project().setNumSchemeIncreament(1);
    QDocumentSettingsDialog d(nullptr, &project());
    EXPECT_FALSE(d.inbetweenCheckBox()->isEnabled());
    d.incrementComboBox()->setCurrentIndex(1);
    EXPECT_FALSE(d.inbetweenCheckBox()->isEnabled()) << "picking 10 leaves the box disabled";
    EXPECT_FALSE(d.findChild<QLabel*>("dynamicInBetweenIncrementsLabel")->isEnabled());
    EXPECT_EQ(d.numSchemeIncreament(), 10);
    // The step follows the pick and the in-between answer does not, since the disabled box goes on
    // reporting false.
    EXPECT_FALSE(d.numSchemeInbetweenIncreament());
    // Custom, then the preset overwrites the text; back to custom keeps it.
    d.customLineEdit()->setText("X%pn");
    d.presetComboBox()->setCurrentIndex(0);
    EXPECT_EQ(d.customLineEdit()->text(), "EP%ep_SC%sc_SH%sh_PN%pn");
    EXPECT_FALSE(d.customLineEdit()->isEnabled());
    d.presetComboBox()->setCurrentIndex(1);
    // "X%pn" is not brought back: going to custom only unlocks the edit with whatever it holds.
    EXPECT_EQ(d.customLineEdit()->text(), "EP%ep_SC%sc_SH%sh_PN%pn");
    EXPECT_TRUE(d.customLineEdit()->isEnabled());
}

TEST_F(ProjectDialogsTest, FindNextWrapsOnlyWhenAskedAndReplaceAndFindMovesOn) {
    openStory({"SH010", "Other", "SH020", "SH030"});
    QFindReplacePanelsNameDialog d(nullptr, w.workspace);
    d.findLineEdit()->setText("SH");
    // The last panel is current, so without wrap-around nothing is left to search.
    makeCurrent(3);
    d.wrapAroundCheckBox()->setChecked(false);
    press(d, "findNextPushButton");
    EXPECT_EQ(w.boxes->shown.back().text, "No Panel found.");
    EXPECT_EQ(currentName(), "SH030");
    d.wrapAroundCheckBox()->setChecked(true);
    // From the last panel the search starts over at the first one, which matches.
    press(d, "findNextPushButton");
    EXPECT_EQ(currentName(), "SH010");
    press(d, "findNextPushButton");
    EXPECT_EQ(currentName(), "SH020") << "Other is no match";

    // Nothing to find, nothing to put in its place, or the same text: no
    // action does anything or says anything.
    const struct {
        const char* find;
        const char* replacement;
    } idle[] = {{"", "Shot"}, {"SH", ""}, {"SH", "SH"}};
    const auto namesNow = [this] {
        std::vector<std::string> names;
        for (const auto& panel : project().panels()) names.push_back(panel->name());
        return names;
    };
    // The names are compared after every press below, since a button that should do nothing could
    // still rename a panel other than the current one.
    const std::vector<std::string> namesBefore = namesNow();
    for (const auto& c : idle) {
        d.findLineEdit()->setText(c.find);
        d.replaceLineEdit()->setText(c.replacement);
        const bool findsNothing = std::string(c.find).empty();
        for (const char* button : {"findNextPushButton", "findAllPushButton", "replacePushButton",
                                   "replaceAllPushButton", "replaceFindPushButton"}) {
            // True for names that begin with "find": Find Next and Find All.
            // "replaceFindPushButton" has it further in and counts as a replace button.
            const bool finds = std::string(button).rfind("find", 0) == 0;
            // The find buttons take no notice of the replacement, so they are idle only in the row
            // with nothing to find.
            if (finds && !findsNothing) continue;
            const bool sameText = std::string(c.find) == c.replacement;
            // Replace & Find says the current panel holds nothing to change.
            if (sameText && std::string(button) == "replaceFindPushButton") continue;
            SCOPED_TRACE(std::string(button) + " find \"" + c.find + "\" replace \"" + c.replacement + "\"");
            // Earlier presses have left messages behind, so the count is taken anew before each
            // press.
            const size_t shown = w.boxes->shown.size();
            // The panel at 2, "SH020", holds the text, so a button that acted after all would
            // rename it or move away from it.
            makeCurrent(2);
            press(d, button);
            EXPECT_EQ(w.boxes->shown.size(), shown);
            EXPECT_EQ(currentName(), "SH020");
            EXPECT_EQ(namesNow(), namesBefore);
        }
    }

    // Replace & Find renames the current panel, then finds the next.
    d.findLineEdit()->setText("SH");
    d.replaceLineEdit()->setText("Shot");
    makeCurrent(0);
    // Panel 0 no longer holds "SH" after its rename, and "Other" is passed over, so the next hit
    // is the third panel.
    press(d, "replaceFindPushButton");
    EXPECT_EQ(project().panels()[0]->name(), "Shot010");
    EXPECT_EQ(currentName(), "SH020");
    // "Other" does not hold the text, so the button only says so.
    makeCurrent(1);
    press(d, "replaceFindPushButton");
    EXPECT_EQ(w.boxes->shown.back().text, "Text not found in current Panel.");

    // In the selection: with nothing else selected, the current panel.
    makeCurrent(3);
    // With the selection empty, Replace has just the current panel to work on.
    project().currentSelectedPanelsUuids().clear();
    // Answers the coming box in advance; 1 lets the change go ahead.
    w.boxes->answers = {1};
    press(d, "replacePushButton");
    EXPECT_EQ(project().panels()[3]->name(), "Shot030");
    // This panel holds the text too, but it is neither current nor selected.
    EXPECT_EQ(project().panels()[2]->name(), "SH020");
}

// The naming dialog's form: the dark title strip above a scroll area that
// holds both groups and the buttons, the codes as an indented rich text.
TEST_F(ProjectDialogsTest, NamingDialogFormHasTheTitleStripAndScrolledContent) {
    ASSERT_TRUE(w.newProject());
    QDocumentSettingsDialog d(nullptr, &project());
    EXPECT_EQ(d.size(), QSize(513, 487));
    auto* strip = d.findChild<QFrame*>("frame_2");
    ASSERT_NE(strip, nullptr);
    // The same minimum and maximum keep the strip at 25 however the dialog is resized.
    EXPECT_EQ(strip->minimumHeight(), 25);
    EXPECT_EQ(strip->maximumHeight(), 25);
    EXPECT_TRUE(strip->styleSheet().contains("#323232"));
    EXPECT_NE(strip->findChild<QLabel*>("label_2"), nullptr);
    auto* contents = d.findChild<QWidget*>("scrollAreaWidgetContents");
    ASSERT_NE(contents, nullptr);
    ASSERT_NE(d.findChild<QScrollArea*>("scrollArea"), nullptr);
    EXPECT_EQ(d.findChild<QScrollArea*>("scrollArea")->widget(), contents);
    // Looked up from the scrolled widget and not from the dialog, so a control moved out of the
    // scroll area is noticed.
    for (const char* name : {"groupBox", "groupBox_2", "buttonBox"})
        EXPECT_NE(contents->findChild<QWidget*>(name), nullptr) << name << " lies in the scrolled content";
    const QMargins margins = contents->layout()->contentsMargins();
    EXPECT_EQ(margins, QMargins(20, 20, 20, 20));
    EXPECT_EQ(contents->layout()->spacing(), 25);
    auto* codes = d.findChild<QLabel*>("label_4");
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->textFormat(), Qt::RichText);
    EXPECT_TRUE(codes->text().contains("Lucida Grande"));
    // Qt's rich text keeps the indentation in this property of its own.
    EXPECT_TRUE(codes->text().contains("-qt-block-indent:1"));
    auto* line = d.findChild<QFrame*>("line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    auto* inbetween = d.findChild<QLabel*>("dynamicInBetweenIncrementsLabel");
    EXPECT_EQ(inbetween->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // The in-between row: the label at least 50 wide, a 5 by 5 gap, the box,
    // then a gap of 230 that neither grows nor shrinks.
    EXPECT_EQ(inbetween->minimumWidth(), 50);
    // The row's layout is found by what it holds: the one with the label as its first item.
    // indexOf gives -1 for a layout without the label.
    QHBoxLayout* row = nullptr;
    for (auto* layout : d.findChildren<QHBoxLayout*>())
        if (layout->indexOf(inbetween) == 0) row = layout;
    ASSERT_NE(row, nullptr);
    // Label, gap, check box, gap. The item numbers used below depend on this order.
    ASSERT_EQ(row->count(), 4);
    EXPECT_EQ(row->itemAt(2)->widget(), d.findChild<QCheckBox*>("dynamicInBetweenIncrementsCheckBox"));
    QSpacerItem* gap = row->itemAt(3)->spacerItem();
    ASSERT_NE(gap, nullptr);
    EXPECT_EQ(gap->sizeHint(), QSize(230, 10));
    // A spacer's minimum and maximum are the same only if its size policy is fixed in that
    // direction.
    EXPECT_EQ(gap->minimumSize().width(), 230);
    EXPECT_EQ(gap->maximumSize().width(), 230);
}

// The caption dialog's form: the title strip, the group in a scroll area,
// the OK button in a strip of its own below it, and the control widths.
TEST_F(ProjectDialogsTest, OverlayCaptionFormHasTheTitleStripScrollAreaAndButtonStrip) {
    ASSERT_TRUE(w.newProject());
    QDocumentViewOverlaySettingsDialog d(nullptr, w.workspace);
    EXPECT_EQ(d.size(), QSize(614, 431));
    ASSERT_NE(d.findChild<QFrame*>("frame_2"), nullptr);
    EXPECT_EQ(d.findChild<QFrame*>("frame_2")->maximumHeight(), 25);
    auto* contents = d.findChild<QWidget*>("scrollAreaWidgetContents");
    ASSERT_NE(contents, nullptr);
    EXPECT_NE(contents->findChild<QWidget*>("groupBox"), nullptr);
    EXPECT_EQ(contents->layout()->contentsMargins(), QMargins(20, 30, 20, 20));
    auto* strip = d.findChild<QWidget*>("widget");
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->findChild<QDialogButtonBox*>("buttonBox"), nullptr);
    // The same name is looked up under the scrolled widget and must not be found there.
    EXPECT_EQ(contents->findChild<QDialogButtonBox*>("buttonBox"), nullptr) << "the OK strip does not scroll";
    EXPECT_EQ(strip->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    for (const char* name : {"textTransparencyHorizontalSlider", "backgroundTransparencyHorizontalSlider"}) {
        auto* slider = d.findChild<QSlider*>(name);
        ASSERT_NE(slider, nullptr) << name;
        // A fixed policy keeps the layout from stretching or squeezing the slider.
        EXPECT_EQ(slider->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed) << name;
        EXPECT_GE(slider->minimumWidth(), 115) << name;
    }
    struct Width {
        const char* name;
        int width;
    };
    // Equal minimum and maximum widths pin each control to one width.
    for (const Width& c : {Width{"textSizeUnitsComboBox", 85}, Width{"horizontalOffsetUnitsComboBox", 85},
                           Width{"textHorizontalAlignmentComboBox", 120}, Width{"textSizeHorizontalSlider", 95}}) {
        auto* control = d.findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->minimumWidth(), c.width) << c.name;
        EXPECT_EQ(control->maximumWidth(), c.width) << c.name;
    }
}

TEST_F(ProjectDialogsTest, FindAndReplaceFormHasLowLineEditsAndNamedSeparators) {
    openStory({"SH010", "SH020"});
    QFindReplacePanelsNameDialog d(nullptr, w.workspace);
    EXPECT_EQ(d.findLineEdit()->maximumHeight(), 18);
    EXPECT_EQ(d.replaceLineEdit()->maximumHeight(), 18);
    for (const char* name : {"line", "line_2"}) {
        auto* line = d.findChild<QFrame*>(name);
        ASSERT_NE(line, nullptr) << name;
        EXPECT_EQ(line->frameShape(), QFrame::HLine) << name;
    }
    EXPECT_EQ(d.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    // Minimum lets the dialog grow in height but not go below its size hint.
    EXPECT_EQ(d.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

// Covers two things on one dialog: the buttons on a project with a single panel, and the window
// position kept under a layout's name.
TEST_F(ProjectDialogsTest, OnePanelProjectsAreNotSearchedAndTheWindowKeepsItsPlacePerLayout) {
    openStory({"SH010"});
    QFindReplacePanelsNameDialog d(nullptr, w.workspace);
    d.findLineEdit()->setText("SH");
    d.replaceLineEdit()->setText("Shot");
    // If a box did ask, this answer would let the rename through, and the name check below would
    // catch it.
    w.boxes->answers = {1};
    for (const char* button : {"findNextPushButton", "findAllPushButton", "replacePushButton", "replaceAllPushButton",
                               "replaceFindPushButton"}) {
        press(d, button);
        EXPECT_EQ(currentName(), "SH010") << button;
    }
    EXPECT_TRUE(w.boxes->shown.empty());

    const std::string layout = "TestLayout";
    // Clears what may be stored for this layout, so the load that follows has to fall back to the
    // default place.
    d.resetUISettings(layout);
    d.loadUISettings(layout);
    EXPECT_EQ(d.pos(), QPoint(200, 200));
    d.move(310, 220);
    d.saveUISettings(layout);
    // Moves the window off the saved spot, so only a load that really reads the settings can bring
    // it back.
    d.move(0, 0);
    d.loadUISettings(layout);
    EXPECT_EQ(d.pos(), QPoint(310, 220));
    EXPECT_TRUE(QSettings().contains("UI/TestLayout/FindReplacePanelsNameDialog/position"));
    d.resetUISettings(layout);
    EXPECT_FALSE(QSettings().contains("UI/TestLayout/FindReplacePanelsNameDialog/position"));
}

TEST_F(ProjectDialogsTest, OverlaysAndGuidesOpenEachCaptionAndApplyGuidesOnOk) {
    ASSERT_TRUE(w.newProject());
    // The prompts are shared by all tests, so a copy is kept and put back further down.
    auto saved = QWorkspaceProjectMenu::prompts();
    std::shared_ptr<ProjectOverlaysGuidesSettings> s = project().settings()->overlaysGuidesSettings();
    // A text of its own for the camera caption, by which the opened dialog can be recognised.
    s->panelCameraSettings()->textPrefix = "Cam: ";
    std::vector<QString> prefixes;
    // Takes the place of running the dialog: it notes the prefix and answers accepted, so the
    // click below does not block. It refers to the local list and must not outlive this test.
    QWorkspaceProjectMenu::prompts().exec = [&](QDialog& dialog) {
        if (auto* overlay = dynamic_cast<QDocumentViewOverlaySettingsDialog*>(&dialog))
            prefixes.push_back(overlay->prefixLineEdit()->text());
        return int(QDialog::Accepted);
    };
    QProjectOverlaysGuidesDialog d(nullptr, w.workspace);
    EXPECT_EQ(d.tabWidget()->tabText(0), "Overlays");
    EXPECT_EQ(d.tabWidget()->tabText(1), "Guides");
    d.findChild<QPushButton*>("cameraSettingsPushButton")->click();
    EXPECT_EQ(prefixes, (std::vector<QString>{"Cam: "}));
    QWorkspaceProjectMenu::prompts() = saved;

    // Clears the mark, so the checks below see only what apply does.
    project().setChangedSinceSave(false);
    d.apply();
    EXPECT_FALSE(project().changedSinceSave()) << "unchanged guides mark nothing";
    d.setCurrentTab(1);
    // The first spin box on the Guides page is the one for the action safe region.
    auto* actionSafe = d.tabWidget()->widget(1)->findChildren<QDoubleSpinBox*>().front();
    actionSafe->setValue(0.75);
    d.apply();
    EXPECT_FLOAT_EQ(s->actionSafeRegion(), 0.75f);
    EXPECT_TRUE(project().changedSinceSave());
}

TEST_F(ProjectDialogsTest, OverlayCaptionControlsReachTheirSlotsAndSlidersMoveTheirBoxes) {
    ASSERT_TRUE(w.newProject());
    QDocumentViewOverlaySettingsDialog d(nullptr, w.workspace);
    std::shared_ptr<OverlayText> item = project().settings()->overlaysGuidesSettings()->panelCameraSettings();
    // Gives the dialog the very object the project settings hold, so every change shows in item at
    // once. It has to come before updateUI, which fills the controls from it.
    d.setOverlayTextSettings(0, item);
    d.updateUI();
    // indexOfSlot compares the whole normalised signature and gives -1 if there is none, so a
    // renamed slot or a changed argument type fails here.
    for (const char* slot :
         {"setTextPrefixLineEdit(QString)", "setTextSizeDoubleSpinBox(double)", "setTextSizeHorizontalSlider(int)",
          "setTextSizeUnitsComboBox(int)", "setTextColourToolButton()", "setTextTransparencyDoubleSpinBox(double)",
          "setTextTransparencyHorizontalSlider(int)", "setBackgroundColourToolButton()",
          "setBackgroundTransparencyDoubleSpinBox(double)", "setBackgroundTransparencyHorizontalSlider(int)",
          "setTextHorizontalAlignmentComboBox(int)", "setTextVerticalAlignmentComboBox(int)",
          "setHorizontalOffsetDoubleSpinBox(double)", "setHorizontalOffsetHorizontalSlider(int)",
          "setHorizontalOffsetUnitsComboBox(int)", "setVerticalOffsetDoubleSpinBox(double)",
          "setVerticalOffsetHorizontalSlider(int)", "setVerticalOffsetUnitsComboBox(int)"})
        EXPECT_GE(d.metaObject()->indexOfSlot(slot), 0) << slot;
    // The slider moves the spin box, which stores the size.
    d.textSizeSlider()->setValue(37);
    EXPECT_DOUBLE_EQ(d.textSizeSpinBox()->value(), 37.0);
    EXPECT_FLOAT_EQ(item->textSize, 37.0f);
    d.textSizeSpinBox()->setValue(12.5);
    EXPECT_EQ(d.textSizeSlider()->value(), 12) << "the box moves the slider to its whole value";
    // The slider going to 12 must not feed back into the box, which would cut the stored 12.5 down
    // to 12.
    EXPECT_FLOAT_EQ(item->textSize, 12.5f);
}

TEST_F(ProjectDialogsTest, NotesDefaultsAndRenameWriteOnlyWhatTheyShow) {
    ASSERT_TRUE(w.newProject());
    project().setChangedSinceSave(false);
    {
        QProjectNotesDialog notes(nullptr, &project());
        QStringList shown;
        for (int i = 0; i < notes.showComboBox()->count(); ++i) shown << notes.showComboBox()->itemText(i);
        EXPECT_EQ(shown, (QStringList{"Show on Project open - First Only", "Show on Project open - Always",
                                      "Don't show on Project open"}));
        // Applied with nothing changed, so the project must not be marked as changed.
        notes.apply();
        EXPECT_FALSE(project().changedSinceSave());
        notes.notesEdit()->setPlainText("Rain all day.");
        // Entry 1 is "Always" in the list checked above.
        notes.showComboBox()->setCurrentIndex(1);
        notes.apply();
        EXPECT_EQ(project().projectNotes(), "Rain all day.");
        EXPECT_EQ(project().projectNotesType(), ProjectNotesType::ShowOnOpenAlways);
        EXPECT_TRUE(project().changedSinceSave());
    }
    {
        // Defaults edited by hand stay when the preset shown is kept.
        project().defaults()->setCentimeterScale();
        project().defaults()->setLightDisplaySize(3.0f);
        QProjectDefaultsDialog defaults(nullptr, &project());
        EXPECT_EQ(QProjectDefaultsDialog::scaleIndex(*project().defaults()), -1);
        // No preset has been picked, so the size of 3 survives the apply.
        defaults.applyToProjectDefaults(project().defaults());
        EXPECT_FLOAT_EQ(project().defaults()->lightDisplaySize(), 3.0f);
        defaults.scaleComboBox()->setCurrentIndex(0);
        // The grid size is read after hiding, and must be the same after the apply, although a
        // preset has now been picked.
        defaults.stageSettingsWidget()->hide();
        const float grid = project().settings()->stageGridSize();
        defaults.applyToProjectDefaults(project().defaults());
        EXPECT_EQ(QProjectDefaultsDialog::scaleIndex(*project().defaults()), 0);
        EXPECT_FLOAT_EQ(project().settings()->stageGridSize(), grid) << "the hidden stage section writes nothing";
    }
    {
        QRenamePanelDialog rename(nullptr, "Old");
        auto* ok = rename.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_TRUE(ok->isEnabled());
        // Blanks alone count as no name, so OK is locked.
        rename.nameLineEdit()->setText("   ");
        EXPECT_FALSE(ok->isEnabled());
        // The blanks around the name are cut off when it is read.
        rename.nameLineEdit()->setText(" New ");
        EXPECT_EQ(rename.panelName(), "New");
    }
}

// The panels' names in story order, and whether each one's file is on disk
// under that name (and no file is left under an old one).
std::vector<std::string> namesOnDisk(Project& project, const std::vector<std::string>& oldNames) {
    // Faults are written into the list as extra words or entries, so one comparison with the plain
    // names covers both names and files, and a failure prints what is wrong.
    std::vector<std::string> names;
    for (const auto& panel : project.panels()) {
        const std::string path = panel->currentFilePath();
        // The file counts as named after the panel if the panel's name stands anywhere in its
        // path.
        const bool named = path.find(panel->name()) != std::string::npos;
        names.push_back(panel->name() + (named && std::filesystem::exists(path) ? "" : " (no file)"));
    }
    const std::string folder = project.panelFolderPath();
    for (const std::string& old : oldNames) {
        // An old name can be in use again by another panel. After a step up, SH020 is the second
        // panel's old name and the first panel's new one, and its file belongs there.
        if (std::find(names.begin(), names.end(), old) != names.end()) continue;
        // Any file that starts with the old name counts as left over, whatever its ending.
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().filename().string().rfind(old, 0) == 0) names.push_back(old + " (left on disk)");
    }
    return names;
}

TEST_F(ProjectDialogsTest, SetPanelsNameStepsTheSelectedShotsUpAndDownThroughItsButtons) {
    // SH040 is left free, so the three selected shots can all move up by 10 without meeting SH050.
    const std::vector<std::string> story = {"EP010_SC010_SH010_PN010", "EP010_SC010_SH020_PN010",
                                            "EP010_SC010_SH030_PN010", "EP010_SC010_SH050_PN010"};
    openStory(story);
    makeCurrent(0);
    auto& selection = project().currentSelectedPanelsUuids();
    selection.clear();
    for (int i = 0; i < 3; ++i) selection[project().panels()[size_t(i)]->uuid()] = true;
    // An entry that is false counts as not selected, so the last panel has to keep its name.
    selection[project().panels()[3]->uuid()] = false;

    QSetPanelsNameDialog dialog(nullptr, w.workspace);
    // Fills the spin boxes from the current panel; box 2 is the shot.
    dialog.updateUI();
    EXPECT_EQ(dialog.numberSpinBox(2)->value(), 10) << "the current panel's shot";
    auto click = [&](const char* button) {
        auto* b = dialog.findChild<QAbstractButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    };
    // The first two panels take names that another selected panel still held before the step.
    const std::vector<std::string> up = {"EP010_SC010_SH020_PN010", "EP010_SC010_SH030_PN010",
                                         "EP010_SC010_SH040_PN010", "EP010_SC010_SH050_PN010"};
    click("shotIncrementToolButton");
    EXPECT_EQ(namesOnDisk(project(), story), up);
    // The step has to leave one entry to undo, and back() is only valid on a queue that is not
    // empty.
    ASSERT_FALSE(w.workspace->undoQueue().empty());
    std::string entry;
    w.workspace->undoQueue().back()->name(entry);
    EXPECT_EQ(entry, "Rename Panels");
    EXPECT_EQ(dialog.numberSpinBox(2)->value(), 20) << "the dialog follows the current panel";

    click("shotDecrementToolButton");
    // The old names are now those of the step up, so none of its files may remain.
    EXPECT_EQ(namesOnDisk(project(), up), story);

    // A changed panel is saved first, after asking; no keeps every name.
    project().panels()[1]->setChangedSinceSave(true);
    const size_t boxesBefore = w.boxes->shown.size();
    // 0 declines, so no panel is renamed, not even the two without changes.
    w.boxes->answers = {0};
    click("shotIncrementToolButton");
    ASSERT_EQ(w.boxes->shown.size(), boxesBefore + 1);
    EXPECT_EQ(w.boxes->shown.back().title, "Quillmere: Save changes");
    EXPECT_EQ(namesOnDisk(project(), story), story);
    w.boxes->answers = {1};
    click("shotIncrementToolButton");
    EXPECT_EQ(namesOnDisk(project(), story), up);
    // The mark is gone, so the panel was saved on the way to its new name.
    EXPECT_FALSE(project().panels()[1]->changedSinceSave());
}

TEST_F(ProjectDialogsTest, SetPanelsNameSetsAndNumbersTheSelectionFromItsSpinBoxes) {
    // Two panels in one shot and one in the next, so that a count running across shots can be told
    // from one that restarts.
    openStory({"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN020", "EP010_SC010_SH020_PN010"});
    makeCurrent(0);
    auto& selection = project().currentSelectedPanelsUuids();
    selection.clear();
    for (const auto& panel : project().panels()) selection[panel->uuid()] = true;
    QSetPanelsNameDialog dialog(nullptr, w.workspace);
    dialog.updateUI();
    // Box 0 is the episode. 30 is written as EP030 into every selected name, and the other parts
    // stay.
    dialog.numberSpinBox(0)->setValue(30);
    QTest::mouseClick(dialog.findChild<QPushButton*>("episodeSetPushButton"), Qt::LeftButton);
    EXPECT_EQ(names(), (std::vector<std::string>{"EP030_SC010_SH010_PN010", "EP030_SC010_SH010_PN020",
                                                 "EP030_SC010_SH020_PN010"}));
    // Box 4 is the number the sequence starts from.
    dialog.numberSpinBox(4)->setValue(100);
    // Without the restart the count goes on into SH020: 100, 110 and then 120, where a restart
    // would give 100 again.
    dialog.findChild<QCheckBox*>("restartPerShotCheckBox")->setChecked(false);
    std::ostringstream log;
    std::ostream* const saved = out;
    // The global stream is pointed at a local one for this click only. It is put back before any
    // check, so it does not point at log once the test has ended.
    out = &log;
    QTest::mouseClick(dialog.findChild<QPushButton*>("sequencePushButton"), Qt::LeftButton);
    out = saved;
    EXPECT_EQ(names(), (std::vector<std::string>{"EP030_SC010_SH010_PN100", "EP030_SC010_SH010_PN110",
                                                 "EP030_SC010_SH020_PN120"}));
    // Each new name is logged with the numbers it was made from.
    for (const char* line :
         {"\n    EP030_SC010_SH010_PN100 30 10 10 100\n", "\n    EP030_SC010_SH010_PN110 30 10 10 110\n",
          "\n    EP030_SC010_SH020_PN120 30 10 20 120\n"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line << log.str();
}

// A name without numbering stays in the shot around it instead of opening
// a shot of its own, which would restart the count and split the shot.
TEST_F(ProjectDialogsTest, SequentialNumberingKeepsAnUnnumberedPanelInTheShotAroundIt) {
    // The third case shows the borrowing ahead: "opening" and "Blank Panel 1" take the shot of the
    // numbered panel after them and become PN010 and PN020. That panel moves to PN030, and SH060
    // starts again at PN010.
    const struct {
        const char* what;
        std::vector<std::string> story;
        std::vector<std::string> expected;
    } cases[] = {
        {"after a numbered panel",
         {"EP010_SC010_SH050_PN010", "Blank Panel 1", "EP010_SC010_SH050_PN020"},
         {"EP010_SC010_SH050_PN010", "EP010_SC010_SH050_PN020", "EP010_SC010_SH050_PN030"}},
        {"ahead of every numbered panel",
         {"Blank Panel 1", "EP010_SC010_SH050_PN010", "EP010_SC010_SH050_PN020"},
         {"EP010_SC010_SH050_PN010", "EP010_SC010_SH050_PN020", "EP010_SC010_SH050_PN030"}},
        {"two ahead, then a new shot",
         {"opening", "Blank Panel 1", "EP010_SC010_SH050_PN010", "EP010_SC010_SH060_PN050"},
         {"EP010_SC010_SH050_PN010", "EP010_SC010_SH050_PN020", "EP010_SC010_SH050_PN030", "EP010_SC010_SH060_PN010"}},
    };
    for (const auto& c : cases) {
        openStory(c.story);
        makeCurrent(0);
        auto& selection = project().currentSelectedPanelsUuids();
        selection.clear();
        for (const auto& panel : project().panels()) selection[panel->uuid()] = true;
        // Starts at 10 and restarts at each new shot.
        w.workspace->setPanelsNameSequential(selection, 10, true);
        EXPECT_EQ(names(), c.expected) << c.what;
        // Closed before the next round, where openStory deletes this story's folder.
        w.workspace->closeProject(false, false);
    }
}

// The project's numbering step is taken as stored: a negative one counts
// the sequence down.
TEST_F(ProjectDialogsTest, SequentialNumberingGoesByTheProjectsStepAsStored) {
    openStory({"EP010_SC010_SH050_PN010", "EP010_SC010_SH050_PN020", "EP010_SC010_SH050_PN030"});
    // Starting from 50, the three panels get 50, 40 and 30, so the last one keeps its name.
    project().setNumSchemeIncreament(-10);
    makeCurrent(0);
    auto& selection = project().currentSelectedPanelsUuids();
    selection.clear();
    for (const auto& panel : project().panels()) selection[panel->uuid()] = true;
    // The first panel gets the start number itself; the step is added from the second one on.
    w.workspace->setPanelsNameSequential(selection, 50, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"EP010_SC010_SH050_PN050", "EP010_SC010_SH050_PN040",
                                                 "EP010_SC010_SH050_PN030"}));
    w.workspace->closeProject(false, false);
}

TEST_F(ProjectDialogsTest, SteppingPanelNumbersMovesIntoFreedNamesAndSkipsNamesHeldOutside) {
    // part tells which number is stepped: 0 is the panel and 2 the scene. chosen holds indices
    // into the story.
    struct Case {
        const char* what;
        std::vector<std::string> story;
        std::vector<int> chosen; // the first is current
        int part;
        bool increment;
        std::vector<std::string> expected;
        std::vector<std::string> commandOldNames; // in the command's order
    } cases[] = {
        {"up into the name the other one frees",
         {"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN020"},
         {0, 1},
         0,
         true,
         {"EP010_SC010_SH010_PN020", "EP010_SC010_SH010_PN030"},
         {"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN020"}},
        {"down past a name held outside the selection",
         {"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN030"},
         {1},
         0,
         false,
         {"EP010_SC010_SH010_PN010", "EP010_SC010_SH010_PN020"},
         {"EP010_SC010_SH010_PN030"}},
        {"down onto a name held outside: the next free number",
         {"EP010_SC010_SH010_PN020", "EP010_SC010_SH010_PN030", "EP010_SC010_SH010_PN021"},
         {1},
         0,
         false,
         {"EP010_SC010_SH010_PN020", "EP010_SC010_SH010_PN022", "EP010_SC010_SH010_PN021"},
         {"EP010_SC010_SH010_PN030"}},
        {"scene up",
         {"EP010_SC010_SH010_PN010", "EP010_SC020_SH010_PN010"},
         {0},
         2,
         true,
         {"EP010_SC020_SH010_PN011", "EP010_SC020_SH010_PN010"},
         {"EP010_SC010_SH010_PN010"}},
    };
    // In the third case PN030 goes down by 10 to PN020, which is held, then tries PN021, also
    // held, and takes PN022. In the last one the new scene already has a PN010, so the panel
    // becomes PN011.
    for (const Case& c : cases) {
        openStory(c.story);
        // The step is also given a current panel from inside the selection, as it would be in use.
        makeCurrent(c.chosen.front());
        auto& selection = project().currentSelectedPanelsUuids();
        selection.clear();
        for (int i : c.chosen) selection[project().panels()[size_t(i)]->uuid()] = true;
        w.workspace->stepPanelsName(selection, c.part, c.increment);
        EXPECT_EQ(names(), c.expected) << c.what;
        ASSERT_FALSE(w.workspace->undoQueue().empty()) << c.what;
        // Dereferencing and taking the address gives a plain pointer, which dynamic_cast can turn
        // into the command's own type.
        auto* command = dynamic_cast<QRenamePanelsCommand*>(&*w.workspace->undoQueue().back());
        ASSERT_NE(command, nullptr) << c.what;
        // Checked before the undo, while the command is still the last in the queue.
        EXPECT_EQ(command->oldNames(), c.commandOldNames) << c.what;
        w.workspace->undoCommand();
        // Undo has to bring back every name, including those that passed from one panel to
        // another.
        EXPECT_EQ(names(), c.story) << c.what << ": undo";
        w.workspace->closeProject(false, false);
    }
}

} // namespace
