// The canvas toolbar in the workspace's toolbar row: sizes and visibility
// by compact level, undo and redo following the queues, every button
// recording its usage event and handing on its request, the paint
// product's export menu, and the colour strips refreshed.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "CanvasToolsSettings.h"
#include "ColorSwatch.h"
#include "DrawSkiaBrushPresets.h"
#include "Command.h"
#include "PaletteTestSupport.h"
#include "Panel.h"
#include "ProjectDefaults.h"
#include "UI/Colors/QCurrentColorSwatchWidget.h"
#include "UI/LayoutAudit.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/Workspaces/CanvasToolbarRules.h"
#include "UI/Workspaces/QCanvasToolbarWidget.h"
#include "UI/Workspaces/QWorkspaceToolbarWidget.h"
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {

// Serves purely as a queue entry. Its exec, undo and redo are empty, so a click on undo or redo
// can change nothing but which queue holds it, and the tests need look no further than queue sizes
// and button states.
class NoopCommand : public Command {
public:
    void exec() override {}
    void undo() override {}
    void redo() override {}
    void name(std::string& text) override { text = "Noop"; }
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}
};

// What the file buttons asked for, in order.
struct FileLog {
    // The handlers keep a pointer to this log, so it has to stay at its address for as long as the
    // toolbar may call them.
    void attach(QCanvasToolbarWidget& toolbar) {
        QCanvasToolbarWidget::FileCommands& f = toolbar.fileCommands();
        f.openProject = [this] { calls.push_back("openProject"); };
        f.openImage = [this] { calls.push_back("openImage"); };
        f.saveProject = [this] { calls.push_back("saveProject"); };
        f.saveImage = [this] { calls.push_back("saveImage"); };
        f.exportProject = [this] { calls.push_back("exportProject"); };
        // The format is logged as its enum number, so a PNG request that may run later reads
        // "exportImage 0 delayed".
        f.exportImage = [this](PanelImageFormat format, bool delayed) {
            calls.push_back("exportImage " + std::to_string(int(format)) + (delayed ? " delayed" : " now"));
        };
    }
    std::vector<std::string> calls;
};

// Looks the widget up by object name through the whole tree below the parent. The expectation puts
// a missing name in the log but does not end the test, and callers use the result at once, so
// renaming a widget in the toolbar means changing the names here too.
template <typename T = QWidget>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(name);
    EXPECT_TRUE(found) << name;
    return found;
}

// A shown toolbar in a window of its own.
class CanvasToolbarTest : public PaletteTest {
protected:
    // The toolbar is created before the host is shown, because a child added to a window already
    // on screen stays hidden until it is shown itself. EXPECT is used since the fatal ASSERT
    // macros cannot return from a constructor.
    CanvasToolbarTest() {
        host.resize(1200, 44);
        toolbar = new QCanvasToolbarWidget(&host);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));
        files.attach(*toolbar);
    }

    // Both settings go in before updateUI, so one update sees the whole combination the caller is
    // about to check.
    void look(bool labels, int level) {
        toolbar->setShowLabels(labels);
        toolbar->setCompactLevel(level);
        toolbar->updateUI();
    }

    // Sends a real mouse click rather than calling the slot, so a disabled button ignores it and
    // the test also proves that the button is connected.
    void click(const char* name) { QTest::mouseClick(child<QToolButton>(toolbar, name), Qt::LeftButton); }

    // Swapping with an empty vector leaves the application's list clear, so each call returns just
    // the events recorded since the one before.
    std::vector<std::string> takeEvents() {
        std::vector<std::string> e;
        e.swap(app.events);
        return e;
    }

    QWidget host;
    // Owned by host as its Qt parent, so it is never deleted here.
    QCanvasToolbarWidget* toolbar = nullptr;
    FileLog files;
};

