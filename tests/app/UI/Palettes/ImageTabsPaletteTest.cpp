// The open images palette: its tab labels as a table, then the tabs against
// a project of images with real widgets under X.
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "TestProject.h"
#include "UI/Palettes/QImageTabsPaletteWidget.h"
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>

TEST(ImageTabLabels, FileNameElseNameAndAStarWhileChanged) {
    // The rows cover both kinds of separator, a drive prefix with no separator after it, and a
    // bare file name. An empty path and one ending in a separator have no file name, so both fall
    // back to the panel's name; the star is added to either kind of label.
    struct Label {
        const char* path;
        const char* name;
        bool changed;
        const char* label;
    } labels[] = {
        {"/home/ann/art/sketch.png", "Panel 1", false, "sketch.png"},
        {"/home/ann/art/sketch.png", "Panel 1", true, "sketch.png*"},
        {"C:\\Art\\sketch.png", "Panel 1", false, "sketch.png"},
        {"C:sketch.png", "Panel 1", false, "sketch.png"},
        {"sketch.png", "Panel 1", false, "sketch.png"},
        {"", "Untitled 2", false, "Untitled 2"},
        {"", "Untitled 2", true, "Untitled 2*"},
        {"/home/ann/art/", "Panel 3", false, "Panel 3"},
    };
    for (const Label& l : labels)
        EXPECT_EQ(QImageTabsPaletteWidget::tabLabel(l.path, l.name, l.changed), l.label) << l.path;
}

// Holds three saved images with the middle one current, and a shown palette whose tabs are already
// built. Tests change the project directly, then call one of the palette's update methods to see
// the tabs follow.
class ImageTabsTest : public PaletteTest {
protected:
    ImageTabsTest() {
        for (const char* name : {"one", "two", "three"}) {
            std::shared_ptr<Panel> panel = project.addPanel(name, false);
            panel->setCurrentFilePath(std::string("/images/") + name + ".png");
            // Cleared last, after the path is set, so each label starts without a star.
            panel->setChangedSinceSave(false);
        }
        // The middle panel is current, so a rebuild that fell back to the first or last tab would
        // show.
        project.project().setCurrentPanelUuid(project.panelUuids()[1], false, false);
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        // The manager is registered before the palette is made and first updated.
        app.setProjectPanelManager(manager.get(), false);
        palette = new QImageTabsPaletteWidget(nullptr);
        palette->resize(600, 35);
        palette->show();
        // The palette must be visible before updateUI, because a hidden one leaves its tabs as
        // they are.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        palette->updateUI();
        bar = palette->tabBar();
        // Drops whatever the setup recorded, so tests can compare the whole list of operations.
        workspace.operations.clear();
    }
    ~ImageTabsTest() override {
        // The palette goes first, while the manager is still registered. The app then lets go of
        // the manager before the member holding it is destroyed, which happens after this body.
        delete palette;
        app.setProjectPanelManager(nullptr, true);
    }

    std::vector<QString> tabs() const {
        std::vector<QString> texts;
        for (int i = 0; i < bar->count(); ++i) texts.push_back(bar->tabText(i));
        return texts;
    }
    // Takes the panel out of the project's list only: the current panel's uuid and the tabs stay
    // as they were until a later update. A uuid that isn't in the list removes nothing.
    void removePanel(const std::string& uuid) {
        auto& panels = project.project().panels();
        panels.erase(std::remove_if(panels.begin(), panels.end(), [&](auto& p) { return p->uuid() == uuid; }),
                     panels.end());
    }

    // Declared before the manager, which is given a pointer to it: members are destroyed in
    // reverse order, so the project outlives the manager.
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    QImageTabsPaletteWidget* palette = nullptr;
    // Obtained from the palette, so it is not to be used once the palette is deleted.
    QTabBar* bar = nullptr;
};

TEST_F(ImageTabsTest, TabsMirrorThePanelsWithoutSwitchingPanels) {
    EXPECT_EQ(tabs(), (std::vector<QString>{"one.png", "two.png", "three.png"}));
    EXPECT_EQ(bar->currentIndex(), 1);
    // Each tab carries its panel's uuid as data, which tells tabs apart where their texts are
    // equal.
    EXPECT_EQ(bar->tabData(2).toString().toStdString(), project.panelUuids()[2]);

    // Starts after the setup, so only signals from the changes below are counted.
    QSignalSpy switched(bar, &QTabBar::currentChanged);
    project.project().panels()[0]->setChangedSinceSave(true);
    std::shared_ptr<Panel> added = project.addPanel("four", false);
    added->setCurrentFilePath("");
    added->setName("Untitled 4");
    added->setChangedSinceSave(false);
    project.project().setCurrentPanelUuid(added->uuid(), false, false);
    // Removing "two" leaves one, three and the new panel, so the current tab moves from index 1 to
    // index 2. The bar must make that move without sending currentChanged.
    removePanel(project.panelUuids()[1]);
    palette->updateCanvas();
    EXPECT_EQ(tabs(), (std::vector<QString>{"one.png*", "three.png", "Untitled 4"}));
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_EQ(switched.count(), 0) << "a rebuild never switches panels";
    EXPECT_TRUE(workspace.operations.empty());

    // Two images of the same file name stay two tabs.
    std::shared_ptr<Panel> same = project.addPanel("five", false);
    same->setCurrentFilePath("/elsewhere/one.png");
    same->setChangedSinceSave(false);
    palette->updateProject();
    EXPECT_EQ(tabs(), (std::vector<QString>{"one.png*", "three.png", "Untitled 4", "one.png"}));

    // A hidden palette is brought up to date when it is next refreshed shown.
    palette->hide();
    removePanel(project.panelUuids()[0]);
    palette->updateUI();
    // Three panels are left, but the hidden palette still has its four tabs.
    EXPECT_EQ(bar->count(), 4);
    palette->show();
    palette->updateUI();
    EXPECT_EQ(bar->count(), 3);
}

TEST_F(ImageTabsTest, ClickingSwitchesClosingAsksAndTheButtonMakesAnImage) {
    // Copied up front, so the indexes keep their meaning after a panel is removed below.
    const std::vector<std::string> uuids = project.panelUuids();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    EXPECT_EQ(workspace.operations, std::vector<std::string>{"setCurrentPanel " + uuids[2] + " 1100"});

    // The save question cancelled: all three stay.
    workspace.operations.clear();
    workspace.onClosePanel = [] { return false; };
    // Sent straight from the bar, so this step doesn't depend on where the close button is. The
    // tab's image is made current first, then the close is asked for.
    emit bar->tabCloseRequested(1);
    EXPECT_EQ(workspace.operations,
              (std::vector<std::string>{"setCurrentPanel " + uuids[1] + " 1100", "closePanel 10"}));
    palette->updateUI();
    EXPECT_EQ(bar->count(), 3);

    // Answered: the middle one goes at the next update.
    workspace.onClosePanel = [&] {
        // Removes the panel before answering true, so the next update finds two panels.
        removePanel(uuids[1]);
        return true;
    };
    // The side of the close button depends on the widget style, so both are tried.
    QWidget* close = bar->tabButton(1, QTabBar::LeftSide);
    if (!close) close = bar->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    palette->updateUI();
    EXPECT_EQ(tabs(), (std::vector<QString>{"one.png", "three.png"}));

    // The close just made has recorded operations of its own, which would spoil the exact
    // comparison below.
    workspace.operations.clear();
    QTest::mouseClick(palette->newToolButton(), Qt::LeftButton);
    EXPECT_EQ(workspace.operations, std::vector<std::string>{"newImage"});
}
