// The canvas view's pointer handlers and wheel under Xvfb with synthesized
// events: the zoom and hand tools, the wheel's zoom, pan, refusals and panel
// scroll, the eyedropper, and the split grid's presses that pick, toggle and
// add panels.
#include "CanvasToolViewFixture.h"
#include "BrushPreset.h"
#include "QProjectPanelManager.h"
#include "UI/Dialogs/QRenamePanelDialog.h"
#include <QCursor>
#include <QFormLayout>
#include <QGestureEvent>
#include <QPinchGesture>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

namespace {
using G3D::Vector2;

struct PointerInputTest : canvastooltest::CanvasToolView<96, 64, 160, 120> {
    void SetUp() override {
        CanvasToolView::SetUp();
        prefs().setSingleScrollWheelMode(CanvasScrollWheelMode::Zoom);
        prefs().setSplitScrollWheelMode(CanvasScrollWheelMode::PanelScroll);
    }
    CanvasPreferences& prefs() { return *app.preferences()->canvas(); }
    // One wheel event at a view point; whether the view accepted it.
    bool wheel(QPoint at, QPoint pixels, QPoint angles) {
        QWheelEvent e(QPointF(at), view->mapToGlobal(QPointF(at)), pixels, angles, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &e);
        return e.isAccepted();
    }
    QPoint middle() { return QPoint(80, 60); }
    // Panels after the first, up to `count` in all, each selected as given.
    std::vector<std::shared_ptr<Panel>> addPanels(int count) {
        std::vector<std::shared_ptr<Panel>> panels = {panel};
        while (int(panels.size()) < count) {
            auto p = std::make_shared<Panel>("P", canvasWidth, canvasHeight, app.project()->defaults());
            EXPECT_TRUE(workspace->addPanel(p, panels.back(), false, false, false, true));
            panels.push_back(p);
        }
        return panels;
    }
};

// The hover refresh a layout change runs goes by where the pointer is, not
// by the last move the view saw: a pointer taken off the view by a menu
// gets no brush outline left behind on it.
TEST_F(PointerInputTest, AHoverRefreshGoesByThePointerNotTheLastMoveSeen) {
    const QPoint inside = view->mapToGlobal(middle());
    const QPoint outside = view->mapToGlobal(QPoint(-40, -40));
    struct Case {
        const char* what;
        QPoint pointer;
        bool inside;
    } cases[] = {{"pointer over the view", inside, true},
                 {"pointer left while another window had it", outside, false},
                 {"pointer back", inside, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QCursor::setPos(c.pointer);
        QTest::qWait(20);
        // The last move the view saw, over its middle.
        view->setCurentMousePos(80, 60);
        view->refreshHover();
        EXPECT_EQ(view->mouseInside(), c.inside);
    }
}

TEST_F(PointerInputTest, ZoomToolDragScalesFromThePressZoom) {
    tools().setCurrentTool(CanvasToolMode::Zoom);
    settings()->setZoom(1.0f, true);
    mouse(QEvent::MouseButtonPress, QPoint(20, 60), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(120, 60), Qt::LeftButton);
    EXPECT_NEAR(settings()->zoom(), 1.1f, 1e-4f);
    EXPECT_FALSE(settings()->fitView());
    // Halfway back; then level with the press, which sets nothing.
    mouse(QEvent::MouseMove, QPoint(70, 30), Qt::LeftButton);
    EXPECT_NEAR(settings()->zoom(), 1.05f, 1e-4f);
    mouse(QEvent::MouseMove, QPoint(20, 30), Qt::LeftButton);
    EXPECT_NEAR(settings()->zoom(), 1.05f, 1e-4f);
    mouse(QEvent::MouseButtonRelease, QPoint(20, 30), Qt::NoButton);
    // Hovering without a button zooms nothing.
    mouse(QEvent::MouseMove, QPoint(150, 30), Qt::NoButton);
    EXPECT_NEAR(settings()->zoom(), 1.05f, 1e-4f);
}

TEST_F(PointerInputTest, HandToolPansAndRotatesTheView) {
    tools().setCurrentTool(CanvasToolMode::Hand);
    settings()->setZoom(2.0f, true);
    settings()->pan() = Vector2(0, 0);
    const G3D::Vector2 canvasPoint(30, 20);
    const QPoint before = onView(canvasPoint.x, canvasPoint.y);
    mouse(QEvent::MouseButtonPress, before, Qt::LeftButton);
    EXPECT_EQ(app.cursors().currentCursor(), 2); // the closed hand while held
    mouse(QEvent::MouseMove, before + QPoint(10, 5), Qt::LeftButton);
    mouse(QEvent::MouseMove, before + QPoint(20, 10), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, before + QPoint(20, 10), Qt::NoButton);
    EXPECT_FLOAT_EQ(settings()->pan().x, -10.0f);
    EXPECT_FLOAT_EQ(settings()->pan().y, -5.0f);
    // The canvas point stayed under the pointer.
    EXPECT_EQ(onView(canvasPoint.x, canvasPoint.y), before + QPoint(20, 10));

    tools().setHandMode(CanvasToolHandMode::Rotate);
    settings()->rotate() = 0;
    const Vector2 pan = settings()->pan();
    auto underCentre = [&] {
        G3D::Vector2 p(float(view->pixelWidth()) / 2, float(view->pixelHeight()) / 2);
        settings()->viewportSpaceToCanvasSpace(canvasWidth, canvasHeight, p);
        return p;
    };
    const Vector2 centred = underCentre();
    // A quarter turn around the view centre.
    mouse(QEvent::MouseButtonPress, QPoint(120, 60), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(80, 100), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(80, 100), Qt::NoButton);
    EXPECT_NEAR(settings()->rotate(), float(M_PI / 2), 1e-4f);
    EXPECT_NEAR(settings()->pan().x, -pan.y, 1e-3f);
    EXPECT_NEAR(settings()->pan().y, pan.x, 1e-3f);
    // The canvas turned about the view centre.
    EXPECT_LT((underCentre() - centred).length(), 1e-3f);
}

TEST_F(PointerInputTest, WheelZoomsPansOrIsLeftAlone) {
    settings()->setZoom(1.0f, true);
    EXPECT_TRUE(wheel(middle(), QPoint(), QPoint(0, 120)));
    EXPECT_NEAR(settings()->zoom(), 1.16f, 1e-4f);
    EXPECT_TRUE(wheel(middle(), QPoint(0, 10), QPoint(0, 120)));
    EXPECT_NEAR(settings()->zoom(), 1.16f * 1.01f, 1e-4f);
    settings()->setZoom(15.9f, true);
    wheel(middle(), QPoint(), QPoint(0, 1200));
    EXPECT_FLOAT_EQ(settings()->zoom(), 16.0f);

    settings()->setZoom(2.0f, true);
    prefs().setSingleScrollWheelMode(CanvasScrollWheelMode::Pan);
    settings()->pan() = Vector2(0, 0);
    EXPECT_TRUE(wheel(middle(), QPoint(), QPoint(-15, 30)));
    EXPECT_FLOAT_EQ(settings()->pan().x, -10.0f);
    EXPECT_FLOAT_EQ(settings()->pan().y, 20.0f);

    // The split-view preference off leaves the single view's wheel to Qt too.
    prefs().setSingleScrollWheelMode(CanvasScrollWheelMode::Zoom);
    prefs().setSplitScrollWheelMode(CanvasScrollWheelMode::Disable);
    EXPECT_FALSE(wheel(middle(), QPoint(), QPoint(0, 120)));
    EXPECT_FLOAT_EQ(settings()->zoom(), 2.0f);

    // A held button leaves it to Qt as well.
    prefs().setSplitScrollWheelMode(CanvasScrollWheelMode::PanelScroll);
    tools().setCurrentTool(CanvasToolMode::Fill);
    mouse(QEvent::MouseButtonPress, middle(), Qt::LeftButton);
    EXPECT_FALSE(wheel(middle(), QPoint(), QPoint(0, 120)));
    mouse(QEvent::MouseButtonRelease, middle(), Qt::NoButton);
    EXPECT_FLOAT_EQ(settings()->zoom(), 2.0f);
    // So does a position off the view.
    EXPECT_FALSE(wheel(QPoint(400, 60), QPoint(), QPoint(0, 120)));
    EXPECT_FLOAT_EQ(settings()->zoom(), 2.0f);
}

TEST_F(PointerInputTest, EyedropperPicksTheLayerColourOrTheBackground) {
    tools().setCurrentTool(CanvasToolMode::Eyedropper);
    tools().setEyedropperAllVisibleLayers(false);
    tools().setEyedropperCompositeBackgroundColor(false);
    tools().setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
    const QPoint onInk = onView(inkX0 + 4, inkY0 + 4), offInk = onView(2, 2);
    mouse(QEvent::MouseButtonPress, onInk, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, onInk, Qt::NoButton);
    EXPECT_NEAR(tools().currentToolColorRGB().r, 200 / 255.0f, 1e-4f);
    EXPECT_NEAR(tools().currentToolColorRGB().g, 30 / 255.0f, 1e-4f);
    EXPECT_GE(app.notifications("updateTools"), 1);

    // A transparent pixel of the layer picks nothing without the background.
    mouse(QEvent::MouseButtonPress, offInk, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, offInk, Qt::NoButton);
    EXPECT_NEAR(tools().currentToolColorRGB().r, 200 / 255.0f, 1e-4f);
    // With it, the canvas background colour.
    app.project()->settings()->setCanvasBackgroundColor(G3D::Color3(0, 1, 0));
    tools().setEyedropperCompositeBackgroundColor(true);
    mouse(QEvent::MouseButtonPress, offInk, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, offInk, Qt::NoButton);
    EXPECT_NEAR(tools().currentToolColorRGB().r, 0.0f, 1e-4f);
    EXPECT_NEAR(tools().currentToolColorRGB().g, 1.0f, 1e-4f);
    // All visible layers: the white background under the empty ink.
    tools().setEyedropperAllVisibleLayers(true);
    mouse(QEvent::MouseButtonPress, offInk, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, offInk, Qt::NoButton);
    EXPECT_NEAR(tools().currentToolColorRGB().r, 1.0f, 1e-4f);
    EXPECT_NEAR(tools().currentToolColorRGB().b, 1.0f, 1e-4f);
}

TEST_F(PointerInputTest, PaintOnALockedLayerDrawsNothingButEndsTheStroke) {
    tools().setCurrentTool(CanvasToolMode::Paint);
    ink->setEditable(false);
    const QPoint at = onView(5, 5);
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_TRUE(view->brushStrokeActive());
    mouse(QEvent::MouseMove, at + QPoint(10, 0), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at + QPoint(10, 0), Qt::NoButton);
    EXPECT_FALSE(view->brushStrokeActive());
    EXPECT_EQ(pixeltest::pixel(*ink, 5, 5)[3], 0);
    EXPECT_EQ(pixeltest::pixel(*ink, 10, 5)[3], 0);
}

TEST_F(PointerInputTest, SplitGridPressesPickToggleAndAddPanels) {
    auto panels = addPanels(3);
    Project& project = *app.project();
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    view->updateGL();
    tools().setCurrentTool(CanvasToolMode::Hand);
    const int cw = view->pixelWidth() / 2, ch = view->pixelHeight() / 2;
    const double ratio = view->devicePixelRatio();
    auto cellPoint = [&](int c, int r, int dx, int dy) {
        return QPoint(int((c * cw + dx) / ratio), int((r * ch + dy) / ratio));
    };

    // A press in the second panel's cell makes it current and alone
    // selected; the release records one selection change.
    const size_t history = workspace->undoQueue().size();
    mouse(QEvent::MouseButtonPress, cellPoint(1, 0, cw / 2, ch / 2), Qt::LeftButton);
    EXPECT_EQ(project.currentPanelUuid(), panels[1]->uuid());
    EXPECT_TRUE(view->panelSelectionPending());
    EXPECT_EQ(view->pressSplitColumn(), 1);
    EXPECT_EQ(view->pressSplitRow(), 0);
    mouse(QEvent::MouseButtonRelease, cellPoint(1, 0, cw / 2, ch / 2), Qt::NoButton);
    EXPECT_FALSE(view->panelSelectionPending());
    EXPECT_EQ(workspace->undoQueue().size(), history + 1);
    EXPECT_EQ(project.selectedPanelsUuids(), std::vector<std::string>{panels[1]->uuid()});
    // The frame is the whole view again.
    EXPECT_EQ(settings()->width(), view->pixelWidth());

    // The only selected panel's check box changes nothing.
    click(cellPoint(1, 0, 4, 4));
    EXPECT_EQ(project.selectedPanelsUuids(), std::vector<std::string>{panels[1]->uuid()});
    // Another's adds it; a second click on a selected one among several takes it out.
    click(cellPoint(0, 0, 4, 4));
    click(cellPoint(0, 1, 4, 4));
    EXPECT_EQ(project.selectedPanelsUuids().size(), 3u);
    click(cellPoint(1, 0, 4, 4));
    const std::vector<std::string> left = project.selectedPanelsUuids();
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::find(left.begin(), left.end(), panels[1]->uuid()), left.end());
    // The current panel was taken out: another selected one is current.
    EXPECT_NE(project.currentPanelUuid(), panels[1]->uuid());

    // The cell after the last panel adds one; nothing more.
    click(cellPoint(1, 1, cw / 2, ch / 2));
    EXPECT_EQ(project.panels().size(), 4u);
}

TEST_F(PointerInputTest, SplitGridWheelScrollsOnePanelAtATime) {
    addPanels(6);
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(2);
    EXPECT_TRUE(wheel(middle(), QPoint(), QPoint(0, 120)));
    EXPECT_EQ(view->splitPanelOffsetIdx(), 1);
    wheel(middle(), QPoint(), QPoint(0, 360));
    wheel(middle(), QPoint(), QPoint(0, 120));
    EXPECT_EQ(view->splitPanelOffsetIdx(), 0);
    for (int i = 0; i < 8; ++i) wheel(middle(), QPoint(), QPoint(0, -120));
    EXPECT_EQ(view->splitPanelOffsetIdx(), 5);
    // No vertical travel: accepted, nothing moves.
    EXPECT_TRUE(wheel(middle(), QPoint(), QPoint(120, 0)));
    EXPECT_EQ(view->splitPanelOffsetIdx(), 5);
}

TEST_F(PointerInputTest, SplitGridLabelPicksThePanelAndItsDoubleClickRenamesIt) {
    auto panels = addPanels(2);
    Project& project = *app.project();
    project.setCurrentPanelUuid(panels[1]->uuid(), false, true);
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    view->updateGL();
    tools().setCurrentTool(CanvasToolMode::Hand);
    G3D::Rect2D label;
    ASSERT_TRUE(view->splitFramebuffers().size() == 4u);
    // Right of the check box, inside the name label at the cell's top left.
    const double ratio = view->devicePixelRatio();
    const QPoint onLabel(int(22 / ratio), int(6 / ratio));
    click(onLabel);
    EXPECT_EQ(project.currentPanelUuid(), panels[0]->uuid());
    EXPECT_EQ(project.selectedPanelsUuids(), std::vector<std::string>{panels[0]->uuid()});

    // The panel's rename dialog, modal, started with the panel's name;
    // cancelled it renames nothing.
    std::vector<std::string> asked;
    std::optional<QString> answer;
    view->setRenameDialogRunner([&](QRenamePanelDialog& dialog) {
        asked.push_back(dialog.nameLineEdit()->text().toStdString());
        EXPECT_TRUE(dialog.isModal());
        const auto* label =
            qobject_cast<QLabel*>(static_cast<QFormLayout*>(dialog.layout())->labelForField(dialog.nameLineEdit()));
        EXPECT_TRUE(label && label->text() == "Set Panel Name:");
        if (!answer) return int(QDialog::Rejected);
        dialog.nameLineEdit()->setText(*answer);
        return int(QDialog::Accepted);
    });
    const std::string name = panels[0]->name();
    doubleClick(onLabel);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], name);
    EXPECT_EQ(panels[0]->name(), name);
    answer = QString("Opening");
    doubleClick(onLabel);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(panels[0]->name(), "Opening");
    // A double click away from the label asks nothing, nor does one in the
    // card's margin above the drawn name, where a press picks nothing.
    doubleClick(QPoint(40, 40));
    EXPECT_EQ(asked.size(), 2u);
    doubleClick(QPoint(int(22 / ratio), int(2 / ratio)));
    EXPECT_EQ(asked.size(), 2u) << "the margin above the name";
}

