// The brush palettes as a person uses them under Xvfb: the presets list
// (clicks, a real drag of a brush into a folder, the add and remove
// buttons), the palette's size rules, the favourites strip, the preset
// menu, the brush editor's form and its stroke preview, and importing and
// exporting brush files.
#include "BrushPaletteFixture.h"
#include "CanvasToolsSettings.h"
#include "DrawSkiaBrushPresets.h"
#include "FakeFileAccessUtils.h"
#include "PaletteTestSupport.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QFileAccessUtils.h"
#include "SimpleImage.h"
#include "TestProject.h"
#include "UI/Palettes/BrushLibraryActions.h"
#include "UI/Palettes/QBrushPresetContextMenu.h"
#include "UI/Palettes/BrushStrokePreview.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/Palettes/BrushesDragPayload.h"
#include "UI/Palettes/QBrushPresetMenu.h"
#include "UI/Palettes/QBrushPresetsPaletteWidget.h"
#include "UI/Palettes/QBrushPresetsScrollArea.h"
#include "UI/Palettes/QBrushQuickPresetsFrame.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include "UI/Palettes/QCanvasBrushPreviewWidget.h"
#include "PointerMove.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>
#include <QCoreApplication>
#include <memory>
#include <cmath>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace brushtest;

namespace {

// Gives a test a filled brush library, scripted answers for the prompts and the file dialogs, and
// the paint brush as the current tool. No window is made here: showPalette() makes the palette and
// its list, and BrushEditorTest makes the editor, so tests of the plain actions run without
// either.
class BrushPaletteTest : public PaletteTest {
protected:
    // The panel is added before the manager is built on the project, and the manager is registered
    // before the library is filled. Prompts and file access are set program-wide, not handed to a
    // widget, so they must be in place before a test triggers an action and must be put back by
    // the destructor.
    BrushPaletteTest() {
        project.addPanel("P1", false);
        manager = std::make_unique<ProjectPanelManager>(&workspace, &project.project());
        app.setProjectPanelManager(manager.get(), false);
        fill(*app.brushPresets());
        prompts = std::make_shared<ScriptedPrompts>();
        BrushPrompts::setCurrent(prompts);
        setProgramFileAccess(files);
        app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Paint);
    }
    // The widgets go first, while the manager, prompts and file access they may use are still in
    // place. The application then lets go of the manager here, because the unique_ptr member frees
    // it as soon as this body ends. Deleting a palette or editor that was not made is harmless,
    // since both pointers start out null.
    ~BrushPaletteTest() override {
        delete palette;
        delete editor;
        BrushPrompts::setCurrent(nullptr);
        setProgramFileAccess(std::make_shared<QFileAccessUtils>());
        app.setProjectPanelManager(nullptr, true);
    }

    void showPalette() {
        // The palette has no parent, so the fixture's destructor is what deletes it. Call
        // showPalette() once per test: a second call would overwrite the pointer and leave the
        // first palette undeleted.
        palette = new QBrushPresetsPaletteWidget(nullptr);
        app.registerPalette(palette);
        palette->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette, 60000));
        // A fixed geometry makes row positions and the visible height the same on each run. The
        // geometry is set after the window is exposed and then settled, so the list is laid out at
        // its final size before a test asks for coordinates.
        palette->setGeometry(200, 100, 260, 560);
        settle();
        list = palette->brushList();
    }
    // The centre of a row of the list, in list coordinates, as it stands.
    QPoint rowCentre(const std::string& label, int dy = 0) {
        std::vector<DrawSkiaBrushPresets::Row> rows;
        // The rows are laid out afresh from the library on each call, so the point is right after
        // a fold, a move or a removal. A point kept from before such a change may lie on a
        // different row.
        list->layoutRows(app.brushPresets(), rows);
        for (const auto& row : rows)
            if (row.node->label() == label)
                return QPoint(row.rect.x() + 40, row.rect.center().y() - list->scrollOffset() + dy);
        // ADD_FAILURE records the failure but does not stop the test, so the caller goes on with
        // the point (0, 0). Look for this message first when a later check in the same test fails
        // as well.
        ADD_FAILURE() << "no row " << label;
        return {};
    }
    BrushPresets& library() { return *app.brushPresets(); }
    // The strip shown, holding "Fav A", "Fav B" and "Fav C" (short labels A, B, C).
    BrushPresets& showFavouritesABC() {
        // This call toggles the strip. It therefore needs showPalette() first and the strip still
        // hidden, as it is in a new palette; called a second time it would hide the strip again.
        palette->setFavouritesVisibilityToolButton();
        settle();
        BrushPresets& favourites = *app.quickBrushPresets();
        favourites.clear();
        for (const char* label : {"A", "B", "C"}) {
            auto b = brush(std::string("Fav ") + label);
            // The one-letter short labels let a test read the order of the strip as a single
            // string, such as "ABC".
            b->setAbbreviatedLabel(label);
            favourites.append(b);
        }
        return favourites;
    }

    TestProject project;
    // Declared after the project it points into: members are destroyed in reverse order, so the
    // manager goes before the project.
    std::unique_ptr<ProjectPanelManager> manager;
    std::shared_ptr<ScriptedPrompts> prompts;
    // Created by its member initialiser, which runs before the constructor body hands it to
    // setProgramFileAccess().
    std::shared_ptr<FakeFileAccessUtils> files = std::make_shared<FakeFileAccessUtils>();
    QBrushPresetsPaletteWidget* palette = nullptr;
    // Borrowed from the palette and valid only while the palette lives. It stays null until
    // showPalette() has run, so rowCentre() cannot be used before that.
    QBrushPresetsScrollArea* list = nullptr;
    QCanvasBrushEditorWidget* editor = nullptr;
};

// Sends a drag enter, a move and a drop of the payload at a point of the
// widget, as a drag over it does; returns whether the drop was taken.
bool dropAt(QWidget* widget, const QByteArray& payload, const QPoint& at) {
    // The events hold a bare pointer to this local object. That is enough because sendEvent()
    // delivers synchronously: the three events are handled before the function returns.
    QMimeData data;
    data.setData(BrushesDragPayload::mimeType, payload);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    // A widget that refuses the enter gets neither move nor drop, as Qt itself does in a real
    // drag. The caller sees the same false as for a refused drop.
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

// As `dropAt`, with one more drag move to `movedTo` still queued when the
// drop arrives, as a pointer that moves on while the drop is handled.
void dropWithAMoveQueued(QWidget* widget, const QByteArray& payload, const QPoint& at, const QPoint& movedTo) {
    QMimeData data;
    data.setData(BrushesDragPayload::mimeType, payload);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    // The event queue takes ownership of a posted event, so this one is on the heap while the
    // others are on the stack. It stays queued until something handles posted events, which here
    // can happen only while the drop below is being delivered. It still points at the local mime
    // data, so it must not outlive this function.
    QCoreApplication::postEvent(widget,
                                new QDragMoveEvent(movedTo, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier));
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    // Nothing of the drag may be left for a later event loop.
    QCoreApplication::removePostedEvents(widget, QEvent::DragMove);
}

} // namespace

// Walks the palette through the four combinations of its two sections, then checks that the
// favourites flag survives a save and load, and that the add and remove buttons are off for a tool
// that has no presets.
TEST_F(BrushPaletteTest, PaletteSizeFollowsTheShownSections) {
    showPalette();
    struct Case {
        bool favourites, library;
        QSize minimum, maximum;
    };
    // The favourites strip accounts for 32 pixels of the minimum height, as in 200 against 168 and
    // 100 against 68. With the library hidden nothing can use extra height, so the maximum height
    // equals the minimum; the width range of 220 to 500 is the same in all four cases.
    const Case cases[] = {
        {true, true, {220, 200}, {500, 1500}},
        {false, true, {220, 168}, {500, 1500}},
        {true, false, {220, 100}, {500, 100}},
        {false, false, {220, 68}, {500, 68}},
    };
    EXPECT_FALSE(palette->favouritesShown()) << "a new palette hides the favourites";
    EXPECT_TRUE(palette->libraryShown());
    for (const Case& c : cases) {
        // Both calls toggle, so each is made only when the present state differs from the wanted
        // one. From the initial state, favourites hidden and library shown, the first case needs
        // just the favourites toggle, and the third needs both.
        if (palette->favouritesShown() != c.favourites) palette->setFavouritesVisibilityToolButton();
        if (palette->libraryShown() != c.library) palette->setBrushesVisibilityToolButton();
        EXPECT_EQ(palette->minimumPaletteSize(), c.minimum) << c.favourites << c.library;
        EXPECT_EQ(palette->maximumPaletteSize(), c.maximum) << c.favourites << c.library;
        EXPECT_EQ(palette->favouritesStrip()->isVisible(), c.favourites);
        EXPECT_EQ(list->isVisible(), c.library);
    }
    // The loop ends with both sections hidden, so that is what gets stored. The toggle after it
    // shows the favourites again, which means only the load can make the next check pass.
    palette->saveUISettings("Canvas");
    palette->setFavouritesVisibilityToolButton();
    palette->loadUISettings("Canvas");
    EXPECT_FALSE(palette->favouritesShown()) << "the stored flag comes back";

    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Fill);
    palette->updateUI();
    EXPECT_FALSE(palette->addBrushButton()->isEnabled()) << "only the brush tools make presets";
    EXPECT_FALSE(palette->deleteBrushButton()->isEnabled());
}

