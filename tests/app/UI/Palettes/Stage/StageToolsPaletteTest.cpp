// The "Stage Tools" palette and its option strips on real widgets: tool
// buttons mirror the shared settings, every option button writes the
// settings its table says, heights follow the tool, and the tool chosen is
// kept per workspace layout.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "StageToolsSettings.h"
#include "TestProject.h"
#include "UI/Palettes/Stage/QStageToolsMoveLookAtToolWidget.h"
#include "UI/Palettes/Stage/QStageToolsPaletteWidget.h"
#include "UI/Palettes/Stage/QStageToolsTransformToolWidget.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include "UI/Palettes/Stage/StageToolsPaletteRules.h"
#include "UI/QStageToolsSettings.h"
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <vector>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <random>

namespace {

// Switches the stage tool as the program's workspace widget does and hands
// the tool notification to the palette; counts switches and view refreshes.
class StageToolsWorkspace : public UIWorkspace, public StagePaletteWorkspace {
public:
    int viewportMode() const override { return viewport; }
    void setStageTool(StageToolMode tool) override {
        // Logged before anything else happens, so a test can tell a switch that went through the
        // workspace from a direct change of the settings.
        switches.push_back(int(tool));
        // Completes the running tool while it is still the current one; after the next line the
        // settings already name its successor.
        completeTools(true);
        Application::current()->stageToolsSettings()->setCurrentTool(tool);
        // Null until showPalette has run. Only this one palette is told, not the application, so
        // the log of events stays free of further notices.
        if (palette) palette->updateTools();
    }
    void refreshStageViews(bool) override { ++refreshes; }
    void loadStageModelReferences(std::shared_ptr<Panel>, bool) override {}

    // Borrowed: the fixture creates and deletes the palette and sets this pointer in showPalette.
    QStageToolsPaletteWidget* palette = nullptr;
    std::vector<int> switches;
    int refreshes = 0;
};

// Puts its own workspace in place of the base fixture's for the length of a test. The destructor
// deletes the palette first, then detaches the panel manager and finally gives the application its
// former workspace back, since tools dies with this class while the base still lives.
class StageToolsPaletteTest : public PaletteTest {
protected:
    StageToolsPaletteTest() {
        // Replaced before a palette exists, so the palette and the tests work on the same settings
        // object.
        app.stageToolsSettings() = std::make_shared<QStageToolsSettings>();
        panel = project.addPanel("P1", false);
        project.project().setCurrentPanelUuid(panel->uuid(), false, false);
        manager = std::make_unique<ProjectPanelManager>(&tools, &project.project());
        // The value for the stage viewport; with 1 the palette is disabled, as the heights test
        // shows.
        tools.viewport = 2;
        app.setWorkspace(&tools);
        app.setProjectPanelManager(manager.get(), false);
    }
    ~StageToolsPaletteTest() override {
        delete palette;
        app.setProjectPanelManager(nullptr, true);
        app.setWorkspace(&workspace);
    }

    void showPalette() {
        palette = new QStageToolsPaletteWidget(nullptr, context);
        // Set before showing, so a switch made from then on reaches the palette.
        tools.palette = palette;
        palette->setGeometry(200, 100, 320, 300);
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        settle();
        // Showing may itself cause events, switches and refreshes. They are dropped here so that
        // the tests count only what their own actions cause.
        app.events.clear();
        tools.switches.clear();
        tools.refreshes = 0;
    }
    StageToolsSettings& settings() { return *app.stageToolsSettings(); }
    // The tools whose buttons are checked.
    std::vector<int> checkedTools() {
        std::vector<int> checked;
        // Returns every checked button instead of the first, so that none and two at once both
        // show up as failures. The tools run from 1 to 7.
        for (int t = 1; t <= 7; ++t)
            if (palette->toolButton(StageToolMode(t))->isChecked()) checked.push_back(t);
        return checked;
    }
    // Null if the tool's strip is of another type, so callers check the result before using it.
    template <class Strip>
    Strip* strip(StageToolMode tool) {
        return dynamic_cast<Strip*>(palette->toolStrip(tool));
    }
    void click(QAbstractButton* button) {
        // A hidden button could not be clicked by a user, so one that is not on show fails here.
        // The failure ends click only; the caller carries on.
        ASSERT_TRUE(button && button->isVisible()) << (button ? button->objectName().toStdString() : "null");
        QTest::mouseClick(button, Qt::LeftButton);
    }