TEST_F(PointerInputTest, APaintDragInASplitCellPaintsThatCellsPanel) {
    auto panels = addPanels(2);
    Canvas* second = panels[1]->canvas(true);
    ASSERT_TRUE(second);
    std::shared_ptr<Layer> target = second->getLayer(0);
    target->clearLayer();
    second->setCurrentLayer(target, true);
    view->setSplitMode(2);
    view->setSplitPanelOffsetIdx(0);
    view->updateGL();
    tools().setCurrentTool(CanvasToolMode::Paint);
    tools().setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
    // Across the middle of the second cell.
    const int cw = view->pixelWidth() / 2, ch = view->pixelHeight() / 2;
    const double ratio = view->devicePixelRatio();
    const QPoint from(int((cw + cw / 4) / ratio), int((ch / 2) / ratio)), to(int((cw + 3 * cw / 4) / ratio), from.y());
    drag(from, to, 8);
    EXPECT_EQ(app.project()->currentPanelUuid(), panels[1]->uuid());
    target->generateBoundingBox();
    EXPECT_FALSE(target->boundingBox().isEmpty());
    // The stroke is on the history; the release then records the panel chosen.
    std::string stroke;
    workspace->undoQueue()[workspace->undoQueue().size() - 2]->name(stroke);
    EXPECT_EQ(stroke, "Paint Brush Stroke");
    EXPECT_EQ(newestName(), "Select Panels");
    // The first panel's ink is untouched.
    EXPECT_EQ(pixeltest::pixel(*ink, 2, 2)[3], 0);
}