// Compares pixels of the painted list with the plain background colour, below the rows and down
// through them.
TEST_F(BrushPaletteTest, ListPaintsTheRowsOverItsBackground) {
    showPalette();
    list->repaint();
    for (int i = 0; i < 20; ++i) settle(20); // brush pictures fill in over a few paints
    const QImage shot = list->grab().toImage();
    // The rows of the fixture's library fill the first 276 pixels, so 20 pixels further down must
    // be bare background. The assertion on the image height guards the pixel reads that follow.
    const int below = 276 + 20;
    ASSERT_GT(shot.height(), below);
    EXPECT_EQ(shot.pixelColor(100, below).rgb(), QColor(50, 50, 50).rgb()) << "background under the last row";
    int drawn = 0;
    // One pixel in every fourth line gives 69 samples down the column at x 100. More than 10 of
    // them must differ from the background, a loose bound that does not depend on how a brush
    // picture or label is drawn in detail.
    for (int y = 0; y < 276; y += 4)
        if (shot.pixelColor(100, y).rgb() != QColor(50, 50, 50).rgb()) ++drawn;
    EXPECT_GT(drawn, 10) << "the rows are drawn";
}

// The wheel moves the list by 32 pixels a notch and a sideways wheel not at
// all; the offset stays inside a library that shrinks under it.
TEST_F(BrushPaletteTest, TheWheelScrollsTheListWithinTheLibrarysLength) {
    // Twelve more brushes make the list longer than the palette is tall, since without them there
    // would be nothing to scroll. They are numbered so that some can be found and removed again by
    // label below.
    for (int i = 0; i < 12; ++i) library().append(brush(("Extra " + std::to_string(i)).c_str()));
    showPalette();
    list->repaint();
    QScrollBar* bar = list->scrollBar();
    // Leaves room for more than two notches of 32 pixels, so the steps checked below are not cut
    // short by the end of the range.
    ASSERT_GT(bar->maximum(), 64);
    EXPECT_EQ(bar->pageStep(), list->height());

    auto wheel = [&](QPoint angle) {
        const QPointF at(40, 40);
        QWheelEvent event(at, list->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        // A Qt event starts out accepted. Clearing the flag first makes a true result mean that
        // the wheel was really taken.
        event.ignore();
        QCoreApplication::sendEvent(list, &event);
        return event.isAccepted();
    };
    // 120 units of angle are one notch of an ordinary wheel. Negative means turned towards the
    // user, which moves the list down from 0 to 32; the opposite notch further down brings it back
    // to 0.
    EXPECT_TRUE(wheel(QPoint(0, -120)));
    EXPECT_EQ(bar->value(), 32);
    EXPECT_TRUE(wheel(QPoint(120, 0))) << "a sideways wheel is taken";
    EXPECT_EQ(bar->value(), 32);
    EXPECT_TRUE(wheel(QPoint(0, 120)));
    EXPECT_EQ(bar->value(), 0);

    // Starting from the very end is the hard case: once the library shrinks, the old offset lies
    // beyond the new range.
    bar->setValue(bar->maximum());
    list->repaint();
    EXPECT_EQ(list->scrollOffset(), bar->maximum());
    // Eight of the twelve extra brushes go while the list is scrolled to its end. The repaint
    // after it is where the list must take in the new length; both the bar and the offset used for
    // drawing have to end up at the same value inside the range.
    for (int i = 0; i < 8; ++i) library().remove(find(library(), "Extra " + std::to_string(i))->uuid());
    list->repaint();
    EXPECT_LE(bar->value(), bar->maximum());
    EXPECT_EQ(list->scrollOffset(), bar->value());
}

// "Clear" asks nothing; both menus show the list's one preview mode.
TEST_F(BrushPaletteTest, ClearEmptiesTheLibraryAtOnceAndBothMenusShowOnePreviewMode) {
    showPalette();
    // Looks through the menu and one level of submenus for an exact text, ampersands included. On
    // a miss it returns null, and the calls below use the result directly, so a renamed menu entry
    // shows up here first.
    auto action = [](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->text() == text) return a;
            if (a->menu())
                for (QAction* sub : a->menu()->actions())
                    if (sub->text() == text) return sub;
        }
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    };
    QBrushPresetContextMenu* more = palette->contextMenu();
    QBrushPresetContextMenu* rightClick = list->contextMenu();
    // The palette's button and the list's right click have separate menu objects. The test means
    // something only if they differ, since it is about one menu showing a choice made in the
    // other.
    ASSERT_TRUE(more && rightClick && more != rightClick);
    action(rightClick, "&List")->trigger();
    EXPECT_EQ(palette->previewMode, 1);
    // The menu is not opened; sending the signal by hand runs whatever brings its check marks up
    // to date before it shows. The choice was made in the other menu, so the mark can come only
    // from the shared preview mode.
    emit more->aboutToShow();
    EXPECT_TRUE(action(more, "&List")->isChecked());
    EXPECT_FALSE(action(more, "&Tip && Stroke ")->isChecked());

    action(more, "&Clear Brush Presets")->trigger();
    EXPECT_TRUE(prompts->asked.empty());
    EXPECT_TRUE(library().rootFolder()->children().empty());
    EXPECT_TRUE(library().needSave());
    list->repaint();
    // An empty library must give an empty scroll range, not a negative one from subtracting the
    // list's height from a length of zero.
    EXPECT_EQ(list->scrollBar()->minimum(), 0);
    EXPECT_EQ(list->scrollBar()->maximum(), 0);
}

// Follows one list through a selection, a selection with another tool, a fold, a click at the edge
// and a rename. The steps build on each other: the eraser stays current from its first use on, and
// the folder stays folded.
TEST_F(BrushPaletteTest, ClicksSelectCopiesAndFoldFolders) {
    showPalette();
    // Keeps the library's own preset at hand, so the brush the tool receives can be compared with
    // it by pointer, by uuid and by radius.
    auto pencil = std::dynamic_pointer_cast<BrushPreset>(find(library(), "Pencil"));
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowCentre("Pencil"));
    auto chosen = app.canvasToolsSettings()->paintBrush();
    ASSERT_TRUE(chosen);
    EXPECT_NE(chosen, pencil) << "the tool gets a copy";
    // The copy keeps the uuid, which is what ties an edited tool brush to the preset it came from.
    // Changing the copy's radius must leave the preset alone, or picking a brush and trying a size
    // would silently alter the library.
    EXPECT_EQ(chosen->uuid(), pencil->uuid());
    chosen->setRadius(77.0f);
    EXPECT_NE(pencil->radius(), 77.0f);
    ASSERT_FALSE(app.events.empty());
    EXPECT_EQ(app.events.back(), "BrushPresetsPalette:PaintBrushPreset=Pencil");

    // A press on one row and a release over another selects the pressed one;
    // with the eraser current it becomes the erase brush.
    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Eraser);
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, rowCentre("Charcoal"));
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, rowCentre("Charcoal") + QPoint(0, 5));
    EXPECT_EQ(app.canvasToolsSettings()->eraseBrush()->label(), "Charcoal");

    // Taken before the fold, because rowCentre() reports the present layout. Folding hides the two
    // brushes of "Inks", each 56 pixels high, so "Pencil" must move up by 112.
    const QPoint pencilBefore = rowCentre("Pencil");
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, rowCentre("Inks"));
    EXPECT_TRUE(std::dynamic_pointer_cast<BrushFolder>(find(library(), "Inks"))->collapsed());
    EXPECT_EQ(rowCentre("Pencil").y(), pencilBefore.y() - 2 * 56) << "rows below move up by the folded content";
    // Uses x 5 where rowCentre() would give 40 pixels in from the row's left, while y is still the
    // middle of the row.
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(5, rowCentre("Pencil").y()));
    EXPECT_EQ(app.canvasToolsSettings()->eraseBrush()->label(), "Pencil") << "a click at the left edge hits";

    // The answer has to be queued before the double click, as the rename prompt is asked and
    // answered inside that call. Afterwards the old label must be gone and the new one found,
    // which tells a rename from an added copy.
    prompts->texts = {"Graphite"};
    QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, rowCentre("Pencil"));
    EXPECT_EQ(find(library(), "Pencil"), nullptr);
    EXPECT_TRUE(find(library(), "Graphite"));
    EXPECT_TRUE(library().needSave());
}

// The drag picture is one whole tile, however narrow the strip is shown.
TEST_F(BrushPaletteTest, AFavouriteDraggedFromANarrowStripCarriesAWholeTilePicture) {
    BrushPresets& favourites = *app.quickBrushPresets();
    favourites.clear();
    auto brush = std::make_shared<BrushPreset>("Round");
    brush->generateNewUuid();
    favourites.append(brush);
    // Declared before the strip, which is its child and is deleted with it. The strip is made on
    // its own here, without a palette, so that its width can be forced below one tile.
    QWidget window;
    window.resize(40, 50);
    // Tiles are 60 by 40 while the strip is shown only 30 wide, so half a tile is visible. A
    // picture grabbed from the visible part alone would come out too narrow.
    auto* strip = new QBrushQuickPresetsFrame(&window, 60, 40);
    strip->setGeometry(0, 0, 30, 44);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    QSize picture;
    // Armed before the press, because the mouse move that starts the drag does not return until
    // the drag ends. The timer fires inside the drag's own event loop, reads the picture and
    // cancels the drag. If no drag is found, the size stays invalid and the comparison at the end
    // fails.
    QTimer::singleShot(50, [&] {
        if (QDrag* drag = strip->findChild<QDrag*>()) picture = drag->pixmap().size();
        QDrag::cancel();
    });
    QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    quilltest::mouseMove(strip, QPoint(25, 10));
    QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(25, 10));
    const double ratio = strip->devicePixelRatioF();
    // The picture is measured in device pixels and is one pixel wider than the tile: 61 by 40 at a
    // ratio of 1, 121 by 80 at a ratio of 2.
    EXPECT_EQ(picture, QSize(int(60 * ratio) + 1, int(40 * ratio)));
}

