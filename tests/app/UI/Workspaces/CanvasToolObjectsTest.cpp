// The crop, fill, gradient and text tools driven through the canvas view
// under Xvfb with synthesized mouse and key events: each through press,
// drag and release to the command it runs, its undo, and its refusals.
#include "UI/Workspaces/CanvasViewRules.h"
#include "CanvasToolViewFixture.h"
#include "CharacterStyleSheet.h"
#include "DrawSkiaCanvasLayerText.h"
#include "LayerText.h"
#include "Matrix2D.h"
#include "ParagraphStyleSheet.h"
#include "TileUtils.h"
#include "ViewportBase.h"
#include "LayerPropertyCommands.h"
#include "NewLayerCommands.h"
#include "QuillCoreStreams.h"
#include "UI/Workspaces/CanvasCropTool.h"
#include "UI/Workspaces/CanvasFillTool.h"
#include "UI/Workspaces/CanvasGradientTool.h"
#include "UI/Workspaces/CanvasTextTool.h"
#include <QKeyEvent>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <sstream>

namespace {

constexpr int CW = 96, CH = 64; // canvas

// One panel with one opaque bitmap layer, shown at zoom 1 in a view of its
// own window; mouse events go through the pen back-end as in the program.
struct CanvasToolObjectsTest : canvastooltest::CanvasToolView<CW, CH, 160, 120> {
    void paintLayers() override {
        // No guides over the canvas: the screen shows the layers alone.
        app.project()->settings()->setShowTitleSafeRegion(false);
        app.project()->settings()->setShowActionSafeRegion(false);
        layer = canvas->getLayer(0);
        layer->clearLayer();
        layer->fillColorLayer(0, 0, CW, CH, 40, 120, 200, 255);
        layer->generateBoundingBox();
        canvas->setCurrentLayer(layer, true);
    }

    void SetUp() override {
        CanvasToolView::SetUp();
        if (HasFatalFailure()) return;
        // The text tool takes clicks and keys only while the view itself has
        // the focus. X tells the top-level of the focus first, and from then
        // on the view counts as active though its own focus may still be on
        // the way: wait for that, or a busy machine clicks too early.
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == view; }, 60000))
            << "focus is on " << (QGuiApplication::focusWindow() ? "another window" : "no window");
        view->updateGL();
    }

    void key(int k, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QCoreApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QCoreApplication::sendEvent(view, &release);
    }

    // The colour the view shows at a canvas pixel.
    QColor shown(int x, int y) {
        G3D::Vector2 p(float(x) + 0.5f, float(y) + 0.5f);
        settings()->canvasSpaceToViewportSpace(CW, CH, p);
        return screenshot().pixelColor(int(std::floor(p.x)), int(std::floor(p.y)));
    }
    // The view shows the layer's own colour at a canvas pixel (opaque layer,
    // so the background does not count).
    ::testing::AssertionResult showsLayer(int x, int y) {
        const pixeltest::RGBA p = pixeltest::pixel(*layer, x, y);
        const QColor s = shown(x, y);
        const int d = std::max({std::abs(s.red() - p[0]), std::abs(s.green() - p[1]), std::abs(s.blue() - p[2])});
        if (d <= 1) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "at " << x << "," << y << " the view shows " << s.red() << " " << s.green() << " " << s.blue()
               << ", the layer holds " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }

    std::shared_ptr<Layer> layer;
};

TEST_F(CanvasToolObjectsTest, WithoutAProjectTheToolsDoNothing) {
    tools().setCropWidth(0);
    workspace->closeProject(false, false);
    ASSERT_EQ(app.project(), nullptr);
    ViewportBase pointer;
    pointer.setPressMousePos(60, 50);
    pointer.setCurentMousePos(70, 55);
    CanvasGLSettings& s = *settings();
    view->cropTool().mousePressEvent(pointer.input(), s, panel);
    view->cropTool().mouseMoveEvent(pointer.input(), s, panel);
    view->fillTool().mouseReleaseEvent(pointer.input(), s, panel);
    view->gradientTool().mouseMoveEvent(pointer.input(), s, panel);
    view->gradientTool().mouseReleaseEvent(pointer.input(), s, panel);
    view->textTool().mousePressEvent(pointer.input(), s, panel);
    view->textTool().mouseReleaseEvent(pointer.input(), s, panel);
    view->textTool().mouseDoubleClickEvent(pointer.input(), s, panel);
    EXPECT_FALSE(view->textTool().keyPressEvent(0, "x", panel));
    EXPECT_EQ(view->cropTool().dragHandle, 0);
    EXPECT_EQ(tools().cropWidth(), 0);
    EXPECT_TRUE(workspaceBoxes->shown.empty());
    EXPECT_TRUE(workspace->undoQueue().empty());
}

// ---- Crop -----------------------------------------------------------------------------

TEST_F(CanvasToolObjectsTest, CropHandlesShowTheirCursorsAndDragsWriteTheCropRectangle) {
    tools().setCurrentTool(CanvasToolMode::Crop);
    const struct {
        QPoint where;
        int cursor;
    } hovers[] = {{onView(0, 0), 14},        {onView(CW, CH), 10}, {onView(CW, CH / 2.0f), 9},
                  {onView(CW / 2.0f, 0), 7}, {onView(30, 30), 5},  {onView(CW + 30, CH / 2.0f), 0}};
    for (const auto& h : hovers) {
        app.cursors().setDotCursor();
        hover(h.where);
        EXPECT_EQ(app.cursors().currentCursor(), h.cursor) << h.where.x() << "," << h.where.y();
    }

    // No crop yet: the right edge of the canvas is a handle; the first drag
    // writes a crop rectangle, and the release updates the tool options.
    app.clearNotifications();
    drag(onView(CW, CH / 2.0f), onView(CW - 30, CH / 2.0f));
    EXPECT_EQ(tools().cropOffsetX(), 0);
    EXPECT_EQ(tools().cropWidth(), CW - 30);
    EXPECT_EQ(tools().cropHeight(), CH);
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_EQ(view->cropTool().dragHandle, 0);
    EXPECT_EQ(view->cropTool().startWidth, -1);

    // The left edge dragged past the right one stops one pixel before it.
    drag(onView(0, CH / 2.0f), onView(CW + 40, CH / 2.0f));
    EXPECT_EQ(tools().cropOffsetX(), CW - 31);
    EXPECT_EQ(tools().cropWidth(), 1);

    // Moving the whole rectangle from inside it; then a corner along the
    // diagonal, which keeps the proportions.
    tools().setCropOffsetX(10);
    tools().setCropOffsetY(10);
    tools().setCropWidth(60);
    tools().setCropHeight(40);
    drag(onView(40, 30), onView(45, 27));
    EXPECT_EQ((std::array{tools().cropOffsetX(), tools().cropOffsetY()}), (std::array{15, 7}));
    drag(onView(75, 47), onView(85, 52));
    EXPECT_EQ((std::array{tools().cropWidth(), tools().cropHeight()}), (std::array{69, 46}));
    // With Shift the corner follows the pointer.
    app.shift = true;
    drag(onView(84, 53), onView(89, 60));
    app.shift = false;
    EXPECT_EQ((std::array{tools().cropWidth(), tools().cropHeight()}), (std::array{74, 53}));

    // A press outside the rectangle and off its handles grabs nothing.
    drag(onView(-20, 30), onView(-10, 20));
    EXPECT_EQ((std::array{tools().cropOffsetX(), tools().cropOffsetY(), tools().cropWidth(), tools().cropHeight()}),
              (std::array{15, 7, 74, 53}));

    // Completed by the view through the undoable crop command.
    tools().setCropDeletePixels(true);
    view->completeCropTool(false);
    EXPECT_EQ(newestName(), "Crop Canvas");
    EXPECT_EQ(canvas->width(), 74);
    EXPECT_EQ(canvas->height(), 53);
    workspace->undoCommand();
    EXPECT_EQ(canvas->width(), CW);
    EXPECT_EQ(canvas->height(), CH);
}