TEST_F(PointerInputTest, DoubleClicksCompleteTheCropAndTheTransform) {
    tools().setCurrentTool(CanvasToolMode::Crop);
    tools().setCropOffsetX(10);
    tools().setCropOffsetY(8);
    tools().setCropWidth(40);
    tools().setCropHeight(30);
    // Outside the crop rectangle nothing happens.
    doubleClick(onView(80, 60));
    EXPECT_EQ(tools().cropWidth(), 40);
    doubleClick(onView(20, 20));
    EXPECT_EQ(tools().cropWidth(), 0);
    EXPECT_EQ(app.project()->currentPanel()->canvas(false)->width(), 40);

    tools().setCurrentTool(CanvasToolMode::Transform);
    Canvas* cropped = app.project()->currentPanel()->canvas(false);
    std::shared_ptr<Layer> layer = cropped->getCurrentLayer();
    G3D::Rect2D box;
    layer->boundingBoxIncludeChildren(box);
    ASSERT_FALSE(box.isEmpty());
    const G3D::Vector2 inside = box.center();
    auto at = [&](G3D::Vector2 p) {
        settings()->canvasSpaceToViewportSpace(cropped->width(), cropped->height(), p);
        return QPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    };
    drag(at(inside), at(inside + G3D::Vector2(4, 3)));
    EXPECT_NE(view->transformToolState(), 0);
    doubleClick(at(inside + G3D::Vector2(4, 3)));
    EXPECT_EQ(view->transformToolState(), 0);
}

