// The panel control palette's play button against the workspace's playback.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "TestProject.h"
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include <QTest>
#include <QToolButton>

// Clicks the palette's play button and checks that the workspace's playing flag, the button's
// checked state and its text change together. The constructor registers the panel manager and
// shows the palette before it looks up the button, so both tests start from a live, refreshed
// palette. A value written straight into the workspace is followed by updateUI() before the button
// is checked.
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

    // The body runs before the members are destroyed, so the application lets go of its raw
    // pointer while the manager still exists.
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
    // Coming last, this proves that a disabled button is enabled again.
    workspace.viewport = 1;
    control.updateUI();
    EXPECT_TRUE(play->isEnabled());
}
