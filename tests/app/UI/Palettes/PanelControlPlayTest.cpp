// The panel control palette: its play button against the workspace's
// playback, its row at the widths the layouts give it, and its info button.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "TestProject.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QPaletteTabWidget.h"
#include "UI/Palettes/QPaletteWindow.h"
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include <QSettings>
#include <QTest>
#include <QToolButton>

class PanelControlPlayTest : public PaletteTest {
protected:
    PanelControlPlayTest() {
        project.addPanel("one", false);
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        control.resize(900, 28);
        control.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&control, 60000));
        control.updateUI();
        play = control.button("playToolButton");
    }

    ~PanelControlPlayTest() override { app.setProjectPanelManager(nullptr, true); }

    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    QPanelControlPaletteWidget control{nullptr};
    QToolButton* play = nullptr;
};

TEST_F(PanelControlPlayTest, PlayStartsAndStopsThePlaybackAndSaysWhich) {
    ASSERT_TRUE(control.isEnabled());
    ASSERT_TRUE(play->isEnabled());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(workspace.playing);
    EXPECT_TRUE(play->isChecked());
    EXPECT_EQ(play->text(), "Pause");
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(workspace.playing);
    EXPECT_FALSE(play->isChecked());
    EXPECT_EQ(play->text(), "Play");

    // Playback started elsewhere shows at the next refresh.
    workspace.playing = true;
    control.updateUI();
    EXPECT_TRUE(play->isChecked());
}

TEST_F(PanelControlPlayTest, OnlyTheCanvasViewPlays) {
    for (int mode : {0, 2}) {
        workspace.viewport = mode;
        control.updateUI();
        EXPECT_FALSE(play->isEnabled()) << "viewport mode " << mode;
    }
    workspace.viewport = 1;
    control.updateUI();
    EXPECT_TRUE(play->isEnabled());
}

// Rewind and Fast Forward hold still while the panels play, whatever the
// canvas view shows, and walk to the ends (a set-current-panel command)
// while they do not.
TEST_F(PanelControlPlayTest, RewindAndFastForwardFollowThePlaybackNotTheViewMode) {
    const std::string first = project.project().panel(0)->uuid();
    const std::string last = project.addPanel("two", false)->uuid();
    ProjectSettings& settings = *project.project().settings();
    struct Case {
        const char* button;
        int canvasMode;
        bool playing;
        bool walks;
    };
    const Case cases[] = {
        {"rewindToolButton", 3, false, true}, {"fastFowardToolButton", 3, false, true},
        {"rewindToolButton", 0, true, false}, {"fastFowardToolButton", 0, true, false},
        {"rewindToolButton", 0, false, true}, {"fastFowardToolButton", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " mode " + std::to_string(c.canvasMode) + (c.playing ? " playing" : ""));
        const bool rewind = std::string(c.button) == "rewindToolButton";
        project.project().setCurrentPanelUuid(rewind ? last : first, false, true);
        settings.setCurrentFrame(7);
        workspace.canvasMode = c.canvasMode;
        workspace.playing = c.playing;
        const size_t commands = workspace.undoQueue().size();
        QTest::mouseClick(control.button(c.button), Qt::LeftButton);
        EXPECT_EQ(workspace.undoQueue().size(), commands + (c.walks ? 1 : 0));
        // Rewind goes back to frame 0 while playing too.
        EXPECT_EQ(settings.currentFrame(), rewind ? 0 : 7);
    }
}

// The row at the widths the built-in layouts give the palette on 1366 x 768
// and 1600 x 900 screens: the toolbars grow more compact as it narrows, and
// no button is cut off or covered at any of them.
// Also with the workspace's style sheet, whose font reaches the buttons only
// once they are polished, after the row was first fitted.
TEST_F(PanelControlPlayTest, TheRowGrowsCompactAsThePaletteNarrowsAndStaysWhole) {
    for (const QString& sheet : {QString(), workspaceStyleSheet()}) {
        SCOPED_TRACE(sheet.isEmpty() ? "no style sheet" : "the workspace's style sheet");
        control.setStyleSheet(sheet);
        int previous = -1;
        for (int width : {1600, 1266, 1020, 780}) {
            SCOPED_TRACE(width);
            control.resize(width, 28);
            // A window's new size reaches it from the display server.
            for (int i = 0; i < 200 && control.width() != width; ++i) settle(10);
            settle(100);
            EXPECT_GE(control.compactLevel(), previous);
            previous = control.compactLevel();
            std::vector<std::string> found;
            for (const auto& f : LayoutAudit::audit({&control}, {QRect(-5000, -5000, 10000, 10000)}))
                found.push_back(LayoutAudit::describe(f).toStdString());
            EXPECT_EQ(found, std::vector<std::string>());
        }
        EXPECT_GT(previous, 0);
        control.resize(1600, 28);
        settle();
        EXPECT_EQ(control.compactLevel(), 0) << "room again: the whole labels come back";
        EXPECT_EQ(control.panelsToolbar()->button("panelNewPNToolButton")->text(), "New  +PN");
    }
}