    TestProject project;
    std::shared_ptr<Panel> panel;
    std::unique_ptr<ProjectPanelManager> manager;
    StageToolsWorkspace tools;
    StagePaletteContext context{&app};
    QStageToolsPaletteWidget* palette = nullptr;
};

// Every field, to compare two states of the settings.
std::vector<double> stored(const StageToolsSettings& s) {
    // Modes, flags and the float amount all convert to double without loss, so two states compare
    // exactly. A new setting has to be added here, or a change to it would go unseen by the check
    // that refilling a strip writes nothing.
    return {double(s.currentTool()),
            double(s.translateAxisMode()),
            double(s.rotateAxisMode()),
            double(s.scaleAxisMode()),
            double(s.lookAtAxisMode()),
            double(s.translateManipTransformMode()),
            double(s.rotateManipTransformMode()),
            double(s.scaleManipTransformMode()),
            double(s.translateManipLocationMode()),
            double(s.rotateManipLocationMode()),
            double(s.scaleManipLocationMode()),
            double(s.translateNudgeMode()),
            double(s.translateNudgeValue()),
            double(s.moveLookAtMode()),
            double(s.moveLookAtSnapUpVector()),
            double(s.magicTransformActive()),
            double(s.magicTransformLock()),
            double(s.magicTransformTranslate()),
            double(s.magicTransformRotate()),
            double(s.magicTransformShowLine()),
            double(s.magicTransformShowObject())};
}

} // namespace

TEST_F(StageToolsPaletteTest, OneToolButtonIsCheckedAfterAnySequenceOfClicksAndSwitches) {
    showPalette();
    // A new palette starts on tool 2, the Translate tool.
    EXPECT_EQ(checkedTools(), std::vector<int>{2});
    EXPECT_TRUE(palette->isEnabled());

    // Choosing a tool: one event, one switch through the workspace.
    click(palette->toolButton(StageToolMode::Scale));
    EXPECT_EQ(settings().currentTool(), StageToolMode::Scale);
    EXPECT_EQ(tools.switches, std::vector<int>{4});
    // One event for the click and none for the repaint that follows it.
    EXPECT_EQ(app.events, std::vector<std::string>{"StageToolsPalette:ToolMode=Scale"});
    EXPECT_EQ(checkedTools(), std::vector<int>{4});
    // At least one, because the number of refreshes a switch takes is not part of the rule.
    EXPECT_GE(tools.refreshes, 1);

    // The checked button of the current tool stays checked: no event, no
    // switch, the views still refreshed.
    app.events.clear();
    tools.switches.clear();
    tools.refreshes = 0;
    // A checkable button would come unchecked on a second click, leaving no tool marked, so the
    // palette has to check it again.
    click(palette->toolButton(StageToolMode::Scale));
    EXPECT_EQ(checkedTools(), std::vector<int>{4});
    EXPECT_TRUE(app.events.empty());
    EXPECT_TRUE(tools.switches.empty());
    EXPECT_GE(tools.refreshes, 1);

    // Clicks mixed with switches made elsewhere.
    std::mt19937 random(7);
    // The seed is fixed, so each run goes through the same 60 steps and a failing step number can
    // be found again. About a third of the steps switch through the workspace and the others
    // click.
    for (int step = 0; step < 60; ++step) {
        const int tool = int(random() % 7) + 1;
        if (random() % 3 == 0) {
            // No button is clicked on this path; the palette learns of the tool from updateTools
            // alone.
            tools.setStageTool(StageToolMode(tool));
        } else {
            click(palette->toolButton(StageToolMode(tool)));
        }
        // Ends the test at the first bad step, since the later ones would start from a wrong
        // state.
        ASSERT_EQ(checkedTools(), std::vector<int>{tool}) << "step " << step;
        ASSERT_EQ(int(settings().currentTool()), tool);
        // Exactly one strip may show, and it must be the tool's own.
        for (int t = 1; t <= 7; ++t)
            ASSERT_EQ(palette->toolStrip(StageToolMode(t))->isVisible(), t == tool) << "step " << step;
    }
}

