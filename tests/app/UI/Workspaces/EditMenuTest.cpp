// The Edit menu on a real workspace: undo and redo named after their
// command, the enable rules of the clipboard entries, copy, cut and paste
// of one layer's pixels, of layer references and of cut layers, text
// through the text tool's hooks, and payloads of other programs, which
// paste nothing unless they read whole. A copied layer also reaches another
// program: xclip reads it back from the clipboard as a PNG.
#include "Canvas.h"
#include "CanvasBaseSettings.h"
#include "CanvasToolsSettings.h"
#include "ClipboardImage.h"
#include "Command.h"
#include "Layer.h"
#include "LayerText.h"
#include "LayersClipboardData.h"
#include "ProjectPanelManager.h"
#include "MenuTestSupport.h"
#include "SimpleImage.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/QApplicationUIServices.h"
#include "UI/Workspaces/WorkspaceGL.h"
#include "UI/Workspaces/QWorkspaceEditMenu.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <functional>

namespace {

using menutest::MenuWorkspace;
using MenuId = QWorkspaceMenuBar::MenuId;

// The colour that fillColorLayer(..., 255, 0, 0, 255) writes, with full opacity. QColor compares
// alpha too, so a half transparent red would not match.
const QColor red(255, 0, 0, 255);

// Gives each test a workspace, and on request two panels of which the first has a known red block.
// State reached outside the fixture, namely the clipboard and the record of the last copied image,
// is reset around each test.
struct EditMenuTest : ::testing::Test {
    // The record says whether the clipboard image is the program's own and where it came from. It
    // is reset together with the clipboard, since a record left from an earlier test would
    // describe an image that is no longer there.
    EditMenuTest() {
        ClipboardImageRecord::current().reset();
        QGuiApplication::clipboard()->clear();
        app().canvasToolsSettings()->setCurrentTool(CanvasToolMode::Paint);
    }
    // Some tests end with the text tool chosen, in which Copy and Paste take the text branch, so
    // the paint tool is put back.
    ~EditMenuTest() override {
        app().canvasToolsSettings()->setCurrentTool(CanvasToolMode::Paint);
        ClipboardImageRecord::current().reset();
    }
    Application& app() { return w.app; }
    QWorkspaceEditMenu& edit() { return w.menu<QWorkspaceEditMenu>(MenuId::Edit); }
    // Looks up the current panel on every call, so after show(*second) the same expression means
    // another canvas. It is null while no panel is open. A reference taken from an earlier result
    // stays with the earlier canvas.
    Canvas* canvas() { return w.workspace->panel() ? w.workspace->panel()->canvas(true) : nullptr; }
    // A project with a second panel; the first is current, its current layer
    // holds a red block at (10, 5) of 20 x 10.
    void twoPanels() {
        ASSERT_TRUE(w.newProject());
        first = w.workspace->panel();
        // The size 64 x 48 puts the middle at (32, 24), from which the expected places of centred
        // pastes are worked out.
        second = std::make_shared<Panel>("Second", 64, 48, w.app.project()->defaults());
        ASSERT_TRUE(w.workspace->addPanel(second, first, false, false, false, true));
        w.workspace->setPanel(first, false, false, false, false);
        ASSERT_NE(canvas(), nullptr);
        std::shared_ptr<Layer> layer = canvas()->getCurrentLayer();
        ASSERT_NE(layer, nullptr);
        // The arguments are two corners, not a corner and a size: from (10, 5) to (30, 15) makes
        // 20 x 10, or 200 red pixels.
        layer->fillColorLayer(10, 5, 30, 15, 255, 0, 0, 255);
        // Follows the direct pixel write so that the layer's bounds match its new content; the
        // copy test expects the record to start at (10, 5), not at the canvas corner.
        layer->generateBoundingBox();
    }
    // Takes a reference but needs the shared pointer for setPanel(), so it finds it by address
    // among the two. Any other panel leaves the view as it is.
    void show(Panel& panel) {
        for (const auto& p : {first, second})
            if (p.get() == &panel) w.workspace->setPanel(p, false, false, false, false);
    }
    bool click(const QStringList& path) { return MenuWorkspace::click(&edit(), path); }
    // Replaces the clipboard's content with one format holding raw bytes, which lets tests offer
    // payloads the program would not write itself. The clipboard owns the data object afterwards.
    static void putOnClipboard(const char* type, const QByteArray& bytes) {
        auto* data = new QMimeData();
        data->setData(type, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    // Red pixels of a layer list's layers in a rectangle.
    static int redPixels(Canvas& canvas, const std::shared_ptr<Layer>& layer, int x, int y, int w, int h) {
        SimpleImage image;
        // The result starts at the rectangle's corner, so the count below covers just that area.
        // Asking for the whole canvas as well shows whether red lies anywhere else.
        layer->copyToImage(G3D::Rect2D::xywh(float(x), float(y), float(w), float(h)), &image);
        int count = 0;
        // Four bytes per pixel, with the first, second and fourth compared. An image without data
        // stops the loop at once and counts as 0.
        for (int i = 0; image.data && i < image.width * image.height; ++i)
            if (image.data[i * 4] == 255 && image.data[i * 4 + 1] == 0 && image.data[i * 4 + 3] == 255) ++count;
        (void)canvas;
        return count;
    }

    MenuWorkspace w;
    std::shared_ptr<Panel> first;
    std::shared_ptr<Panel> second;
};

// Runs xclip against this process's clipboard while the event loop answers.
QByteArray readClipboardAsPng() {
    // This process owns the clipboard and has to deliver the PNG itself when asked. Waiting
    // without the event loop would leave both sides waiting for each other, hence the qWait() loop
    // of at most 2400 times 25 ms, one minute. If the program does not start, the empty result
    // reads as a null image in the test.
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard", "-t", "image/png"});
    if (!xclip.waitForStarted(5000)) return {};
    for (int i = 0; i < 2400 && xclip.state() != QProcess::NotRunning; ++i) QTest::qWait(25);
    return xclip.readAllStandardOutput();
}

TEST_F(EditMenuTest, CopyALayerPasteItIntoAnotherPanelAndIntoAnotherProgram) {
    twoPanels();
    ASSERT_TRUE(click({"Copy"}));
    // takeEvents() returns what was recorded since the last call and empties the list. The exact
    // match also shows that setting up the panels recorded no event.
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuEdit:Clipboard=Copy"});
    // Kept as a copy, because the size and place are still needed below after other actions that
    // may change the current record.
    const ClipboardImageRecord record = ClipboardImageRecord::current();
    ASSERT_TRUE(record.own);
    EXPECT_EQ(std::make_pair(record.x, record.y), std::make_pair(10, 5));
    const QImage copied = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    ASSERT_EQ(copied.size(), QSize(record.width, record.height));
    EXPECT_EQ(copied.pixelColor(0, 0), red);
    // The last pixel of a 20 x 10 block. With (0, 0) it shows that the copy was cropped to the
    // block, not taken from the canvas corner.
    EXPECT_EQ(copied.pixelColor(19, 9), red);

    // Another program asks for a PNG and gets the layer's pixels.
    const QImage png = QImage::fromData(readClipboardAsPng(), "PNG");
    ASSERT_FALSE(png.isNull()) << "xclip read no PNG";
    EXPECT_EQ(png.size(), copied.size());
    // Both are brought to one pixel format first, since the PNG reader may choose another format
    // than the one on the clipboard.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGBA8888), copied.convertToFormat(QImage::Format_RGBA8888));

    // Paste into the other panel: a new layer, the picture in the middle.
    show(*second);
    const int layers = canvas()->layerCount();
    // Throws away what was recorded up to here, so the next check sees the paste alone.
    w.takeEvents();
    ASSERT_TRUE(click({"Paste"}));
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuEdit:Clipboard=Paste"});
    ASSERT_EQ(canvas()->layerCount(), layers + 1);
    std::shared_ptr<Layer> pasted = canvas()->getCurrentLayer();
    // The copied image's top-left (the red block's) sits half its size
    // before the middle of the 64 x 48 canvas.
    const int x = int(32.0f - float(record.width) / 2.0f), y = int(24.0f - float(record.height) / 2.0f);
    // For a 20 x 10 picture the corner is (32 - 10, 24 - 5) = (22, 19), and the full 200 red
    // pixels must lie there. The count over the whole canvas below is 200 too, so nothing lies
    // outside.
    EXPECT_EQ(redPixels(*canvas(), pasted, x, y, 20, 10), 200);
    EXPECT_EQ(redPixels(*canvas(), pasted, 0, 0, 64, 48), 200);
    w.workspace->undoCommand();
    EXPECT_EQ(canvas()->layerCount(), layers);

    // Paste in place puts it where it was copied from.
    show(*first);
    const int firstLayers = canvas()->layerCount();
    // The state of these two entries is set when the submenu is about to show, so the signal is
    // sent before it is read.
    QMetaObject::invokeMethod(edit().pasteSpecialMenu(), "aboutToShow");
    EXPECT_TRUE(edit().inPlaceAction()->isEnabled());
    EXPECT_TRUE(edit().toSelectedPanelsAction()->isEnabled()) << "the program's own image";
    ASSERT_TRUE(click({"Paste Special", "In Place"}));
    ASSERT_EQ(canvas()->layerCount(), firstLayers + 1);
    // The place comes from the copy record, (10, 5), not from the middle that a plain paste uses.
    EXPECT_EQ(redPixels(*canvas(), canvas()->getCurrentLayer(), 10, 5, 20, 10), 200);
}

TEST_F(EditMenuTest, SeveralSelectedLayersTravelAsReferencesAndDuplicateIntoAnotherPanel) {
    twoPanels();
    // Adds a layer so that at least two can be selected; with a single one Copy would put pixels
    // on the clipboard instead of references.
    w.workspace->newLayer(LayerType::Bitmap);
    // A reference into the first panel's canvas. It still means that canvas after show(*second)
    // below, while canvas() no longer does.
    std::map<std::string, bool>& selected = canvas()->currentSelectedtLayerUuids();
    for (const std::shared_ptr<Layer>& layer : canvas()->getLayers()) selected[layer->uuid()] = true;
    ASSERT_GE(selected.size(), 2u);
    ASSERT_TRUE(click({"Copy"}));
    // References are not an image, so the record must not claim the clipboard holds the program's
    // own picture; paste in place would otherwise have a position to go by.
    EXPECT_FALSE(ClipboardImageRecord::current().own);
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(QWorkspaceEditMenu::layersMimeType);
    std::vector<LayersDragPayload::Entry> entries;
    std::string error;
    ASSERT_TRUE(LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.data()), size_t(bytes.size()),
                                        entries, error));
    // One reference per selected layer, and the paste below adds as many layers.
    EXPECT_EQ(entries.size(), selected.size());