// Runs a real drag from the list, with the drop made by hand while the drag is under way, and then
// sends drops that must leave the library as it is.
TEST_F(BrushPaletteTest, DraggingABrushIntoAFolder) {
    showPalette();
    const QPoint start = rowCentre("Pencil");
    // Filled inside the timer. The assertion that it holds exactly one entry proves that a drag
    // started and that the timer saw it.
    std::vector<std::string> seen;
    bool removeEnabled = false;
    // The drag runs its own event loop; what a person's drop does happens
    // inside it, then the drag is ended.
    QTimer::singleShot(50, [&] {
        QDrag* drag = list->findChild<QDrag*>();
        if (!drag) {
            ADD_FAILURE() << "no drag started";
            return;
        }
        EXPECT_FALSE(drag->pixmap().isNull());
        seen.push_back(drag->mimeData()->data(BrushesDragPayload::mimeType).toStdString());
        // Has to be read while the drag is running: the button is enabled just for that time, and
        // the check after the drag expects it to be off again.
        removeEnabled = palette->deleteBrushButton()->isEnabled();
        // The drop is sent from here because a cancelled drag delivers none of its own. The row's
        // position is worked out at this moment, before the drop changes the layout.
        EXPECT_TRUE(dropAt(list, drag->mimeData()->data(BrushesDragPayload::mimeType), rowCentre("Empty")));
        EXPECT_TRUE(list->dropOverlay() && !list->dropOverlay()->isVisible());
        // Ends the drag's event loop; without this the mouse move further down would not return.
        QDrag::cancel();
    });
    QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, start);
    quilltest::mouseMove(list, start + QPoint(8, 0));
    EXPECT_FALSE(list->dragging()) << "8 pixels is not yet a drag";
    // One pixel beyond the limit of 8 starts the drag. This call comes back only after the timer
    // has made the drop and cancelled, so the checks that follow see the finished state.
    quilltest::mouseMove(list, start + QPoint(9, 0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], BrushesDragPayload::write(find(library(), "Pencil")->uuid()));
    EXPECT_TRUE(removeEnabled) << "the remove button takes drops during a drag from the list";
    EXPECT_FALSE(palette->deleteBrushButton()->isEnabled());
    // The brush has moved, not been copied: "Pencil" is inside "Empty" and no longer stands
    // between the two folders.
    EXPECT_EQ(tree(*library().rootFolder()), "Inks{Pen,Marker},Empty{Pencil},Charcoal");
    QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, start + QPoint(9, 0));
    EXPECT_FALSE(list->dragging());

    // A folder dropped into itself, text, and damaged bytes change nothing.
    const std::string before = tree(*library().rootFolder());
    const QByteArray inks = QByteArray::fromStdString(BrushesDragPayload::write(find(library(), "Inks")->uuid()));
    dropAt(list, inks, rowCentre("Inks"));
    // The length of 6 is given because the bytes contain zeros; without it the array would end at
    // the first one. The drop's result is not looked at, as what matters is that the tree stays
    // the same.
    dropAt(list, QByteArray("\x05\0\0\0ab", 6), rowCentre("Empty"));
    QMimeData text;
    text.setText("Pencil");
    // Sent by hand, since dropAt() puts its payload under the brush type and this case needs plain
    // text without that type. The refusal must come at the enter, before any drop.
    QDragEnterEvent refused(rowCentre("Empty"), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(tree(*library().rootFolder()), before);
}

TEST_F(BrushPaletteTest, RemoveAndAddButtonsTakeDraggedBrushes) {
    showPalette();
    // In use, a drag from the list enables the buttons. No such drag runs here, so the state is
    // switched on by hand and off again at the end.
    palette->setButtonsTakeDrops(true);
    const QByteArray inks = QByteArray::fromStdString(BrushesDragPayload::write(find(library(), "Inks")->uuid()));
    // The answers are used in order: the first drop is told No and must keep the folder, and the
    // second is told Yes.
    prompts->yesNo = {false, true};
    dropAt(palette->deleteBrushButton(), inks, {5, 5});
    EXPECT_TRUE(find(library(), "Inks")) << "No keeps the folder";
    dropAt(palette->deleteBrushButton(), inks, {5, 5});
    EXPECT_EQ(tree(*library().rootFolder()), "Pencil,Empty{},Charcoal");
    // The folder counts as one preset in the question although the two brushes inside it go with
    // it, as the tree above shows.
    EXPECT_EQ(prompts->asked.back(), "Permanently delete 1 brush presets.\n\nDo you wish to continue?");

    prompts->yesNo = {true};
    dropAt(palette->addBrushButton(),
           QByteArray::fromStdString(BrushesDragPayload::write(find(library(), "Pencil")->uuid())), {5, 5});
    EXPECT_EQ(prompts->asked.back(), "Duplicate 1 brush presets.\n\nDo you wish to continue?");
    // The duplicate is appended at the end under the same label, and the original keeps its place.
    EXPECT_EQ(tree(*library().rootFolder()), "Pencil,Empty{},Charcoal,Pencil");
    palette->setButtonsTakeDrops(false);
}

TEST_F(BrushPaletteTest, FavouritesStripSelectsSwapsAndTakesBrushes) {
    showPalette();
    BrushPresets& favourites = showFavouritesABC();
    QBrushQuickPresetsFrame* strip = palette->favouritesStrip();
    // The pixel at x 36 already belongs to the second tile, index 1, while that tile's drop
    // rectangle starts one pixel further in at 37. The click at x 50 below lies well inside both.
    EXPECT_EQ(strip->tileAt({36, 5}), 1);
    EXPECT_EQ(strip->dropRect(1), QRect(37, 1, 32, 31));
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, {50, 17});
    EXPECT_EQ(app.canvasToolsSettings()->paintBrush()->label(), "Fav B");

    // A brush that is new to the strip needs a short label, so the prompt must have an answer
    // ready. The later drop of a brush already in the strip has none queued, as it keeps its
    // label.
    prompts->texts = {"P"};
    const QByteArray pencil = QByteArray::fromStdString(BrushesDragPayload::write(find(library(), "Pencil")->uuid()));
    // A library brush dropped on an occupied tile replaces what is there: the third tile changes
    // from C to P and the strip still has three.
    EXPECT_TRUE(dropAt(strip, pencil, strip->dropRect(2).center()));
    auto shortLabels = [&] {
        std::string text;
        for (const auto& child : favourites.rootFolder()->children())
            text += std::dynamic_pointer_cast<BrushPreset>(child)->abbreviatedLabel();
        return text;
    };
    EXPECT_EQ(shortLabels(), "ABP");
    const QByteArray first =
        QByteArray::fromStdString(BrushesDragPayload::write(favourites.rootFolder()->getBrushPresetBase(0)->uuid()));
    // A brush that comes from the strip itself swaps places with the tile it lands on. With "ABP",
    // dropping the first on the third gives "PBA"; inserting it there would have given "BPA".
    dropAt(strip, first, strip->dropRect(2).center());
    EXPECT_EQ(shortLabels(), "PBA");
    EXPECT_TRUE(favourites.needSave());
}

// A drop handles the events already waiting first: a drag move among them
// decides where the brush goes, in the list and in the strip.
TEST_F(BrushPaletteTest, ADropGoesWhereTheMovesWaitingBeforeItPoint) {
    showPalette();
    const QByteArray pencil = QByteArray::fromStdString(BrushesDragPayload::write(find(library(), "Pencil")->uuid()));
    // The drop itself points at the folder "Empty", but the waiting move points 4 pixels below the
    // middle of "Charcoal". The brush must end up after "Charcoal" with the folder still empty, so
    // the lower half of a brush row means the place behind it.
    dropWithAMoveQueued(list, pencil, rowCentre("Empty"), rowCentre("Charcoal", 4));
    EXPECT_EQ(tree(*library().rootFolder()), "Inks{Pen,Marker},Empty{},Charcoal,Pencil");

    BrushPresets& favourites = showFavouritesABC();
    QBrushQuickPresetsFrame* strip = palette->favouritesStrip();
    prompts->texts = {"P"};
    // The drop points at the third tile and the waiting move at the first, so A is replaced and C
    // stays. Going by the drop's own position would have given "ABP".
    dropWithAMoveQueued(strip, pencil, strip->dropRect(2).center(), strip->dropRect(0).center());
    std::string shortLabels;
    for (const auto& child : favourites.rootFolder()->children())
        shortLabels += std::dynamic_pointer_cast<BrushPreset>(child)->abbreviatedLabel();
    EXPECT_EQ(shortLabels, "PBC");
}