// Translate is the exception in this table: its form picture is already the double-size one, so
// the function must not add a second "@2x" to it. The other names get the suffix appended.
TEST(StageToolsRules, ButtonPicturesOfTheFormAndOfDoubleDensityScreens) {
    const struct {
        StageToolMode tool;
        const char* form;
        const char* doubled;
    } rows[] = {
        {StageToolMode::Select, ":/ToolIcons/ToolMarqueeSelect", ":/ToolIcons/ToolMarqueeSelect@2x"},
        {StageToolMode::Translate, ":/ToolIcons/ToolTranslate@2x", ":/ToolIcons/ToolTranslate@2x"},
        {StageToolMode::Rotate, ":/ToolIcons/ToolRotate", ":/ToolIcons/ToolRotate@2x"},
        {StageToolMode::Scale, ":/ToolIcons/ToolScale", ":/ToolIcons/ToolScale@2x"},
        {StageToolMode::MovePivot, ":/ToolIcons/ToolMovePivot", ":/ToolIcons/ToolMovePivot@2x"},
        {StageToolMode::MoveLookAt, ":/ToolIcons/ToolLookAt", ":/ToolIcons/ToolLookAt@2x"},
        {StageToolMode::MagicTransform, ":/ToolIcons/ToolMagicTransform", ":/ToolIcons/ToolMagicTransform@2x"},
    };
    for (const auto& row : rows) {
        const StageToolEntry* entry = stageToolEntry(row.tool);
        // Ends the test on null, which the next lines would read through.
        ASSERT_TRUE(entry) << row.form;
        EXPECT_STREQ(entry->icon, row.form);
        EXPECT_EQ(stageToolDoubleSizeIcon(*entry), row.doubled);
    }
}

TEST_F(StageToolsPaletteTest, HeightsFollowTheToolAndTheFoldedSettings) {
    showPalette();
    const struct {
        StageToolMode tool;
        int height;
        const char* label;
    } rows[] = {
        {StageToolMode::Select, 100, "Select Tool Settings:"},
        {StageToolMode::Translate, 255, "Move Tool Settings:"},
        {StageToolMode::Rotate, 190, "Rotate Tool Settings:"},
        {StageToolMode::Scale, 190, "Scale Tool Settings:"},
        {StageToolMode::MovePivot, 100, "Move Pivot Tool Settings:"},
        {StageToolMode::MoveLookAt, 175, "Move Look At Tool Settings:"},
        {StageToolMode::MagicTransform, 185, "Magic Transform Tool Settings:"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Goes through the workspace so that the palette is notified and sets its new size, which
        // a bare change of the settings would not do.
        tools.setStageTool(row.tool);
        // Minimum and maximum share one height, so the tool dictates it, while the width may vary
        // between 220 and 500.
        EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, row.height));
        EXPECT_EQ(palette->maximumPaletteSize(), QSize(500, row.height));
        EXPECT_EQ(palette->toolSettingsVisibilityToolButton->text(), row.label);
    }
    // Folds the settings away. The last tool of the table wanted 185; folded, the height drops to
    // 56.
    click(palette->toolSettingsVisibilityToolButton);
    EXPECT_FALSE(palette->toolSettingsFrame->isVisible());
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 56));
    EXPECT_EQ(palette->maximumPaletteSize(), QSize(500, 56));
    // A value that names no tool: nothing checked, nothing shown.
    EXPECT_EQ(stageToolsPaletteHeight(StageToolMode(9), true), 56);
    // Numbers on both sides of the valid 1 to 7 get the folded height even with the settings open,
    // since there is no strip to make room for.
    EXPECT_EQ(stageToolsPaletteHeight(StageToolMode(0), true), 56);
    click(palette->toolSettingsVisibilityToolButton);
    EXPECT_TRUE(palette->toolSettingsFrame->isVisible());
    // Written past the workspace, so nobody is notified and the refresh has to be asked for.
    settings().setCurrentTool(StageToolMode(9));
    palette->updateUI();
    EXPECT_TRUE(checkedTools().empty());

    // Outside the stage viewport the palette is disabled but shows the tool.
    tools.viewport = 1;
    // Disabling must not stop the buttons from following the tool, so it is changed together with
    // the viewport and number 3 has to appear checked.
    settings().setCurrentTool(StageToolMode::Rotate);
    palette->updateUI();
    EXPECT_FALSE(palette->isEnabled());
    EXPECT_EQ(checkedTools(), std::vector<int>{3});
}

