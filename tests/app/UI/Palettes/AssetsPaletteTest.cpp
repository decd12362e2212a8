// The "Asset Libraries" palette as real widgets under X against the test
// workspace: its tree over a small library, the filter, thumbnails made on
// the worker, the information panel, the tool actions with their failures,
// drags out (read back by the canvas view's payload reader), double clicks
// and drops of layers and panels.
#include "ApplicationPreferences.h"
#include "AssetEntry.h"
#include "Canvas.h"
#include "CommandHarness.h"
#include "FakeFileAccessUtils.h"
#include "HangGuard.h"
#include "Layer.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "UI/ApplicationResources.h"
#include "UI/AssetEntryPreview.h"
#include "UI/AssetLibraryRules.h"
#include "UI/AssetLibraryShell.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/AssetDragData.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/PanelsDragPayload.h"
#include "UI/Palettes/QAssetContextMenu.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include "UI/Palettes/QAssetsTreeView.h"
#include "UI/Palettes/QPreviewImageLabel.h"
#include "UI/QAssetUtils.h"
#include "UI/QUpdateAssetThumbnailsThread.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/WorkspaceStyleSheet.h"
#include "PointerMove.h"
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <memory>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStandardItemModel>
#include <QTest>
#include <QTranslator>
#include <QToolButton>
#include <chrono>
#include <deque>
#include <filesystem>
#include <sstream>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The dialogs answered from a list, the desktop's file manager recorded.
class TestShell : public QAssetLibraryShell {
public:
    bool askText(const QString& title, const QString& label, QString& text) override {
        asked.push_back(title + "|" + label + "|" + text);
        if (answers.empty()) return false;
        text = answers.front();
        answers.pop_front();
        return !text.isNull();
    }
    MessageAnswer show(const MessageNotice& notice) override {
        notices.push_back(notice);
        return {acceptMessages, notice.checked && !clearCheckBoxes};
    }
    std::deque<QString> answers;
    std::vector<QString> asked;
    std::vector<MessageNotice> notices;
    bool acceptMessages = true;
    // Whether the user clears a box's check box before closing it.
    bool clearCheckBoxes = false;
    std::vector<QString> shown;

protected:
    bool showItemsOverDBus(const QString& path) override {
        shown.push_back("dbus " + path);
        return false;
    }
    bool openFolder(const QString& folder) override {
        shown.push_back("open " + folder);
        return true;
    }
};

// A workspace that also takes new panels and answers the stage selection.
class AssetWorkspace : public UIWorkspace, public AssetWorkspaceTarget {
public:
    bool addAssetPanels(std::vector<std::shared_ptr<Panel>>& panels, const std::string& after) override {
        for (auto& p : panels) added.push_back(p);
        addedAfter = after;
        return true;
    }
    std::shared_ptr<StageEntry> selectedAssetStageEntry() override { return nullptr; }
    std::vector<std::shared_ptr<Panel>> added;
    std::string addedAfter;
};

void writePng(const std::string& path, int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path)));
}

class AssetsPaletteTest : public PaletteTest {
protected:
    AssetsPaletteTest() {
        app.setWorkspace(&assetWorkspace);
        panel = project.addPanel("P1", true);
        project.project().setCurrentPanelUuid(panel->uuid(), false, false);
        project.save();
        manager = std::make_unique<ProjectPanelManager>(&assetWorkspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        assetWorkspace.canvas = panel->canvas(false);
        assetWorkspace.panel() = panel;
        assetWorkspace.viewport = 1;
        local = project.folder() + "/" + project.project().localAssetsFilePath();
        fs::create_directories(local + "/Props");
        fs::create_directories(local + "/Empty");
        writePng(local + "/red.png", 400, 100, QColor(255, 0, 0));
        writePng(local + "/clear.png", 16, 16, QColor(0, 0, 0, 0));
        std::ofstream(local + "/Props/chair.obj") << "v 0 0 0\n";
        writePng(local + "/Props/chair.png", 20, 10, QColor(0, 0, 255));
        std::ofstream(local + "/notes.txt") << "x";
        fs::copy_file(panel->currentFilePath(), local + "/Shot.qmn");
        // The trash lives under XDG_DATA_HOME, which Qt's test mode ignores.
        xdg.reset(new quilltest::TempDir("quill-xdg"));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(xdg->path()));
        QStandardPaths::setTestModeEnabled(false);
    }
    ~AssetsPaletteTest() override {
        QAssetsPaletteWidget::setDragHook(nullptr);
        delete palette;
        app.setProjectPanelManager(nullptr, true);
        app.assets().clear();
        app.setWorkspace(&workspace);
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("XDG_DATA_HOME");
    }

    void open() {
        palette = new QAssetsPaletteWidget(nullptr);
        palette->setShell(shell);
        palette->resize(700, 600);
        palette->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        settle();
    }
    void finishThumbnails() {
        // Only a hang stops the wait: each picture is read in a child
        // process, slow to start under a sanitizer on a busy machine.
        for (int i = 0; i < 24000 && palette->thumbnailsThread(); ++i) QTest::qWait(5);
        ASSERT_EQ(palette->thumbnailsThread(), nullptr);
    }
    QModelIndex indexOf(const std::string& path) {
        auto found = palette->assetItems().find(path);
        if (found == palette->assetItems().end()) return {};
        return palette->treeView()->proxyModel()->mapFromSource(found->second->index());
    }
    void select(const std::string& path) {
        const QModelIndex index = indexOf(path);
        ASSERT_TRUE(index.isValid()) << path;
        palette->treeView()->scrollTo(index);
        palette->treeView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    }
    QPoint centreOf(const std::string& path) {
        const QModelIndex index = indexOf(path);
        palette->treeView()->scrollTo(index);
        return palette->treeView()->visualRect(index).center();
    }
    std::vector<std::string> shownPaths() {
        std::vector<std::string> paths;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            QSortFilterProxyModel* proxy = palette->treeView()->proxyModel();
            for (int r = 0; r < proxy->rowCount(parent); ++r) {
                const QModelIndex i = proxy->index(r, 0, parent);
                paths.push_back(palette->treeView()->pathOf(i));
                walk(i);
            }
        };
        walk({});
        return paths;
    }
    bool shows(const std::string& path) {
        auto paths = shownPaths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    AssetWorkspace assetWorkspace;
    TestProject project;
    std::shared_ptr<Panel> panel;
    std::unique_ptr<ProjectPanelManager> manager;
    std::shared_ptr<TestShell> shell = std::make_shared<TestShell>();
    QAssetsPaletteWidget* palette = nullptr;
    std::string local;
    std::unique_ptr<quilltest::TempDir> xdg;
};