// The menu is never opened. Its entries are read after sending the signal that comes before
// showing, once for an empty library and once for a filled one.
TEST_F(BrushPaletteTest, PresetMenuListsTheLibraryAndPicksForTheCurrentTool) {
    QBrushPresetMenu menu(nullptr);
    library().clear();
    emit menu.aboutToShow();
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"&New Brush Preset...", "-", "Brush Presets:"})) << "an empty library";

    fill(library());
    // The same menu object is used again, so this also checks that the entries are rebuilt and not
    // added to those of the first time.
    emit menu.aboutToShow();
    texts.clear();
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts, (QStringList{"&New Brush Preset...", "-", "Brush Presets:", "Inks", "Pencil", "Empty", "Charcoal",
                                  "-", "&Reset Brush Presets", "&Clear Brush Presets", "-", "&Import Brush Presets...",
                                  "&Export Brush Presets..."}));
    // Index 3 is the first entry after the new-preset action, the separator and the heading.
    // Folders become submenus, and "Inks" must hold its two brushes in library order, which makes
    // index 1 "Marker".
    QMenu* inks = menu.actions()[3]->menu();
    ASSERT_TRUE(inks);
    ASSERT_EQ(inks->actions().size(), 2);
    // With the fill tool current, the pick goes to the erase brush: the menu asks whether the
    // paint brush is the current tool, and does not look for the eraser.
    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Fill);
    inks->actions()[1]->trigger();
    EXPECT_EQ(app.canvasToolsSettings()->eraseBrush()->label(), "Marker") << "any tool but the paint brush";
    EXPECT_EQ(app.events.back(), "BrushPresetMenu:EraseBrushPreset=Marker");

    // Index 9 is "&Clear Brush Presets" in the list checked above: four library entries at 3 to 6,
    // a separator, Reset, then Clear. Adding an entry before it means changing this number.
    menu.actions()[9]->trigger();
    EXPECT_EQ(library().rootFolder()->sizeBrushPresetBase(), 0) << "clear asks nothing";
}

// The merge question comes first; what the load then says goes to the
// issues box, as an error when it failed, and replacing with a file that
// cannot be read whole keeps the library.
TEST_F(BrushPaletteTest, ImportAsksFirstAndReportsTheLoadInTheIssuesBox) {
    quilltest::TempDir dir("quill-brush-import");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool appendFails;
    };
    // Lengths are given where the bytes may contain zeros or must be exact. The first literal is
    // split because F is a hexadecimal digit: written in one piece, the escape before it would
    // take in the F. The flag says whether appending that file fails too; replacing must fail for
    // all three.
    const Case cases[] = {
        {"broken.qmb",
         QByteArray("\xa5\x68"
                    "FileType",
                    10),
         false},
        {"broken.abr", QByteArray("\x00\x06\x00\x02", 4), true},
        {"empty.qmb", QByteArray(), false},
    };
    const char* merge = "How do you wish to merge the 'Imported Brushes' with existing 'Brush Presets'?";
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The mode is the index of the chosen button: 0 replaces, 1 appends, 2 appends as a new
        // group. These indices hold while the library has brushes, since an empty one is not
        // offered Replace.
        for (int mode = 0; mode < 3; ++mode) {
            // Taken anew in each round, because an append that succeeded in an earlier round may
            // have changed the library.
            const std::string current = tree(*library().rootFolder());
            files->answers.push_back({path});
            prompts->choices = {mode};
            prompts->asked.clear();
            prompts->issues.clear();
            const bool loaded = BrushLibraryActions::importBrushPresets();
            ASSERT_EQ(prompts->asked, std::vector<QString>{merge}) << c.name << " mode " << mode;
            // A failed load must not use the plain error message. It has to appear once, in the
            // issues box, where the failed flag matches the returned result.
            EXPECT_TRUE(prompts->errors.empty()) << c.name;
            ASSERT_EQ(prompts->issues.size(), 1u) << c.name << " mode " << mode;
            EXPECT_EQ(prompts->issues[0].title, "Quillmere: Import Brushes");
            EXPECT_EQ(prompts->issues[0].failed, !loaded) << c.name << " mode " << mode;
            EXPECT_FALSE(prompts->issues[0].informative.isEmpty()) << c.name;
            if (mode == 0) {
                EXPECT_FALSE(loaded) << c.name;
                EXPECT_EQ(tree(*library().rootFolder()), current) << c.name << ": replacing keeps the library";
            } else {
                EXPECT_EQ(loaded, !c.appendFails) << c.name << " mode " << mode;
            }
        }
    }
}

// Export writes the library without clearing its needs-save mark; a file
// written by it comes back as a new group.
TEST_F(BrushPaletteTest, ExportKeepsTheNeedsSaveMarkAndComesBackAsANewGroup) {
    quilltest::TempDir dir("quill-brush-export");
    const std::string before = tree(*library().rootFolder());
    // Marks the library explicitly, so the check after the export does not depend on what filling
    // it left behind.
    library().setNeedSave();
    const std::string exported = dir.file("mine.qmb");
    files->answers.push_back({exported});
    ASSERT_TRUE(BrushLibraryActions::exportBrushPresets());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(exported)));
    EXPECT_TRUE(library().needSave()) << "the configuration folder's copy is still written at the next save";
    files->answers.push_back({exported});
    // Index 2 is "As New Group". The group takes the file's name without its ending and is placed
    // ahead of the brushes already there.
    prompts->choices = {2};
    ASSERT_TRUE(BrushLibraryActions::importBrushPresets());
    EXPECT_TRUE(prompts->issues.empty());
    EXPECT_EQ(tree(*library().rootFolder()), "mine{" + before + "}," + before);

    // A write that fails is not reported by the export itself.
    files->answers.push_back({dir.file("missing") + "/nowhere/lib.qmb"});
    prompts->errors.clear();
    // No folder "missing" was created in the temporary directory, so there is nowhere to write the
    // file.
    BrushLibraryActions::exportBrushPresets();
    EXPECT_TRUE(prompts->errors.empty());
    EXPECT_TRUE(prompts->issues.empty());
}

// A strip nobody sees renders nothing: its restarts wait for it to show,
// which renders the latest brush once.
namespace {
// A stroke preview strip in a window of its own.
struct PreviewStrip {
    PreviewStrip() {
        window.resize(240, 80);
        strip->resize(200, 50);
    }
    // The order of these members matters: the preview uses the strip and the strip is a child of
    // the window. Destruction runs backwards, so the preview goes first and the window then
    // deletes the strip. The window starts hidden, and a test shows it when it is ready.
    QWidget window;
    QCanvasBrushPreviewWidget* strip = new QCanvasBrushPreviewWidget(&window);
    BrushStrokePreview preview{strip, "Strip"};
};
} // namespace

