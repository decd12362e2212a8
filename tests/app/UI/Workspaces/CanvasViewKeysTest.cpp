// The canvas view's keys and drops under Xvfb: arrow nudges of the move,
// transform, distort and crop tools; Return and Escape finishing or dropping
// the pending edit; the canvas shortcuts of the menu bar triggered from the
// view; assets and image files dropped onto the canvas becoming layers.
#include "AssetEntry.h"
#include "BrushPreset.h"
#include "LayerText.h"
#include "CanvasToolViewFixture.h"
#include "../../../core/LogCapture.h"
#include "TransformLayersCommand.h"
#include "TranslateCommands.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/QWorkspaceMenuBar.h"
#include <QAction>
#include <QDropEvent>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <cstdlib>
#include <set>

namespace {
using G3D::Matrix2D;
using G3D::Vector2;

// Shared setup of the tests below. The four numbers give a 160 x 120 canvas in a 240 x 180 view,
// so at zoom 1 the canvas starts at view ((240 - 160) / 2, (180 - 120) / 2) = (40, 30). Tests send
// events to the real view and then compare three places an edit can show up: the view's pending
// state, the pixels of the ink layer, and the workspace's undo queue. An edit that is still
// pending must show in the first and leave the second alone.
struct CanvasViewKeysTest : canvastooltest::CanvasToolView<160, 120, 240, 180> {
    void SetUp() override {
        CanvasToolView::SetUp();
        // QSettings outlives the process, so a value stored by an earlier run or test would still
        // be in force here. Removing it gives every test the same start, which matters to the
        // checks that no message box was shown.
        QSettings().remove("UI/DontShowDialog/transformApplyWarning");
    }
    void TearDown() override {
        // The assets belong to the application object, not to this fixture, and their paths point
        // into the test's own directory. They are emptied while the base fixture is still up, so
        // the next test starts without entries whose files belong to this one.
        app.assets().clear();
        CanvasToolView::TearDown();
    }
    // The view keeps the pending matrix by panel uuid. With no edit under way it is the identity,
    // which is how the Escape test recognises a dropped edit.
    Matrix2D pending() { return view->pendingTransform(panel->uuid()); }
    // Writes the rectangle straight into the tool settings instead of dragging it out. The tool is
    // chosen first, so whatever choosing it does to the rectangle happens before these values go
    // in.
    void cropTool(int x, int y, int w, int h) {
        tools().setCurrentTool(CanvasToolMode::Crop);
        tools().setCropOffsetX(x);
        tools().setCropOffsetY(y);
        tools().setCropWidth(w);
        tools().setCropHeight(h);
    }
    // Reads the alpha of the layer's own pixels at a canvas position, not what the view displays.
    // A previewed move therefore leaves the answer unchanged until the edit is applied.
    bool inkAt(int x, int y) { return pixeltest::pixel(*ink, x, y)[3] > 200; }
};

// ---- Arrow nudges, Return and Escape ---------------------------------------------------

TEST_F(CanvasViewKeysTest, ArrowsMoveTheTransformToolsPendingEditOnePixelAPressAndReturnAppliesIt) {
    // Both tools must treat an arrow inside the box alike, so the same steps run for each. The
    // second pass relies on the first one putting the layer and both queues back.
    for (CanvasToolMode tool : {CanvasToolMode::Transform, CanvasToolMode::Distort}) {
        SCOPED_TRACE(int(tool));
        tools().setCurrentTool(tool);
        // Inside the ink's box, away from its handles: a press there moves.
        hover(onView(70, 50));
        for (int i = 0; i < 10; ++i) key(Qt::Key_Right);
        key(Qt::Key_Up);
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Left);
        EXPECT_EQ(view->transformToolState(), 1);
        // Ten presses right and one left give x = 9; one press up and two down give y = 1, since y
        // grows downwards. The presses add up in one pending edit instead of starting a new one
        // each time.
        EXPECT_EQ(view->translateOffset(), Vector2(9, 1));
        // Shown moved; the layer untouched until Return.
        EXPECT_FALSE(inkAt(inkX1 + 4, 60));
        key(Qt::Key_Return);
        EXPECT_TRUE(boxes->shown.empty()) << "Return applies without asking";
        EXPECT_EQ(view->transformToolState(), 0);
        // The fourteen presses leave a single entry, so one undo takes back the whole nudge.
        ASSERT_EQ(workspace->undoQueue().size(), 1u);
        EXPECT_EQ(newestName(), "Translate Layers");
        // A shift of 9 carries the right edge from inkX1 to inkX1 + 9, which covers inkX1 + 4, and
        // the left edge to inkX0 + 9, which bares inkX0 + 4. The two probes together tell a move
        // from a copy.
        EXPECT_TRUE(inkAt(inkX1 + 4, 60));
        EXPECT_FALSE(inkAt(inkX0 + 4, 60));
        workspace->undoCommand();
        EXPECT_TRUE(inkAt(inkX0 + 4, 60));
        // Undoing restores the pixels but leaves the command available for redo. Clearing both
        // queues lets the next tool's pass expect exactly one entry again.
        workspace->undoQueue().clear();
        workspace->redoQueue().clear();
    }
}