    show(*second);
    const int layers = canvas()->layerCount();
    ASSERT_TRUE(click({"Paste"}));
    EXPECT_EQ(canvas()->layerCount(), layers + int(entries.size()));
    ASSERT_FALSE(w.workspace->undoQueue().empty());
    std::string name;
    w.workspace->undoQueue().back()->name(name);
    // Pasted references copy layers that still exist, so the command is a duplication. Layers that
    // were cut come back under another name, "Add Layers".
    EXPECT_EQ(name, "Duplicate Layers");
    w.workspace->undoCommand();
    EXPECT_EQ(canvas()->layerCount(), layers);
}

TEST_F(EditMenuTest, CopySpecialEntriesAreTheirSlotsAndRecordTheirSegments) {
    QMenu* menu = &edit();
    // Ties each menu text to the slot and to the event it must record, so a mix-up between the
    // three similar entries shows.
    const struct {
        const char* entry;
        const char* slot;
        const char* event;
    } cases[] = {
        {"Object Transform and Attributes", "copySpecialTransformAttributesAction()",
         "MenuEdit:Clipboard=CopySpecialTransformAttributes"},
        {"Object Transform", "copySpecialTransformAction()", "MenuEdit:Clipboard=CopySpecialTransform"},
        {"Object Attributes", "copySpecialAttributesAction()", "MenuEdit:Clipboard=CopySpecialAttributes"},
    };
    // Nothing is selected on a stage: each records its event and copies
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // indexOfSlot() gives -1 for an unknown signature, which must be written with its
        // parentheses. The lookup is by name because code that calls slots through the meta-object
        // fails only at run time when one is renamed.
        EXPECT_GE(menu->metaObject()->indexOfSlot(c.slot), 0);
        w.takeEvents();
        QAction* action = menutest::entry(menu, {"Copy Special", c.entry});
        ASSERT_TRUE(action);
        action->trigger();
        // The event is recorded before or without any check of the selection: there is no project
        // here, yet exactly one event comes.
        EXPECT_EQ(w.takeEvents(), std::vector<std::string>{c.event});
    }
}