TEST(BrushStrokePreviewStrip, AHiddenStripRendersTheLatestBrushOnceItShows) {
    PreviewStrip s;
    QWidget& window = s.window;
    BrushStrokePreview& preview = s.preview;
    // Shared ownership, captured by value, lets a stroke still running on another thread use the
    // list and its lock even after the test has returned.
    auto radii = std::make_shared<std::vector<int>>();
    auto mutex = std::make_shared<std::mutex>();
    preview.setRenderer(
        [radii, mutex](std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int, int, float) {
            *image = SimpleImage(4, 4, 4);
            // Strokes are rendered away from the test's own thread, so the list is guarded here
            // and again where the test reads it.
            std::lock_guard lock(*mutex);
            radii->push_back(int(brush->radius()));
        });
    // Three restarts with different radii while the window is hidden. None may start a stroke, and
    // on showing only the last, 12, may be drawn.
    for (int radius : {4, 8, 12}) {
        auto brush = std::make_shared<BrushPreset>();
        brush->setRadius(float(radius));
        preview.restart(brush);
    }
    EXPECT_EQ(preview.started(), 0) << "hidden: no stroke rendered";
    window.show();
    // Checked straight after show(), without handling events first: the waiting stroke starts as
    // part of the strip being shown.
    EXPECT_EQ(preview.started(), 1) << "shown: one stroke";
    // Waits up to about five seconds. Events must be handled in the loop, because a finished
    // stroke reaches the strip through the event loop of this thread.
    for (int i = 0; i < 500 && preview.shown() < 1; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(preview.shown(), 1);
    std::lock_guard lock(*mutex);
    EXPECT_EQ(*radii, std::vector<int>{12}) << "the latest brush";
}

// A finished stroke of other than four channels per pixel would be read as
// four: it is not shown, and the strip goes on waiting.
TEST(BrushStrokePreviewStrip, AStrokeWithoutFourChannelsIsNotShown) {
    PreviewStrip s;
    QWidget& window = s.window;
    BrushStrokePreview& preview = s.preview;
    QCanvasBrushPreviewWidget* strip = s.strip;
    auto finished = std::make_shared<std::atomic<int>>(0);
    // One channel at 4096 by 4096 is 16 MiB, while reading it as four would need 64 MiB. Taking it
    // for a normal stroke would therefore run far past the end of the image instead of passing
    // unnoticed.
    preview.setRenderer([finished](std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset>, int, int, float) {
        *image = SimpleImage(4096, 4096, 1);
        ++*finished;
    });
    window.show();
    preview.restart(std::make_shared<BrushPreset>());
    // Sleeps without handling events, so the stroke is finished but cannot yet have been shown.
    // The next loop then hands it over under the test's control.
    for (int i = 0; i < 500 && finished->load() < 1; ++i) QThread::msleep(10);
    ASSERT_EQ(finished->load(), 1);
    // There is no event to wait for when nothing should happen, so the result gets ten rounds of
    // 20 milliseconds to arrive before the strip is found still empty.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(preview.shown(), 0);
    EXPECT_TRUE(strip->pixmap().isNull());
}

// Checks both sides of the limit between showing the issues in full and giving a count with the
// text behind the details.
TEST(BrushLibraryActions, ManyIssuesAreCountedAndPutBehindTheDetails) {
    const auto lines = [](int n) {
        QString text;
        for (int i = 0; i < n; ++i) text += QString("Issue %1\n").arg(i);
        return text;
    };
    // The count is one less than the number of lines: 25 lines give 24 and 21 lines give 20. At 20
    // lines the text is still shown whole and the details stay empty, so 21 is the first length
    // that switches over.
    const struct {
        int lines;
        QString informative;
        bool detailed;
    } cases[] = {{25, "24 issues were encountered.", true},
                 {21, "20 issues were encountered.", true},
                 {20, lines(20), false},
                 {3, lines(3), false}};
    for (const auto& c : cases) {
        const BrushLibraryActions::ImportIssues issues = BrushLibraryActions::importIssues(lines(c.lines));
        EXPECT_EQ(issues.informative, c.informative) << c.lines;
        EXPECT_EQ(issues.detailed, c.detailed ? lines(c.lines) : QString()) << c.lines;
    }
}

TEST_F(BrushPaletteTest, ImportOffersReplaceOnlyOverBrushesAndRemembersItsFolder) {
    quilltest::TempDir dir("quill-brush-merge");
    // Import and export remember their folders under separate keys. Removing one and setting the
    // other to a different path shows which of them each dialog reads and writes.
    QSettings().remove("UI/FileDialogPaths/importBrushPresets");
    QSettings().setValue("UI/FileDialogPaths/exportBrushPresets", "/boards/brushes/");
    const std::string exported = dir.file("kit/mine.qmb");
    // The export writes into this folder, so it has to exist before the action runs.
    std::filesystem::create_directories(dir.file("kit"));
    files->answers.push_back({exported});
    ASSERT_TRUE(BrushLibraryActions::exportBrushPresets());
    EXPECT_EQ(files->calls.back().start, "/boards/brushes/");
    EXPECT_EQ(files->calls.back().title, "Save Brush Presets File:");
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/exportBrushPresets").toString(), "/boards/brushes/")
        << "exporting leaves the remembered folder";

    // Cancelling the merge question loads nothing and reports nothing.
    const std::string before = tree(*library().rootFolder());
    files->answers.push_back({exported});
    // Minus one stands for closing the question without choosing a button.
    prompts->choices = {-1};
    EXPECT_FALSE(BrushLibraryActions::importBrushPresets());
    EXPECT_EQ(tree(*library().rootFolder()), before);
    EXPECT_TRUE(prompts->issues.empty());
    EXPECT_TRUE(prompts->errors.empty());
    ASSERT_EQ(prompts->buttons.size(), 1u);
    // The order of the buttons is what the numeric choices in these tests refer to.
    EXPECT_EQ(prompts->buttons[0], (QStringList{"Replace All", "Append", "As New Group"}));
    EXPECT_EQ(prompts->asked.back(), "How do you wish to merge the 'Imported Brushes' with existing 'Brush Presets'?");
    // The folder is remembered as soon as a file has been picked, even though the import itself
    // was then cancelled. It is stored with its closing slash, without the file name.
    EXPECT_EQ(QSettings().value("UI/FileDialogPaths/importBrushPresets").toString().toStdString(), dir.file("kit/"));

    // Into an empty library: no Replace, so the second button appends as a
    // new group; the next dialog starts in the remembered folder.
    library().clear();
    files->answers.push_back({exported});
    // The same number means another button here: with Replace gone, index 1 is "As New Group",
    // where over a filled library it would be "Append". The resulting tree, a group "mine" and
    // nothing beside it, confirms which one ran.
    prompts->choices = {1};
    ASSERT_TRUE(BrushLibraryActions::importBrushPresets());
    EXPECT_EQ(prompts->buttons.back(), (QStringList{"Append", "As New Group"}));
    EXPECT_EQ(files->calls.back().start, dir.file("kit/"));
    EXPECT_EQ(files->calls.back().title, "Open Brush Presets File:");
    EXPECT_EQ(tree(*library().rootFolder()), "mine{" + before + "}");
    EXPECT_TRUE(prompts->issues.empty());
}

TEST_F(BrushPaletteTest, NewPresetOnlyForTheBrushTools) {
    const size_t count = library().brushes().size();
    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Fill);
    // Queued although the fill tool must not ask for a name. As that call asks nothing, the answer
    // is still there for the eraser's question below.
    prompts->texts = {"Never"};
    EXPECT_FALSE(BrushLibraryActions::newBrushPreset());
    EXPECT_TRUE(prompts->asked.empty()) << "no name is asked for the fill tool";
    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Eraser);
    ASSERT_TRUE(BrushLibraryActions::newBrushPreset());
    EXPECT_EQ(library().brushes().size(), count + 1);
    // The prompt is recorded as title, field label and suggested name, joined by bars.
    EXPECT_EQ(prompts->asked.back(), "Set Brush Preset Name|Brush Preset Name:|Untitled Brush Preset");
}

// Adds a shown editor to the palette fixture, with a copy of "Pencil" as the tool brush. The base
// constructor has run by then, so the library and the prompts are ready, and the base destructor
// deletes the editor.
class BrushEditorTest : public BrushPaletteTest {
protected:
    BrushEditorTest() {
        auto pencil = std::dynamic_pointer_cast<BrushPreset>(find(library(), "Pencil"));
        // The tool works on its own copy, so edits in the form do not touch the library's "Pencil"
        // until the brush is dropped back into the list. It is set before the editor is made, so
        // the form has a brush to show from the start.
        app.canvasToolsSettings()->setPaintBrush(std::make_shared<BrushPreset>(*pencil, true));
        editor = new QCanvasBrushEditorWidget(nullptr);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor, 60000));
        settle();
    }
    template <class T>
    T* control(const char* name) {
        // Finds a control by its object name in the form. A wrong name or type is recorded as a
        // failure and null is returned; the test goes on, so callers that use the result directly
        // rely on the name being right.
        T* found = editor->findChild<T*>(name);
        EXPECT_TRUE(found) << name;
        return found;
    }
    void waitForPreview() {
        // Gives the stroke up to 400 rounds to finish, then settles once more so that its picture
        // is on the strip before a test grabs it. It returns without a failure if the time runs
        // out, leaving the caller's own checks to notice.
        for (int i = 0; i < 400 && editor->strokePreview()->busy(); ++i) settle(10);
        settle(30);
    }
    // Fetched anew on each call, as the tool may be given another brush. It returns the paint
    // brush whatever tool is current, and inside these tests it hides the helper of the same name
    // that makes a brush from a label.
    std::shared_ptr<BrushPreset> brush() { return app.canvasToolsSettings()->paintBrush(); }
};