// (strip, button, its state after the click) -> what the settings hold and
// which buttons of the row show checked afterwards; the views refresh only
// where the table says.
// The option buttons keep their form's widths whatever font draws their
// texts, a font wider than the buttons included.
TEST_F(StageToolsPaletteTest, OptionButtonsKeepTheirFixedWidthsInAWideFont) {
    // The widths are those each strip gives its buttons, so one object name can have two:
    // modeAsObjectToolButton is 100 wide for Translate but 200 for Scale.
    showPalette();
    const struct {
        StageToolMode tool;
        const char* button;
        int width;
    } rows[] = {
        {StageToolMode::Translate, "transformSpaceObjectToolButton", 100},
        {StageToolMode::Translate, "modeAsObjectToolButton", 100},
        {StageToolMode::Scale, "modeAsObjectToolButton", 200},
        {StageToolMode::Translate, "manipPlaceMultiCenterToolButton", 100},
        {StageToolMode::Translate, "nudgeModeXZToolButton", 66},
        {StageToolMode::MoveLookAt, "transformSpaceWorldToolButton", 100},
        {StageToolMode::MoveLookAt, "modeLookAtToolButton", 100},
        {StageToolMode::MagicTransform, "previewLineToolButton", 100},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.button);
        tools.setStageTool(row.tool);
        // Put on the strip, so all of its buttons take the huge font without the table having to
        // style each one.
        palette->toolStrip(row.tool)->setStyleSheet("QToolButton { font-size: 60px; }");
        // Lets the style change take effect before the widths are read.
        settle();
        // Searched for inside the tool's own strip, because the same object names occur in
        // several.
        auto* button = palette->toolStrip(row.tool)->findChild<QToolButton*>(row.button);
        ASSERT_TRUE(button);
        // Guards the test itself: if the text still fitted, an unchanged width would prove
        // nothing.
        ASSERT_GT(button->fontMetrics().horizontalAdvance(button->text()), row.width) << "the font is wide enough";
        // Equal limits on both sides leave a layout no room to stretch or squeeze the button.
        EXPECT_EQ(button->minimumWidth(), row.width);
        EXPECT_EQ(button->maximumWidth(), row.width);
    }
}