TEST_F(CanvasToolbarTest, CompactLevelsShrinkTheStripsAndLevelTwoDropsTheFileButtons) {
    struct Case {
        bool labels;
        int level;
        int button;
        QSize brush, colour, quick;
    };
    // The rows run in order on one toolbar. The last two go back from level 2 to level 0, first
    // without labels and then with them, so whatever shrank or was hidden has to come back.
    const Case cases[] = {
        {true, 0, 32, {216, 34}, {43, 39}, {234, 30}},  {true, 1, 28, {192, 30}, {37, 33}, {202, 26}},
        {true, 2, 26, {180, 28}, {35, 31}, {194, 25}},  {false, 2, 26, {180, 28}, {35, 31}, {194, 25}},
        {false, 0, 32, {216, 34}, {43, 39}, {234, 30}}, {true, 0, 32, {216, 34}, {43, 39}, {234, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.labels ? " labels" : " no labels"));
        look(c.labels, c.level);
        // This label needs both conditions: {true, 2} hides it although labels are on, while the
        // three labels below follow the labels setting alone.
        EXPECT_EQ(child(toolbar, "fileLabel")->isVisible(), c.labels && c.level != 2);
        for (const char* name : {"label_18", "quickBrushViewLabel", "label"})
            EXPECT_EQ(child(toolbar, name)->isVisible(), c.labels) << name;
        for (const char* name : {"openProjectToolButton", "saveProjectToolButton", "exportProjectToolButton"}) {
            EXPECT_EQ(child(toolbar, name)->isVisible(), c.level != 2) << name;
            // The file buttons are checked by their maximum width and undo and redo by their
            // minimum, so the two groups are sized through different limits.
            EXPECT_EQ(child(toolbar, name)->maximumWidth(), c.button) << name;
        }
        for (const char* name : {"undoToolButton", "redoToolButton"}) {
            EXPECT_TRUE(child(toolbar, name)->isVisible()) << name;
            EXPECT_EQ(child(toolbar, name)->minimumWidth(), c.button) << name;
        }
        // The share button stays hidden in the storyboard product.
        EXPECT_FALSE(child(toolbar, "shareToolButton")->isVisible());
        EXPECT_EQ(child(toolbar, "quickBrushViewWidget")->maximumSize(), c.brush);
        EXPECT_EQ(child(toolbar, "currentSwatchViewWidget")->maximumSize(), c.colour);
        EXPECT_EQ(child(toolbar, "quickSwatchViewWidget")->maximumSize(), c.quick);
        // Favourite tiles are square, with the strip's height as their side: level 1 has a strip
        // of 192 by 30, so each tile is 30 by 30.
        EXPECT_EQ(toolbar->brushQuickPresetsFrame()->presetWidth(), c.brush.height());
        EXPECT_EQ(toolbar->brushQuickPresetsFrame()->presetHeight(), c.brush.height());
    }
}

// A favourite's tile names it whole at every compact level, or elided with
// the whole name in the tile's tooltip: never its first few letters.
TEST_F(CanvasToolbarTest, FavouriteTilesShowTheirWholeLabelOrElideItWithATooltip) {
    BrushPresets& favourites = *app.quickBrushPresets();
    favourites.clear();
    const std::string longName = "Soft Round Pencil With Grain";
    for (const std::string& label : {std::string("Round"), longName, std::string("Charcoal")}) {
        auto brush = std::make_shared<BrushPreset>(label);
        brush->generateNewUuid();
        favourites.append(brush);
    }
    // Index 2 is "Charcoal", the last one appended. Its own short label takes the place of the
    // name, so the tile must read "Ch" with no ellipsis.
    std::dynamic_pointer_cast<BrushPreset>(favourites.rootFolder()->getBrushPresetBase(2))->setAbbreviatedLabel("Ch");
    const QString ellipsis(QChar(0x2026));
    QBrushQuickPresetsFrame* strip = toolbar->brushQuickPresetsFrame();
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        look(false, level);
        settle();
        const std::vector<LayoutAudit::DrawnText> texts = strip->drawnTexts();
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].shown, "Round");
        EXPECT_TRUE(texts[1].shown.endsWith(ellipsis)) << texts[1].shown.toStdString();
        // With the ellipsis cut off, the rest must be the start of the full name. A tile showing
        // "Soft R…", for instance, leaves "Soft R", which passes.
        EXPECT_TRUE(QString::fromStdString(longName).startsWith(texts[1].shown.chopped(1)));
        EXPECT_EQ(texts[1].toolTip.toStdString(), longName);
        EXPECT_EQ(texts[2].shown, "Ch");
        // The measured text has to fit the rectangle it is drawn in, which catches a label that is
        // whole but clipped by its tile.
        for (const auto& text : texts) EXPECT_LE(text.width, text.rect.width()) << text.shown.toStdString();
        // The audit covers the whole host window, but only findings on the strip itself fail this
        // test.
        for (const LayoutAudit::Finding& f : LayoutAudit::audit({&host}, {QRect(0, 0, 1366, 768)}))
            EXPECT_NE(f.widget, strip) << LayoutAudit::describe(f).toStdString();

        // The pointer resting on the elided tile shows the whole name.
        const QRect tile = DrawSkiaBrushPresets::favoriteRect(1, strip->presetWidth(), strip->presetHeight());
        // The help event is sent straight to the strip, so the test does not depend on the hover
        // delay.
        QHelpEvent help(QEvent::ToolTip, tile.center(), strip->mapToGlobal(tile.center()));
        QCoreApplication::sendEvent(strip, &help);
        EXPECT_EQ(QToolTip::text().toStdString(), longName);
        // Ends this level's tip before the next level asks for its own.
        QToolTip::hideText();
    }
}

