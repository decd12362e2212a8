// The asset select menu over a scanned library: what it lists, what it
// disables, and what a pick writes into its field.
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include "UI/QAssetSelectMenu.h"
#include "UI/QAssetUtils.h"
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class AssetSelectMenuTest : public ::testing::Test {
protected:
    AssetSelectMenuTest() {
        saved = out;
        out = &log;
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        local = project.folder() + "/" + project.project().localAssetsFilePath();
        for (const char* name :
             {"models/chair.obj", "models/chair.png", "models/chair.abc", "textures/wood.png", "sounds/take.wav"})
            touch(local + "/" + name);
        fs::create_directories(local + "/empty");
    }
    ~AssetSelectMenuTest() override {
        app.setProjectPanelManager(nullptr, true);
        out = saved;
    }
    void touch(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    void scan() {
        app.assets().clear();
        app.setAssetRoot(std::make_shared<AssetEntry>());
        QAssetUtils::updateAllLibraryPaths(app);
    }
    // "name" for enabled items, "(name)" for disabled ones, "menu[...]".
    static std::string listing(QMenu* menu) {
        std::string text;
        for (QAction* action : menu->actions()) {
            if (!text.empty()) text += " ";
            if (action->menu())
                text += action->text().toStdString() + "[" + listing(action->menu()) + "]";
            else
                text += action->isEnabled() ? action->text().toStdString() : "(" + action->text().toStdString() + ")";
        }
        return text;
    }
    std::string shown(QAssetSelectMenu& menu) {
        menu.menuShow();
        return listing(&menu);
    }

    std::ostringstream log;
    std::ostream* saved;
    FakeApplication app;
    FakeWorkspace workspace;
    TestProject project;
    std::unique_ptr<ProjectPanelManager> manager;
    std::string local;
};

TEST_F(AssetSelectMenuTest, ListsOneLibraryByItsPreferences) {
    QAssetSelectMenu menu(nullptr);
    EXPECT_EQ(shown(menu), "(Absolute Paths Only)");
    menu.setLibrary("local");
    menu.setAssetTypes({AssetEntryType::Geometry});
    const struct {
        bool previews, alembic;
        const char* models;
    } cases[] = {
        {true, false, "models[chair chair]"},          // the obj and the abc, the picture hidden
        {false, false, "models[chair chair (chair)]"}, // the PNG listed but not a model
        {true, true, "models[chair]"},                 // the abc replaces the obj
    };
    for (const auto& c : cases) {
        app.memoryPreferences().setAssetsImagePreviews(c.previews);
        app.memoryPreferences().setAssetsUseAlembic(c.alembic);
        scan();
        const std::string text = shown(menu);
        EXPECT_NE(text.find(c.models), std::string::npos) << text;
        EXPECT_NE(text.find("empty[(Empty)]"), std::string::npos) << text;
        EXPECT_NE(text.find("sounds[(take)]"), std::string::npos) << text;
    }
    // Ungrouped trees have no library entries: nothing to list.
    app.memoryPreferences().setViewAssetLibrariesGroupedSettings(false);
    scan();
    EXPECT_EQ(shown(menu), "");
}

// The Alembic file beside a model is found in any letter case.
TEST_F(AssetSelectMenuTest, AnAlembicFileInAnyLetterCaseReplacesItsModel) {
    touch(local + "/props/lamp.obj");
    touch(local + "/props/lamp.ABC");
    QAssetSelectMenu menu(nullptr);
    menu.setLibrary("local");
    menu.setAssetTypes({AssetEntryType::Geometry});
    app.memoryPreferences().setAssetsUseAlembic(true);
    scan();
    const std::string text = shown(menu);
    EXPECT_NE(text.find("props[lamp]"), std::string::npos) << text;
}

TEST_F(AssetSelectMenuTest, APickWritesTheRelativePathAndAppliesIt) {
    scan();
    QAssetSelectMenu menu(nullptr);
    QLineEdit field;
    QSignalSpy applied(&field, &QLineEdit::editingFinished);
    menu.setLibrary("local");
    menu.setAssetTypes({AssetEntryType::Image});
    menu.setLineEdit(&field);
    menu.menuShow();
    QAction* wood = nullptr;
    for (QAction* folder : menu.actions())
        if (folder->menu() && folder->text() == "textures") wood = folder->menu()->actions().value(0);
    ASSERT_TRUE(wood);
    wood->trigger();
    EXPECT_EQ(field.text(), "textures/wood.png");
    EXPECT_EQ(applied.count(), 1);
}

} // namespace
