// The panel control palette: its play button against the workspace's
// playback, its row at the widths the layouts give it, and its info button.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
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
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&control));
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
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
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