// The form's texts, entries and titles come from the form's translations.
TEST_F(BrushEditorTest, TheFormIsTranslatedUnderItsOwnName) {
    class FormTranslator : public QTranslator {
    public:
        // A translator with no file loaded reports itself as empty, and Qt does not announce an
        // empty one as a change of language. Saying otherwise makes it count as a real
        // translation.
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override {
            // An empty result makes Qt fall back to the source text, so only texts looked up under
            // the form's context get the mark. A text fetched under the widget class's own name
            // would stay bare and fail the checks.
            if (QByteArray(context) != "CanvasBrushEditorWidget" || !*source) return {};
            return QStringLiteral("~") + QString::fromUtf8(source);
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    // A second editor is built while the translator is installed, since the form's texts are
    // looked up during construction. The translator is removed before anything is checked and
    // before it goes out of scope.
    const std::unique_ptr<QCanvasBrushEditorWidget> made(new QCanvasBrushEditorWidget(nullptr));
    QCoreApplication::removeTranslator(&translator);
    auto* import = made->findChild<QToolButton*>("sampleTextureImportToolButton");
    ASSERT_TRUE(import);
    EXPECT_EQ(import->text(), "~Import...");
    const auto boxes = made->findChildren<QGroupBox*>();
    // Without this, a form in which no group box is found would pass the loop below with nothing
    // checked. The combo boxes get the same guard.
    ASSERT_FALSE(boxes.isEmpty());
    for (QGroupBox* box : boxes) EXPECT_TRUE(box->title().startsWith('~')) << box->title().toStdString();
    const auto combos = made->findChildren<QComboBox*>();
    ASSERT_FALSE(combos.isEmpty());
    for (QComboBox* combo : combos)
        EXPECT_TRUE(combo->itemText(0).startsWith('~')) << combo->objectName().toStdString();
}

// The rows' sizes: one-line labels and spin boxes, the spacers that set the
// check rows apart, the narrow Proportions label and the textures' column.
TEST_F(BrushEditorTest, TheFormsRowsKeepTheirSizes) {
    // QWIDGETSIZE_MAX is Qt's default and means the height is not limited; the labels with 15 are
    // held to a single line, the same height as the spin boxes below.
    const struct {
        const char* label;
        int maximumHeight;
    } labels[] = {{"label_15", QWIDGETSIZE_MAX},
                  {"label_14", QWIDGETSIZE_MAX},
                  {"paintGreyLabel_3", QWIDGETSIZE_MAX},
                  {"label_18", 15},
                  {"label_22", 15},
                  {"label_30", 15},
                  {"label_36", QWIDGETSIZE_MAX},
                  {"label_24", QWIDGETSIZE_MAX}};
    for (const auto& c : labels) {
        auto* label = control<QLabel>(c.label);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->maximumHeight(), c.maximumHeight) << c.label;
    }
    for (QDoubleSpinBox* spin : editor->findChildren<QDoubleSpinBox*>()) {
        EXPECT_EQ(spin->maximumHeight(), 15) << spin->objectName().toStdString();
        EXPECT_EQ(spin->width(), 40) << spin->objectName().toStdString();
    }
    for (QComboBox* combo : editor->findChildren<QComboBox*>())
        EXPECT_EQ(combo->minimumWidth(), 14) << combo->objectName().toStdString();
    auto* proportions = control<QLabel>("label_79");
    ASSERT_TRUE(proportions);
    EXPECT_EQ(proportions->minimumWidth(), 50);

    // Collects the size hints of a layout's spacers in order. Items that hold a widget or another
    // layout return null from spacerItem() and are skipped, and a null layout gives an empty list,
    // which then fails the comparison instead of crashing.
    const auto spacers = [](QLayout* layout) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; layout && i < layout->count(); ++i)
            if (QSpacerItem* spacer = layout->itemAt(i)->spacerItem())
                out.emplace_back(spacer->sizeHint().width(), spacer->sizeHint().height());
        return out;
    };
    using Sizes = std::vector<std::pair<int, int>>;
    // Each pair is width and height, left to right along the row. The order counts, so moving a
    // spacer within a row fails as surely as resizing it.
    const struct {
        const char* row;
        Sizes sizes;
    } rows[] = {
        {"widget", {{7, 5}, {10, 1}, {7, 5}, {10, 1}}},
        {"smoothingWidget", {{7, 15}, {40, 15}}},
        {"behindWidget_5", {{7, 5}, {40, 15}, {7, 5}, {40, 15}}},
        {"behindWidget_7", {{40, 15}}},
        {"behindWidget_4", {{40, 15}}},
    };
    for (const auto& c : rows) {
        auto* row = control<QWidget>(c.row);
        ASSERT_TRUE(row);
        EXPECT_EQ(spacers(row->layout()), c.sizes) << c.row;
    }
    auto* rotation = control<QGroupBox>("groupBox");
    ASSERT_TRUE(rotation);
    QLayout* section = rotation->layout();
    // The spacer has to be the last item of the section. It can grow vertically, so it takes up
    // spare height there and the rows above are not stretched apart.
    QSpacerItem* last = section->itemAt(section->count() - 1)->spacerItem();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->sizeHint(), QSize(10, 0));
    EXPECT_TRUE(last->expandingDirections() & Qt::Vertical);

    for (const char* name : {"sampleTextureWidget", "patternTextureWidget"}) {
        auto* column = control<QWidget>(name);
        ASSERT_TRUE(column);
        EXPECT_EQ(column->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred) << name;
        EXPECT_EQ(column->sizePolicy().verticalPolicy(), QSizePolicy::Expanding) << name;
    }
}

// Takes the settings from the form into the tool brush, from there into the library by a drop, and
// through a saved file into a second library. The tables are used twice, first against the edited
// brush and then against the reloaded one.
TEST_F(BrushEditorTest, EverySettingGoesFromTheFormIntoTheSavedLibrary) {
    struct ValueCase {
        const char* spinBox;
        double shown;
        std::function<float(BrushPreset&)> stored;
        float expected;
    };
    // Most values are shown as percentages, so 55 is stored as 0.55. The others differ: size is a
    // diameter, 40 giving a radius of 20; hardness is fall-off turned round, 100 giving 0; the
    // angle is in degrees, 90 giving 1.5707964 radians; and a spacing of 0.5 would be 0.005 but is
    // raised to the least value, 0.01.
    const ValueCase values[] = {
        {"flowDoubleSpinBox", 55, [](BrushPreset& b) { return b.flow(); }, 0.55f},
        {"flowMinimumDoubleSpinBox", 12, [](BrushPreset& b) { return b.flowMin(); }, 0.12f},
        {"flowJitterDoubleSpinBox", 13, [](BrushPreset& b) { return b.flowJitter(); }, 0.13f},
        {"opacityDoubleSpinBox", 70, [](BrushPreset& b) { return b.opacity(); }, 0.7f},
        {"spacingDoubleSpinBox", 0.5, [](BrushPreset& b) { return b.spacing(); }, 0.01f},
        {"positionXJitterDoubleSpinBox", 150, [](BrushPreset& b) { return b.positionXJitter(); }, 1.5f},
        {"positionYJitterDoubleSpinBox", 140, [](BrushPreset& b) { return b.positionYJitter(); }, 1.4f},
        {"radiusDoubleSpinBox", 40, [](BrushPreset& b) { return b.radius(); }, 20.0f},
        {"radiusMinimumDoubleSpinBox", 21, [](BrushPreset& b) { return b.radiusMin(); }, 0.21f},
        {"radiusJitterDoubleSpinBox", 22, [](BrushPreset& b) { return b.radiusJitter(); }, 0.22f},
        {"fallOffDoubleSpinBox", 100, [](BrushPreset& b) { return b.fallOff(); }, 0.0f},
        {"hardnessJitterDoubleSpinBox", 23, [](BrushPreset& b) { return b.fallOffJitter(); }, 0.23f},
        {"shapeDoubleSpinBox", 60, [](BrushPreset& b) { return b.shape(); }, 0.6f},
        {"shapeMinimumDoubleSpinBox", 24, [](BrushPreset& b) { return b.shapeMin(); }, 0.24f},
        {"shapeJitterDoubleSpinBox", 25, [](BrushPreset& b) { return b.shapeJitter(); }, 0.25f},
        {"angleDoubleSpinBox", 90, [](BrushPreset& b) { return b.rotation(); }, 1.5707964f},
        {"angleJitterDoubleSpinBox", 26, [](BrushPreset& b) { return b.rotationJitter(); }, 0.26f},
        {"sampleTextureBrightnessDoubleSpinBox", -30, [](BrushPreset& b) { return b.sampleTextureBrightness(); },
         -0.3f},
        {"sampleTextureContrastDoubleSpinBox", 31, [](BrushPreset& b) { return b.sampleTextureContrast(); }, 0.31f},
        {"patternTextureOpacityDoubleSpinBox", 32, [](BrushPreset& b) { return b.patternTextureOpacity(); }, 0.32f},
        {"patternTextureScaleDoubleSpinBox", 150, [](BrushPreset& b) { return b.patternTextureScale(); }, 1.5f},
        {"patternTextureBrightnessDoubleSpinBox", 33, [](BrushPreset& b) { return b.patternTextureBrightness(); },
         0.33f},
        {"patternTextureContrastDoubleSpinBox", -34, [](BrushPreset& b) { return b.patternTextureContrast(); }, -0.34f},
    };
    // Texture rows are enabled only with a texture: give the brush both.
    auto grey = std::make_shared<SimpleImage>(8, 8, 1);
    // 8 by 8 pixels of one channel are 64 bytes, so this fills the whole image.
    std::fill(grey->data, grey->data + 64, 128);
    const std::string texture = app.brushTextures()->add(grey, "grey", true);
    brush()->setSampleTexture(texture, app.brushTextures()->get(texture));
    brush()->setPatternTexture(texture, app.brushTextures()->get(texture));
    editor->updateUI();
    waitForPreview();
    // Grabbed once the first stroke is on the strip, to be compared with the picture after all
    // edits. An empty picture here would make that later comparison pass for the wrong reason.
    const QImage before = editor->brushPreviewWidget()->pixmap().toImage();
    EXPECT_FALSE(before.isNull()) << "the stroke was shown";

    for (const ValueCase& c : values) {
        control<QDoubleSpinBox>(c.spinBox)->setValue(c.shown);
        EXPECT_NEAR(c.stored(*brush()), c.expected, 1e-5) << c.spinBox;
    }
    // Sliders write too, and keep their spin box in step.
    control<QSlider>("radiusHorizontalSlider")->setValue(100);
    // The slider reaches further than the spin box: 100 stands for a radius of 350, a diameter of
    // 700, but the box stops at 500. The brush must keep 350, so bringing the box into step may
    // not write its limited value back.
    EXPECT_FLOAT_EQ(brush()->radius(), 350.0f);
    EXPECT_EQ(control<QDoubleSpinBox>("radiusDoubleSpinBox")->value(), 500.0) << "limited to its maximum";
    control<QSlider>("opacityHorizontalSlider")->setValue(64);
    EXPECT_FLOAT_EQ(brush()->opacity(), 0.64f);
    EXPECT_EQ(control<QDoubleSpinBox>("opacityDoubleSpinBox")->value(), 64.0);
    // The lowest slider position still gives the least spacing of 0.01, not zero.
    control<QSlider>("spacingHorizontalSlider")->setValue(0);
    EXPECT_FLOAT_EQ(brush()->spacing(), 0.01f);
    control<QSlider>("radiusHorizontalSlider")->setValue(40);

    struct ChoiceCase {
        const char* combo;
        int index;
        std::function<int(BrushPreset&)> stored;
        int expected;
    };
    // For these boxes the stored value is the index, except for stabilisation, whose fourth entry,
    // index 3, stands for a level of 50.
    const ChoiceCase choices[] = {
        {"flowDynamicsComboBox", 1, [](BrushPreset& b) { return int(b.flowDynamics()); }, 1},
        {"positionDynamicsComboBox", 1, [](BrushPreset& b) { return int(b.positionDynamics()); }, 1},
        {"radiusDynamicsComboBox", 1, [](BrushPreset& b) { return int(b.radiusDynamics()); }, 1},
        {"shapeDynamicsComboBox", 1, [](BrushPreset& b) { return int(b.shapeDynamics()); }, 1},
        {"rotationDynamicsComboBox", 3, [](BrushPreset& b) { return int(b.rotationDynamics()); }, 3},
        {"stabilisationComboBox", 3, [](BrushPreset& b) { return b.stabilisation(); }, 50},
        {"patternTextureBlendModeComboBox", 5, [](BrushPreset& b) { return int(b.patternTextureMode()); }, 5},
    };
    for (const ChoiceCase& c : choices) {
        control<QComboBox>(c.combo)->setCurrentIndex(c.index);
        EXPECT_EQ(c.stored(*brush()), c.expected) << c.combo;
    }
    struct FlagCase {
        const char* check;
        std::function<bool(BrushPreset&)> stored;
    };
    const FlagCase flags[] = {
        {"behindCheckBox", [](BrushPreset& b) { return b.behind(); }},
        {"lockTransparencyCheckBox", [](BrushPreset& b) { return b.lockTransparency(); }},
        {"smoothingCheckBox", [](BrushPreset& b) { return b.smoothing(); }},
        {"sampleTextureActiveCheckBox", [](BrushPreset& b) { return b.sampleTextureActive(); }},
        {"sampleTextureInvertCheckBox", [](BrushPreset& b) { return b.sampleTextureInvert(); }},
        {"patternTextureActiveCheckBox", [](BrushPreset& b) { return b.patternTextureActive(); }},
        {"patternTextureInvertCheckBox", [](BrushPreset& b) { return b.patternTextureInvert(); }},
    };
    for (const FlagCase& c : flags) {
        QCheckBox* check = control<QCheckBox>(c.check);
        // Each flag is turned to the opposite of what the brush has, so the check works whatever
        // the preset's defaults are and a box that writes nothing is caught.
        const bool was = c.stored(*brush());
        check->setChecked(!was);
        EXPECT_EQ(c.stored(*brush()), !was) << c.check;
    }
    EXPECT_FALSE(control<QWidget>("behindWidget_5")->isEnabled()) << "the flips are shown, not edited";

    // The preview shows the edited brush, not the old one.
    waitForPreview();
    EXPECT_NE(editor->brushPreviewWidget()->pixmap().toImage(), before);

    // The tool brush goes into the library in place of its preset, and the
    // saved and reloaded library keeps every change.
    showPalette();
    // "CURRENT" takes the place of a uuid in the payload and means the tool's brush, edits
    // included, not a preset of the library.
    const QByteArray current = QByteArray::fromStdString(BrushesDragPayload::write("CURRENT"));
    // 20 pixels above the middle of "Charcoal" is the upper part of its row, which means the place
    // in front of it. The old "Pencil" must vanish from its place before "Empty", so the list
    // holds one and not two.
    ASSERT_TRUE(dropAt(list, current, rowCentre("Charcoal", -20)));
    EXPECT_EQ(tree(*library().rootFolder()), "Inks{Pen,Marker},Empty{},Pencil,Charcoal");
    quilltest::TempDir dir("quill-brush-editor");
    library().save(dir.file("lib.qmb"), true);
    // The second library has a texture store of its own, so a texture found in it after loading
    // must have come from the file.
    BrushPresets reloaded(std::make_shared<BrushTextures>());
    std::string error;
    ASSERT_TRUE(reloaded.load(dir.file("lib.qmb"), error, BrushPresetsLoadMode::Replace)) << error;
    auto saved = std::dynamic_pointer_cast<BrushPreset>(find(reloaded, "Pencil"));
    ASSERT_TRUE(saved);
    for (const ValueCase& c : values) {
        // The sliders changed these three after the table had been run, so they are checked
        // separately below.
        if (std::string(c.spinBox) == "radiusDoubleSpinBox" || std::string(c.spinBox) == "opacityDoubleSpinBox" ||
            std::string(c.spinBox) == "spacingDoubleSpinBox")
            continue;
        EXPECT_NEAR(c.stored(*saved), c.stored(*brush()), 1e-5) << c.spinBox;
    }
    EXPECT_FLOAT_EQ(saved->radius(), brush()->radius());
    EXPECT_FLOAT_EQ(saved->opacity(), 0.64f);
    EXPECT_FLOAT_EQ(saved->spacing(), 0.01f);
    for (const ChoiceCase& c : choices) EXPECT_EQ(c.stored(*saved), c.expected) << c.combo;
    for (const FlagCase& c : flags) EXPECT_EQ(c.stored(*saved), c.stored(*brush())) << c.check;
    EXPECT_EQ(saved->sampleTextureUuid(), texture);
    ASSERT_TRUE(saved->sampleTexture());
}