TEST_F(CanvasToolbarTest, AToolbarUpdatedWhileHiddenKeepsTheFileLabelHiddenUntilTheNextUpdate) {
    look(true, 0);
    QWidget* label = child(toolbar, "fileLabel");
    ASSERT_TRUE(label->isVisible());
    host.hide();
    // Every child of a hidden window reports itself as not visible. An update made now leaves the
    // label explicitly hidden, so showing the host again does not bring it back and only the next
    // updateUI does.
    toolbar->updateUI();
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));
    EXPECT_FALSE(label->isVisible());
    toolbar->updateUI();
    EXPECT_TRUE(label->isVisible());
}

TEST_F(CanvasToolbarTest, UndoAndRedoFollowTheQueuesOnlyWhileAPanelIsCurrent) {
    QWidget* undo = child(toolbar, "undoToolButton");
    QWidget* redo = child(toolbar, "redoToolButton");
    // Without a current panel the buttons keep what they were.
    toolbar->updateUI();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());

    // From here on the buttons follow the queues, since updateUI now finds a current panel.
    workspace.panel() = std::make_shared<Panel>("Panel 1", 64, 48, std::make_shared<ProjectDefaults>());
    struct Case {
        int undos, redos;
    };
    // The first two cases fill one queue each, so a button tied to the wrong queue fails. The
    // last, {2, 3}, leaves both buttons enabled, which the check after the loop relies on.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}, Case{2, 3}}) {
        SCOPED_TRACE(std::to_string(c.undos) + " undo, " + std::to_string(c.redos) + " redo");
        workspace.undoQueue().clear();
        workspace.redoQueue().clear();
        for (int i = 0; i < c.undos; ++i) workspace.undoQueue().push_back(std::make_shared<NoopCommand>());
        for (int i = 0; i < c.redos; ++i) workspace.redoQueue().push_back(std::make_shared<NoopCommand>());
        toolbar->updateUI();
        EXPECT_EQ(undo->isEnabled(), c.undos > 0);
        EXPECT_EQ(redo->isEnabled(), c.redos > 0);
    }
    // The undo queue is emptied after the panel is gone. The button stays enabled from the {2, 3}
    // case, which shows that the queues are not consulted without a panel.
    workspace.panel().reset();
    workspace.undoQueue().clear();
    toolbar->updateUI();
    EXPECT_TRUE(undo->isEnabled());
}

TEST_F(CanvasToolbarTest, ClickedButtonsRecordTheirEventAndHandOnTheirRequest) {
    workspace.panel() = std::make_shared<Panel>("Panel 1", 64, 48, std::make_shared<ProjectDefaults>());
    // A single entry serves both clicks: it enables undo, and once undone it sits in the redo
    // queue and enables redo.
    workspace.undoQueue().push_back(std::make_shared<NoopCommand>());
    toolbar->updateUI();
    struct Case {
        const char* button;
        const char* event;
        std::vector<std::string> calls;
    };
    // Undo has to come before redo, because the redo queue starts empty and its button would be
    // disabled. The empty call lists show that neither of them reaches a file command.
    const Case cases[] = {
        {"openProjectToolButton", "OpenProject", {"openProject"}},
        {"saveProjectToolButton", "SaveProject", {"saveProject"}},
        {"exportProjectToolButton", "ExportProject", {"exportProject"}},
        {"undoToolButton", "Undo", {}},
        {"redoToolButton", "Redo", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        files.calls.clear();
        click(c.button);
        // As the workspace does after a command, undo or redo.
        toolbar->updateUI();
        // Comparing the whole list means that a click recorded twice, or under a second name,
        // fails as well.
        EXPECT_EQ(takeEvents(), std::vector<std::string>{std::string("Toolbar:Canvas=") + c.event});
        EXPECT_EQ(files.calls, c.calls);
    }
    // Undo moved the entry over and redo brought it back.
    EXPECT_EQ(workspace.undoQueue().size(), 1u);
    EXPECT_TRUE(workspace.redoQueue().empty());

    // Share is hidden here; its slot only records.
    toolbar->setShareToolButton();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"Toolbar:Canvas=Share"});
    EXPECT_TRUE(files.calls.empty() || files.calls == std::vector<std::string>{});
    // In this product the export button acts directly, so it carries no menu. The paint product's
    // tests expect the opposite.
    EXPECT_EQ(child<QToolButton>(toolbar, "exportProjectToolButton")->menu(), nullptr);
}