TEST_F(CanvasViewKeysTest, ArrowsOverAScaleHandleShiftOnlyThePendingMatrixAndEscapeDropsTheEdit) {
    tools().setCurrentTool(CanvasToolMode::Transform);
    // Corner 4 of the box: the press the first arrow makes grabs the handle.
    hover(onView(float(inkX1), float(inkY1)));
    key(Qt::Key_Right);
    key(Qt::Key_Down);
    // State 2 is the edit begun on a handle, where state 1 in the test above is a move begun
    // inside the box. Where the pointer rests when the first arrow arrives decides between them.
    EXPECT_EQ(view->transformToolState(), 2);
    // In this state the arrows go into the matrix, so the offset has to stay at zero; filling both
    // would shift the layer twice.
    EXPECT_EQ(view->translateOffset(), Vector2(0, 0));
    // One press right and one down take the point (40, 30) to (41, 31).
    EXPECT_EQ(pending() * Vector2(40, 30), Vector2(41, 31));
    // Unlike an applied edit, this entry is already queued while the edit is pending and before it
    // has run. That is why Escape has to remove it as well as reset the matrix.
    ASSERT_EQ(workspace->undoQueue().size(), 1u);
    EXPECT_TRUE(dynamic_cast<TransformLayersCommand*>(workspace->undoQueue().back().get()));

    key(Qt::Key_Escape);
    EXPECT_EQ(view->transformToolState(), 0);
    EXPECT_EQ(view->transformHandle(), 0);
    EXPECT_EQ(pending(), Matrix2D::identity());
    EXPECT_TRUE(workspace->undoQueue().empty()) << "the unrun entry leaves with the edit";
    // The top left corner of the ink is still where it was, so the nudges had not reached the
    // layer itself.
    EXPECT_TRUE(inkAt(inkX0 + 1, inkY0 + 1));
    // The copies go with the next completion.
    workspace->completeTools(true);
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(CanvasViewKeysTest, ArrowsOfTheMoveToolStartAMoveButNeverOnAHiddenOrLockedLayer) {
    tools().setCurrentTool(CanvasToolMode::Translate);
    struct Case {
        const char* what;
        bool visible, editable;
        Vector2 offset;
    };
    // The order matters: nothing resets the offset between cases. The two refused cases come first
    // and must leave it at zero, so the 3 of the last case can come from its own three presses
    // alone.
    const Case cases[] = {
        {"hidden", false, true, {0, 0}},
        {"locked", true, false, {0, 0}},
        {"visible and editable", true, true, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets both flags, so the refusal of one case does not carry over into the next.
        ink->setVisible(c.visible);
        ink->setEditable(c.editable);
        for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
        EXPECT_EQ(view->translateOffset(), c.offset);
    }
    // The preview shows the ink three pixels lower; the layer is untouched.
    EXPECT_EQ(shownAt(float(inkX0 + 2), float(inkY1 + 1)), QColor(200, 30, 20));
    // This row lies just below the ink's lower edge. A shift of three pixels covers it in the
    // preview, while the layer has nothing there yet.
    EXPECT_FALSE(inkAt(inkX0 + 2, inkY1 + 1));
}

TEST_F(CanvasViewKeysTest, ArrowsNudgeTheCropRectangle) {
    cropTool(10, 10, 50, 40);
    // The steps build on each other: each row holds the offset expected after its key, counting on
    // from the row before. Starting at (10, 10), Up gives y = 9 and Down brings it back to 10,
    // then Left gives x = 9 and two presses of Right end at 11.
    const struct {
        int key;
        int x, y;
    } steps[] = {{Qt::Key_Up, 10, 9},
                 {Qt::Key_Down, 10, 10},
                 {Qt::Key_Left, 9, 10},
                 {Qt::Key_Right, 10, 10},
                 {Qt::Key_Right, 11, 10}};
    for (const auto& s : steps) {
        key(s.key);
        EXPECT_EQ(tools().cropOffsetX(), s.x);
        EXPECT_EQ(tools().cropOffsetY(), s.y);
    }
    // The arrows shift the rectangle without resizing it.
    EXPECT_EQ(tools().cropWidth(), 50);
}

TEST_F(CanvasViewKeysTest, EscapeZeroesTheCropRectangleWithoutCancellingTheTool) {
    // All four values are nonzero, so each zero expected below must have been written by the key.
    cropTool(10, 12, 50, 40);
    // Must exist before the key is sent, since the test judges by what is logged while the view
    // handles it.
    LogCapture log;
    key(Qt::Key_Escape);
    EXPECT_EQ(tools().cropOffsetX(), 0);
    EXPECT_EQ(tools().cropOffsetY(), 0);
    EXPECT_EQ(tools().cropWidth(), 0);
    EXPECT_EQ(tools().cropHeight(), 0);
    // Zeroed values alone would not tell which way the view went. The missing log line shows that
    // Escape cleared the rectangle without going through the cancel of the tool.
    EXPECT_FALSE(log.has("cancelCropTool")) << log.text();
    EXPECT_TRUE(boxes->shown.empty());
}

// ---- Enter and leave ----------------------------------------------------------------

// The view's own pointer enter and leave handlers run from its event
// dispatch: leaving puts the cursor back, entering sets the tool's cursor.
TEST_F(CanvasViewKeysTest, EnterAndLeaveReachTheViewsPointerHandlers) {
    tools().setCurrentTool(CanvasToolMode::Hand);
    // Puts a cursor other than 0 in place first; otherwise the 0 expected after leaving could be
    // there without the handler having run.
    app.cursors().setDotCursor();
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the event before it returns, so the event can live on the stack and the
    // cursor can be checked on the next line without running the event loop.
    QCoreApplication::sendEvent(view, &leave);
    EXPECT_EQ(app.cursors().currentCursor(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_EQ(app.cursors().currentCursor(), 1) << "the open hand";
}

// ---- Delete, Backspace and Escape with a selection -----------------------------------------

struct CanvasViewSelectionKeysTest : CanvasViewKeysTest {};

TEST_F(CanvasViewSelectionKeysTest, DeleteAndBackspaceClearTheSelectedAreaWhenTheTextToolLeavesThem) {
    // The text tool is current but no text layer is: it refuses the key.
    tools().setCurrentTool(CanvasToolMode::Text);
    for (int k : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(k);
        workspace->undoQueue().clear();
        // The key of the previous pass has emptied the corner, so the ink is painted whole again.
        // Without this the second key would find nothing to clear and the pixel check would pass
        // by itself.
        ink->fillColorLayer(inkX0, inkY0, inkX1, inkY1, 200, 30, 20, 255);
        select(inkX0, inkY0, inkX0 + 10, inkY0 + 10);
        key(k);
        EXPECT_EQ(newestName(), "Clear Layer Masked Area");
        // The selection is the 10 x 10 corner of the ink, so an offset of 5 lies inside it and
        // must be cleared, while an offset of 15 lies outside and must keep its ink.
        EXPECT_FALSE(inkAt(inkX0 + 5, inkY0 + 5));
        EXPECT_TRUE(inkAt(inkX0 + 15, inkY0 + 15));
    }
    // A locked layer keeps its pixels; without a selection nothing runs.
    workspace->undoQueue().clear();
    ink->fillColorLayer(inkX0, inkY0, inkX1, inkY1, 200, 30, 20, 255);
    ink->setEditable(false);
    key(Qt::Key_Delete);
    // The layer is unlocked again and the selection dropped, so the second Delete is held back by
    // the missing selection and not by the lock. The empty queue at the end answers for both
    // presses.
    ink->setEditable(true);
    canvas->setSelectionMode(CanvasSelectionMode::None);
    key(Qt::Key_Delete);
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_TRUE(inkAt(inkX0 + 5, inkY0 + 5));
}

// X binds no standard key to a plain Backspace: the view must still hand it
// to the text tool, or it would clear the selected area instead.
TEST_F(CanvasViewSelectionKeysTest, BackspaceAndDeleteEditTheTextLayerAndLeaveTheSelectedArea) {
    // The text tool takes keys only while the view has the focus.
    view->requestActivate();
    // Activation is only a request to the window system and takes effect some time later. The keys
    // must wait for it, and the test stops here if the focus does not arrive within a minute.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == view; }, 60000));
    tools().setCurrentTool(CanvasToolMode::Text);
    // The click with the text tool creates the text layer and makes it current, which is what the
    // next lines check. The keys below then have a layer to edit.
    click(onView(20, 100));
    std::shared_ptr<Layer> text = canvas->getCurrentLayer();
    ASSERT_TRUE(text && text->layerText());
    // The expected texts follow one another. With the cursor at 3, Backspace removes the character
    // before it, the third letter, and leaves \"Ne Text Layer\". With the cursor at 2, Delete
    // removes the character after it, the space, and leaves \"NeText Layer\".
    const struct {
        int key;
        const char* typed;
        const char* after;
    } cases[] = {{Qt::Key_Backspace, "\b", "Ne Text Layer"}, {Qt::Key_Delete, "\x7f", "NeText Layer"}};
    tools().setTextCursorPos(3);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        workspace->undoQueue().clear();
        // With -1 at both ends no range of text is selected, so the key removes one character at
        // the cursor.
        tools().setTextSelectionStart(-1);
        tools().setTextSelectionEnd(-1);
        // An area over the ink is selected on purpose: a key that missed the text tool would clear
        // it, and the pixel and queue checks below would show that.
        select(inkX0, inkY0, inkX0 + 10, inkY0 + 10);
        key(k.key, Qt::NoModifier, QString::fromLatin1(k.typed));
        // The typed change is still pending in the text tool, so nothing has been recorded for
        // undo yet.
        EXPECT_TRUE(workspace->undoQueue().empty()) << newestName();
        EXPECT_TRUE(inkAt(inkX0 + 5, inkY0 + 5));
        // The pending text lives in the panel's temporary copy of the layer, so the result is read
        // from the copy and not from the layer that was clicked into being.
        std::shared_ptr<Layer> copy = app.project()->getTempReplaceLayer(panel->uuid(), text->uuid(), false);
        ASSERT_TRUE(copy && copy->layerText());
        EXPECT_EQ(copy->layerText()->text(), k.after);
        // Places the cursor for the Delete pass explicitly, so that pass does not depend on where
        // Backspace left it.
        tools().setTextCursorPos(2);
    }
}

TEST_F(CanvasViewSelectionKeysTest, EscapeWithASelectionToolDeselects) {
    for (CanvasToolMode tool :
         {CanvasToolMode::SelectRectangle, CanvasToolMode::SelectMagicWand, CanvasToolMode::SelectLasso}) {
        SCOPED_TRACE(int(tool));
        tools().setCurrentTool(tool);
        // The Escape of the previous pass removed the selection, so each tool needs a new one to
        // drop.
        select(10, 10, 40, 40);
        key(Qt::Key_Escape);
        EXPECT_EQ(newestName(), "Deselect Selection");
        EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::None);
    }
}

// ---- The menu bar's canvas shortcuts ---------------------------------------------------

TEST_F(CanvasViewKeysTest, KeysTheViewDoesNotUseTriggerTheCanvasShortcutsOfTheMenuBar) {
    QWorkspaceMenuBar* bar = workspace->menuBar();
    ASSERT_TRUE(bar);
    tools().setCurrentTool(CanvasToolMode::Paint);
    // T is the twentieth letter, so Ctrl+T arrives with the control character 0x14 as its text.
    // The shortcut has to be found by key and modifiers, as the text holds no letter.
    key(Qt::Key_T, Qt::ControlModifier, "\x14");
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Transform);
    // The text tool's own shortcut is not in the registry.
    key(Qt::Key_T, Qt::NoModifier, "t");
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Transform);
    key(Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::SelectRectangle);

    // A shortcut Gradient and Paint Bucket share triggers both, Gradient first.
    QAction* bucket = bar->shortcutAction(4);
    QAction* gradient = bar->shortcutAction(5);
    ASSERT_TRUE(bucket && gradient);
    // Both actions get the same sequence here, so the test does not lean on the default shortcuts.
    bucket->setShortcut(QKeySequence("Shift+k"));
    gradient->setShortcut(QKeySequence("Shift+k"));
    std::vector<std::string> order;
    QObject::connect(bucket, &QAction::triggered, [&] { order.push_back("bucket"); });
    QObject::connect(gradient, &QAction::triggered, [&] { order.push_back("gradient"); });
    key(Qt::Key_K, Qt::ShiftModifier, "K");
    // Paint Bucket has the lower number, 4 against 5, and was connected first, so neither of these
    // explains the order found. It is the order in which the view triggers them.
    EXPECT_EQ(order, (std::vector<std::string>{"gradient", "bucket"}));
    // Both actions ran and each picks its tool, so the one triggered last decides: Paint Bucket.
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Fill);
}