TEST_F(BrushEditorTest, FormFollowsTheToolAndItsTextures) {
    brush()->setRadius(50.0f);
    brush()->setFallOff(0.2f);
    brush()->setRotation(0.5f);
    brush()->setFlow(0.555f);
    // 50 is a level the box has an entry for and puts it at index 3. The level of 30 set
    // afterwards matches none, so the box must stay at 3 and the brush must keep its 30.
    brush()->setStabilisation(50);
    editor->updateUI();
    EXPECT_EQ(control<QComboBox>("stabilisationComboBox")->currentIndex(), 3);
    brush()->setStabilisation(30);
    editor->updateUI();
    // The filled form is the table of the saving test read backwards. Radius 50 shows as 100,
    // fall-off 0.2 as 80, and 0.5 radians as about 28.6 degrees. The sliders drop the fraction
    // where the spin boxes keep it: 28 for the angle, and 55 for a flow of 55.5.
    EXPECT_EQ(control<QSlider>("radiusHorizontalSlider")->value(), 33);
    EXPECT_EQ(control<QDoubleSpinBox>("radiusDoubleSpinBox")->value(), 100.0);
    EXPECT_EQ(control<QSlider>("fallOffHorizontalSlider")->value(), 80);
    EXPECT_EQ(control<QSlider>("angleHorizontalSlider")->value(), 28);
    EXPECT_NEAR(control<QDoubleSpinBox>("angleDoubleSpinBox")->value(), 28.6, 0.05);
    EXPECT_EQ(control<QSlider>("flowHorizontalSlider")->value(), 55);
    EXPECT_NEAR(control<QDoubleSpinBox>("flowDoubleSpinBox")->value(), 55.5, 0.05);
    EXPECT_EQ(control<QComboBox>("stabilisationComboBox")->currentIndex(), 3) << "an odd level leaves the box";
    EXPECT_EQ(brush()->stabilisation(), 30);
    EXPECT_FLOAT_EQ(brush()->radius(), 50.0f) << "filling never writes the brush";

    // Without a texture its other buttons are off, but the import button must stay usable, as it
    // is the way to get one.
    EXPECT_FALSE(control<QWidget>("patternTextureButtonWidget")->isEnabled());
    EXPECT_TRUE(control<QWidget>("patternTextureImportToolButton")->isEnabled());
    quilltest::TempDir dir("quill-brush-tip");
    QImage tip(20, 10, QImage::Format_RGB32);
    tip.fill(Qt::gray);
    const std::string path = dir.file("tip.png");
    ASSERT_TRUE(tip.save(QString::fromStdString(path)));
    // Two answers with the same path, one for each click on the import button below.
    files->answers = {{path}, {path}};
    QTest::mouseClick(control<QToolButton>("sampleTextureImportToolButton"), Qt::LeftButton);
    ASSERT_TRUE(brush()->sampleTexture());
    const std::string first = brush()->sampleTextureUuid();
    QTest::mouseClick(control<QToolButton>("sampleTextureImportToolButton"), Qt::LeftButton);
    // An unchanged uuid after the second import shows that the store recognised the picture and
    // handed back the entry it had.
    EXPECT_EQ(brush()->sampleTextureUuid(), first) << "the same picture is stored once";
    EXPECT_FALSE(control<QWidget>("hardnessWidget")->isEnabled()) << "an active tip replaces hardness";
    EXPECT_FALSE(control<QLabel>("sampleTextureThumbnailLabel")->pixmap().isNull());
    EXPECT_EQ(control<QLabel>("sampleTextureThumbnailLabel")->pixmap().width(), 96);
    QTest::mouseClick(control<QToolButton>("sampleTextureClearToolButton"), Qt::LeftButton);
    EXPECT_FALSE(brush()->sampleTexture());
    EXPECT_TRUE(control<QWidget>("hardnessWidget")->isEnabled());

    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Eraser);
    // The form still shows the paint brush until updateTools() runs. A radius of 1 is a diameter
    // of 2, a size the paint brush does not have here, so the value tells which brush the form is
    // filled from.
    app.canvasToolsSettings()->eraseBrush()->setRadius(1.0f);
    editor->updateTools();
    EXPECT_EQ(control<QDoubleSpinBox>("radiusDoubleSpinBox")->value(), 2.0) << "the erase brush now";
    app.canvasToolsSettings()->setCurrentTool(CanvasToolMode::Fill);
    editor->updateTools();
    EXPECT_FALSE(editor->isEnabled());
}