TEST_F(EditMenuTest, CutLayersComeBackWithPasteAndCutOfOneLayerKeepsTheCopyRecord) {
    twoPanels();
    ASSERT_TRUE(click({"Copy"}));
    // Holds x = 10 from the red block, against which the record after the cut is compared.
    const ClipboardImageRecord copied = ClipboardImageRecord::current();
    // One layer: its pixels go to the clipboard and the layer goes.
    w.workspace->newLayer(LayerType::Bitmap);
    // The new block starts at 0, not at 10, so the two places can be told apart in the record.
    canvas()->getCurrentLayer()->fillColorLayer(0, 0, 4, 4, 255, 0, 0, 255);
    canvas()->getCurrentLayer()->generateBoundingBox();
    const int layers = canvas()->layerCount();
    ASSERT_TRUE(click({"Cut"}));
    EXPECT_EQ(canvas()->layerCount(), layers - 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
    // Still 10 and not 0: cutting one layer puts its pixels on the clipboard but leaves the record
    // of the earlier copy as it was, including its mark as own image.
    EXPECT_EQ(ClipboardImageRecord::current().x, copied.x);
    EXPECT_TRUE(ClipboardImageRecord::current().own);

    // Two layers: whole layers data, pasted back as new layers.
    std::map<std::string, bool>& selected = canvas()->currentSelectedtLayerUuids();
    for (const std::shared_ptr<Layer>& layer : canvas()->getLayers()) selected[layer->uuid()] = true;
    const int before = canvas()->layerCount();
    ASSERT_TRUE(click({"Cut"}));
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QWorkspaceEditMenu::layersDataMimeType));
    // How many layers go is left open here; the paste below must bring back just that number.
    EXPECT_LT(canvas()->layerCount(), before);
    const int after = canvas()->layerCount();
    ASSERT_TRUE(click({"Paste"}));
    // The sum comes to the count before the cut: if 3 layers became 1, the paste adds 2 and makes
    // 3 again.
    EXPECT_EQ(canvas()->layerCount(), after + (before - after));
    std::string name;
    w.workspace->undoQueue().back()->name(name);
    // The cut layers are gone from the canvas, so the clipboard has to carry their whole data, and
    // the paste adds them from there instead of duplicating.
    EXPECT_EQ(name, "Add Layers");
}