TEST_F(CanvasToolbarTest, FileButtonsWithoutAWorkspaceWidgetOnlyRecord) {
    // The log is not attached, so this toolbar keeps its default file commands. It is destroyed at
    // the end of the test, before host, and takes itself off the host's list of children.
    QCanvasToolbarWidget plain(&host);
    // The defaults reach the program's workspace widget; the fake is none.
    for (auto slot :
         {&QCanvasToolbarWidget::setOpenProjectToolButton, &QCanvasToolbarWidget::setSaveProjectToolButton,
          &QCanvasToolbarWidget::setOpenImageToolButton, &QCanvasToolbarWidget::setSaveImageToolButton,
          &QCanvasToolbarWidget::setExportProjectToolButton, &QCanvasToolbarWidget::setFileExportImagePNGAction})
        (plain.*slot)();
    EXPECT_EQ(takeEvents(),
              (std::vector<std::string>{"Toolbar:Canvas=OpenProject", "Toolbar:Canvas=SaveProject",
                                        "Toolbar:Canvas=OpenImage", "Toolbar:Canvas=SaveImage",
                                        "Toolbar:Canvas=ExportProject", "Toolbar:Canvas=ExportImagePNG"}));
}

TEST_F(CanvasToolbarTest, HelpTextsNameTheProjectCommands) {
    // Each entry is a fragment that the widget's help must contain, so the text around it can
    // change freely.
    const std::pair<const char*, const char*> cases[] = {
        {"fileLabel", "Open/Save and Export the current project files."},
        {"openProjectToolButton", "Open Project Button"},
        {"undoToolButton", "Remove the most recent document action."},
        {"quickBrushViewWidget", "Double Click to adjust labels.<br>Drag & Drop to reorder."},
        {"currentSwatchViewWidget", "Canvas_Viewport#Current_Canvas_Tool_Colour"},
    };
    for (const auto& [name, part] : cases) {
        const QString text = child(toolbar, name)->whatsThis();
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << name << ": " << text.toStdString();
    }
}

TEST_F(CanvasToolbarTest, TheCurrentSwatchShowsTheSharedToolColourAndIsRegistered) {
    ASSERT_TRUE(app.canvasToolsSettings());
    // Compares pointers: the application must hold this toolbar's own swatch, not another one of
    // equal colour.
    EXPECT_EQ(app.currentColorSwatch(), toolbar->currentColorSwatchWidget()->colorSwatch());
    *app.canvasToolsSettings()->currentToolColorRGBPtr() = G3D::Color3(0.0f, 0.5f, 1.0f);
    // The colour was written straight into the shared settings, so the widget is asked to read it
    // again before its swatch is compared.
    toolbar->currentColorSwatchWidget()->updateColor();
    EXPECT_EQ(toolbar->currentColorSwatchWidget()->colorSwatch()->color(), G3D::Color3(0.0f, 0.5f, 1.0f));
}

TEST_F(CanvasToolbarTest, TheWorkspaceRowHoldsTheCanvasToolbarAndSizesItByWidth) {
    struct Case {
        int width;
        int brushStrip;
    };
    // The three widths land on compact levels 0, 1 and 2, recognised by the brush strip widths
    // 216, 192 and 180 from the sizes test above.
    for (const Case c : {Case{1700, 216}, Case{1300, 192}, Case{1100, 180}}) {
        SCOPED_TRACE(c.width);
        QWidget window;
        window.resize(c.width, 60);
        auto* row = new QWorkspaceToolbarWidget(&window);
        auto* canvas = qobject_cast<QCanvasToolbarWidget*>(row->canvasToolbar());
        ASSERT_TRUE(canvas);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        row->updateUI();
        // Reads the width the strip really has in the row, where the sizes test reads its maximum.
        EXPECT_EQ(child(canvas, "quickBrushViewWidget")->width(), c.brushStrip);
    }
}