// A shortcut given to Escape or Return runs before the tool takes the key:
// it still finds the pending edit that the key then drops or applies.
TEST_F(CanvasViewKeysTest, AShortcutOnEscapeOrReturnRunsBeforeTheToolFinishesItsEdit) {
    QWorkspaceMenuBar* bar = workspace->menuBar();
    ASSERT_TRUE(bar);
    QAction* colour = bar->shortcutAction(14);
    ASSERT_TRUE(colour);
    std::vector<int> statesSeen;
    // Notes the tool's state at the moment the shortcut runs. Reading it after the key would show
    // 0 whichever of the two came first.
    QObject::connect(colour, &QAction::triggered, [&] { statesSeen.push_back(view->transformToolState()); });
    tools().setCurrentTool(CanvasToolMode::Transform);
    hover(onView(70, 50));
    for (int k : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        SCOPED_TRACE(k);
        // The action is bound to the key of this pass alone, so Escape and Return are tried one at
        // a time. The arrow that follows starts a fresh edit, because the previous key ended the
        // last one.
        colour->setShortcut(QKeySequence(k));
        statesSeen.clear();
        key(Qt::Key_Right);
        ASSERT_EQ(view->transformToolState(), 1);
        key(k);
        // Comparing the whole list also shows that the shortcut ran exactly once for the press.
        EXPECT_EQ(statesSeen, (std::vector<int>{1})) << "the shortcut saw the edit still pending";
        EXPECT_EQ(view->transformToolState(), 0) << "and the tool finished it after";
    }
    colour->setShortcut(QKeySequence());
}

