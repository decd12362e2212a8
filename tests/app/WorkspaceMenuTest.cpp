// The Workspace menu on the real menu bar: its entries follow the
// workspace names at every opening, a choice switches the layout through
// the history, and Ctrl+` goes back and forth between two workspaces.
#include "MenuTestSupport.h"
#include "UI/ApplicationWorkspaces.h"
#include "UI/QApplicationPreferences.h"
#include "UI/Workspaces/QWorkspaceWorkspaceMenu.h"
#include <QSettings>
#include <QTest>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

class WorkspaceMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings settings;
        settings.remove("UI");
        spaces.load(settings);
        w.workspace->setWorkspaces(&spaces);
        w.app.setPreferences(&preferences);
    }
    void TearDown() override { w.app.setPreferences(&w.app.memoryPreferences()); }
    QWorkspaceWorkspaceMenu& menu() { return w.menu<QWorkspaceWorkspaceMenu>(MenuId::Workspace); }
    QStringList entries() {
        QStringList out;
        for (QAction* a : menu().workspaceActions()) out << a->text() + (a->isChecked() ? "*" : "");
        return out;
    }
    std::string newestHistory() {
        std::string name;
        if (!w.workspace->undoQueue().empty()) w.workspace->undoQueue().back()->name(name);
        return name;
    }

    // Outlive the workspace, which still reads them while it closes.
    QApplicationPreferences preferences;
    ApplicationWorkspaces spaces{[](const std::string&, const std::string&, const std::string&) {}};
    MenuWorkspace w;
};

TEST_F(WorkspaceMenuTest, WithoutAProjectTheMenuIsDisabledYetListsTheWorkspacesWithTheCurrentChecked) {
    menu().setMenuEnabled(true);
    menu().updateMenuShow();
    EXPECT_FALSE(menu().isEnabled());
    EXPECT_EQ(entries(),
              QStringList({"Canvas Thumbnailing", "Canvas Drawing*", "Stage 3D Layout", "Editing Timeline"}));
    EXPECT_EQ(menu().previousWorkspaceAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft));
    EXPECT_EQ(menu().title(), "Work&space");
    // An identifier without a title shows as itself; a rebuild leaves no
    // stale entries behind.
    auto list = spaces.workspaces();
    list.push_back("Untitled");
    spaces.setWorkspaces(list);
    menu().updateMenuShow();
    EXPECT_EQ(entries().size(), 5);
    EXPECT_EQ(entries().back(), "Untitled");
    EXPECT_EQ(menu().actions().size(), 4 + 5);
}

TEST_F(WorkspaceMenuTest, AChoiceShowsThePaletteDocksAndSwitchesThroughTheHistoryAndPreviousGoesBackAndForth) {
    ASSERT_TRUE(w.newProject());
    menu().setMenuEnabled(true);
    preferences.setPaletteDocksVisible(false);
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Stage 3D Layout"}));
    EXPECT_TRUE(preferences.paletteDocksVisible());
    EXPECT_EQ(spaces.currentWorkspace(), "Stage");
    EXPECT_EQ(newestHistory(), "Switch Workspace UI");
    menu().updateMenuShow();
    EXPECT_EQ(entries()[2], "Stage 3D Layout*");

    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Previous Workspace"}));
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Previous Workspace"}));
    EXPECT_EQ(spaces.currentWorkspace(), "Stage");

    // The key works from the main window.
    w.window.show();
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window, 60000));
    menu().updateMenuHide();
    QTest::keyClick(&w.window, Qt::Key_QuoteLeft, Qt::ControlModifier);
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");

    // The checked workspace again: still a history entry, same layout.
    const size_t before = w.workspace->undoQueue().size();
    ASSERT_TRUE(MenuWorkspace::click(&menu(), {"Canvas Drawing"}));
    EXPECT_EQ(spaces.currentWorkspace(), "Canvas");
    EXPECT_EQ(w.workspace->undoQueue().size(), before + 1);
}

} // namespace