TEST_F(AssetsPaletteTest, ShowingBuildsTheTreeAndASecondShowingRefreshes) {
    open();
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_NE(log().find("Rebuild Asset List."), std::string::npos);
    EXPECT_EQ(palette->projectUuid(), project.project().uuid());
    EXPECT_TRUE(shows(local + "/red.png"));
    EXPECT_TRUE(shows(local + "/Props/chair.obj"));
    EXPECT_FALSE(shows(local + "/Props/chair.png")) << "a model's picture has no row";
    EXPECT_FALSE(shows(local + "/notes.txt")) << "unknown files have no row";
    // The row's texts as the columns show them.
    QStandardItem* red = palette->assetItems().at(local + "/red.png");
    QStandardItem* parent = red->parent();
    EXPECT_EQ(red->text(), "red.png");
    EXPECT_EQ(parent->child(red->row(), 2)->text(), "Image");
    EXPECT_EQ(parent->child(red->row(), 1)->text(), "") << "the library column is off";
    QStandardItem* empty = palette->assetItems().at(local + "/Empty");
    EXPECT_EQ(empty->parent()->child(empty->row(), 4)->text(), "0 Items");
    finishThumbnails();

    // Meanwhile a file went and another came; a refresh follows both, and a
    // vanished library folder's top-level row goes too.
    fs::remove(local + "/red.png");
    writePng(local + "/Props/green.png", 8, 8, QColor(0, 255, 0));
    writePng(local + "/clear.png", 64, 64, QColor(10, 20, 30));
    fs::create_directories(local + "/Set/Back");
    writePng(local + "/Set/Back/wall.png", 8, 8, QColor(0, 0, 255));
    const auto grown = int32_t(fs::file_size(local + "/clear.png"));
    const size_t rows = shownPaths().size();
    palette->hide();
    palette->show();
    settle();
    EXPECT_NE(log().find("Update Asset List."), std::string::npos);
    EXPECT_FALSE(shows(local + "/red.png"));
    EXPECT_FALSE(app.assets().count(local + "/red.png"));
    EXPECT_TRUE(shows(local + "/Props/green.png"));
    EXPECT_FALSE(shows(local + "/Props/chair.png")) << "a model's picture stays without a row";
    // A new folder's rows sit under its own row.
    QStandardItem* wall = palette->assetItems().at(local + "/Set/Back/wall.png");
    ASSERT_TRUE(wall->parent());
    EXPECT_EQ(wall->parent(), palette->assetItems().at(local + "/Set/Back"));
    EXPECT_EQ(wall->parent()->parent(), palette->assetItems().at(local + "/Set"));
    EXPECT_EQ(shownPaths().size(), rows - 1 + 4) << "red.png went; green.png, Set, Back and wall.png came";
    std::shared_ptr<AssetEntry> root = app.assets().at(local);
    for (const auto& child : root->children) EXPECT_NE(child->path, local + "/red.png");
    // The changed file shows its new size once the pass that noticed it ends.
    finishThumbnails();
    QStandardItem* clear = palette->assetItems().at(local + "/clear.png");
    EXPECT_EQ(clear->parent()->child(clear->row(), 4)->text().toStdString(),
              AssetLibraryRules::sizeText(AssetEntryType::Image, grown));
    EXPECT_EQ(app.assets().at(local + "/clear.png")->preview->width, 64u) << "its thumbnail is made anew";
}

TEST_F(AssetsPaletteTest, UngroupedTopLevelRowsOfVanishedFilesGoAtTheNextRefresh) {
    app.memoryPreferences().setViewAssetLibrariesGroupedSettings(false);
    open();
    finishThumbnails();
    ASSERT_TRUE(shows(local + "/red.png"));
    EXPECT_EQ(palette->assetItems().at(local + "/red.png")->parent(), nullptr) << "a top-level row";
    fs::remove(local + "/red.png");
    fs::remove_all(local + "/Props");
    palette->updateUI();
    EXPECT_FALSE(shows(local + "/red.png"));
    EXPECT_FALSE(shows(local + "/Props"));
    EXPECT_FALSE(app.assets().count(local + "/Props/chair.obj")) << "what was inside a vanished folder goes too";
    EXPECT_FALSE(palette->assetItems().count(local + "/Props/chair.obj"));
    finishThumbnails();
}

TEST_F(AssetsPaletteTest, WithoutAProjectThePaletteIsDisabledAndEmpty) {
    open();
    ASSERT_FALSE(app.assets().empty());
    finishThumbnails();
    app.setProjectPanelManager(nullptr, true);
    palette->updateUI();
    EXPECT_FALSE(palette->isEnabled());
    EXPECT_TRUE(app.assets().empty());
    EXPECT_EQ(palette->treeView()->itemModel()->rowCount(), 0);
}

TEST_F(AssetsPaletteTest, TheFilterKeepsMatchesWithTheirFoldersAndGivesBackTheExpansion) {
    open();
    finishThumbnails();
    QTest::keyClicks(palette->filterLineEdit(), "CHAIR");
    settle();
    const std::vector<std::string> filtered = shownPaths();
    EXPECT_TRUE(shows(local + "/Props/chair.obj"));
    EXPECT_TRUE(shows(local + "/Props")) << "ancestors of a match stay";
    EXPECT_FALSE(shows(local + "/red.png"));
    EXPECT_TRUE(palette->treeView()->isExpanded(indexOf(local + "/Props")));
    EXPECT_FALSE(app.assets().at(local + "/Props")->expanded) << "the filter's expansion is not the user's";
    // Case-sensitive now: nothing is called CHAIR.
    palette->button("filterCaseSensitiveToolButton")->click();
    settle();
    EXPECT_FALSE(shows(local + "/Props/chair.obj"));
    QTest::mouseClick(palette->button("filterResetToolButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(palette->filterLineEdit()->text(), "");
    EXPECT_TRUE(shows(local + "/red.png"));
    EXPECT_FALSE(palette->treeView()->isExpanded(indexOf(local + "/Props")));
}

// Giving the expansion back goes through the tree's own expand and collapse
// signals, so a row the filter opened and the person never did is recorded
// closed again while a row is selected.
TEST_F(AssetsPaletteTest, ClearingTheFilterClosesTheRowsItOpenedThroughTheTreesSignals) {
    writePng(local + "/Empty/chairs.png", 4, 4, QColor(0, 0, 255));
    open();
    finishThumbnails();
    select(local + "/Props/chair.obj");
    settle();
    QTest::keyClicks(palette->filterLineEdit(), "chair");
    settle();
    ASSERT_TRUE(palette->treeView()->isExpanded(indexOf(local + "/Empty")));
    std::ostringstream log;
    std::ostream* was = out;
    out = &log;
    palette->filterLineEdit()->setText(QString());
    settle();
    out = was;
    EXPECT_NE(log.str().find("Set expand " + local + "/Empty 0\n"), std::string::npos) << log.str();
    EXPECT_FALSE(palette->treeView()->isExpanded(indexOf(local + "/Empty")));
    EXPECT_FALSE(app.assets().at(local + "/Empty")->expanded);
}

namespace {

// Qt's warnings while it lives, the item models' among them.
struct QtWarnings {
    QtWarnings() {
        lines().clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
            if (type != QtDebugMsg && type != QtInfoMsg) lines().push_back(m.toStdString());
        });
    }
    ~QtWarnings() { qInstallMessageHandler(previous); }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    QtMessageHandler previous;
};

} // namespace