TEST_F(PointerInputTest, ATextClickWhileAnotherWindowHasTheKeyboardStillMakesTextAndTakesTheKeyboard) {
    // Under X11 the view hears of its focus only after the press that gave it.
    QWidget other;
    other.setGeometry(300, 300, 80, 60);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 60000));
    ASSERT_NE(QGuiApplication::focusWindow(), view);
    tools().setCurrentTool(CanvasToolMode::Text);
    const size_t layers = canvas->getLayers().size();
    click(onView(8, 8));
    EXPECT_EQ(newestName(), "New Layer Text");
    EXPECT_EQ(canvas->getLayers().size(), layers + 1);
    EXPECT_TRUE(QTest::qWaitForWindowActive(view, 60000));

    // Moves over the view after the release, with the keyboard elsewhere,
    // are still not the text tool's.
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 60000));
    mouse(QEvent::MouseMove, onView(20, 20), Qt::LeftButton);
    EXPECT_EQ(canvas->getLayers().size(), layers + 1);
}

} // namespace

// The cursor each tool shows over the view; the tools that draw handles of
// their own leave the cursor as it was (0 here: popped before each case).
TEST_F(PointerInputTest, EachToolSetsItsCursorAndTheHandleToolsLeaveItAlone) {
    tools().setPaintBrush(std::make_shared<BrushPreset>());
    tools().setEraseBrush(std::make_shared<BrushPreset>());
    constexpr int unchanged = 0, openHand = 1, zoom = 4, translate = 5, brush = 23, crossHair = 24;
    const std::pair<CanvasToolMode, int> cases[] = {
        {CanvasToolMode::Hand, openHand},         {CanvasToolMode::Zoom, zoom},
        {CanvasToolMode::Paint, brush},           {CanvasToolMode::Eraser, brush},
        {CanvasToolMode::Fill, crossHair},        {CanvasToolMode::Eyedropper, crossHair},
        {CanvasToolMode::Translate, translate},   {CanvasToolMode::SelectRectangle, crossHair},
        {CanvasToolMode::SelectLasso, crossHair}, {CanvasToolMode::SelectMagicWand, crossHair},
        {CanvasToolMode::Gradient, unchanged},    {CanvasToolMode::Transform, unchanged},
        {CanvasToolMode::Distort, unchanged},     {CanvasToolMode::Text, unchanged},
        {CanvasToolMode::Crop, unchanged}};
    auto cursorOf = [&](CanvasToolMode tool) {
        tools().setCurrentTool(tool);
        app.cursors().popCursor();
        view->updateToolCursor();
        return app.cursors().currentCursor();
    };
    for (const auto& [tool, cursor] : cases) EXPECT_EQ(cursorOf(tool), cursor) << "tool " << int(tool);

    // The brush tools need the brush they would paint with: the pen's
    // eraser end turns the paint tool to the erase brush.
    tools().setEraseBrush(nullptr);
    EXPECT_EQ(cursorOf(CanvasToolMode::Eraser), unchanged);
    EXPECT_EQ(cursorOf(CanvasToolMode::Paint), brush);
    view->setStylusType(1);
    EXPECT_EQ(cursorOf(CanvasToolMode::Paint), unchanged);
    view->setStylusType(0);

    // The move cursor only over a layer the move can take.
    ink->setVisible(false);
    EXPECT_EQ(cursorOf(CanvasToolMode::Translate), unchanged) << "hidden";
    ink->setVisible(true);
    ink->setEditable(false);
    EXPECT_EQ(cursorOf(CanvasToolMode::Translate), unchanged) << "locked";
    ink->setEditable(true);
    ink->clearLayer();
    EXPECT_EQ(cursorOf(CanvasToolMode::Translate), unchanged) << "empty";
}