// "[" and "]" step the radius of the brush the paint or eraser tool paints
// with along the radius list; another tool, or a held button, steps nothing.
TEST_F(CanvasViewKeysTest, BracketsStepTheRadiusOfTheCurrentBrushToolOnly) {
    // The two brushes start at different radii, so a step that went to the wrong one shows in
    // either value.
    auto paint = std::make_shared<BrushPreset>();
    auto erase = std::make_shared<BrushPreset>();
    paint->setRadius(4.0f);
    erase->setRadius(10.0f);
    tools().setPaintBrush(paint);
    tools().setEraseBrush(erase);

    tools().setCurrentTool(CanvasToolMode::Paint);
    key(Qt::Key_BracketRight, Qt::NoModifier, "]");
    EXPECT_EQ(paint->radius(), 5.0f);
    key(Qt::Key_BracketLeft, Qt::NoModifier, "[");
    key(Qt::Key_BracketLeft, Qt::NoModifier, "[");
    // The steps follow a list and not a fixed amount: 4 went up to 5, then two presses down give 4
    // and 3.5. Further along the list the eraser's step from 10 goes to 15.
    EXPECT_EQ(paint->radius(), 3.5f);
    EXPECT_EQ(erase->radius(), 10.0f);

    tools().setCurrentTool(CanvasToolMode::Eraser);
    key(Qt::Key_BracketRight, Qt::NoModifier, "]");
    EXPECT_EQ(erase->radius(), 15.0f);
    EXPECT_EQ(paint->radius(), 3.5f);

    tools().setCurrentTool(CanvasToolMode::Gradient);
    key(Qt::Key_BracketRight, Qt::NoModifier, "]");
    key(Qt::Key_BracketLeft, Qt::NoModifier, "[");
    EXPECT_EQ(paint->radius(), 3.5f);
    EXPECT_EQ(erase->radius(), 15.0f);

    // While the button is held the brush keeps the radius it paints with.
    tools().setCurrentTool(CanvasToolMode::Paint);
    const QPoint at = onView(10, 10);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    key(Qt::Key_BracketRight, Qt::NoModifier, "]");
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // Checked after the release, so this also rules out a step that was held back until the button
    // came up.
    EXPECT_EQ(paint->radius(), 3.5f);
}