TEST_F(StageToolsPaletteTest, EveryOptionButtonWritesItsToolsSetting) {
    using S = StageToolsSettings;
    // One click and its outcome: before changes the freshly reset settings, after judges them once
    // the button was clicked, and the name lists say how the buttons must look then.
    struct Row {
        const char* what;
        StageToolMode tool;
        const char* button;
        std::function<void(S&)> before;
        std::function<bool(const S&)> after;
        // Object names within the strip. A button in neither list is not looked at.
        std::vector<const char*> checked, unchecked;
        // Whether the click has to refresh the stage views; where it is false, a single refresh
        // already fails the row.
        bool refresh;
    };
    // Short names for the table; the lambdas that need them capture them by reference, so the rows
    // must not outlive this function.
    const auto Object = StageToolAxisMode::Object, World = StageToolAxisMode::World;
    const auto Group = StageToolTransformMode::AsGroup, Objects = StageToolTransformMode::AsObjects;
    const auto Last = StageToolManipLocationMode::Last, Centre = StageToolManipLocationMode::Center;
    // The buttons of a two-way row act as a switch: after a reset Object is checked for Translate,
    // and clicking it unchecks it and chooses World. The three nudge buttons do not: clicking the
    // checked XZ leaves XZ. Scale has one button per mode, so unchecking Object means World with
    // nothing else checked. Many conditions also read another tool's value, to show that each tool
    // keeps its own.
    const std::vector<Row> rows = {
        {"move: the checked Object chooses World",
         StageToolMode::Translate,
         "transformSpaceObjectToolButton",
         [](S&) {},
         [&](const S& s) { return s.translateAxisMode() == World && s.rotateAxisMode() == Object; },
         {"transformSpaceWorldToolButton"},
         {"transformSpaceObjectToolButton"},
         true},
        {"move: the checked World chooses Object",
         StageToolMode::Translate,
         "transformSpaceWorldToolButton",
         [&](S& s) { s.setTranslateAxisMode(World); },
         [&](const S& s) { return s.translateAxisMode() == Object; },
         {"transformSpaceObjectToolButton"},
         {"transformSpaceWorldToolButton"},
         true},
        {"move: As Objects",
         StageToolMode::Translate,
         "modeAsObjectToolButton",
         [](S&) {},
         [&](const S& s) { return s.translateManipTransformMode() == Objects; },
         {"modeAsObjectToolButton"},
         {"modeAsGroupToolButton"},
         false},
        {"rotate: the checked As Objects chooses As Group",
         StageToolMode::Rotate,
         "modeAsObjectToolButton",
         [&](S& s) { s.setRotateManipTransformMode(Objects); },
         [&](const S& s) { return s.rotateManipTransformMode() == Group && s.translateManipTransformMode() == Group; },
         {"modeAsGroupToolButton"},
         {"modeAsObjectToolButton"},
         false},
        {"rotate: the checked Selection Centre chooses Last Selected",
         StageToolMode::Rotate,
         "manipPlaceMultiCenterToolButton",
         [&](S& s) { s.setRotateManipLocationMode(Centre); },
         [&](const S& s) { return s.rotateManipLocationMode() == Last; },
         {"manipPlaceMultiLastToolButton"},
         {"manipPlaceMultiCenterToolButton"},
         true},
        {"rotate: World",
         StageToolMode::Rotate,
         "transformSpaceWorldToolButton",
         [](S&) {},
         [&](const S& s) { return s.rotateAxisMode() == World && s.translateAxisMode() == Object; },
         {"transformSpaceWorldToolButton"},
         {"transformSpaceObjectToolButton"},
         true},
        {"scale: unchecking Object is world space",
         StageToolMode::Scale,
         "transformSpaceObjectToolButton",
         [](S&) {},
         [&](const S& s) { return s.scaleAxisMode() == World && s.translateAxisMode() == Object; },
         {},
         {"transformSpaceObjectToolButton"},
         true},
        {"scale: unchecking As Objects is as group",
         StageToolMode::Scale,
         "modeAsObjectToolButton",
         [](S&) {},
         [&](const S& s) { return s.scaleManipTransformMode() == Group; },
         {},
         {"modeAsObjectToolButton"},
         false},
        {"scale: Selection Centre",
         StageToolMode::Scale,
         "manipPlaceMultiCenterToolButton",
         [](S&) {},
         [&](const S& s) { return s.scaleManipLocationMode() == Centre && s.translateManipLocationMode() == Last; },
         {"manipPlaceMultiCenterToolButton"},
         {"manipPlaceMultiLastToolButton"},
         true},
        {"move: the checked XZ stays XZ",
         StageToolMode::Translate,
         "nudgeModeXZToolButton",
         [](S&) {},
         [&](const S& s) { return s.translateNudgeMode() == StageToolNudgeMode::XZ; },
         {"nudgeModeXZToolButton"},
         {"nudgeModeXYToolButton", "nudgeModeYZToolButton"},
         false},
        {"move: YZ",
         StageToolMode::Translate,
         "nudgeModeYZToolButton",
         [](S&) {},
         [&](const S& s) { return s.translateNudgeMode() == StageToolNudgeMode::YZ; },
         {"nudgeModeYZToolButton"},
         {"nudgeModeXYToolButton", "nudgeModeXZToolButton"},
         false},
        {"look-at: the checked Look At Point chooses Camera",
         StageToolMode::MoveLookAt,
         "modeLookAtToolButton",
         [](S&) {},
         [&](const S& s) { return s.moveLookAtMode() == StageToolMoveLookAtMode::Object; },
         {"modeObjectToolButton"},
         {"modeLookAtToolButton"},
         true},
        {"look-at: the checked World chooses Object",
         StageToolMode::MoveLookAt,
         "transformSpaceWorldToolButton",
         [](S&) {},
         [&](const S& s) { return s.lookAtAxisMode() == Object && s.translateAxisMode() == Object; },
         {"transformSpaceObjectToolButton"},
         {"transformSpaceWorldToolButton"},
         true},
        {"look-at: snap up vector off",
         StageToolMode::MoveLookAt,
         "snapUpVectorCheckBox",
         [](S&) {},
         [&](const S& s) { return !s.moveLookAtSnapUpVector(); },
         {},
         {"snapUpVectorCheckBox"},
         false},
        {"magic: Activate",
         StageToolMode::MagicTransform,
         "activatePushButton",
         [](S&) {},
         [&](const S& s) { return s.magicTransformActive() && !s.magicTransformLock(); },
         {"activatePushButton"},
         {"lockPushButton"},
         false},
        {"magic: Lock without Activate",
         StageToolMode::MagicTransform,
         "lockPushButton",
         [](S&) {},
         [&](const S& s) { return s.magicTransformLock() && !s.magicTransformActive(); },
         {"lockPushButton"},
         {"activatePushButton"},
         false},
        {"magic: Translation off leaves Rotation off",
         StageToolMode::MagicTransform,
         "translateToolButton",
         [](S&) {},
         [&](const S& s) { return !s.magicTransformTranslate() && !s.magicTransformRotate(); },
         {},
         {"translateToolButton", "rotateToolButton"},
         false},
        {"magic: preview line off",
         StageToolMode::MagicTransform,
         "previewLineToolButton",
         [](S&) {},
         [&](const S& s) { return !s.magicTransformShowLine() && s.magicTransformShowObject(); },
         {"previewObjectToolButton"},
         {"previewLineToolButton"},
         false},
    };
    showPalette();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from the defaults, so the order of the table does not matter and an
        // empty before means just those defaults.
        settings().reset();
        row.before(settings());
        // Comes after the settings are prepared: the switch makes the palette fill the strip, so
        // the button already shows the state the row starts from. It is needed even when the tool
        // stays the same.
        tools.setStageTool(row.tool);
        QWidget* strip = palette->toolStrip(row.tool);
        auto* button = strip->findChild<QAbstractButton*>(row.button);
        // Switching may refresh the views as well, so the count starts again right before the
        // click.
        tools.refreshes = 0;
        click(button);
        // Looks at the settings first and the buttons afterwards, so a value written wrongly is
        // told apart from one shown wrongly.
        EXPECT_TRUE(row.after(settings()));
        for (const char* name : row.checked) EXPECT_TRUE(strip->findChild<QAbstractButton*>(name)->isChecked()) << name;
        for (const char* name : row.unchecked)
            EXPECT_FALSE(strip->findChild<QAbstractButton*>(name)->isChecked()) << name;
        EXPECT_EQ(tools.refreshes > 0, row.refresh);
        // Filling the strip again writes nothing back.
        const std::vector<double> before = stored(settings());
        palette->updateUI();
        EXPECT_EQ(stored(settings()), before);
    }
}