// The tree's model and its filter, checked by Qt's model tester while the
// palette is fed as the program feeds it: the scan, thumbnails arriving,
// a filter typed, files coming and going under a filtered and an expanded
// folder, refreshes and a rebuild. Neither reports rows it did not insert.
TEST_F(AssetsPaletteTest, TheTreesModelAndItsFilterStayConsistentThroughScansFiltersAndRefreshes) {
    QtWarnings warnings;
    open();
    QAssetsTreeView* tree = palette->treeView();
    QAbstractItemModelTester source(tree->itemModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    QAbstractItemModelTester filter(tree->proxyModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
    finishThumbnails();
    tree->setExpanded(indexOf(local + "/Props"), true);
    const auto refresh = [&] {
        palette->updateUI();
        settle();
        finishThumbnails();
    };
    const struct Step {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a filter typed", [&] { QTest::keyClicks(palette->filterLineEdit(), "chair"); }},
        {"a match added in a shown folder", [&] { std::ofstream(local + "/Props/chair2.obj") << "v 0 0 0\n"; }},
        {"a file hidden by the filter added", [&] { writePng(local + "/Props/lamp.png", 8, 8, QColor(0, 255, 0)); }},
        {"a new folder with a match",
         [&] {
             fs::create_directories(local + "/Set/Back");
             std::ofstream(local + "/Set/Back/chair3.obj") << "v 0 0 0\n";
         }},
        {"a new folder without one",
         [&] {
             fs::create_directories(local + "/Walls");
             writePng(local + "/Walls/wall.png", 8, 8, QColor(0, 0, 255));
         }},
        {"files added to a folder the filter hides",
         [&] {
             writePng(local + "/Walls/wall2.png", 8, 8, QColor(0, 0, 255));
             std::ofstream(local + "/Walls/chair4.obj") << "v 0 0 0\n";
         }},
        {"a match removed", [&] { fs::remove(local + "/Props/chair2.obj"); }},
        {"the filter cleared", [&] { palette->filterLineEdit()->clear(); }},
        {"files added to every folder",
         [&] {
             writePng(local + "/Props/lamp2.png", 8, 8, QColor(0, 255, 0));
             writePng(local + "/Walls/wall3.png", 8, 8, QColor(0, 0, 255));
             writePng(local + "/Empty/one.png", 8, 8, QColor(0, 0, 255));
         }},
        {"another filter", [&] { QTest::keyClicks(palette->filterLineEdit(), "wall"); }},
        {"a filtered folder removed", [&] { fs::remove_all(local + "/Walls"); }},
        {"the filter cleared again", [&] { palette->filterLineEdit()->clear(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        refresh();
        EXPECT_EQ(QtWarnings::lines(), std::vector<std::string>());
        QtWarnings::lines().clear();
    }
    EXPECT_TRUE(shows(local + "/Set/Back/chair3.obj"));
    EXPECT_TRUE(shows(local + "/Props/lamp2.png"));
    EXPECT_FALSE(shows(local + "/Walls"));
}

// Folders saved expanded come back expanded. The view tells of each
// expansion it is given while the tree is built, and the palette records it
// under the entry's lock: building, rebuilding in view and refreshing after a
// folder vanished must not wait on that lock themselves.
TEST_F(AssetsPaletteTest, SavedExpansionComesBackAndARebuildInViewKeepsThePersonsChanges) {
    quilltest::HangGuard guard("building and rebuilding an expanded asset tree");
    auto& saved = project.project().localAssetsExpandedDirectories();
    saved[""] = true;
    saved["Props"] = true;
    open();
    QAssetsTreeView* tree = palette->treeView();
    ASSERT_TRUE(indexOf(local + "/Props").isValid());
    EXPECT_TRUE(tree->isExpanded(indexOf(local)));
    EXPECT_TRUE(tree->isExpanded(indexOf(local + "/Props")));
    EXPECT_FALSE(tree->isExpanded(indexOf(local + "/Empty")));
    EXPECT_TRUE(tree->visualRect(indexOf(local + "/Props/chair.obj")).isValid()) << "the folder's rows show";

    // With nothing chosen an expansion is not recorded.
    tree->expand(indexOf(local + "/Empty"));
    EXPECT_FALSE(saved.count("Empty"));
    tree->collapse(indexOf(local + "/Empty"));
    // The person folds one folder and opens the other by the view's own signals.
    select(local + "/red.png");
    tree->collapse(indexOf(local + "/Props"));
    tree->expand(indexOf(local + "/Empty"));
    EXPECT_FALSE(saved["Props"]);
    EXPECT_TRUE(saved["Empty"]);

    // A rebuild while the palette shows, as "Rebuild List" does.
    palette->setRebuildAction();
    settle();
    ASSERT_TRUE(indexOf(local + "/Props").isValid());
    EXPECT_TRUE(tree->isExpanded(indexOf(local)));
    EXPECT_FALSE(tree->isExpanded(indexOf(local + "/Props")));
    EXPECT_TRUE(tree->isExpanded(indexOf(local + "/Empty")));

    // The current row's folder vanishes while it shows expanded.
    tree->expand(indexOf(local + "/Props"));
    select(local + "/Props/chair.obj");
    settle();
    fs::remove_all(local + "/Props");
    palette->updateUI();
    settle();
    EXPECT_FALSE(shows(local + "/Props/chair.obj"));
    EXPECT_FALSE(app.assets().count(local + "/Props"));
    EXPECT_TRUE(shows(local + "/red.png"));
    finishThumbnails();
}

TEST_F(AssetsPaletteTest, ThumbnailsAreMadeOnTheWorkerInRGBAOrder) {
    // A photograph is read at about its thumbnail's size, its full size kept.
    QImage photo(1600, 1200, QImage::Format_RGB888);
    photo.fill(QColor(250, 0, 0));
    ASSERT_TRUE(photo.save(QString::fromStdString(local + "/photo.jpg"), "JPG", 95));
    open();
    finishThumbnails();
    std::shared_ptr<AssetEntry> red = app.assets().at(local + "/red.png");
    ASSERT_TRUE(red->preview);
    ASSERT_TRUE(red->preview->image);
    EXPECT_EQ(red->preview->width, 400u);
    EXPECT_EQ(red->preview->image->width, 180);
    EXPECT_EQ(red->preview->image->height, 45);
    const unsigned char* p = red->preview->image->data;
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{255, 0, 0, 255})) << "red stays red";
    std::shared_ptr<AssetEntryPreview> jpeg = app.assets().at(local + "/photo.jpg")->preview;
    ASSERT_TRUE(jpeg && jpeg->image);
    EXPECT_EQ(jpeg->width, 1600u);
    EXPECT_EQ(jpeg->height, 1200u);
    EXPECT_EQ(jpeg->image->width, 133);
    EXPECT_EQ(jpeg->image->height, 100);
    const unsigned char* q = jpeg->image->data + (50 * 133 + 66) * 4;
    EXPECT_GT(q[0], 230);
    EXPECT_LT(q[1], 20);
    EXPECT_LT(q[2], 20);
    // A clear picture becomes the white and grey checkerboard of 4-pixel cells.
    const SimpleImage& clear = *app.assets().at(local + "/clear.png")->preview->image;
    auto at = [&](int x, int y) { return int(clear.data[(y * clear.width + x) * 4]); };
    EXPECT_EQ(at(0, 0), 255);
    EXPECT_EQ(at(3, 3), 255);
    EXPECT_EQ(at(4, 0), 200);
    EXPECT_EQ(at(4, 4), 255);
    EXPECT_EQ(int(clear.data[3]), 255);
    // The model shows its picture; folders get a record without one.
    EXPECT_TRUE(app.assets().at(local + "/Props/chair.obj")->preview->image);
    EXPECT_FALSE(app.assets().at(local + "/Props")->preview->image);
    // A second run over the unchanged tree makes nothing.
    AssetThumbnailsRun again(app.assets(), 1.0f);
    again.run();
    EXPECT_EQ(again.made(), 0);
}

// A pass decodes all its pictures in one child process: a fork a picture
// copied the program's page tables each time, and stalled the GUI thread.
TEST_F(AssetsPaletteTest, APassDecodesEveryPictureInOneChildProcess) {
    for (int i = 0; i < 6; ++i) writePng(local + "/Props/shot" + std::to_string(i) + ".png", 64, 48, Qt::blue);
    open();
    finishThumbnails();
    for (auto& [path, entry] : app.assets()) entry->preview.reset();
    AssetThumbnailsRun pass(app.assets(), 1.0f);
    pass.run();
    for (int i = 0; i < 6; ++i) {
        std::shared_ptr<AssetEntryPreview> shot =
            app.assets().at(local + "/Props/shot" + std::to_string(i) + ".png")->preview;
        ASSERT_TRUE(shot && shot->image) << i;
        EXPECT_EQ(shot->width, 64u);
        EXPECT_EQ(int(shot->image->data[2]), 255) << "blue stays blue";
    }
    EXPECT_EQ(pass.decodersStarted(), 1);
}

TEST_F(AssetsPaletteTest, AStoppedRunEndsAfterTheEntryInHand) {
    // Many entries, so the run is still going when it is asked to stop.
    for (int i = 0; i < 300; ++i) writePng(local + "/Props/many" + std::to_string(i) + ".png", 300, 200, Qt::gray);
    open();
    QUpdateAssetThumbnailsThread* thread = palette->thumbnailsThread();
    ASSERT_TRUE(thread);
    ASSERT_TRUE(thread->isRunning());
    const auto start = std::chrono::steady_clock::now();
    delete palette; // stops and joins the run
    palette = nullptr;
    const auto took = std::chrono::steady_clock::now() - start;
    int without = 0;
    for (auto& [path, entry] : app.assets())
        if (!entry->preview) ++without;
    EXPECT_GT(without, 0) << "the run ended early";
    (void)took;
}

// "Rebuild List" stops the run going and starts another; the stopped run's
// end, already queued, must not end the new run: it waited on the GUI
// thread for the whole new pass and then deleted it.
TEST_F(AssetsPaletteTest, TheQueuedEndOfAStoppedRunLeavesTheNextRunGoing) {
    open();
    palette->setRebuildAction();
    QUpdateAssetThumbnailsThread* first = palette->thumbnailsThread();
    ASSERT_TRUE(first);
    // The run ends while no event is handled: its end waits in the queue.
    ASSERT_TRUE(first->wait());
    // Enough pictures that the next pass lasts well past the settling.
    for (int i = 0; i < 300; ++i) writePng(local + "/Props/many" + std::to_string(i) + ".png", 300, 200, Qt::gray);
    palette->setRebuildAction();
    QUpdateAssetThumbnailsThread* second = palette->thumbnailsThread();
    ASSERT_TRUE(second);
    settle();
    ASSERT_EQ(palette->thumbnailsThread(), second) << "the stopped run's end ended the next run";
    EXPECT_TRUE(second->isRunning());
    int without = 0;
    for (auto& [path, entry] : app.assets()) {
        std::lock_guard<std::mutex> guard(entry->lock);
        if (!entry->preview) ++without;
    }
    EXPECT_GT(without, 0) << "the GUI thread waited for the whole pass";
}

TEST_F(AssetsPaletteTest, TheInformationPanelDescribesTheCurrentAsset) {
    open();
    finishThumbnails();
    const struct {
        std::string path;
        std::vector<std::string> values; // label, filename, library, type, -, -, dimensions, size
        bool image, button, noPreview;
    } cases[] = {
        {local + "/red.png",
         {"red", "red.png", "Local", "PNG Image", "", "", "400 x 100 pixels", ""},
         true,
         false,
         false},
        {local + "/Props", {"Props", "Props", "Local", "Folder", "", "", "---", "2 Items"}, false, false, true},
        {local + "/Props/chair.obj",
         {"chair", "chair.obj", "Local", "OBJ Geometry", "", "", "20 x 10 pixels", ""},
         true,
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        select(c.path);
        settle();
        for (int i : {0, 1, 2, 3, 6, 7})
            if (!c.values[size_t(i)].empty()) {
                EXPECT_EQ(palette->infoText(i).toStdString(), c.values[size_t(i)]) << i;
            }
        EXPECT_EQ(palette->infoText(8).toStdString(), c.path);
        EXPECT_EQ(palette->previewImageLabel()->isVisible(), c.image);
        EXPECT_EQ(palette->generatePreviewPushButton()->isVisible(), c.button);
        EXPECT_EQ(palette->previewLabel()->isVisible(), c.noPreview);
    }
    EXPECT_EQ(palette->infoText(4).size(), 17);
    // A click makes the row current before it selects it: the panel still
    // follows the click.
    palette->treeView()->selectionModel()->clear();
    palette->updateInfo();
    ASSERT_EQ(palette->infoValue(0)->text(), "---");
    QTest::mouseClick(palette->treeView()->viewport(), Qt::LeftButton, {}, centreOf(local + "/red.png"));
    EXPECT_EQ(palette->infoValue(0)->text(), "red");
    EXPECT_TRUE(palette->button("addToolButton")->isEnabled());
    // Hiding the panel keeps the values.
    QTest::mouseClick(palette->findChild<QToolButton*>("infoVisibilityToolButton"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(palette->infoWidget()->isVisible());
}

// The strips' texts and icon sizes, and the library manager's button,
// which is not greyed by the workspace it would call.
TEST_F(AssetsPaletteTest, TheStripsControlsCarryTheirTexts) {
    open();
    finishThumbnails();
    const struct {
        const char* name;
        const char* text;
        QSize icon;
    } cases[] = {
        {"showInFinderToolButton", "Show in Explorer", QSize(18, 18)},
        {"filterCaseSensitiveToolButton", "R", QSize(20, 18)},
        {"filterResetToolButton", "R", QSize(12, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton* b = palette->button(c.name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text().toStdString(), c.text);
        EXPECT_EQ(b->iconSize(), c.icon);
    }
    palette->updateUI();
    EXPECT_TRUE(palette->button("manageToolButton")->isEnabled());
}

// "Generate Preview" makes again the record the thumbnail run made; an
// entry without one stays without.
TEST_F(AssetsPaletteTest, GeneratePreviewRemakesTheEntrysRecordOnly) {
    open();
    finishThumbnails();
    const std::shared_ptr<AssetEntry> red = app.assets().at(local + "/red.png");
    ASSERT_TRUE(red->preview && red->preview->image);
    const std::shared_ptr<AssetEntryPreview> made = red->preview;
    select(local + "/red.png");
    settle();
    QMetaObject::invokeMethod(palette, "setGeneratePreviewToolButton");
    ASSERT_TRUE(red->preview && red->preview->image);
    EXPECT_NE(red->preview, made) << "made again";
    red->preview.reset();
    QMetaObject::invokeMethod(palette, "setGeneratePreviewToolButton");
    EXPECT_EQ(red->preview, nullptr);
}

TEST_F(AssetsPaletteTest, ToolButtonsFollowTheAssetAndTheView) {
    open();
    finishThumbnails();
    const struct {
        std::string path;
        int viewport;
        bool add, inPlace, change, folder;
    } cases[] = {
        {local + "/red.png", 1, true, true, true, true},
        {local + "/red.png", 2, false, false, true, true},
        {local + "/Shot.qmn", 2, true, false, true, true},
        {local, 1, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " in view " + std::to_string(c.viewport));
        assetWorkspace.viewport = c.viewport;
        select(c.path);
        std::ostringstream log;
        std::ostream* was = out;
        out = &log;
        palette->updateToolButtons();
        out = was;
        // The row's text and path, then the path, the entry's name and path.
        const std::string row = palette->treeView()->selectionModel()->currentIndex().data().toString().toStdString();
        EXPECT_EQ(log.str(),
                  row + " " + c.path + "\n" + c.path + " " + app.assets().at(c.path)->name + " " + c.path + "\n");
        EXPECT_EQ(palette->button("addToolButton")->isEnabled(), c.add);
        EXPECT_EQ(palette->button("addInPlaceToolButton")->isEnabled(), c.inPlace);
        EXPECT_EQ(palette->button("renameToolButton")->isEnabled(), c.change);
        EXPECT_EQ(palette->button("removeToolButton")->isEnabled(), c.change);
        EXPECT_EQ(palette->button("addGroupToolButton")->isEnabled(), c.folder);
    }
    // The primitives are read-only.
    std::string primitive;
    for (auto& [path, entry] : app.assets())
        if (entry->libraryId == "primitive" && entry->type == AssetEntryType::Geometry) primitive = path;
    ASSERT_FALSE(primitive.empty());
    EXPECT_FALSE(QAssetsPaletteWidget::canChangeAsset(app.assets().at(primitive)));
    EXPECT_FALSE(QAssetsPaletteWidget::canAddAssetFolder(app.assets().at(primitive)));

    // The context menu's entries reach slots of its own, named as in its table.
    QAssetContextMenu menu(palette, nullptr);
    for (const char* slot : {"setAddAction()", "setAddInPlaceAction()", "setAddFolderAction()", "setRenameAction()",
                             "setRemoveAction()", "setShowInOSAction()", "setRefreshAction()"})
        EXPECT_GE(menu.metaObject()->indexOfSlot(slot), 0) << slot;
}

TEST_F(AssetsPaletteTest, NewFolderRenameAndTrashOnDiskWithTheirRefusals) {
    open();
    finishThumbnails();
    // New folder inside Props.
    select(local + "/Props/chair.obj");
    shell->answers = {"Sets"};
    QTest::mouseClick(palette->button("addGroupToolButton"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(fs::is_directory(local + "/Props/Sets"));
    EXPECT_TRUE(shows(local + "/Props/Sets"));
    EXPECT_EQ(shell->asked.back(), "Quillmere: New Group.|New Group Name: |Untitled Group");

    // Refused names never reach the disk, and say why.
    for (const char* bad : {"../up", "a/b", "c:", "..", "tab\there"}) {
        select(local + "/Props");
        shell->answers = {bad};
        shell->notices.clear();
        palette->setAddGroupToolButton();
        ASSERT_EQ(shell->notices.size(), 1u) << bad;
        EXPECT_TRUE(shell->notices[0].text.contains("was not made")) << bad;
    }
    EXPECT_FALSE(fs::exists(local + "/up"));

    // Rename a file: the old row goes, the new one comes.
    select(local + "/red.png");
    shell->answers = {"blue.png"};
    palette->setRenameToolButton();
    settle();
    EXPECT_TRUE(fs::exists(local + "/blue.png"));
    EXPECT_FALSE(shows(local + "/red.png"));
    EXPECT_TRUE(shows(local + "/blue.png"));
    // A rename onto an existing name is reported and changes nothing.
    select(local + "/blue.png");
    shell->answers = {"clear.png"};
    shell->notices.clear();
    palette->setRenameToolButton();
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_TRUE(shell->notices[0].text.contains("was not renamed"));
    EXPECT_TRUE(fs::exists(local + "/blue.png"));

    // Remove asks first; Cancel keeps the file.
    QSettings().remove(QAssetsPaletteWidget::removeNoticeKey);
    select(local + "/blue.png");
    shell->acceptMessages = false;
    palette->setRemoveToolButton();
    EXPECT_TRUE(fs::exists(local + "/blue.png"));
    ASSERT_FALSE(shell->notices.empty());
    EXPECT_EQ(shell->notices.back().rejectText, "Cancel");
    // Accepted, the file goes to the freedesktop trash under XDG_DATA_HOME,
    // and a notice says where, its "do not show" box ticked; cleared, the
    // notice comes back at the next removal.
    shell->acceptMessages = true;
    shell->clearCheckBoxes = true;
    shell->notices.clear();
    select(local + "/blue.png");
    palette->setRemoveToolButton();
    settle();
    EXPECT_FALSE(fs::exists(local + "/blue.png"));
    EXPECT_TRUE(fs::exists(xdg->path() + "/Trash/files/blue.png"));
    EXPECT_TRUE(fs::exists(xdg->path() + "/Trash/info/blue.png.trashinfo"));
    EXPECT_FALSE(shows(local + "/blue.png"));
    ASSERT_EQ(shell->notices.size(), 2u);
    EXPECT_EQ(shell->notices[1].text, "Asset File has been moved to the desktop's Trash.\n");
    EXPECT_EQ(shell->notices[1].checkBoxText, "Do not show this warning again.");
    EXPECT_TRUE(shell->notices[1].checked);
    EXPECT_FALSE(QSettings().value(QAssetsPaletteWidget::removeNoticeKey, true).toBool());
    // Left ticked, it is stored and not shown again.
    shell->clearCheckBoxes = false;
    for (const char* name : {"/clear.png", "/Props/chair.obj"}) {
        shell->notices.clear();
        select(local + name);
        palette->setRemoveToolButton();
        settle();
        EXPECT_FALSE(fs::exists(local + name)) << name;
        EXPECT_EQ(shell->notices.size(), name[1] == 'c' && name[2] == 'l' ? 2u : 1u) << name;
    }
    EXPECT_TRUE(QSettings().value(QAssetsPaletteWidget::removeNoticeKey, false).toBool());
    QSettings().remove(QAssetsPaletteWidget::removeNoticeKey);
}

namespace {

// Marks every text the palette has translated.
class PaletteMarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QByteArray(context) == "QAssetsPaletteWidget" ? QString("<%1>").arg(QString::fromUtf8(source))
                                                             : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(AssetsPaletteTest, TheRemoveQuestionIsTranslated) {
    open();
    finishThumbnails();
    PaletteMarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    select(local + "/clear.png");
    shell->acceptMessages = false;
    shell->notices.clear();
    palette->setRemoveToolButton();
    QCoreApplication::removeTranslator(&marking);
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_TRUE(shell->notices[0].title.endsWith("<: Move to Trash>")) << shell->notices[0].title.toStdString();
    EXPECT_EQ(shell->notices[0].text,
              "<Move \"" + QString::fromStdString(local) + "/clear.png\" to the desktop's Trash?>");
    EXPECT_TRUE(fs::exists(local + "/clear.png"));
}

TEST_F(AssetsPaletteTest, FailuresOfTheFileSystemAreReported) {
    open();
    finishThumbnails();
    // A file gone before it reached the trash is reported.
    select(local + "/clear.png");
    fs::remove(local + "/clear.png");
    shell->notices.clear();
    palette->setRemoveToolButton();
    ASSERT_EQ(shell->notices.size(), 2u);
    EXPECT_TRUE(shell->notices[1].text.contains("was not moved to the Trash"));
    EXPECT_TRUE(shell->notices[1].text.contains("no longer there"));
    // The trash cannot take what lies on another file system it may not write.
    QString why;
    EXPECT_FALSE(shell->moveToTrash("/proc/version", why));
    EXPECT_FALSE(why.isEmpty());
    // A folder no one may write to (the kernel's own) refuses new folders.
    EXPECT_FALSE(shell->makeFolder("/proc/quill-asset-test", why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(shell->rename("/proc/version", "/proc/quill-version", why));
    // Show in the file manager: D-Bus first, then the folder.
    select(local + "/Props/chair.obj");
    palette->setShowInFinderToolButton();
    ASSERT_EQ(shell->shown.size(), 2u);
    EXPECT_EQ(shell->shown[0], QString::fromStdString("dbus " + local + "/Props/chair.obj"));
    EXPECT_EQ(shell->shown[1], QString::fromStdString("open " + local + "/Props"));
}

TEST_F(AssetsPaletteTest, DragsCarryTheCanvasViewsPayloads) {
    open();
    finishThumbnails();
    std::vector<std::pair<QString, QByteArray>> drags;
    std::vector<QString> pictures;
    QAssetsPaletteWidget::setDragHook([&](QMimeData* data, const QString& text) {
        for (const QString& format : data->formats()) drags.emplace_back(format, data->data(format));
        pictures.push_back(text);
        delete data;
    });
    QWidget* viewport = palette->treeView()->viewport();
    auto pressAndMove = [&](const std::string& path, int distance) {
        const QPoint at = centreOf(path);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        quilltest::mouseMove(viewport, at + QPoint(distance, 0));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(distance, 0));
    };
    pressAndMove(local + "/red.png", 8);
    EXPECT_TRUE(drags.empty()) << "8 pixels is not a drag";
    pressAndMove(local + "/red.png", 9);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].first, AssetsDragPayload::imageMimeType);
    EXPECT_EQ(AssetsDragPayload::readKey(drags[0].second.constData(), size_t(drags[0].second.size())),
              local + "/red.png");
    EXPECT_EQ(drags[0].second.toStdString(), local + "/red.png") << "no terminator";
    EXPECT_EQ(pictures[0], "red");

    // Three rows, one a library.
    drags.clear();
    palette->treeView()->selectionModel()->clearSelection();
    for (const std::string& path : {local + "/red.png", local, local + "/Shot.qmn"})
        palette->treeView()->selectionModel()->select(indexOf(path),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    palette->treeView()->selectionModel()->setCurrentIndex(indexOf(local + "/Shot.qmn"), QItemSelectionModel::NoUpdate);
    const QPoint at = centreOf(local + "/Shot.qmn");
    QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, at);
    palette->treeView()->selectionModel()->select(indexOf(local + "/Shot.qmn"),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    quilltest::mouseMove(viewport, at + QPoint(0, 12));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(0, 12));
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].first, AssetsDragPayload::listMimeType);
    std::vector<AssetsDragPayload::Record> records;
    std::string error;
    ASSERT_TRUE(AssetsDragPayload::read(drags[0].second.toStdString(), records, error)) << error;
    std::multiset<std::string> kinds;
    for (const auto& r : records) kinds.insert(r.typeName);
    EXPECT_EQ(kinds, (std::multiset<std::string>{"Image", "Library", "Panel"}));
    EXPECT_EQ(pictures.back(), "3 Assets");
}

TEST_F(AssetsPaletteTest, ADoubleClickAddsAnImageAsALayerThatUndoesByteForByte) {
    open();
    finishThumbnails();
    Canvas& canvas = *panel->canvas(false);
    const std::string before = commandtest::canvasRecord(canvas);
    const int layers = canvas.layerCount();
    select(local + "/red.png");
    QTest::mouseDClick(palette->treeView()->viewport(), Qt::LeftButton, {}, centreOf(local + "/red.png"));
    settle();
    EXPECT_EQ(canvas.layerCount(), layers + 1);
    ASSERT_FALSE(assetWorkspace.undoQueue().empty());
    EXPECT_EQ(assetWorkspace.newestUndoName(), "Add Assets");
    assetWorkspace.undoCommand();
    EXPECT_TRUE(commandtest::sameRecord(before, commandtest::canvasRecord(canvas)));
    // A folder row adds nothing.
    const size_t queued = assetWorkspace.undoQueue().size();
    select(local + "/Props");
    QTest::mouseDClick(palette->treeView()->viewport(), Qt::LeftButton, {}, centreOf(local + "/Props"));
    EXPECT_EQ(assetWorkspace.undoQueue().size(), queued);
    // A panel file becomes a new, unsaved panel after the current one.
    select(local + "/Shot.qmn");
    QTest::mouseDClick(palette->treeView()->viewport(), Qt::LeftButton, {}, centreOf(local + "/Shot.qmn"));
    ASSERT_EQ(assetWorkspace.added.size(), 1u);
    EXPECT_NE(assetWorkspace.added[0]->uuid(), panel->uuid());
    EXPECT_EQ(assetWorkspace.added[0]->currentFilePath(), "");
    EXPECT_EQ(assetWorkspace.addedAfter, panel->uuid());
}

// A library's and a folder's "Items" are what their folders hold at the last
// refresh: the project's empty Assets folder filled by drops counts its files.
TEST_F(AssetsPaletteTest, LibraryAndFolderRowsCountWhatTheyHoldAtEachRefresh) {
    open();
    const auto itemsOf = [&](const std::string& path) {
        QStandardItem* item = palette->assetItems().at(path);
        QStandardItem* size = item->parent() ? item->parent()->child(item->row(), 4)
                                             : palette->treeView()->itemModel()->item(item->row(), 4);
        return size ? size->text().toStdString() : std::string();
    };
    const auto names = [](const std::string& folder) {
        return std::to_string(std::distance(fs::directory_iterator(folder), fs::directory_iterator())) + " Items";
    };
    EXPECT_EQ(itemsOf(local + "/Empty"), "0 Items");
    EXPECT_EQ(itemsOf(local), names(local));
    finishThumbnails();

    writePng(local + "/Empty/one.png", 8, 8, QColor(0, 255, 0));
    writePng(local + "/dropped.png", 8, 8, QColor(0, 0, 255));
    std::ofstream(local + "/Props/desk.obj") << "v 0 0 0\n";
    palette->hide();
    palette->show();
    settle();
    ASSERT_NE(log().find("Update Asset List."), std::string::npos);
    EXPECT_EQ(itemsOf(local + "/Empty"), "1 Items");
    EXPECT_EQ(itemsOf(local + "/Props"), "3 Items");
    EXPECT_EQ(itemsOf(local), names(local));
    finishThumbnails();
}

// A press on a row selects it and gives the tree the keyboard, whose keys
// it takes and leaves unused: the arrows move neither the selection nor the
// current row.
TEST_F(AssetsPaletteTest, APressedRowTakesTheKeyboardAndItsKeysDoNothing) {
    open();
    finishThumbnails();
    QAssetsTreeView* tree = palette->treeView();
    palette->activateWindow();
    (void)QTest::qWaitForWindowActive(palette, 2000);
    QLineEdit* filter = palette->findChild<QLineEdit*>("filterLineEdit");
    ASSERT_TRUE(filter);
    for (const std::string& path : {local + "/red.png", local}) {
        SCOPED_TRACE(path);
        tree->clearSelection();
        filter->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(path));
        settle();
        ASSERT_TRUE(tree->selectionModel()->isSelected(indexOf(path)));
        EXPECT_EQ(tree->focusPolicy(), Qt::StrongFocus);
        const QModelIndex current = tree->currentIndex();
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End}) QTest::keyClick(tree, key);
        settle();
        EXPECT_EQ(tree->currentIndex(), current);
        EXPECT_TRUE(tree->selectionModel()->isSelected(indexOf(path)));
        EXPECT_EQ(filter->text(), QString()) << "the keys stay in the tree";
    }
}

// With an asset selected at the width the palette has in a 1366 x 768
// layout, every name and value of the information panel can be read: none
// lies over another or is cut without its whole text in a tooltip.
TEST_F(AssetsPaletteTest, TheInformationPanelReadsWholeInANarrowPalette) {
    // The fonts as the program draws them.
    const QStringList substituted = ApplicationResources::substituteMissingFonts();
    open();
    palette->setStyleSheet(workspaceStyleSheet());
    finishThumbnails();
    for (const int width : {440, 700}) {
        SCOPED_TRACE(width);
        palette->resize(width, 600);
        for (const std::string& path : {local + "/red.png", local + "/Props/chair.obj", local}) {
            SCOPED_TRACE(path);
            select(path);
            settle();
            const QRect screen = palette->screen()->availableGeometry();
            for (const LayoutAudit::Finding& f : LayoutAudit::audit({palette}, {screen}))
                ADD_FAILURE() << LayoutAudit::describe(f).toStdString();
            // The path, whole or elided with the whole of it in the tooltip.
            QLabel* value = palette->findChild<QLabel*>("pathValue");
            ASSERT_TRUE(value);
            const QString full = QString::fromStdString(path);
            EXPECT_TRUE(value->text() == full || (value->text().endsWith(QChar(0x2026)) && value->toolTip() == full))
                << value->text().toStdString() << " | " << value->toolTip().toStdString();
            EXPECT_EQ(palette->infoText(8), full);
        }
    }
    for (const QString& family : substituted) QFont::removeSubstitutions(family);
}

} // namespace

namespace {

// Drags dropped on the tree's viewport as Qt delivers them: enter, a move
// to the point, the drop. The drop takes the data, as a drag's end does.
void dropOn(QWidget* viewport, const QPoint& at, QMimeData* taken) {
    const std::unique_ptr<QMimeData> owned(taken);
    QMimeData* data = owned.get();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

QMimeData* layersData(const std::vector<LayersDragPayload::Entry>& entries) {
    auto* data = new QMimeData();
    const std::string bytes = LayersDragPayload::write(entries);
    data->setData(LayersDragPayload::mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return data;
}

// Runs a psd-tools script on the file and returns what it printed.
std::string psdTools(const std::string& file) {
    QProcess python;
    python.start(QUILL_SYSTEM_PYTHON,
                 {"-c",
                  "import sys\nfrom psd_tools import PSDImage\np = PSDImage.open(sys.argv[1])\n"
                  "print(p.width, p.height)\nfor l in p:\n    print(l.name, l.left, l.top, l.width, l.height)\n",
                  QString::fromStdString(file)});
    python.waitForFinished(60000);
    return python.readAllStandardOutput().toStdString() + python.readAllStandardError().toStdString();
}

std::string run(const QString& program, const QStringList& arguments, int* code = nullptr) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (code) *code = process.exitCode();
    return process.readAllStandardOutput().toStdString() + process.readAllStandardError().toStdString();
}

} // namespace

class AssetsDropTest : public AssetsPaletteTest {
protected:
    AssetsDropTest() {
        Canvas& canvas = *panel->canvas(false);
        SimpleImage red(10, 6, 4), blue(4, 8, 4);
        for (G3D::uint64 i = 0; i < red.size; i += 4) {
            red.data[i] = 255, red.data[i + 1] = 0, red.data[i + 2] = 0, red.data[i + 3] = 255;
        }
        for (G3D::uint64 i = 0; i < blue.size; i += 4) {
            blue.data[i] = 0, blue.data[i + 1] = 0, blue.data[i + 2] = 255, blue.data[i + 3] = 128;
        }
        ink = std::make_shared<Layer>(red, "Ink");
        ink->translate(G3D::Vector2(20, 10), false);
        wash = std::make_shared<Layer>(blue, "Wash");
        wash->translate(G3D::Vector2(5, 30), false);
        canvas.addLayer(ink, "", false, false);
        canvas.addLayer(wash, "", false, false);
    }
    std::shared_ptr<Layer> ink, wash;
};

TEST_F(AssetsDropTest, TwoLayersDroppedOnAFolderBecomeOnePSDAndTheCanvasStaysAsItWas) {
    open();
    finishThumbnails();
    Canvas& canvas = *panel->canvas(false);
    const std::string before = commandtest::canvasRecord(canvas);
    shell->answers = {"Pair"};
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Props"),
           layersData({{panel->uuid(), ink->uuid(), true}, {panel->uuid(), wash->uuid(), true}}));
    settle();
    const std::string file = local + "/Props/Pair.psd";
    ASSERT_TRUE(fs::exists(file)) << (shell->notices.empty() ? "" : shell->notices.back().text.toStdString());
    EXPECT_EQ(shell->asked.back(), "Quillmere: New Image file name|Name:  |Exported Layers");
    // The union of both boxes, 5..30 x 10..38, moved to the origin.
    // psd-tools lists the bottom layer first.
    EXPECT_EQ(psdTools(file), "25 28\nWash 0 20 4 8\nInk 15 0 10 6\n");
    EXPECT_TRUE(commandtest::sameRecord(before, commandtest::canvasRecord(canvas)));
    EXPECT_EQ(ink->parent().lock(), canvas.getRootLayerGroup());
    EXPECT_TRUE(shows(file)) << "the palette refreshed";
}

TEST_F(AssetsDropTest, OneLayerBecomesAPNGOfItsBoxWithItsTransparency) {
    open();
    finishThumbnails();
    shell->answers = {"Wash"};
    // Empty space: the project's own library.
    const QPoint below(20, palette->treeView()->viewport()->height() - 4);
    dropOn(palette->treeView()->viewport(), below, layersData({{panel->uuid(), wash->uuid(), true}}));
    const std::string file = local + "/Wash.png";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(shell->asked.back(), "Quillmere: New Image file name|Name:  |Wash");
    int code = -1;
    const std::string check = run("pngcheck", {QString::fromStdString(file)}, &code);
    EXPECT_EQ(code, 0) << check;
    EXPECT_EQ(run("identify", {"-format", "%w %h %[channels]", QString::fromStdString(file)}), "4 8 srgba");
    QImage read(QString::fromStdString(file));
    EXPECT_EQ(qAlpha(read.pixel(1, 1)), 128);
    EXPECT_EQ(qBlue(read.pixel(1, 1)), 255);
    // The same name again is refused and writes nothing new.
    shell->answers = {"Wash"};
    shell->notices.clear();
    dropOn(palette->treeView()->viewport(), below, layersData({{panel->uuid(), wash->uuid(), true}}));
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_TRUE(shell->notices[0].text.startsWith("Filename alread exists"));
    // Layers not meant (flag 0) give the error and no file.
    shell->notices.clear();
    dropOn(palette->treeView()->viewport(), below, layersData({{panel->uuid(), ink->uuid(), false}}));
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_EQ(shell->notices[0].text, "No Valid Layers to Export.");
    // A name that would leave the folder is refused.
    shell->answers = {"../escape"};
    shell->notices.clear();
    dropOn(palette->treeView()->viewport(), below, layersData({{panel->uuid(), ink->uuid(), true}}));
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_FALSE(fs::exists(project.folder() + "/escape.png"));
}

namespace {

// A translation of the tree view's texts that marks each one it was asked for.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QByteArray(context) == "QAssetsTreeView" ? QString("<%1>").arg(QString::fromUtf8(source)) : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(AssetsDropTest, TheDropsMessagesAndQuestionsAreTranslated) {
    open();
    finishThumbnails();
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const QPoint below(20, palette->treeView()->viewport()->height() - 4);
    struct Case {
        std::vector<LayersDragPayload::Entry> entries;
        QString answer;
        QString title, text;
    } cases[] = {
        {{{panel->uuid(), ink->uuid(), false}}, "", "<Error>", "<No Valid Layers to Export.>"},
        {{{panel->uuid(), ink->uuid(), true}, {panel->uuid(), wash->uuid(), true}},
         "../out",
         "<Error>",
         "<The name \"%1\" cannot name a file: %2. Choose a name without \"/\", \"\\\", \"..\" or \":\".>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        shell->answers = {c.answer};
        shell->notices.clear();
        dropOn(palette->treeView()->viewport(), below, layersData(c.entries));
        ASSERT_EQ(shell->notices.size(), 1u);
        EXPECT_EQ(shell->notices[0].title, c.title);
        EXPECT_TRUE(shell->notices[0].text.startsWith(c.text.left(c.text.indexOf('%'))))
            << shell->notices[0].text.toStdString();
    }
    EXPECT_EQ(shell->asked.back(), "Quillmere<: New Image file name>|<Name:  >|<Exported Layers>");
    QCoreApplication::removeTranslator(&marking);
}

TEST_F(AssetsDropTest, PanelsDroppedOnAFolderBecomePanelFilesAndTheProjectKeepsItsOwn) {
    std::shared_ptr<Panel> second = project.addPanel("P2", true, 7);
    open();
    finishThumbnails();
    const std::string ownPath = panel->currentFilePath();
    const bool ownChanged = panel->changedSinceSave();
    auto* data = new QMimeData();
    const std::string bytes = PanelsDragPayload::write(std::vector<std::string>{panel->uuid(), second->uuid()});
    data->setData(PanelsDragPayload::panelsMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"), data);
    for (const char* name : {"P1", "P2"}) {
        const std::string file = local + "/Empty/" + name + ".qmn";
        ASSERT_TRUE(fs::exists(file)) << name;
        Panel readBack;
        readBack.setCurrentFilePath(file);
        std::string error;
        ASSERT_TRUE(readBack.loadHeader(error)) << error;
        ASSERT_TRUE(readBack.loadCanvas(error)) << error;
        EXPECT_EQ(readBack.name(), name);
        EXPECT_EQ(readBack.canvasWidth(), panel->canvasWidth());
    }
    EXPECT_EQ(panel->currentFilePath(), ownPath);
    EXPECT_EQ(panel->changedSinceSave(), ownChanged);
    // Both files are there now: a second drop writes nothing and lists both.
    shell->notices.clear();
    auto* again = new QMimeData();
    again->setData(PanelsDragPayload::panelsMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"), again);
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_EQ(shell->notices[0].detailedText.count("File already exists: "), 2);
}

// The export stops where its steps say, and asks the file system as the
// library's scan does.
TEST_F(AssetsDropTest, TheExportStopsAtEachStepWithoutRefreshingAndNamesAreMatchedWhateverTheirCase) {
    open();
    finishThumbnails();
    auto one = [&] {
        auto* data = new QMimeData();
        const std::string bytes = PanelsDragPayload::write(std::vector<std::string>{panel->uuid()});
        data->setData(PanelsDragPayload::panelsMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
        return data;
    };
    const std::string ownPath = panel->currentFilePath();
    const bool ownChanged = panel->changedSinceSave();
    // "p1.qmn" takes the name "P1".
    std::ofstream(local + "/Empty/p1.qmn") << "x";
    shell->answers = {"P1"};
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"), one());
    ASSERT_EQ(shell->notices.size(), 1u);
    EXPECT_TRUE(shell->notices[0].text.startsWith("Filename already exists")) << shell->notices[0].text.toStdString();
    EXPECT_FALSE(fs::exists(local + "/Empty/P1.qmn"));
    // A cancelled name leaves the tree as it was: a file made meanwhile is
    // not shown yet.
    writePng(local + "/Empty/later.png", 4, 4, QColor(0, 255, 0));
    shell->answers = {""};
    shell->notices.clear();
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"), one());
    EXPECT_TRUE(shell->notices.empty());
    EXPECT_FALSE(shows(local + "/Empty/later.png"));
    // Access to the project's folder refused: nothing written, the panel
    // given back its own file, no refresh.
    auto refusing = std::make_shared<FakeFileAccessUtils>();
    refusing->grantAccess = false;
    const std::shared_ptr<FileAccessUtils> before = programFileAccess();
    setProgramFileAccess(refusing);
    shell->answers = {"Kept"};
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"), one());
    setProgramFileAccess(before);
    EXPECT_FALSE(fs::exists(local + "/Empty/Kept.qmn"));
    EXPECT_EQ(panel->currentFilePath(), ownPath);
    EXPECT_EQ(panel->changedSinceSave(), ownChanged);
    EXPECT_TRUE(shell->notices.empty());
    EXPECT_FALSE(shows(local + "/Empty/later.png"));
    // A PNG that cannot be written is not reported; the tree refreshes.
    shell->answers = {QString(300, 'n')};
    dropOn(palette->treeView()->viewport(), centreOf(local + "/Empty"),
           layersData({{panel->uuid(), wash->uuid(), true}}));
    EXPECT_TRUE(shell->notices.empty()) << shell->notices.front().text.toStdString();
    EXPECT_TRUE(shows(local + "/Empty/later.png"));
}