TEST_F(EditMenuTest, PayloadsThatDoNotReadWholePasteNothing) {
    twoPanels();
    std::vector<LayersClipboardData::Record> none;
    // A valid payload with one reference to the current layer. The first case takes three bytes
    // off its end, so it differs from good data in its length alone.
    const std::string good = LayersDragPayload::write({{first->uuid(), canvas()->getCurrentLayerUuid(), true}});
    struct Case {
        const char* name;
        const char* type;
        QByteArray bytes;
    };
    // Lengths are given for the byte strings because they contain zeros, at which a QByteArray
    // made from the pointer alone would end.
    const Case cases[] = {
        {"layers cut short", QWorkspaceEditMenu::layersMimeType, QByteArray(good.data(), int(good.size()) - 3)},
        {"layers with a huge count", QWorkspaceEditMenu::layersMimeType, QByteArray("\xff\xff\xff\x7f", 4)},
        {"layers count zero", QWorkspaceEditMenu::layersMimeType, QByteArray("\0\0\0\0", 4)},
        {"layers data without records", QWorkspaceEditMenu::layersDataMimeType, QByteArray("\5\0\0\0", 4)},
        {"layers data of noise", QWorkspaceEditMenu::layersDataMimeType, QByteArray("\1\0\0\0abc\0def\0\1\7\7\7", 15)},
        {"an empty image", "image/png", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putOnClipboard(c.type, c.bytes);
        const size_t undo = w.workspace->undoQueue().size();
        const int layers = canvas()->layerCount();
        // The slots are called directly, so a disabled entry cannot hide a payload that would be
        // accepted. All three read the same clipboard, and each must refuse it by itself.
        edit().setPasteMenuAction();
        edit().pasteInPlaceAction();
        edit().pasteToSelectedPanelsAction();
        // Checked besides the layer count, since a refused paste must not leave an empty step in
        // the history either.
        EXPECT_EQ(w.workspace->undoQueue().size(), undo);
        EXPECT_EQ(canvas()->layerCount(), layers);
    }
}

TEST_F(EditMenuTest, AnImageFromAnotherProgramIsCentredInEverySelectedPanel) {
    twoPanels();
    QImage outside(6, 4, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(outside);
    // The opened submenu offers neither entry for another program's image:
    // only the program's own image or layer data enable them there.
    QMetaObject::invokeMethod(edit().pasteSpecialMenu(), "aboutToShow");
    // In place needs a position, which only the program's own copy records; an image from
    // elsewhere has none.
    EXPECT_FALSE(edit().inPlaceAction()->isEnabled()) << "not the program's own image";
    EXPECT_FALSE(edit().toSelectedPanelsAction()->isEnabled());
    // Without the three dots in the canvas view, where no dialog follows. In the stage view the
    // same action carries them.
    EXPECT_EQ(edit().toSelectedPanelsAction()->text(), "To Selected Panels");

    // Its shortcut, with the menu closed, centres the image in every panel.
    w.workspace->setCurrentPanels(std::vector<std::string>{first->uuid(), second->uuid()}, first->uuid(), false, false,
                                  false, false);
    const int firstLayers = first->canvas(true)->layerCount();
    const int secondLayers = second->canvas(true)->layerCount();
    // Closing the menu enables the entries again for their shortcuts. Without this the trigger
    // would do nothing, because a disabled QAction ignores it.
    QMetaObject::invokeMethod(&edit(), "updateMenuHide");
    ASSERT_TRUE(edit().toSelectedPanelsAction()->isEnabled());
    w.takeEvents();
    edit().toSelectedPanelsAction()->trigger();
    EXPECT_EQ(w.takeEvents(), std::vector<std::string>{"MenuEdit:Clipboard=PasteSpecialPanels"});
    ASSERT_EQ(second->canvas(true)->layerCount(), secondLayers + 1);
    ASSERT_EQ(first->canvas(true)->layerCount(), firstLayers + 1);
    Canvas* other = second->canvas(true);
    // The corner is ((64 - 6) / 2, (48 - 4) / 2) = (29, 22), and 6 x 4 gives 24 pixels. The panel
    // that is not current gets the image too.
    EXPECT_EQ(redPixels(*other, other->getCurrentLayer(), 29, 22, 6, 4), 24);
    std::string name;
    w.workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Paste Image to Panels");
    // One command covers both panels, so a single undo takes the layer out of each.
    w.workspace->undoCommand();
    EXPECT_EQ(second->canvas(true)->layerCount(), secondLayers);
    EXPECT_EQ(first->canvas(true)->layerCount(), firstLayers);
}

// Paste puts another program's image around the middle of the canvas view
// of the current layout, mapped through that view's zoom and pan, whatever
// size the view has.
TEST_F(EditMenuTest, APastedImageIsCentredInTheCurrentCanvasView) {
    twoPanels();
    // The view settings live with the GL side; no GL context is needed.
    auto gl = std::make_shared<WorkspaceGL>(nullptr, w.workspace);
    w.workspace->setWorkspaceGL(gl);
    // Takes the GL object away from the workspace again on any way out, a failed ASSERT included.
    // It is declared after gl, so it runs first and the workspace has let go before the test's own
    // pointer does.
    struct Detach {
        QWorkspaceWidget* workspace;
        ~Detach() { workspace->setWorkspaceGL(nullptr); }
    } detach{w.workspace};
    // The settings are looked up by name. The paste must read the same object, or the values set
    // below would have no effect on where the image lands.
    CanvasBaseSettings* view = gl->glWidgetCanvasGLSettings(QApplicationUIServices::workspaceName());
    ASSERT_NE(view, nullptr);
    QImage outside(6, 4, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    // The expected corner is the canvas point in the middle of the view less half the image, 3 and
    // 2. The first case gives (33, 20), the second (36, 25); without pan both would give (29, 22).
    struct Case {
        const char* what;
        int width, height;
        float zoom;
        G3D::Vector2 pan;
        int x, y; // the image's top-left on the 64 x 48 canvas
    } cases[] = {
        // Middle (100, 50) at zoom 2 is canvas (32 + 4, 24 - 2).
        {"a 200 x 100 view, zoom 2, panned", 200, 100, 2.0f, G3D::Vector2(4, -2), 36 - 3, 22 - 2},
        // Middle (0, 0) at zoom 1 is canvas (32 + 7, 24 + 3).
        {"a view of no size, panned", 0, 0, 1.0f, G3D::Vector2(7, 3), 39 - 3, 27 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setWidth(c.width);
        view->setHeight(c.height);
        view->setZoom(c.zoom, true);
        // Assigned last, through the reference that pan() returns, so the case's value stands
        // whatever setting the zoom did to it.
        view->pan() = c.pan;
        QGuiApplication::clipboard()->setImage(outside);
        const int layers = canvas()->layerCount();
        edit().setPasteMenuAction();
        ASSERT_EQ(canvas()->layerCount(), layers + 1);
        EXPECT_EQ(redPixels(*canvas(), canvas()->getCurrentLayer(), c.x, c.y, 6, 4), 24);
        // Takes the layer out again so that the next case counts the red of its own image on a
        // fresh current layer.
        w.workspace->undoCommand();
    }
}

// A paste asks the panel manager for its panels ahead, as the exports do:
// what such a load reports waits for the next normal request.
TEST_F(EditMenuTest, PastesAskForTheirPanelsAhead) {
    twoPanels();
    std::string error;
    // Gives the panel a file to be loaded from, which the next steps need: the canvas is closed
    // and the file then shortened.
    ASSERT_TRUE(second->save(error, false, false)) << error;
    second->closeCanvas();
    ASSERT_FALSE(second->canvasLoaded());
    const std::string path = second->currentFilePath();
    // Half a file cannot be read whole, so the load the paste asks for must fail. The canvas had
    // to be closed first, as a loaded one would be used without reading the file.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    // Leaves the damaged panel as the only target, so no other load takes part in the outcome.
    w.app.project()->currentSelectedPanelsUuids().clear();
    w.app.project()->currentSelectedPanelsUuids()[second->uuid()] = true;
    QImage outside(6, 4, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(outside);
    edit().pasteToSelectedPanelsAction();
    ProjectPanelManager* manager = app().projectPanelManager();
    ASSERT_NE(manager, nullptr);
    // Waits for loads still under way, so that the check below sees the end of the attempt and not
    // a moment in the middle of it.
    manager->waitForLoads();
    EXPECT_FALSE(second->canvasLoaded());
    std::string later;
    // The paste itself showed no message. The first ordinary request for the panel then hands over
    // the report of the failed load.
    manager->loadPanel(second->uuid(), false, false, later);
    EXPECT_NE(later.find("could not load"), std::string::npos) << later;
}

TEST_F(EditMenuTest, EntriesAreEnabledByWhatTheyCanWorkOn) {
    struct State {
        bool copy;
        bool paste;
    };
    // Runs the show slot and reads both states right after it, since they are worked out at that
    // moment and do not follow later changes of tool, layer or clipboard.
    auto opened = [this] {
        QMetaObject::invokeMethod(&edit(), "updateMenuShow");
        return State{edit().copyAction()->isEnabled(), edit().pasteAction()->isEnabled()};
    };
    auto expect = [&](const char* what, State s, bool copy, bool paste) {
        EXPECT_EQ(s.copy, copy) << what;
        EXPECT_EQ(s.paste, paste) << what;
    };
    // Put there before any project exists: the image alone does not enable Paste. The same image
    // stays on the clipboard and does enable it once a canvas is open.
    QGuiApplication::clipboard()->setImage(QImage(2, 2, QImage::Format_ARGB32));
    expect("welcome page", opened(), false, false);
    EXPECT_FALSE(edit().findReplaceAction()->isEnabled());
    twoPanels();
    expect("canvas with an image", opened(), true, true);
    EXPECT_EQ(edit().cutAction()->isEnabled(), true);
    EXPECT_EQ(edit().copySpecialMenu()->isEnabled(), true);
    QGuiApplication::clipboard()->setText("words");
    expect("plain text, brush tool", opened(), true, false);
    // The clipboard is unchanged; the tool alone turns the answer for plain text from no to yes.
    app().canvasToolsSettings()->setCurrentTool(CanvasToolMode::Text);
    expect("plain text, text tool", opened(), true, true);
    canvas()->setCurrentLayer(std::string(), true);
    // Copy needs a layer to read from. Paste does not depend on one here, as the text and the text
    // tool are still in place.
    expect("no current layer", opened(), false, true);
    EXPECT_FALSE(edit().cutAction()->isEnabled());
    EXPECT_FALSE(edit().copySpecialMenu()->isEnabled());
    w.workspace->setViewportMode(2, true);
    expect("stage view", opened(), false, false);
    // The copy-special entries are not the Edit menu's to grey: the slots
    // test the selection themselves. "None" is never enabled.
    for (const char* text : {"Object Transform and Attributes", "Object Transform", "Object Attributes"})
        EXPECT_TRUE(menutest::entry(&edit(), {"Copy Special", text})->isEnabled()) << text;
    EXPECT_FALSE(menutest::entry(&edit(), {"Copy Special", "None"})->isEnabled());
    // Closed, every entry is ready for its shortcut.
    QMetaObject::invokeMethod(&edit(), "updateMenuHide");
    // Shortcuts go through the same actions, and a disabled one would swallow its key. The states
    // of the last opening are therefore lifted on closing, and the slots do their own checks.
    for (QAction* action : {edit().cutAction(), edit().copyAction(), edit().pasteAction(), edit().inPlaceAction(),
                            edit().toSelectedPanelsAction(), edit().undoAction()})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    for (const char* text : {"Object Transform and Attributes", "Object Transform", "Object Attributes"})
        EXPECT_TRUE(menutest::entry(&edit(), {"Copy Special", text})->isEnabled()) << text;
    EXPECT_FALSE(menutest::entry(&edit(), {"Copy Special", "None"})->isEnabled());
}

TEST_F(EditMenuTest, UndoAndRedoNameTheCommandTheyWouldActOn) {
    QMetaObject::invokeMethod(&edit(), "updateMenuShow");
    EXPECT_EQ(edit().undoAction()->text(), "Undo");
    // There is no project and so no history yet; the texts then carry no command name.
    EXPECT_FALSE(edit().undoAction()->isEnabled());
    EXPECT_EQ(edit().redoAction()->text(), "Redo");
    twoPanels();
    const int layers = canvas()->layerCount();
    w.workspace->newLayer(LayerType::Bitmap);
    std::string name;
    // The name is read from the command itself, so the test ties the menu text to the command
    // without fixing the wording.
    w.workspace->undoQueue().back()->name(name);
    // The texts are set when the menu is about to show, so the slot has to run after each change
    // of the history before they are read.
    QMetaObject::invokeMethod(&edit(), "updateMenuShow");
    EXPECT_EQ(edit().undoAction()->text().toStdString(), "Undo \"" + name + "\"");
    EXPECT_TRUE(edit().undoAction()->isEnabled());
    w.takeEvents();
    // Clicking by the full text, name and quotes included, fails if the entry names another
    // command.
    ASSERT_TRUE(click({"Undo \"" + QString::fromStdString(name) + "\""}));
    EXPECT_EQ(canvas()->layerCount(), layers);
    EXPECT_TRUE(w.takeEvents().empty()) << "undo records no event";
    QMetaObject::invokeMethod(&edit(), "updateMenuShow");
    EXPECT_EQ(edit().redoAction()->text().toStdString(), "Redo \"" + name + "\"");
    ASSERT_TRUE(click({"Redo \"" + QString::fromStdString(name) + "\""}));
    EXPECT_EQ(canvas()->layerCount(), layers + 1);
}

TEST_F(EditMenuTest, TextGoesThroughTheTextToolsHooks) {
    twoPanels();
    w.workspace->newTextLayer(2);
    std::shared_ptr<Layer> text = canvas()->getCurrentLayer();
    ASSERT_EQ(text->type(), LayerType::Text);
    ASSERT_TRUE(text->layerText());
    // Text is added only if the new layer came without any; 11 is the length of "hello world". The
    // tests below need words to select.
    if (text->layerText()->text().empty()) text->layerText()->insertText("hello world", 0, 11, 0);
    const std::string words = text->layerText()->text();
    ASSERT_FALSE(words.empty());
    CanvasToolsSettings& tools = *app().canvasToolsSettings();
    tools.setCurrentTool(CanvasToolMode::Text);
    // Marks the first five characters. Copy and Cut below need a selection, while Paste is tried
    // later with a cursor alone.
    tools.setTextSelectionStart(0);
    tools.setTextSelectionEnd(5);
    std::vector<std::string> calls;
    // The hooks stand in for the text tool: they note the call, and the string they return goes to
    // the clipboard. This one also compares the text, to show that the menu hands over the current
    // layer.
    edit().textToolCopy = [&](std::shared_ptr<Layer> layer) {
        calls.push_back(layer->layerText()->text() == words ? "copy" : "copy of another layer");
        return std::string("hello");
    };
    edit().textToolCut = [&](std::shared_ptr<Layer>) {
        calls.push_back("cut");
        return std::string("cut text");
    };
    // Gets the clipboard's text as its second argument, so the noted call shows what would have
    // been inserted.
    edit().textToolPaste = [&](std::shared_ptr<Layer>, const std::string& inserted) {
        calls.push_back("paste " + inserted);
    };
    ASSERT_TRUE(click({"Copy"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
    // A text copy puts no picture on the clipboard, so the image record must not stand as the
    // program's own.
    EXPECT_FALSE(ClipboardImageRecord::current().own);
    ASSERT_TRUE(click({"Cut"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cut text");
    // Removes the selection and sets just a cursor, which is enough for Paste to have a place to
    // insert.
    tools.setTextSelectionStart(-1);
    tools.setTextSelectionEnd(-1);
    tools.setTextCursorPos(3);
    ASSERT_TRUE(click({"Paste"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"copy", "cut", "paste cut text"}));

    // Without a cursor or selection nothing is pasted; an empty text layer
    // copies nothing.
    tools.setTextCursorPos(-1);
    // The entry can still be clicked, but with neither cursor nor selection the slot stops before
    // the hook; the list of calls checked at the end does not grow.
    ASSERT_TRUE(click({"Paste"}));
    const int n = int(words.size());
    text->layerText()->deleteText(0, n, 0, n);
    ASSERT_TRUE(text->layerText()->text().empty());
    // A selection is set on purpose, so that the empty text is the reason nothing is copied and
    // not a missing selection.
    tools.setTextSelectionStart(0);
    tools.setTextSelectionEnd(1);
    ASSERT_TRUE(click({"Copy"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "cut text");
    // Still copy, cut and one paste: neither the paste without a cursor nor the copy from the
    // empty layer reached its hook, and the clipboard kept its text.
    EXPECT_EQ(calls.size(), 3u);
}

struct DaubmereEditMenuTest : ::testing::Test {
    MenuWorkspace w{ApplicationProduct::Daubmere};
};

TEST_F(DaubmereEditMenuTest, TheImageProductHasNeitherPasteToPanelsNorFind) {
    auto& edit = w.menu<QWorkspaceEditMenu>(MenuId::Edit);
    // The actions are not created in this product, so the getters give null rather than a hidden
    // or disabled action. Code that uses them has to test the pointer.
    EXPECT_EQ(edit.toSelectedPanelsAction(), nullptr);
    EXPECT_EQ(edit.findReplaceAction(), nullptr);
    EXPECT_EQ(menutest::entry(&edit, {"Find"}), nullptr);
    // These calls have no checks of their own. They run the slots that set the states of the
    // menu's entries with the two actions missing, and pass if none uses a null pointer.
    QMetaObject::invokeMethod(&edit, "updateMenuShow");
    QMetaObject::invokeMethod(edit.pasteSpecialMenu(), "aboutToShow");
    QMetaObject::invokeMethod(&edit, "updateMenuHide");
}

TEST_F(EditMenuTest, PreferencesAreSavedAndAnnouncedOnlyWhenAccepted) {
    // The entry is disabled as long as no dialog function is set.
    EXPECT_FALSE(edit().preferencesAction()->isEnabled()) << "no dialog yet";
    bool accept = false;
    int runs = 0;
    // Stands in for the dialog and captures by reference, so changing accept below changes the
    // answer of the next run.
    edit().runPreferencesDialog = [&](ApplicationPreferences*) {
        ++runs;
        return accept;
    };
    // Works out the states again now that the function is set; without this the entry would still
    // be disabled and the click would not reach it.
    QMetaObject::invokeMethod(&edit(), "updateMenuHide");
    // The counters may already have moved during start-up, so the test compares differences and
    // not totals.
    const int projectNotices = w.app.notifications("updateProject");
    const int toolNotices = w.app.notifications("updateTools");
    ASSERT_TRUE(click({"Preferences..."}));
    // The first run is refused: the dialog ran, but no notice went out. The accepted run then
    // sends exactly one of each kind.
    EXPECT_EQ(w.app.notifications("updateProject"), projectNotices);
    accept = true;
    ASSERT_TRUE(click({"Preferences..."}));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(w.app.notifications("updateProject"), projectNotices + 1);
    EXPECT_EQ(w.app.notifications("updateTools"), toolNotices + 1);
    // The role lets Qt move the entry to the application menu on macOS; it is set explicitly and
    // not left to a guess from the text.
    EXPECT_EQ(edit().preferencesAction()->menuRole(), QAction::PreferencesRole);
}

} // namespace