// ---- Drops --------------------------------------------------------------------------------

struct CanvasViewDropTest : CanvasViewKeysTest {
    // A 20 x 10 opaque green picture on disk.
    QString picture(const QString& name) {
        // Pure green makes the checks simple: channel 1 is 255 where the picture landed, and alpha
        // is 0 where the new layer is bare.
        QImage image(20, 10, QImage::Format_RGBA8888);
        image.fill(QColor(0, 255, 0));
        const QString path = QString::fromStdString(dir.path()) + "/" + name;
        // The format is given explicitly, so the file holds PNG data whatever extension the name
        // has. Tests can then vary the extension without varying the content.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The key is what a drag payload names. The path is stored as it is given and the file need
    // not exist, which the missing file case uses; adding a key again replaces its entry.
    void addAsset(const std::string& key, AssetEntryType type, const QString& path) {
        auto entry = std::make_shared<AssetEntry>();
        entry->type = type;
        entry->path = path.toStdString();
        app.assets()[key] = entry;
    }
    // A drag counts as taken when the event was accepted and the view also holds itself to be in a
    // drag. The event just points at the data, so the caller keeps it alive, here and in the drop
    // below.
    bool dragEnter(QMimeData* data) {
        QDragEnterEvent e(QPoint(20, 20), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
        return e.isAccepted() && view->dragActive();
    }
    // View (20, 20) lies left of and above the canvas, which starts at (40, 30). A picture that
    // ends up in the middle of the canvas was therefore not placed by this point.
    void drop(QMimeData* data) {
        QDropEvent e(QPointF(20, 20), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
    }
    static QByteArray list(const std::vector<AssetsDragPayload::Record>& records) {
        return QByteArray::fromStdString(AssetsDragPayload::write(records));
    }
    size_t layerCount() { return canvas->getLayers().size(); }
};

TEST_F(CanvasViewDropTest, DragsAreTakenForAssetsAndImageFilesByTheirLowerCaseExtension) {
    const QString tif = picture("Shot.TIF"), gif = picture("Shot.gif");
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        bool taken;
    };
    // The missing file has an accepted extension but no file behind it, so the extension alone is
    // not enough. The asset cases are taken although \"k\" was not registered and the list is
    // empty: on entering, the format decides, and keys are not looked up yet.
    const Case cases[] = {
        {"a TIF file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(tif)}); }, true},
        {"a GIF file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(gif)}); }, false},
        {"a missing file", [&](QMimeData& d) { d.setUrls({QUrl::fromLocalFile(tif + ".png")}); }, false},
        {"an image asset", [](QMimeData& d) { d.setData(AssetsDragPayload::imageMimeType, "k"); }, true},
        {"a layered image asset", [](QMimeData& d) { d.setData(AssetsDragPayload::layeredImageMimeType, "k"); }, true},
        {"an asset list", [](QMimeData& d) { d.setData(AssetsDragPayload::listMimeType, list({})); }, true},
        {"plain text", [](QMimeData& d) { d.setText("image.png"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        c.fill(data);
        EXPECT_EQ(dragEnter(&data), c.taken);
        // Ends the drag, so an active state from one case cannot make the next one look taken.
        QEvent leave(QEvent::DragLeave);
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(view->dragActive());
    }
}

TEST_F(CanvasViewDropTest, OneDroppedFileIsOneCommandCentredOnTheCanvas) {
    QMimeData data;
    // The second file has an extension the view does not take. It is left out without spoiling the
    // drop of the first, so one layer and one command result.
    data.setUrls({QUrl::fromLocalFile(picture("one.png")), QUrl::fromLocalFile(picture("skip.gif"))});
    ASSERT_TRUE(dragEnter(&data));
    const size_t before = layerCount();
    drop(&data);
    EXPECT_FALSE(view->dragActive());
    EXPECT_EQ(layerCount(), before + 1);
    EXPECT_EQ(newestName(), "New Layer From Image File");
    std::shared_ptr<Layer> added = canvas->getCurrentLayer();
    ASSERT_TRUE(added);
    // 20 x 10 centred on the 160 x 120 canvas.
    EXPECT_EQ(pixeltest::pixel(*added, 70, 55)[1], 255);
    // Centred, the picture covers x 70 to 89, from (160 - 20) / 2, and y 55 to 64, from (120 - 10)
    // / 2. Column 68 is two pixels to its left and must stay transparent.
    EXPECT_EQ(pixeltest::pixel(*added, 68, 55)[3], 0);
}

TEST_F(CanvasViewDropTest, AnAssetListImportsItsImagesInOneStepAndCountsTheOthers) {
    const QString image = picture("a.png");
    addAsset("img-1", AssetEntryType::Image, image);
    addAsset("img-2", AssetEntryType::Image, image);
    addAsset("gone", AssetEntryType::Image, image + ".missing.png");
    // The audio entry points at the same readable picture, so its type and not the file's content
    // gets it refused.
    addAsset("song", AssetEntryType::Audio, image);
    const size_t initial = layerCount();
    struct Case {
        const char* what;
        std::vector<AssetsDragPayload::Record> records;
        size_t layers;
        int ignored;
    };
    // Of the five records in the first case two become layers and the audio is counted as ignored.
    // The image whose file is missing and the unknown image key are passed over without being
    // counted. In the second case \"x\" is not registered either, yet counts, because the record's
    // type is unsupported.
    const Case cases[] = {
        {"two images and an audio",
         {{"Image", "img-1"}, {"Audio", "song"}, {"Image", "img-2"}, {"Image", "gone"}, {"Image", "unknown"}},
         2,
         1},
        {"only unsupported", {{"Audio", "song"}, {"Geometry", "x"}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases show a box, so the first one's must go before the count of one is checked
        // again.
        boxes->shown.clear();
        const size_t before = layerCount(), entries = workspace->undoQueue().size();
        QMimeData data;
        data.setData(AssetsDragPayload::listMimeType, list(c.records));
        drop(&data);
        EXPECT_EQ(layerCount(), before + c.layers);
        // One step for what was imported; nothing imported records nothing.
        EXPECT_EQ(workspace->undoQueue().size(), entries + (c.layers > 0 ? 1 : 0));
        if (c.layers > 0) EXPECT_EQ(newestName(), "Import Image Assets");
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0].title, "Warning");
        EXPECT_EQ(boxes->shown[0].text,
                  QString::number(c.ignored) + " Assets ignored.\n\nUnsupported type for destination.");
    }
    // One undo takes both imported layers back.
    workspace->undoCommand();
    // The second case recorded nothing, so the newest entry was still the import of the first
    // case, and one undo brings the count back to the start.
    EXPECT_EQ(layerCount(), initial);
}

TEST_F(CanvasViewDropTest, BothSingleAssetFormatsImportBothAndWithoutAProjectADropDoesNothing) {
    const QString image = picture("b.png");
    // A one-layer PSD named "Lime", made by ImageMagick.
    const QString psd = QString::fromStdString(dir.path()) + "/lime.psd";
    // The picture is given twice because ImageMagick writes the first image as the flattened whole
    // of a PSD and the ones after it as layers. The label on the second becomes the layer's name.
    // The test needs the convert program on the path.
    const std::string make = "convert '" + image.toStdString() + "' \\( '" + image.toStdString() +
                             "' -set label Lime \\) '" + psd.toStdString() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    addAsset("flat", AssetEntryType::Image, image);
    addAsset("layered", AssetEntryType::LayeredImage, psd);
    QMimeData data;
    // The explicit length of 9 keeps the zero byte and the four bytes after it in the payload: 4 +
    // 1 + 4. The registered key is just the part before the zero byte.
    data.setData(AssetsDragPayload::imageMimeType, QByteArray("flat\0junk", 9));
    data.setData(AssetsDragPayload::layeredImageMimeType, "layered");
    ASSERT_TRUE(dragEnter(&data));
    const size_t before = layerCount();
    drop(&data);
    // A lower bound, as the layered file may bring more than one layer; the named layer is looked
    // up separately.
    EXPECT_GE(layerCount(), before + 2);
    EXPECT_TRUE(canvas->getLayerViaLabel("Lime"));
    EXPECT_EQ(newestName(), "Import Image Assets");
    EXPECT_FALSE(view->dragActive());

    workspace->closeProject(false, false);
    // Built here instead of through the helper, because the helper keeps the event to itself and
    // the test has to ask whether it was accepted.
    QDropEvent e(QPointF(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &e);
    EXPECT_FALSE(e.isAccepted());
}

TEST_F(CanvasViewDropTest, AnAssetWithAPreviewShowsItsRectangleAndLandsCentredOnTheDropPoint) {
    addAsset("flat", AssetEntryType::Image, picture("c.png"));
    // Stands in for the library's preview and reports the picture's real size, so the rectangle
    // shown and the layer dropped cover the same area.
    view->setAssetPreviewSize([](const AssetEntry&) { return QSize(20, 10); });
    QMimeData data;
    data.setData(AssetsDragPayload::imageMimeType, "flat");
    ASSERT_TRUE(dragEnter(&data));
    // View (60, 50) is canvas (20, 20): the canvas sits at (40, 30) at zoom 1.
    const QPointF at(60, 50);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    EXPECT_TRUE(move.isAccepted());
    const double r = view->devicePixelRatio();
    // The rectangle is in device pixels: the pointer position is multiplied by the ratio, while
    // the preview size is used as it is. At ratio 1 this gives (60 - 10, 50 - 5) = (50, 45), with
    // the pointer at the middle of 20 x 10.
    EXPECT_EQ(view->dropRect(), QRect(int(r * 60 - 10), int(r * 50 - 5), 20, 10));
    QDropEvent e(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &e);
    EXPECT_TRUE(view->dropRect().isNull());
    EXPECT_EQ(newestName(), "New Layer From Image File");
    std::shared_ptr<Layer> added = canvas->getCurrentLayer();
    ASSERT_TRUE(added);
    // Centred on canvas (20, 20) the picture covers x 10 to 29 and y 15 to 24. So (12, 17) lies
    // near its top left corner and (32, 20) just beyond its right edge.
    EXPECT_EQ(pixeltest::pixel(*added, 12, 17)[1], 255);
    EXPECT_EQ(pixeltest::pixel(*added, 32, 20)[3], 0);
    EXPECT_EQ(pixeltest::pixel(*added, 80, 60)[3], 0) << "not centred on the canvas";

    // Without a preview the asset is centred on the canvas.
    view->setAssetPreviewSize(nullptr);
    // The drop above ended the drag, so the second try has to enter the view again.
    ASSERT_TRUE(dragEnter(&data));
    QDragMoveEvent again(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &again);
    EXPECT_TRUE(view->dropRect().isNull());
    drop(&data);
    EXPECT_EQ(pixeltest::pixel(*canvas->getCurrentLayer(), 80, 60)[1], 255);
}

// What each payload kind does with the drop point. Only a single picture key
// shows a preview rectangle, and only that rectangle places a picture where it
// is dropped; a library list, and files (also beside a key), are centred on
// the canvas, so a key with its file's URL brings the picture twice.
TEST_F(CanvasViewDropTest, OnlyASinglePictureKeyLandsOnTheDropPoint) {
    const QString file = picture("d.png");
    addAsset("flat", AssetEntryType::Image, file);
    view->setAssetPreviewSize([](const AssetEntry&) { return QSize(20, 10); });
    const QUrl url = QUrl::fromLocalFile(file);
    struct Case {
        const char* what;
        std::function<void(QMimeData&)> fill;
        // Layers expected in each place. Their sum is the number of layers the drop must add.
        int atDropPoint, centred; // new layers
    };
    const Case cases[] = {
        {"the key alone", [](QMimeData& d) { d.setData(AssetsDragPayload::imageMimeType, "flat"); }, 1, 0},
        {"the key and the file's URL",
         [&](QMimeData& d) {
             d.setData(AssetsDragPayload::imageMimeType, "flat");
             d.setUrls({url});
         },
         1, 1},
        {"a library list",
         [](QMimeData& d) {
             d.setData(AssetsDragPayload::listMimeType, list({{"Image", "flat"}}));
         },
         0, 1},
        {"the list and the file's URL",
         [&](QMimeData& d) {
             d.setData(AssetsDragPayload::listMimeType, list({{"Image", "flat"}}));
             d.setUrls({url});
         },
         0, 2},
        {"the file's URL alone", [&](QMimeData& d) { d.setUrls({url}); }, 0, 1},
    };
    // View (60, 50) is canvas (20, 20).
    const QPointF at(60, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QMimeData data;
        c.fill(data);
        ASSERT_TRUE(dragEnter(&data));
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        // One drop may add several layers and the current layer shows one of them at most.
        // Remembering the uuids picks out all the new ones, and keeps layers left by earlier cases
        // out of the count.
        std::set<std::string> before;
        for (const auto& layer : canvas->getLayers()) before.insert(layer->uuid());
        QDropEvent e(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &e);
        std::vector<std::shared_ptr<Layer>> added;
        for (const auto& layer : canvas->getLayers())
            if (!before.count(layer->uuid())) added.push_back(layer);
        ASSERT_EQ(int(added.size()), c.atDropPoint + c.centred);
        int dropped = 0, centred = 0;
        for (const auto& layer : added) {
            // The 20 x 10 picture covers canvas (20, 20) or the canvas centre, never both.
            const bool here = pixeltest::pixel(*layer, 20, 20)[1] == 255,
                       middle = pixeltest::pixel(*layer, 80, 60)[1] == 255;
            // Around the drop point the picture covers x 10 to 29 and y 15 to 24, around the
            // centre x 70 to 89 and y 55 to 64. The areas do not meet, so a layer matching both or
            // neither was put in the wrong place.
            EXPECT_NE(here, middle);
            dropped += here;
            centred += middle;
        }
        EXPECT_EQ(dropped, c.atDropPoint);
        EXPECT_EQ(centred, c.centred);
    }
}

} // namespace