// A cancelled or unreadable paper texture keeps the one the brush has; an
// export that cannot be written says so instead of passing for done.
TEST_F(BrushEditorTest, TextureButtonsShowTheirPicturesAndFailedImportsAndExportsChangeNothingAndSaySo) {
    // The buttons carry their pictures beside their texts.
    for (const char* name :
         {"sampleTextureImportToolButton", "patternTextureExportToolButton", "sampleTextureClearToolButton"})
        EXPECT_FALSE(control<QToolButton>(name)->icon().isNull()) << name;
    EXPECT_EQ(control<QToolButton>("patternTextureImportToolButton")->iconSize(), QSize(12, 12));
    EXPECT_EQ(control<QToolButton>("sampleTextureExportToolButton")->sizePolicy().horizontalPolicy(),
              QSizePolicy::MinimumExpanding);
    EXPECT_EQ(control<QToolButton>("patternTextureExportToolButton")->sizePolicy().horizontalPolicy(),
              QSizePolicy::Expanding);

    quilltest::TempDir dir("quill-brush-paper");
    QImage paper(8, 6, QImage::Format_RGB32);
    paper.fill(QColor(90, 90, 90));
    const std::string path = dir.file("paper.png");
    ASSERT_TRUE(paper.save(QString::fromStdString(path)));
    // One answer only: the first click uses it up, and the next click, finding none, gets a
    // cancelled dialog.
    files->answers = {{path}};
    QTest::mouseClick(control<QToolButton>("patternTextureImportToolButton"), Qt::LeftButton);
    ASSERT_TRUE(brush()->patternTexture());
    const std::string uuid = brush()->patternTextureUuid();

    QTest::mouseClick(control<QToolButton>("patternTextureImportToolButton"), Qt::LeftButton); // cancelled
    EXPECT_EQ(brush()->patternTextureUuid(), uuid);
    // The name ends like a picture but the content is plain text, so the failure has to come from
    // reading the file and not from its name.
    const std::string text = dir.file("notes.png");
    QFile file(QString::fromStdString(text));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the text out, so the import reads the full content and not an empty file.
    file.close();
    files->answers = {{text}};
    QTest::mouseClick(control<QToolButton>("patternTextureImportToolButton"), Qt::LeftButton);
    EXPECT_EQ(brush()->patternTextureUuid(), uuid);
    ASSERT_EQ(prompts->errors.size(), 1u);
    EXPECT_EQ(prompts->errors[0].toStdString(), "Error: Image not in recognisable format: " + text);

    const std::string written = dir.file("out.png");
    files->answers = {{written}};
    QTest::mouseClick(control<QToolButton>("patternTextureExportToolButton"), Qt::LeftButton);
    // Reading the exported file back and finding the grey of the imported paper shows that the
    // picture itself was written. The error count stays at 1, the one from the failed import.
    EXPECT_EQ(QImage(QString::fromStdString(written)).pixelColor(3, 2), QColor(90, 90, 90));
    EXPECT_EQ(prompts->errors.size(), 1u);
    files->answers = {{text + "/out.png"}}; // under a file: no folder to write in
    QTest::mouseClick(control<QToolButton>("patternTextureExportToolButton"), Qt::LeftButton);
    ASSERT_EQ(prompts->errors.size(), 2u);
    EXPECT_TRUE(prompts->errors[1].startsWith("Error: ")) << prompts->errors[1].toStdString();
}

TEST_F(BrushEditorTest, EveryChangeRendersItsStrokeAndOnlyTheLatestIsShown) {
    // Lets the stroke from opening the editor finish with the ordinary renderer, so it is not
    // mixed up with the ten counted below.
    waitForPreview();
    // Held by the strokes too, which may outlive the test.
    auto finished = std::make_shared<std::atomic<int>>(0);
    editor->strokePreview()->setRenderer(
        [finished](std::shared_ptr<SimpleImage> image, std::shared_ptr<BrushPreset> brush, int, int, float) {
            // Earlier brushes take longer, so their strokes finish after
            // the latest one's.
            const int radius = int(brush->radius());
            // A radius of 5 sleeps 420 milliseconds and one of 50 sleeps 60, each step of 5 being
            // 40 shorter. Strokes that run side by side therefore finish in reverse order, and
            // showing whichever comes last would leave the oldest brush on the strip.
            std::this_thread::sleep_for(std::chrono::milliseconds(60 + (50 - radius) * 8));
            *image = SimpleImage(4, 4, 4);
            // The radius in the red channel tells which brush was drawn.
            for (int i = 0; i < 16; ++i) {
                image->data[i * 4] = static_cast<unsigned char>(radius);
                image->data[i * 4 + 3] = 255;
            }
            ++*finished;
        });
    // The counter and the log already hold entries from opening the editor, so both are compared
    // from this point on.
    const int startedBefore = editor->strokePreview()->started();
    const size_t logStart = log().size();
    QDoubleSpinBox* size = control<QDoubleSpinBox>("radiusDoubleSpinBox");
    // Ten diameters from 10 to 100 give the radii 5 to 50. No events are handled between them, so
    // a stroke has to start from each change itself and not from a later, merged update.
    for (int diameter = 10; diameter <= 100; diameter += 10) size->setValue(diameter);
    EXPECT_TRUE(editor->brushPreviewWidget()->updatingLabel()->isVisible()) << "pending: the indicator shows";
    EXPECT_EQ(editor->strokePreview()->started() - startedBefore, 10) << "one stroke per value";
    for (int i = 0; i < 500 && finished->load() < 10; ++i) settle(10);
    ASSERT_EQ(finished->load(), 10);
    waitForPreview();
    // All strokes are done by now; the extra time lets a late one reach the strip, where it would
    // show as a smaller red value.
    settle(120);
    const QImage shown = editor->brushPreviewWidget()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(qRed(shown.pixel(0, 0)), 50) << "the latest radius, though earlier strokes finished later";
    EXPECT_FALSE(editor->brushPreviewWidget()->updatingLabel()->isVisible());
    const std::string lines = log().substr(logStart);
    for (const char* line : {"QCanvasBrushEditorWidget::drawBrushPreview() \n",
                             "Regen Brush Stroke Preview: ", "QCanvasBrushEditorWidget delayedUpdateUI required\n"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
}

// Drags the edited brush off the strip with the right button, then checks where the strip places
// its indicators.
TEST_F(BrushEditorTest, PreviewStripCarriesTheCurrentBrush) {
    QCanvasBrushPreviewWidget* strip = editor->brushPreviewWidget();
    // The strip sits in the named preview area's own layout.
    QWidget* area = editor->findChild<QWidget*>("previewWidget");
    ASSERT_TRUE(area && area->layout());
    EXPECT_EQ(area->layout()->objectName(), "verticalLayout_9");
    EXPECT_NE(area->layout()->indexOf(strip), -1);
    std::string payload;
    // Works as in the list's drag: the timer fires inside the drag's event loop, keeps the payload
    // and cancels. The payload stays empty if no drag began.
    QTimer::singleShot(50, [&] {
        if (QDrag* drag = strip->findChild<QDrag*>())
            payload = drag->mimeData()->data(BrushesDragPayload::mimeType).toStdString();
        QDrag::cancel();
    });
    const QPoint start(30, 30);
    QTest::mousePress(strip, Qt::RightButton, Qt::NoModifier, start);
    quilltest::mouseMove(strip, start + QPoint(8, 0));
    EXPECT_FALSE(strip->dragging());
    // The distance is measured in a straight line: 6 and 6 make about 8.5, which is over the limit
    // of 8 although neither direction is. The 8 pixels sideways just before are exactly on the
    // limit and start nothing.
    quilltest::mouseMove(strip, start + QPoint(6, 6));
    // The drag itself has ended by now, but the strip counts as dragging until the button is
    // released.
    EXPECT_TRUE(strip->dragging());
    // The length of 13 is given because the text contains zeros: 4 bytes, the 7 letters and 2
    // more.
    EXPECT_EQ(payload, std::string("\x01\0\0\0CURRENT\0\x01", 13));
    QTest::mouseRelease(strip, Qt::RightButton, Qt::NoModifier, start + QPoint(6, 6));
    EXPECT_FALSE(strip->dragging());

    // The indicator sits at the lower left, the move symbol at the upper
    // right, reaching past the edges.
    const int w = strip->width(), h = strip->height();
    strip->setControlsVisible(true);
    // Measured from the strip's actual height: 12 pixels high from h - 14 leaves 2 pixels below
    // the icon.
    EXPECT_EQ(strip->refreshIconLabel()->geometry(), QRect(4, h - 14, 12, 12));
    // Starts 2 pixels right of the icon, which ends at 4 + 12 = 16, and reaches down to the
    // strip's lower edge.
    EXPECT_EQ(strip->updatingLabel()->geometry(), QRect(18, h - 16, 90, 16));
    // 16 pixels wide from w - 10, it passes the right edge by 6 and the top by 2.
    EXPECT_EQ(strip->moveSymbolLabel()->geometry(), QRect(w - 10, -2, 16, 16));
    EXPECT_TRUE(strip->updatingLabel()->isVisible());
    strip->setControlsVisible(false);
    EXPECT_FALSE(strip->updatingLabel()->isVisible());
}