// Docked and made narrower and wider in steps, as the dock does when
// palettes dock beside it: a busy machine runs the program's timers (the
// development probe's audit among them) between any two passes of posted
// events, so the row must be whole after the resize and after each pass.
TEST_F(PanelControlPlayTest, ADockedRowStaysWholeBetweenAnyTwoPassesOfEvents) {
    control.setStyleSheet(workspaceStyleSheet());
    DockedForTest docked(control, QSize(1620, 60));
    QWidget& dock = docked.dock;
    dock.show();
    control.show();
    control.setGeometry(0, 0, 1600, 28);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock, 60000));
    settle(200);
    std::vector<std::string> found;
    auto look = [&](const std::string& when) {
        for (const auto& f : LayoutAudit::audit({&dock}, {QRect(-5000, -5000, 10000, 10000)}))
            found.push_back(when + ": " + LayoutAudit::describe(f).toStdString());
    };
    for (int width : {1600, 1266, 1100, 1020, 900, 780, 1020, 1266, 1600, 780, 1600}) {
        const std::string at = "at " + std::to_string(width);
        control.setGeometry(0, 0, width, 28);
        look(at + " after the resize");
        for (int pass = 0; pass < 4; ++pass) {
            control.updateUI();
            QCoreApplication::sendPostedEvents();
            look(at + " after pass " + std::to_string(pass));
        }
        settle(100);
        look(at + " settled");
    }
    if (found.size() > 8) found.resize(8);
    EXPECT_EQ(found, std::vector<std::string>());
}

// The info button brings the "Panel Information" palette up and never hides
// it; its check follows whether a window shows the palette.
TEST_F(PanelControlPlayTest, TheInfoButtonBringsUpThePanelInformation) {
    QToolButton* info = control.panelsToolbar()->button("panelInfoToolButton");
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_TRUE(workspace.shownPalettes.empty()) << "no such palette: nothing to show";

    TestPalette::Spec spec;
    spec.title = "Panel Information";
    TestPalette* palette = makePalette(spec);
    app.registerPalette(palette);
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_EQ(workspace.shownPalettes, std::vector<QString>{"Panel Information"});
    EXPECT_FALSE(info->isChecked()) << "the fake workspace opened no window";

    auto* tabs = new QPaletteTabWidget(workspace.qWidget());
    tabs->prependPage(palette);
    QPaletteWindow* window = app.createPaletteWindow(tabs);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 60000));
    control.updateUI();
    EXPECT_TRUE(info->isChecked());
    QTest::mouseClick(info, Qt::LeftButton);
    EXPECT_TRUE(info->isChecked()) << "a second click does not hide it";
    EXPECT_EQ(workspace.shownPalettes.size(), 2u);
    window->close();
}

TEST_F(PanelControlPlayTest, ItsSettingsAreThoseOfEveryPaletteAndALogLine) {
    control.resize(1000, 28);
    control.saveUISettings("Canvas");
    EXPECT_EQ(QSettings().value("UI/Canvas/Panel Control/size").toSize().width(), 1000);
    control.resize(700, 28);
    control.loadUISettings("Canvas");
    control.resetUISettings("Canvas");
    const std::string lines = log();
    for (const char* line : {"QPanelControlPaletteWidget::saveUISettings UI/Canvas/Panel Control/\n",
                             "QPanelControlPaletteWidget::loadUISettings UI/Canvas/Panel Control/\n",
                             "QPanelControlPaletteWidget::resetUISettings UI/Canvas/Panel Control/\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
}