// The paint product: image commands, the export menu, the share button.
class PaintCanvasToolbarTest : public ::testing::Test {
protected:
    // The workspace is handed to the application before the toolbar is built, so it is there from
    // the toolbar's first use of the application.
    PaintCanvasToolbarTest() {
        app.setWorkspace(&workspace);
        host.resize(1200, 44);
        toolbar = new QCanvasToolbarWidget(&host);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host, 60000));
        files.attach(*toolbar);
    }
    // Runs before any member is destroyed. Without it the application would still point at the
    // workspace after that is gone, since workspace is destroyed before app.
    ~PaintCanvasToolbarTest() override { app.setWorkspace(nullptr); }

    // Declared first, so the application exists before the host and toolbar are made and outlives
    // them both. The product passed here is what turns the file buttons to images.
    FakeApplication app{ApplicationProduct::Daubmere};
    FakeWorkspace workspace;
    QWidget host;
    QCanvasToolbarWidget* toolbar = nullptr;
    FileLog files;
};

TEST_F(PaintCanvasToolbarTest, FileButtonsWorkOnImagesAndShareFollowsTheCompactLevel) {
    // The object names are the same as in the storyboard product, and only the commands behind
    // them differ.
    QTest::mouseClick(child<QToolButton>(toolbar, "openProjectToolButton"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(toolbar, "saveProjectToolButton"), Qt::LeftButton);
    EXPECT_EQ(files.calls, (std::vector<std::string>{"openImage", "saveImage"}));
    // Ends on level 0 again, so the share button has to return after level 2 has hidden it.
    for (int level : {0, 1, 2, 0}) {
        toolbar->setCompactLevel(level);
        toolbar->updateUI();
        EXPECT_EQ(child(toolbar, "shareToolButton")->isVisible(), level != 2) << level;
        // The expected width comes from the shared size rules, so this line checks that the button
        // obeys them, not the numbers themselves.
        EXPECT_EQ(child(toolbar, "shareToolButton")->maximumWidth(), canvasToolbarSizes(level).buttonWidth);
    }
    EXPECT_TRUE(child(toolbar, "openProjectToolButton")->whatsThis().contains("Open Image Button"));
    EXPECT_TRUE(child(toolbar, "fileLabel")->whatsThis().contains("the current image file."));
}

TEST_F(PaintCanvasToolbarTest, ExportOpensItsMenuOnPressAndPngExportsLater) {
    auto* button = child<QToolButton>(toolbar, "exportProjectToolButton");
    ASSERT_EQ(button->menu(), toolbar->exportMenu());
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
    std::vector<std::string> labels;
    // Separators are logged as "-" because they count as actions. That puts PSD at index 0, PNG at
    // 2 and JPEG at 3, the indexes used below.
    for (QAction* a : toolbar->exportMenu()->actions())
        labels.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"PSD Layered Image...", "-", "PNG Image...", "JPEG Image..."}));

    bool shownOnPress = false;
    // Has to be set up before the press, which does not return while the menu is open. The timer
    // fires inside the menu's loop, and its click on the PNG entry closes the menu and lets the
    // test go on.
    QTimer::singleShot(200, toolbar, [&] {
        QMenu* menu = toolbar->exportMenu();
        // Noted while the menu is open, because it has closed again by the time the press returns.
        shownOnPress = menu->isVisible();
        QAction* png = menu->actions().at(2);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(png).center());
    });
    // The menu runs its own loop until the entry is chosen.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_TRUE(shownOnPress);
    EXPECT_EQ(files.calls, std::vector<std::string>{"exportImage 0 delayed"});

    files.calls.clear();
    // Triggers the entries without opening the menu. PSD logs format 2 and JPEG format 1, so the
    // format numbers do not follow the menu order.
    toolbar->exportMenu()->actions().at(0)->trigger();
    toolbar->exportMenu()->actions().at(3)->trigger();
    EXPECT_EQ(files.calls, (std::vector<std::string>{"exportImage 2 delayed", "exportImage 1 delayed"}));
}

} // namespace