TEST_F(StageToolsPaletteTest, StripsShowTheSettingsAndLeaveUnknownValuesAlone) {
    // Values other than the defaults, set before the palette exists, so its first filling has to
    // read them.
    settings().setTranslateNudgeMode(StageToolNudgeMode::YZ);
    settings().setTranslateNudgeValue(2.5f);
    settings().setTranslateAxisMode(StageToolAxisMode::World);
    showPalette();
    auto* move = strip<QStageToolsMoveToolWidget>(StageToolMode::Translate);
    ASSERT_TRUE(move);
    EXPECT_TRUE(move->nudgeModeYZToolButton->isChecked());
    EXPECT_FALSE(move->nudgeModeXYToolButton->isChecked());
    EXPECT_TRUE(move->transformSpaceWorldToolButton->isChecked());
    // 2.5 has an exact float form, so nothing is lost on its way into the box.
    EXPECT_DOUBLE_EQ(move->moveToolNudgeValueDoubleSpinBox->value(), 2.5);

    // Typed amounts reach the settings as the nearest float, within range.
    move->moveToolNudgeValueDoubleSpinBox->setValue(0.3);
    // The box holds the double 0.3, and the setting has to be the float closest to it, hence the
    // exact comparison with 0.3f.
    EXPECT_EQ(settings().translateNudgeValue(), 0.3f);
    move->moveToolNudgeValueDoubleSpinBox->setValue(99999);
    // 99999 is cut to the upper end of the range, 10000, and the setting gets the cut value, not
    // the typed one.
    EXPECT_EQ(settings().translateNudgeValue(), 10000.0f);

    // An axis value outside 1 and 3 leaves the pair as it was.
    settings().setTranslateAxisMode(StageToolAxisMode(2));
    // The strip is on show, so this does refill it; World stays checked only because 2 matches
    // neither button.
    palette->updateUI();
    EXPECT_TRUE(move->transformSpaceWorldToolButton->isChecked());
    EXPECT_FALSE(move->transformSpaceObjectToolButton->isChecked());

    // A hidden strip ignores updateUI.
    auto* scale = strip<QStageToolsScaleToolWidget>(StageToolMode::Scale);
    // Changed while the Translate strip is the one on show, so the Scale strip is hidden.
    settings().setScaleAxisMode(StageToolAxisMode::World);
    scale->updateUI();
    // Still the old state: the setting says World, but the hidden strip did not look.
    EXPECT_TRUE(scale->transformSpaceObjectToolButton->isChecked());
    // Showing the strip fills it, so what it missed while hidden is caught up at this point.
    tools.setStageTool(StageToolMode::Scale);
    EXPECT_FALSE(scale->transformSpaceObjectToolButton->isChecked());
}