TEST_F(CanvasToolObjectsTest, EscapeCancelsACropDraggedOut) {
    tools().setCurrentTool(CanvasToolMode::Crop);
    drag(onView(CW, CH), onView(CW - 20, CH - 20));
    ASSERT_NE(tools().cropWidth(), 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(tools().cropWidth(), 0);
    EXPECT_TRUE(workspace->undoQueue().empty());
}

// In the split grid the tools map the pointer through the pane that shows the panel.
TEST_F(CanvasToolObjectsTest, InTheSplitGridTheCropToolWorksInThePanesOwnPlace) {
    tools().setCurrentTool(CanvasToolMode::Crop);
    tools().setCropOffsetX(10);
    tools().setCropOffsetY(10);
    tools().setCropWidth(60);
    tools().setCropHeight(40);
    view->setSplitMode(2);
    view->updateGL();
    // Pane 0 is the top left quarter of the view; its card's picture shows the panel.
    const CanvasViewRules::Box picture =
        CanvasViewRules::splitCard({0, 0, view->pixelWidth() / 2, view->pixelHeight() / 2}, 1.0f).picture;
    CanvasGLSettings pane = *settings();
    pane.setWidth(picture.width);
    pane.setHeight(picture.height);
    pane.setViewOffsetX(picture.x);
    pane.setViewOffsetY(picture.y);
    pane.updateFitView(CW, CH);
    auto inPane = [&](float x, float y) {
        G3D::Vector2 p(x, y);
        pane.canvasSpaceToViewportSpace(CW, CH, p);
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    };
    // A drag from the middle of the rectangle as the pane shows it (below
    // the pane's name, away from the corner handles) moves it.
    drag(inPane(40, 30), inPane(46, 34));
    EXPECT_EQ((std::array{tools().cropOffsetX(), tools().cropOffsetY()}), (std::array{16, 14}));
    EXPECT_EQ((std::array{tools().cropWidth(), tools().cropHeight()}), (std::array{60, 40}));
}

// ---- Fill -----------------------------------------------------------------------------

TEST_F(CanvasToolObjectsTest, TheBucketFillsAtTheReleasePointAndUndoes) {
    tools().setCurrentTool(CanvasToolMode::Fill);
    tools().setFillMode(CanvasToolFillMode::Bucket);
    tools().setCurrentToolColorRGB(G3D::Color3(1, 0, 0));
    // Two areas: the fill starts where the button comes up, not where it went down.
    pixeltest::paint(*layer, 48, 0, 48, CH, {0, 255, 0, 255});
    drag(onView(10, 10), onView(70, 30));
    EXPECT_EQ(newestName(), "Paint Bucket Tool");
    EXPECT_EQ(pixeltest::pixel(*layer, 70, 30), (pixeltest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(pixeltest::pixel(*layer, 10, 10), (pixeltest::RGBA{40, 120, 200, 255}));
    EXPECT_TRUE(showsLayer(70, 30));
    workspace->undoCommand();
    EXPECT_EQ(pixeltest::pixel(*layer, 70, 30), (pixeltest::RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(showsLayer(70, 30));

    // Outside the canvas with "Restrict To Canvas": nothing.
    workspace->undoQueue().clear();
    click(onView(CW + 20, 10));
    EXPECT_TRUE(workspace->undoQueue().empty());
    EXPECT_TRUE(workspaceBoxes->shown.empty());
}

TEST_F(CanvasToolObjectsTest, TheFillRefusesLayersItCannotFill) {
    tools().setCurrentTool(CanvasToolMode::Fill);
    const QString hidden = "Selected Layer is not Visible. \nIt can not be filled.";
    const QString locked = "Selected Layer is not Editable. \nIt can not be filled.";
    struct Case {
        const char* what;
        CanvasToolFillMode mode;
        bool newLayer, visible, editable;
        float opacity;
        QString message;
        const char* command;
    };
    const Case cases[] = {
        {"transparent", CanvasToolFillMode::Bucket, false, true, true, 0.0f, hidden, ""},
        {"hidden, quick matte into a new layer", CanvasToolFillMode::Quick, true, false, true, 1.0f, hidden, ""},
        {"locked bucket", CanvasToolFillMode::Bucket, true, true, false, 1.0f, locked, ""},
        {"locked opacity fill", CanvasToolFillMode::Opacity, true, true, false, 1.0f, locked, ""},
        {"locked quick matte in place", CanvasToolFillMode::Quick, false, true, false, 1.0f, locked, ""},
        {"locked quick matte into a new layer", CanvasToolFillMode::Quick, true, true, false, 1.0f, QString(),
         "Quick Matte Fill"},
        {"opacity fill", CanvasToolFillMode::Opacity, false, true, true, 1.0f, QString(), "Opacity Fill"},
    };
    tools().setSmartFillUseCanvasBoundary(false);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        workspaceBoxes->shown.clear();
        workspace->undoQueue().clear();
        tools().setFillMode(k.mode);
        tools().setSmartFillNewLayer(k.newLayer);
        layer->setVisible(k.visible);
        layer->setEditable(k.editable);
        layer->setOpacity(k.opacity);
        click(onView(20, 20));
        if (k.message.isEmpty()) {
            EXPECT_TRUE(workspaceBoxes->shown.empty());
        } else {
            ASSERT_EQ(workspaceBoxes->shown.size(), 1u);
            EXPECT_EQ(workspaceBoxes->shown[0].title, "Canvas Fill Tool:");
            EXPECT_EQ(workspaceBoxes->shown[0].text, k.message);
        }
        EXPECT_EQ(newestName(), k.command);
    }
}

TEST_F(CanvasToolObjectsTest, WithASelectionTheBucketFillsOnlyFromSelectedPixels) {
    tools().setCurrentTool(CanvasToolMode::Fill);
    tools().setCurrentToolColorRGB(G3D::Color3(1, 1, 0));
    std::shared_ptr<Layer> mask = canvas->getQuickMaskLayer();
    ASSERT_TRUE(mask);
    pixeltest::paint(*mask, 0, 0, 30, 30, {255, 255, 255, 255});
    canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    click(onView(60, 40));
    EXPECT_TRUE(workspace->undoQueue().empty());
    click(onView(10.9f, 3.2f));
    EXPECT_EQ(newestName(), "Paint Bucket Tool");
    EXPECT_EQ(pixeltest::pixel(*layer, 5, 5), (pixeltest::RGBA{255, 255, 0, 255}));
    EXPECT_EQ(pixeltest::pixel(*layer, 50, 50), (pixeltest::RGBA{40, 120, 200, 255}));
}

// A freeform lasso drawn with the pointer, then the bucket and the
// gradient chosen as from the toolbar: both change only what the lasso
// encloses, and the screen shows it.
TEST_F(CanvasToolObjectsTest, AfterALassoTheBucketAndTheGradientStayInsideIt) {
    tools().setCurrentTool(CanvasToolMode::SelectLasso);
    tools().setLassoSettings(CanvasToolLassoMode::Freeform);
    const std::vector<G3D::Vector2> outline = {{10, 10}, {30, 8}, {50, 12}, {48, 30}, {50, 50}, {28, 52}, {10, 50}};
    pause();
    mouse(QEvent::MouseButtonPress, onView(outline[0].x, outline[0].y), Qt::LeftButton);
    for (const G3D::Vector2& p : outline) mouse(QEvent::MouseMove, onView(p.x, p.y), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onView(outline.back().x, outline.back().y), Qt::NoButton);
    ASSERT_EQ(newestName(), "Lasso Selection");
    ASSERT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask);
    const pixeltest::RGBA original = pixeltest::pixel(*layer, 70, 40);

    struct Case {
        const char* entry;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"Paint Bucket Tool",
         [&] {
             workspace->setCanvasTool(CanvasToolMode::Fill);
             tools().setFillMode(CanvasToolFillMode::Bucket);
             tools().setPaintBucketFillMode(CanvasToolFillBoundaryMode::Canvas);
             tools().setCurrentToolColorRGB(G3D::Color3(1, 1, 0));
             click(onView(30, 30));
         }},
        {"Gradient Fill",
         [&] {
             workspace->setCanvasTool(CanvasToolMode::Gradient);
             tools().setGradientColorA(G3D::Color3(1, 1, 0));
             tools().setGradientColorB(G3D::Color3(1, 1, 0));
             tools().setGradientOpacityA(1.0f);
             tools().setGradientOpacityB(1.0f);
             tools().setGradientNewLayer(false);
             tools().setGradientBehind(false);
             drag(onView(5, 5), onView(90, 60));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.entry);
        k.use();
        ASSERT_EQ(newestName(), k.entry);
        ASSERT_EQ(canvas->selectionMode(), CanvasSelectionMode::QuickMask) << "the selection stays";
        const pixeltest::RGBA inside = pixeltest::pixel(*layer, 30, 30);
        EXPECT_GT(inside[0], 240);
        EXPECT_GT(inside[1], 240);
        EXPECT_LT(inside[2], 20);
        for (const auto& [x, y] : {std::pair{70, 40}, std::pair{5, 5}, std::pair{60, 20}, std::pair{30, 58}})
            EXPECT_EQ(pixeltest::pixel(*layer, x, y), original) << "outside the lasso at " << x << "," << y;
        EXPECT_TRUE(showsLayer(30, 30));
        EXPECT_TRUE(showsLayer(70, 40));
        workspace->undoCommand();
        EXPECT_EQ(pixeltest::pixel(*layer, 30, 30), original);
    }
}

// ---- Gradient -------------------------------------------------------------------------

TEST_F(CanvasToolObjectsTest, TheGradientPreviewsWhileDraggingAndFillsOnRelease) {
    tools().setCurrentTool(CanvasToolMode::Gradient);
    tools().setGradientColorA(G3D::Color3(1, 0, 0));
    tools().setGradientColorB(G3D::Color3(0, 0, 1));
    tools().setGradientOpacityA(1.0f);
    tools().setGradientOpacityB(1.0f);
    tools().setGradientNewLayer(false);
    tools().setGradientBehind(false);
    const pixeltest::RGBA before = pixeltest::pixel(*layer, 80, 30);

    pause();
    mouse(QEvent::MouseButtonPress, onView(20, 30), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(40, 30), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(60, 30), Qt::LeftButton);
    // The preview is on the screen near the pointer, the overlay already
    // emptied, the layer untouched.
    EXPECT_FALSE(showsLayer(56, 30)) << "no preview";
    std::unordered_set<int> overlayTiles;
    app.project()->getDrawOverlayLayer(panel->uuid(), true)->getTiles(overlayTiles);
    EXPECT_TRUE(overlayTiles.empty());
    EXPECT_EQ(pixeltest::pixel(*layer, 80, 30), before);
    mouse(QEvent::MouseButtonRelease, onView(60, 30), Qt::NoButton);

    EXPECT_EQ(newestName(), "Gradient Fill");
    // The fill is dithered with thresholds drawn at random for each command,
    // which may lift a channel by one even at the ends.
    auto within1 = [](pixeltest::RGBA a, pixeltest::RGBA b) {
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(a[size_t(c)]) - int(b[size_t(c)])) > 1) return false;
        return true;
    };
    EXPECT_TRUE(within1(pixeltest::pixel(*layer, 80, 30), {255, 0, 0, 255}));
    EXPECT_TRUE(within1(pixeltest::pixel(*layer, 5, 30), {0, 0, 255, 255}));
    for (int x : {5, 40, 80}) EXPECT_TRUE(showsLayer(x, 30));
    workspace->undoCommand();
    EXPECT_EQ(pixeltest::pixel(*layer, 80, 30), before);
    for (int x : {5, 40, 80}) EXPECT_TRUE(showsLayer(x, 30)) << "after undo";
}

TEST_F(CanvasToolObjectsTest, ARefusedGradientLeavesNoPreviewOnTheScreen) {
    tools().setCurrentTool(CanvasToolMode::Gradient);
    tools().setGradientNewLayer(false);
    tools().setGradientColorA(G3D::Color3(1, 1, 1));
    tools().setGradientColorB(G3D::Color3(0, 0, 0));
    const size_t layerCount = canvas->getLayers().size();
    drag(onView(10, 10), onView(80, 50));
    ASSERT_EQ(newestName(), "Gradient Fill");
    workspace->undoCommand();
    workspace->undoQueue().clear();

    // Locked: the drag shows no preview, the release a message.
    layer->setEditable(false);
    drag(onView(10, 10), onView(80, 50));
    ASSERT_EQ(workspaceBoxes->shown.size(), 1u);
    EXPECT_EQ(workspaceBoxes->shown[0].text, "Selected Layer is not Editable. \nIt can not be filled.");
    EXPECT_TRUE(workspace->undoQueue().empty());
    // A new layer may still take the gradient.
    tools().setGradientNewLayer(true);
    drag(onView(10, 10), onView(80, 50));
    EXPECT_EQ(newestName(), "Gradient Fill");
    EXPECT_EQ(canvas->getLayers().size(), layerCount + 1);
    workspace->undoCommand();
    workspace->undoQueue().clear();

    // A preview on the screen, then the layer locked before the release:
    // the refusal leaves the screen showing the layer, not the preview.
    layer->setEditable(true);
    tools().setGradientNewLayer(false);
    pause();
    mouse(QEvent::MouseButtonPress, onView(10, 30), Qt::LeftButton);
    mouse(QEvent::MouseMove, onView(80, 30), Qt::LeftButton);
    EXPECT_FALSE(showsLayer(70, 30)) << "the preview is shown";
    layer->setEditable(false);
    workspaceBoxes->shown.clear();
    mouse(QEvent::MouseButtonRelease, onView(80, 30), Qt::NoButton);
    EXPECT_EQ(workspaceBoxes->shown.size(), 1u);
    EXPECT_TRUE(workspace->undoQueue().empty());
    for (int x : {5, 40, 70}) EXPECT_TRUE(showsLayer(x, 30)) << "stale preview at " << x;
}

TEST_F(CanvasToolObjectsTest, ThePreviewRunsFromBToAAndAMaskScalesItsAlpha) {
    tools().setGradientColorA(G3D::Color3(1, 0, 0));
    tools().setGradientColorB(G3D::Color3(0, 0, 1));
    tools().setGradientOpacityA(1.0f);
    tools().setGradientOpacityB(0.5f);
    Layer overlay("Overlay");
    CanvasGradientTool::renderPreview(overlay, nullptr, CW, CH, {20, 0}, {60, 0}, tools());
    EXPECT_EQ(pixeltest::pixel(overlay, 5, 10), (pixeltest::RGBA{0, 0, 255, 127}));
    EXPECT_EQ(pixeltest::pixel(overlay, 20, 40), (pixeltest::RGBA{0, 0, 255, 127}));
    EXPECT_EQ(pixeltest::pixel(overlay, 40, 0), (pixeltest::RGBA{127, 0, 127, 191}));
    EXPECT_EQ(pixeltest::pixel(overlay, 90, 63), (pixeltest::RGBA{255, 0, 0, 255}));
    // Beyond the canvas nothing is written.
    EXPECT_EQ(pixeltest::pixel(overlay, CW + 3, 10)[3], 0);
    // A drag of no length: colour B at opacity B everywhere.
    Layer still("Still");
    CanvasGradientTool::renderPreview(still, nullptr, CW, CH, {30, 30}, {30, 30}, tools());
    EXPECT_EQ(pixeltest::pixel(still, 90, 5), (pixeltest::RGBA{0, 0, 255, 127}));
    // With a mask only its tiles are computed, alpha scaled over 256.
    Layer mask("Mask");
    pixeltest::paint(mask, 200, 0, 10, 10, {255, 255, 255, 255});
    pixeltest::paint(mask, 210, 0, 10, 10, {255, 255, 255, 128});
    Layer masked("Masked");
    CanvasGradientTool::renderPreview(masked, &mask, CW, CH, {0, 0}, {10, 0}, tools());
    std::unordered_set<int> tiles;
    masked.getTiles(tiles);
    EXPECT_EQ(tiles, (std::unordered_set<int>{TileUtils::makeKey(1, 0)}));
    EXPECT_EQ(pixeltest::pixel(masked, 205, 5), (pixeltest::RGBA{255, 0, 0, 254}));
    EXPECT_EQ(pixeltest::pixel(masked, 215, 5), (pixeltest::RGBA{255, 0, 0, 127}));
    EXPECT_EQ(pixeltest::pixel(masked, 230, 5)[3], 0);
}

// ---- Text -----------------------------------------------------------------------------

struct CanvasTextToolTest : CanvasToolObjectsTest {
    void SetUp() override {
        CanvasToolObjectsTest::SetUp();
        if (HasFatalFailure()) return;
        tools().setCurrentTool(CanvasToolMode::Text);
    }
    std::shared_ptr<Layer> current() { return canvas->getCurrentLayer(); }
    // The text being edited: the working copy once a key made one.
    std::shared_ptr<LayerText> edited() {
        std::shared_ptr<Layer> copy = app.project()->getTempReplaceLayer(panel->uuid(), current()->uuid(), false);
        return (copy ? copy : current())->layerText();
    }
    std::array<int, 3> cursor() {
        return {tools().textCursorPos(), tools().textSelectionStart(), tools().textSelectionEnd()};
    }
    // A cursor location's place on the view, halfway down its line.
    QPoint locationPoint(const std::shared_ptr<LayerText>& text, int location) {
        DrawSkiaCanvasLayerText renderer;
        auto paragraphs = renderer.generateParagraphs(text, -1, -1);
        float x = 0, top = 0, bottom = 0;
        EXPECT_TRUE(renderer.cursorAtLocation(paragraphs, location, x, top, bottom));
        const G3D::Vector2 p = text->transform() * G3D::Vector2(x, (top + bottom) / 2);
        return onView(p.x, p.y);
    }
    // A new text layer made by a click on empty canvas, its text replaced.
    void newText(const QString& typed) {
        click(onView(48, 40));
        ASSERT_EQ(newestName(), "New Layer Text");
        ASSERT_EQ(current()->type(), LayerType::Text);
        for (QChar c : typed) key(0, QString(c));
    }
};

TEST_F(CanvasTextToolTest, AClickOnEmptyCanvasMakesAWhollySelectedTextLayerThatTypingReplaces) {
    const size_t layerCount = canvas->getLayers().size();
    click(onView(48, 40));
    ASSERT_EQ(newestName(), "New Layer Text");
    EXPECT_EQ(canvas->getLayers().size(), layerCount + 1);
    EXPECT_EQ(current()->layerText()->text(), "New Text Layer");
    EXPECT_EQ(cursor(), (std::array{14, 0, 14}));
    key(Qt::Key_H, "H");
    key(Qt::Key_I, "i");
    EXPECT_EQ(edited()->text(), "Hi");
    EXPECT_EQ(cursor(), (std::array{2, -1, -1}));
    // The text is drawn into its layer on the next frame.
    screenshot();
    EXPECT_FALSE(edited()->needsRedraw());
    // The new layer is undoable.
    app.project()->clearAllTempReplaceLayers();
    workspace->undoCommand();
    EXPECT_EQ(canvas->getLayers().size(), layerCount);
}

TEST_F(CanvasTextToolTest, KeysEditWholeGraphemesAndMoveTheCursorByGraphemes) {
    newText("ab");
    ASSERT_EQ(edited()->text(), "ab");
    const std::string acute = "\xCC\x81", face = "\xF0\x9F\x98\x80";
    key(Qt::Key_Left, QString(), Qt::NoModifier);
    EXPECT_EQ(cursor()[0], 1);
    // A combining mark joins the "a": the cursor stays after the grapheme.
    key(0, QString::fromUtf8(acute.c_str()));
    EXPECT_EQ(edited()->text(), "a" + acute + "b");
    EXPECT_EQ(cursor()[0], 1);
    // An emoji is one grapheme of two UTF-16 units and four bytes.
    key(0, QString::fromUtf8(face.c_str()));
    EXPECT_EQ(edited()->text(), "a" + acute + face + "b");
    EXPECT_EQ(cursor()[0], 2);
    key(Qt::Key_Right);
    EXPECT_EQ(cursor()[0], 3);
    key(Qt::Key_Right);
    EXPECT_EQ(cursor()[0], 3) << "Right stops at the end";
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    EXPECT_EQ(edited()->text(), "a" + acute + "b");
    EXPECT_EQ(cursor()[0], 1);
    key(Qt::Key_Backspace);
    EXPECT_EQ(edited()->text(), "b");
    EXPECT_EQ(cursor()[0], 0);
    // At the start Backspace is not the tool's; Left stays at 0.
    app.clearNotifications();
    key(Qt::Key_Left);
    EXPECT_EQ(cursor()[0], 0);
    EXPECT_EQ(app.notifications("updateTools"), 1);
    key(Qt::Key_Delete);
    EXPECT_EQ(edited()->text(), "");
    key(Qt::Key_Delete);
    EXPECT_EQ(edited()->text(), "");
    // Control characters type nothing.
    key(Qt::Key_Escape, "\x1b");
    key(Qt::Key_A, "\x01", Qt::ControlModifier);
    EXPECT_EQ(edited()->text(), "");
    // The style runs follow in UTF-16 units: one run as long as the text.
    key(0, QString::fromUtf8((face + "x").c_str()));
    int units = 0;
    for (int n : edited()->characterStyleRunLengths()) units += n;
    EXPECT_EQ(units, 3);
    // The layer's own text stays as it was until the edit is completed.
    EXPECT_EQ(current()->layerText()->text(), "New Text Layer");
}

TEST_F(CanvasTextToolTest, SelectionsCollapseOnArrowsAndAreReplacedByTyping) {
    newText("hello");
    tools().setTextCursorPos(1);
    tools().setTextSelectionStart(1);
    tools().setTextSelectionEnd(4);
    key(Qt::Key_Right);
    EXPECT_EQ(cursor(), (std::array{4, -1, -1}));
    tools().setTextSelectionStart(1);
    tools().setTextSelectionEnd(4);
    key(Qt::Key_Left);
    EXPECT_EQ(cursor(), (std::array{1, -1, -1}));
    tools().setTextSelectionStart(1);
    tools().setTextSelectionEnd(4);
    key(Qt::Key_Y, "y");
    EXPECT_EQ(edited()->text(), "hyo");
    EXPECT_EQ(cursor(), (std::array{2, -1, -1}));
    tools().setTextSelectionStart(0);
    tools().setTextSelectionEnd(2);
    key(Qt::Key_Delete);
    EXPECT_EQ(edited()->text(), "o");
    EXPECT_EQ(cursor(), (std::array{0, -1, -1}));
}

// Keys as X delivers them to the view: each case types its text, places the
// cursor and selection, presses its keys and checks the text, the cursor and
// the selection. Backspace, Delete, Left, Right, Enter and Shift+Enter edit;
// every other key types its text, and one without text changes nothing.
// "\x03" is a line break inside the paragraph.
TEST_F(CanvasTextToolTest, OnlyTheStandardEditingKeysEditAndEveryOtherKeyTypesItsText) {
    using M = Qt::KeyboardModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = M::ControlModifier, shift = M::ShiftModifier,
                                ctrlShift = ctrl | shift, keypad = M::KeypadModifier;
    struct Press {
        int key;
        Qt::KeyboardModifiers mods;
        const char* text = "";
    };
    struct Case {
        const char* what;
        std::string text;
        std::array<int, 3> before; // cursor, selection start, selection end
        std::vector<Press> keys;
        std::string after;
        std::array<int, 3> expected;
    };
    const std::string words = "one two, three";
    const std::string lines = "xxxx\x03xxxx";
    const Case cases[] = {
        {"Backspace and Delete take whole graphemes",
         "a\xF0\x9F\x98\x80"
         "b\xCC\x81"
         "c",
         {2, -1, -1},
         {{Qt::Key_Backspace, none, "\b"}, {Qt::Key_Delete, none, "\x7f"}},
         "ac",
         {1, -1, -1}},
        {"Backspace deletes the selection",
         words,
         {2, 2, 6},
         {{Qt::Key_Backspace, none, "\b"}},
         "ono, three",
         {2, -1, -1}},
        {"Right and Left move a grapheme",
         words,
         {4, -1, -1},
         {{Qt::Key_Right, none}, {Qt::Key_Right, none}, {Qt::Key_Left, none}},
         words,
         {5, -1, -1}},
        {"keypad Enter starts a paragraph",
         words,
         {3, -1, -1},
         {{Qt::Key_Enter, keypad, "\r"}},
         "one\r two, three",
         {4, -1, -1}},
        {"Shift+Enter breaks the line",
         words,
         {3, -1, -1},
         {{Qt::Key_Return, shift, "\r"}},
         "one\x03 two, three",
         {4, -1, -1}},
        {"Shift with a letter types it",
         words,
         {8, -1, -1},
         {{Qt::Key_Exclam, shift, "!"}},
         "one two,! three",
         {9, -1, -1}},
        {"Tab types a tab over the selection",
         words,
         {3, 3, 4},
         {{Qt::Key_Tab, none, "\t"}},
         "one\ttwo, three",
         {4, -1, -1}},
        // Text box keys the tool does not know: the text, the cursor and the
        // selection stay as they were.
        {"Ctrl+A", words, {3, -1, -1}, {{Qt::Key_A, ctrl, "\x01"}}, words, {3, -1, -1}},
        {"Ctrl+Shift+A", words, {3, 0, 14}, {{Qt::Key_A, ctrlShift, "\x01"}}, words, {3, 0, 14}},
        {"Home and End", words, {5, -1, -1}, {{Qt::Key_Home, none}, {Qt::Key_End, none}}, words, {5, -1, -1}},
        {"End with a selection", words, {2, 2, 6}, {{Qt::Key_End, none}}, words, {2, 2, 6}},
        {"Ctrl+Right", words, {9, -1, -1}, {{Qt::Key_Right, ctrl}}, words, {9, -1, -1}},
        {"Ctrl+Left", words, {9, -1, -1}, {{Qt::Key_Left, ctrl}}, words, {9, -1, -1}},
        {"Shift+Right", words, {4, -1, -1}, {{Qt::Key_Right, shift}}, words, {4, -1, -1}},
        {"Shift+Left with a selection", words, {6, 4, 6}, {{Qt::Key_Left, shift}}, words, {6, 4, 6}},
        {"Ctrl+Shift+Right", words, {0, -1, -1}, {{Qt::Key_Right, ctrlShift}}, words, {0, -1, -1}},
        {"Shift+End and Shift+Home",
         words,
         {8, -1, -1},
         {{Qt::Key_End, shift}, {Qt::Key_Home, shift}},
         words,
         {8, -1, -1}},
        {"Ctrl+Home and Ctrl+End", lines, {7, -1, -1}, {{Qt::Key_Home, ctrl}, {Qt::Key_End, ctrl}}, lines, {7, -1, -1}},
        {"Up and Down",
         lines,
         {7, -1, -1},
         {{Qt::Key_Up, none}, {Qt::Key_Down, none}, {Qt::Key_Up, none}},
         lines,
         {7, -1, -1}},
        {"Shift+Up", lines, {7, -1, -1}, {{Qt::Key_Up, shift}}, lines, {7, -1, -1}},
        {"Ctrl+Backspace", words, {7, -1, -1}, {{Qt::Key_Backspace, ctrl, "\b"}}, words, {7, -1, -1}},
        {"Ctrl+Delete", words, {4, -1, -1}, {{Qt::Key_Delete, ctrl, "\x7f"}}, words, {4, -1, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        app.project()->clearAllTempReplaceLayers();
        newText("");
        if (HasFatalFailure()) return;
        // Typed as a person types it: a key at a time, Shift+Enter for a
        // line break; a text beyond ASCII comes as one input.
        if (std::any_of(k.text.begin(), k.text.end(), [](char c) { return c & 0x80; })) {
            key(0, QString::fromUtf8(k.text.c_str()));
        } else {
            for (char c : k.text) {
                if (c == '\x03')
                    key(Qt::Key_Return, "\r", Qt::ShiftModifier);
                else
                    key(0, QString(QLatin1Char(c)));
            }
        }
        ASSERT_EQ(edited()->text(), k.text);
        tools().setTextCursorPos(k.before[0]);
        tools().setTextSelectionStart(k.before[1]);
        tools().setTextSelectionEnd(k.before[2]);
        const size_t entries = workspace->undoQueue().size();
        for (const Press& p : k.keys) key(p.key, QString::fromUtf8(p.text), p.mods);
        EXPECT_EQ(edited()->text(), k.after);
        EXPECT_EQ(cursor(), k.expected);
        // No selection of the canvas, no command.
        EXPECT_EQ(canvas->selectionMode(), CanvasSelectionMode::None);
        EXPECT_EQ(workspace->undoQueue().size(), entries);
        // Out of the way of the next case's click.
        current()->setVisible(false);
    }
}

// A drag keeps the cursor where it began; Shift moves leave the dragged
// selection alone and Left collapses it to its start.
TEST_F(CanvasTextToolTest, KeysAfterADragLeaveTheSelectionUntilLeftCollapsesIt) {
    newText("abcdefghij");
    std::shared_ptr<Layer> text = current();
    *text->layerText() = *edited();
    app.project()->clearAllTempReplaceLayers();
    text->layerText()->setNeedsRedraw(true);
    screenshot();
    pause();
    mouse(QEvent::MouseButtonPress, locationPoint(text->layerText(), 5), Qt::LeftButton);
    mouse(QEvent::MouseMove, locationPoint(text->layerText(), 2), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, locationPoint(text->layerText(), 2), Qt::NoButton);
    ASSERT_EQ(cursor(), (std::array{5, 2, 5}));
    key(Qt::Key_Left, QString(), Qt::ShiftModifier);
    key(Qt::Key_End, QString(), Qt::ShiftModifier);
    EXPECT_EQ(cursor(), (std::array{5, 2, 5}));
    key(Qt::Key_Left);
    EXPECT_EQ(cursor(), (std::array{2, -1, -1}));
}

TEST_F(CanvasTextToolTest, EnterStartsAParagraphInTheToolsStyleAndShiftEnterBreaksTheLine) {
    newText("abcd");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    auto style = std::make_shared<LayerTextTypes::ParagraphStyleSheet>(*edited()->paragraphStyleSheets().front());
    style->setJustification(LayerTextTypes::TextAlignment::Right);
    tools().setTextCurrentParagraphStyleSheet(style);
    key(Qt::Key_Return, "\r");
    EXPECT_EQ(edited()->text(), "ab\rcd");
    EXPECT_EQ(cursor()[0], 3);
    ASSERT_EQ(edited()->paragraphStyleRunLengths().size(), 2u);
    EXPECT_EQ(edited()->paragraphStyleSheets().back()->justification(), LayerTextTypes::TextAlignment::Right);
    EXPECT_NE(edited()->paragraphStyleSheets().back(), style) << "the layer gets a copy";
    key(Qt::Key_Return, "\r", Qt::ShiftModifier);
    EXPECT_EQ(edited()->text(), std::string("ab\r\x03") + "cd");
    EXPECT_EQ(cursor()[0], 4);
    EXPECT_EQ(edited()->paragraphStyleRunLengths().size(), 2u);
}

TEST_F(CanvasTextToolTest, TypingInTheStyleAtTheCursorMakesNoNewRun) {
    newText("abc");
    const size_t runs = edited()->characterStyleRunLengths().size();
    key(Qt::Key_D, "d");
    EXPECT_EQ(edited()->characterStyleRunLengths().size(), runs);
    auto bold = std::make_shared<LayerTextTypes::CharacterStyleSheet>(*edited()->characterStyleSheets().front());
    bold->setFauxBold(!bold->fauxBold());
    tools().setTextCurrentCharacterStyleSheet(bold);
    key(Qt::Key_E, "e");
    EXPECT_EQ(edited()->text(), "abcde");
    EXPECT_EQ(edited()->characterStyleRunLengths(), (std::deque<int>{4, 1}));
    EXPECT_EQ(edited()->characterStyleSheets().back()->fauxBold(), bold->fauxBold());
}

TEST_F(CanvasTextToolTest, ClicksPlaceTheCursorDragsSelectAndOtherLayersBecomeCurrent) {
    const size_t layerCount = canvas->getLayers().size();
    newText("abcdefghij");
    // The edit completed by hand: the layer takes its working copy's text.
    std::shared_ptr<Layer> text = current();
    *text->layerText() = *edited();
    app.project()->clearAllTempReplaceLayers();
    text->layerText()->setNeedsRedraw(true);
    screenshot();
    ASSERT_FALSE(text->boundingBox().isEmpty());
    const size_t history = workspace->undoQueue().size();

    // Press at location 5, drag to 2, then back past 5 to 8: the cursor stays.
    pause();
    mouse(QEvent::MouseButtonPress, locationPoint(text->layerText(), 5), Qt::LeftButton);
    EXPECT_EQ(cursor(), (std::array{5, -1, -1}));
    mouse(QEvent::MouseMove, locationPoint(text->layerText(), 2), Qt::LeftButton);
    EXPECT_EQ(cursor(), (std::array{5, 2, 5}));
    mouse(QEvent::MouseMove, locationPoint(text->layerText(), 8), Qt::LeftButton);
    EXPECT_EQ(cursor(), (std::array{5, 5, 8}));
    app.clearNotifications();
    mouse(QEvent::MouseButtonRelease, locationPoint(text->layerText(), 8), Qt::NoButton);
    EXPECT_EQ(app.notifications("updateTools"), 1);
    EXPECT_EQ(workspace->undoQueue().size(), history) << "a press on text makes no layer";

    // The Edit menu's copy, cut and paste.
    std::string out;
    view->textTool().copy(text->layerText(), out);
    EXPECT_EQ(out, "fgh");
    view->textTool().cut(text->layerText(), out);
    EXPECT_EQ(out, "fgh");
    EXPECT_EQ(text->layerText()->text(), "abcdeij");
    EXPECT_EQ(cursor(), (std::array{5, -1, -1}));
    view->textTool().paste("X\xF0\x9F\x98\x80", text->layerText());
    EXPECT_EQ(text->layerText()->text(), "abcdeX\xF0\x9F\x98\x80ij");
    EXPECT_EQ(cursor()[0], 7);
    view->textTool().paste("\xFF", text->layerText());
    EXPECT_EQ(text->layerText()->text(), "abcdeX\xF0\x9F\x98\x80\xEF\xBF\xBDij") << "pasted bytes made valid";
    screenshot();

    // With the bitmap layer current, a click on the text makes the text
    // layer current through the history and places the cursor there.
    canvas->setCurrentLayer(layer, true);
    click(locationPoint(text->layerText(), 3));
    EXPECT_EQ(newestName(), "Select Layers");
    EXPECT_EQ(current(), text);
    EXPECT_EQ(cursor(), (std::array{3, -1, -1}));
    EXPECT_EQ(canvas->getLayers().size(), layerCount + 1);

    // A double click selects the whole text; so does one with the translate
    // tool, which switches to the text tool.
    const QPoint p = locationPoint(text->layerText(), 1);
    doubleClick(p);
    EXPECT_EQ(cursor(), (std::array{10, 0, 10}));
    tools().setTextCursorPos(2);
    tools().setTextSelectionStart(-1);
    tools().setTextSelectionEnd(-1);
    tools().setCurrentTool(CanvasToolMode::Translate);
    doubleClick(p);
    EXPECT_EQ(tools().currentTool(), CanvasToolMode::Text);
    EXPECT_EQ(cursor(), (std::array{10, 0, 10}));
}

// ---- Completing the text tool --------------------------------------------------------------

TEST_F(CanvasTextToolTest, CompletingTurnsTheTypedTextIntoOneUndoableEditAndClearsTheCursor) {
    newText("Hi");
    // The edit replaces the layer's object; the uuid stays.
    const std::string uuid = current()->uuid();
    auto text = [&] { return canvas->getLayer(uuid); };
    const size_t history = workspace->undoQueue().size();
    EXPECT_EQ(text()->layerText()->text(), "New Text Layer");
    workspace->completeTools(true);
    EXPECT_EQ(text()->layerText()->text(), "Hi");
    ASSERT_EQ(workspace->undoQueue().size(), history + 1);
    EXPECT_EQ(newestName(), "Text Edit");
    EXPECT_EQ(cursor(), (std::array{-1, -1, -1}));
    EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
    EXPECT_FALSE(text()->boundingBox().isEmpty()) << "the final text is drawn into the layer";
    // Completing again has nothing left to commit.
    workspace->completeTools(true);
    EXPECT_EQ(workspace->undoQueue().size(), history + 1);

    workspace->undoCommand();
    EXPECT_EQ(current()->layerText()->text(), "New Text Layer");
    workspace->redoCommand();
    EXPECT_EQ(current()->layerText()->text(), "Hi");
}

// A typed text is committed as its own history entry ahead of the command
// that finishes it (a click that starts another text, a layer command),
// never as a command run inside that command.
TEST_F(CanvasTextToolTest, ATextEditCommitsAheadOfTheCommandThatFinishesItNeverInsideIt) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> newest;
    };
    const Case cases[] = {
        {"a click on empty canvas starts another text",
         [&] { click(onView(8, 56)); },
         {"New Layer Text", "Text Edit", "New Layer Text"}},
        {"a new layer",
         [&] { workspace->runCommand(std::make_shared<NewLayerCommand>(panel->uuid()), ""); },
         {"New Layer Text", "Text Edit", "New Layer"}},
        {"another layer made current",
         [&] { workspace->runCommand(std::make_shared<SetCurrentLayerCommand>(panel->uuid(), layer->uuid()), ""); },
         {"New Layer Text", "Text Edit", "Select Layers"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        newText("Hi");
        if (HasFatalFailure()) return;
        const std::string uuid = current()->uuid();
        std::ostringstream log;
        std::ostream* const saved = out;
        out = &log;
        k.act();
        out = saved;
        EXPECT_EQ(log.str().find("NESTED"), std::string::npos) << log.str();
        ASSERT_GE(workspace->undoQueue().size(), k.newest.size());
        std::vector<std::string> newest;
        for (size_t i = workspace->undoQueue().size() - k.newest.size(); i < workspace->undoQueue().size(); ++i) {
            std::string name;
            workspace->undoQueue()[i]->name(name);
            newest.push_back(name);
        }
        EXPECT_EQ(newest, k.newest);
        EXPECT_EQ(canvas->getLayer(uuid)->layerText()->text(), "Hi");
        // Out of the way of the next case's click.
        workspace->completeTools(true);
        for (const std::shared_ptr<Layer>& l : canvas->getLayers())
            if (l->type() == LayerType::Text) l->setVisible(false);
    }
}

// Redo with a text edit pending commits the edit first, which leaves
// nothing to redo; the step never runs the commit inside itself.
TEST_F(CanvasTextToolTest, RedoWithATextEditPendingCommitsItFirst) {
    newText("Hi");
    workspace->completeTools(true);
    std::shared_ptr<Layer> text = current();
    workspace->runCommand(std::make_shared<NewLayerCommand>(panel->uuid()), "");
    workspace->undoCommand();
    ASSERT_EQ(current(), text);
    ASSERT_EQ(workspace->redoQueue().size(), 1u);
    text->layerText()->setNeedsRedraw(true);
    screenshot();
    click(locationPoint(text->layerText(), 2));
    key(Qt::Key_Exclam, "!", Qt::ShiftModifier);
    ASSERT_EQ(edited()->text(), "Hi!");
    const size_t entries = workspace->undoQueue().size();
    workspace->redoCommand();
    EXPECT_EQ(workspace->undoQueue().size(), entries + 1);
    EXPECT_EQ(newestName(), "Text Edit");
    EXPECT_TRUE(workspace->redoQueue().empty());
    EXPECT_EQ(canvas->getLayer(text->uuid())->layerText()->text(), "Hi!");
}

TEST_F(CanvasTextToolTest, CancellingKeepsTheTextAndBlankTextBecomesLayerText) {
    struct Case {
        const char* what;
        QString typed;
        bool cancel;
        std::string kept;
    };
    const Case cases[] = {
        {"cancelled", "Yo", true, "Yo"},
        {"blank", " \t ", false, "Layer Text"},
        {"blank, cancelled", " ", true, "Layer Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newText(c.typed);
        const std::string uuid = current()->uuid();
        auto text = [&] { return canvas->getLayer(uuid); };
        if (c.cancel)
            workspace->cancelTools();
        else
            workspace->completeTools(true);
        EXPECT_EQ(text()->layerText()->text(), c.kept);
        EXPECT_EQ(newestName(), "Text Edit");
        EXPECT_TRUE(app.project()->getTempReplaceLayers(panel->uuid()).empty());
        // The next click makes a new layer away from this one.
        canvas->setCurrentLayer(layer, true);
        text()->setVisible(false);
    }
}

TEST_F(CanvasTextToolTest, AnotherToolKeepsTheCopiesAndHiddenLayersAreDroppedUncommitted) {
    newText("Kept");
    const std::string uuid = current()->uuid();
    auto text = [&] { return canvas->getLayer(uuid); };
    const size_t history = workspace->undoQueue().size();
    tools().setCurrentTool(CanvasToolMode::Paint);
    view->completeTextTool();
    EXPECT_TRUE(app.project()->getTempReplaceLayer(panel->uuid(), text()->uuid(), false));
    EXPECT_EQ(workspace->undoQueue().size(), history);

    tools().setCurrentTool(CanvasToolMode::Text);
    text()->setVisible(false);
    view->cancelTextTool();
    EXPECT_FALSE(app.project()->getTempReplaceLayer(panel->uuid(), text()->uuid(), false));
    EXPECT_EQ(workspace->undoQueue().size(), history);
    EXPECT_EQ(text()->layerText()->text(), "New Text Layer");
}

TEST_F(CanvasTextToolTest, TheCursorIsALineAfterTheLastTypedCharacterOnlyWithoutASelection) {
    newText("Hi");
    // The blink held in its dark phase.
    view->textCursorTimer()->stop();
    if (!view->textCursorVisible()) view->setTextCursorTimer();
    ASSERT_TRUE(view->textCursorVisible());
    screenshot();
    const G3D::Vector2 top = view->textCursorTop(), bottom = view->textCursorBottom();
    ASSERT_LT(top.y, bottom.y);
    EXPECT_EQ(top.x, bottom.x);
    // The cursor's column, halfway down: dark with the cursor, not without it.
    G3D::Vector2 mid((top.x + bottom.x) / 2, (top.y + bottom.y) / 2);
    settings()->canvasSpaceToViewportSpace(CW, CH, mid);
    const QPoint p(int(std::floor(mid.x)), int(std::floor(mid.y)));
    auto darkPixels = [&] {
        const QImage shot = screenshot();
        int dark = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -1; dx <= 1; ++dx) dark += shot.pixelColor(p + QPoint(dx, dy)).value() < 80;
        return dark;
    };
    const int withCursor = darkPixels();
    EXPECT_GE(withCursor, 5);
    tools().setCurrentTool(CanvasToolMode::Hand);
    EXPECT_LT(darkPixels(), withCursor);
    // A selection hides the cursor too.
    tools().setCurrentTool(CanvasToolMode::Text);
    tools().setTextSelectionStart(0);
    tools().setTextSelectionEnd(2);
    EXPECT_LT(darkPixels(), withCursor);
}

// ---- Crop completion by double click ---------------------------------------------------------

TEST_F(CanvasToolObjectsTest, ADoubleClickInsideTheCropRectangleCropsWithoutAsking) {
    QSettings().setValue("UI/DontShowDialog/cropApplyWarning", false);
    tools().setCurrentTool(CanvasToolMode::Crop);
    tools().setCropOffsetX(10);
    tools().setCropOffsetY(10);
    tools().setCropWidth(40);
    tools().setCropHeight(30);
    // Outside the rectangle nothing is cropped.
    doubleClick(onView(70, 60));
    EXPECT_EQ(canvas->width(), CW);
    EXPECT_TRUE(workspace->undoQueue().empty());
    doubleClick(onView(30, 25));
    EXPECT_EQ(newestName(), "Crop Canvas");
    EXPECT_EQ(canvas->width(), 40);
    EXPECT_EQ(canvas->height(), 30);
    EXPECT_EQ(tools().cropWidth(), 0);
}

} // namespace