// A pinch turns the view when its angle reaches 3 degrees, else zooms within
// the zoom limits; with touch gestures switched off it does nothing.
TEST_F(PointerInputTest, APinchRotatesFromThreeDegreesElseZoomsAndNeedsTouchGestures) {
    settings()->setZoom(1.0f, true);
    settings()->rotate() = 0.0f;
    auto pinch = [&](double degrees, double scale) {
        QPinchGesture gesture;
        gesture.setRotationAngle(degrees);
        gesture.setScaleFactor(scale);
        QGestureEvent event({&gesture});
        QCoreApplication::sendEvent(view, &event);
    };
    pinch(2.0, 1.5);
    EXPECT_FLOAT_EQ(settings()->zoom(), 1.5f);
    EXPECT_FLOAT_EQ(settings()->rotate(), 0.0f);
    pinch(3.0, 2.0);
    EXPECT_FLOAT_EQ(settings()->zoom(), 1.5f) << "a turn zooms nothing";
    EXPECT_NEAR(settings()->rotate(), 3.0f * 3.1415926535898f / 180.0f, 1e-6f);
    pinch(0.0, 100.0);
    EXPECT_FLOAT_EQ(settings()->zoom(), 8.0f);
    pinch(0.0, 0.0001);
    EXPECT_FLOAT_EQ(settings()->zoom(), 0.01f);

    app.preferences()->setTouchGestures(false);
    pinch(0.0, 2.0);
    pinch(10.0, 1.0);
    EXPECT_FLOAT_EQ(settings()->zoom(), 0.01f);
    EXPECT_NEAR(settings()->rotate(), 3.0f * 3.1415926535898f / 180.0f, 1e-6f);
}