// The palette keeps the current tool per workspace layout; the tools'
// options last for the run, whatever layout loads.
TEST_F(StageToolsPaletteTest, TheToolIsKeptPerWorkspaceLayoutAndTheOptionsForTheRun) {
    // The options set next all differ from their defaults, so a load that reset them would be
    // noticed.
    showPalette();
    tools.setStageTool(StageToolMode::MoveLookAt);
    settings().setTranslateNudgeValue(4.25f);
    settings().setLookAtAxisMode(StageToolAxisMode::Object);
    settings().setMagicTransformActive(true);
    click(palette->toolSettingsVisibilityToolButton);
    // The layout's name becomes part of the key, which keeps the tools of different layouts apart.
    palette->saveUISettings("Stage");
    // The tool is stored as its number, 6 for MoveLookAt.
    EXPECT_EQ(QSettings().value("UI/Stage/Stage Tools/currentTool").toInt(), 6);
    // The options must not be written at all, or a later load could bring old ones back.
    EXPECT_FALSE(QSettings().contains("UI/Stage/ToolSettings/StageTools/translateNudgeValue"));

    // Another layout, never stored: its load keeps the tool and the options.
    tools.switches.clear();
    // With nothing stored under this name there is no tool to go to, so not even a switch to the
    // current one may happen.
    palette->loadUISettings("Storyboard");
    EXPECT_TRUE(tools.switches.empty());
    EXPECT_EQ(settings().currentTool(), StageToolMode::MoveLookAt);
    EXPECT_EQ(settings().translateNudgeValue(), 4.25f);
    EXPECT_EQ(settings().lookAtAxisMode(), StageToolAxisMode::Object);
    EXPECT_TRUE(settings().magicTransformActive());

    // The stored layout: the tool comes back through the workspace; the
    // options are those of the moment.
    tools.setStageTool(StageToolMode::Scale);
    // Differs from the 4.25 in force when the layout was saved, so a load that restored options
    // would show here.
    settings().setTranslateNudgeValue(2.0f);
    tools.switches.clear();
    palette->loadUISettings("Stage");
    // The list proves the way taken: the tool came back through setStageTool, which completes the
    // running tool first, and only once.
    EXPECT_EQ(tools.switches, std::vector<int>{6});
    EXPECT_EQ(settings().translateNudgeValue(), 2.0f);
    EXPECT_FALSE(palette->settingsVisible());

    // A text that is no number is ignored.
    QSettings().setValue("UI/Stage/Stage Tools/currentTool", "banana");
    // Emptied so that the load below has to show on its own that it switches nothing.
    tools.switches.clear();
    palette->loadUISettings("Stage");
    EXPECT_TRUE(tools.switches.empty());
    // The tool from the previous load stays, instead of the 0 that a failed conversion to a number
    // would give.
    EXPECT_EQ(settings().currentTool(), StageToolMode::MoveLookAt);
    // A stored 0 or 9 is the tool then: no button checked, no strip shown.
    for (int stored : {0, 9}) {
        SCOPED_TRACE(stored);
        // Both are valid numbers, so unlike the text they are taken over, although neither lies
        // within 1 to 7.
        QSettings().setValue("UI/Stage/Stage Tools/currentTool", stored);
        palette->loadUISettings("Stage");
        palette->updateUI();
        // The number is kept as it is and not pulled to the nearest tool.
        EXPECT_EQ(int(settings().currentTool()), stored);
        EXPECT_TRUE(checkedTools().empty());
        // A tool without a strip is passed over, so the pointer is tested before it is used.
        for (int t = 1; t <= 7; ++t)
            if (QWidget* shown = palette->toolStrip(StageToolMode(t))) EXPECT_FALSE(shown->isVisible()) << t;
    }
}
