// The canvas view's chrome under Xvfb with Mesa: the toolbar's controls
// change the view settings, the project or the preferences they name and
// the next frame shows it; the view modes, the options menu, the scroll
// bars and the mini map drive the split grid; the view's settings travel
// with the workspace layout.
#include "ServiceNetwork.h"
#include <QSettings>
#include "CanvasToolViewFixture.h"
#include "PaletteTestSupport.h"
#include "CanvasPreferences.h"
#include "DrawSkiaThumbnailsMap.h"
#include "UI/Workspaces/CanvasViewChromeHooks.h"
#include "UI/Workspaces/QCanvasViewMiniMapWidget.h"
#include "UI/Workspaces/QCanvasViewOptionsMenu.h"
#include "UI/Workspaces/QCanvasViewToolbarWidget.h"
#include "UI/Workspaces/QWindowContainerWidget.h"
#include <QAction>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr int CW = 96, CH = 64;
constexpr int WW = 400, WH = 300; // the canvas view, its 32-pixel toolbar included
const QColor canvasColour(40, 120, 200);

// Compares with a tolerance of 3 in each colour channel, so that rounding in the renderer does not
// fail a test. Alpha is not looked at.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

// A one-panel project of one flat colour in a canvas view of its own
// window, the view without scroll bars unless a test turns them on.
struct CanvasViewChromeTest : canvastooltest::CanvasToolView<CW, CH, WW, WH - 32, UIApplication> {
    // The hooks are shared by the whole process and a toolbar takes its option menus from them
    // while it is built, so they are reset before the base class creates the view. The scroll
    // preferences are set first too, since they decide the layout.
    void SetUp() override {
        canvasViewChromeHooks() = CanvasViewChromeHooks();
        preferences().setShowScroll(false);
        preferences().setExteriorScroll(false);
        CanvasToolView::SetUp();
        // An ASSERT in the base class returns from its own SetUp but not from this one. Without
        // this check the next lines would use a view that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_EQ(viewWidget->size(), QSize(WW, WH));
        toolbar = viewWidget->toolbarWidget();
        // Refreshes the chrome and draws one frame before the events are cleared, so a test counts
        // from zero and what the setup recorded does not show up in its numbers.
        viewWidget->updateUI(true);
        view->updateGL();
        app.events.clear();
    }

    void paintLayers() override {
        // Guides and overlays start hidden: the frame shows the canvas alone.
        ProjectSettings& ps = *app.project()->settings();
        // Walks a list of member function pointers, so another overlay or guide that should start
        // hidden needs just its setter added here.
        for (auto set : {&ProjectSettings::setShowActionSafeRegion, &ProjectSettings::setShowTitleSafeRegion,
                         &ProjectSettings::setShowCanvasOrigin, &ProjectSettings::setShowPanelName,
                         &ProjectSettings::setShowPanelTimeCode, &ProjectSettings::setShowPanelFocalLength,
                         &ProjectSettings::setShowPanelDialogue, &ProjectSettings::setShowPanelAction,
                         &ProjectSettings::setShowPanelCamera, &ProjectSettings::setShowPanelTagColor})
            (ps.*set)(false);
        // Fills the bottom layer completely and opaquely, so a point on the canvas can be told
        // from the ground by its colour alone.
        canvas->getLayer(0)->fillColorLayer(0, 0, CW, CH, uint8_t(canvasColour.red()), uint8_t(canvasColour.green()),
                                            uint8_t(canvasColour.blue()), 255);
    }

    void TearDown() override {
        // Tests install hooks that capture their local variables by reference. Those variables are
        // gone by now, so the hooks are dropped before the base class takes the view down.
        canvasViewChromeHooks() = CanvasViewChromeHooks();
        CanvasToolView::TearDown();
    }

    CanvasPreferences& preferences() { return *app.preferences()->canvas(); }

    // Appends behind the last panel and moves the anchor along, which keeps the panels in the
    // order they were made. A failed ASSERT leaves this helper but not the calling test.
    void addPanels(int count) {
        std::shared_ptr<Panel> after = app.project()->panel(app.project()->panelCount() - 1);
        for (int i = 0; i < count; ++i) {
            auto p = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
            ASSERT_TRUE(workspace->addPanel(p, after, false, false, false, true));
            after = p;
        }
    }

    // The frame shows the canvas where the view settings put it: points
    // just inside its corners and its centre are canvas, points just
    // outside its edges are not.
    void expectFrameShowsSettings(const char* what) {
        SCOPED_TRACE(what);
        // Takes a new picture for the check, so the comparison is between the settings as they are
        // now and the frame drawn from them.
        const QImage shot = screenshot();
        ASSERT_FALSE(shot.isNull());
        const CanvasGLSettings& s = *settings();
        auto check = [&](float x, float y, bool inside) {
            G3D::Vector2 p(x, y);
            // Converts the point in place through the view's own mapping, which takes in zoom,
            // rotation, pan and fit, so the same check serves for any of them.
            s.canvasSpaceToViewportSpace(CW, CH, p);
            const QPoint at(int(std::lround(p.x)), int(std::lround(p.y)));
            // At a high zoom the corners lie outside the window and are skipped, as is the
            // outermost pixel row, where there is no reliable colour to read. A check can
            // therefore cover fewer points than are listed.
            if (!QRect(1, 1, shot.width() - 2, shot.height() - 2).contains(at)) return;
            EXPECT_EQ(near(shot.pixelColor(at), canvasColour), inside)
                << "canvas point " << x << "," << y << " at " << at.x() << "," << at.y();
        };
        // The points stay four pixels inside the edges (CW - 5 is 91 of 0 to 95), so smoothing
        // along a rotated or scaled edge does not touch them.
        for (const auto& [x, y] : {std::pair{4.0f, 4.0f},
                                   {CW - 5.0f, 4.0f},
                                   {4.0f, CH - 5.0f},
                                   {CW - 5.0f, CH - 5.0f},
                                   {CW / 2.0f, CH / 2.0f}})
            check(x, y, true);
        // The matching points outside the four edges must not have the canvas colour. They catch a
        // canvas drawn too large or shifted, which the inner points could miss.
        for (const auto& [x, y] :
             {std::pair{-6.0f, CH / 2.0f}, {CW + 5.0f, CH / 2.0f}, {CW / 2.0f, -6.0f}, {CW / 2.0f, CH + 5.0f}})
            check(x, y, false);
    }

    // Counts exact matches of the whole event text, so "ZoomIn" is not found inside a longer name.
    int countEvents(const std::string& event) { return int(std::count(app.events.begin(), app.events.end(), event)); }

    QCanvasViewToolbarWidget* toolbar = nullptr;
};

TEST_F(CanvasViewChromeTest, ZoomRotationAndFitControlsChangeTheViewAndTheNextFrame) {
    const float degree = 3.1415927f / 180.0f;
    // One action on a control, the setting it must leave behind and the event it records. A null
    // event means the control must record nothing, which holds here for the sliders and spin
    // boxes.
    struct Step {
        const char* what;
        std::function<void(CanvasViewChromeTest&)> act;
        std::function<void(const CanvasGLSettings&)> expect;
        const char* event;
    };
    // The steps run on one view and build on each other, so their order matters. Zoom out returns
    // to 1.0 because zoom in started there, and rotate plus gives -22.5 because the slider had
    // just set -45. Slider position 50 stands for zoom 1.82 on the slider's curve.
    const Step steps[] = {
        {"zoom spin box 200%", [](auto& t) { t.toolbar->zoomDoubleSpinBox->setValue(200); },
         [](const CanvasGLSettings& s) { EXPECT_EQ(s.zoom(), 2.0f); }, nullptr},
        {"zoom slider 50", [](auto& t) { t.toolbar->zoomHorizontalSlider->setValue(50); },
         [](const CanvasGLSettings& s) { EXPECT_NEAR(s.zoom(), 1.82f, 1e-5f); }, nullptr},
        {"zoom reset", [](auto& t) { QTest::mouseClick(t.toolbar->zoomResetToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_EQ(s.zoom(), 1.0f); }, "ZoomReset"},
        {"zoom in", [](auto& t) { QTest::mouseClick(t.toolbar->zoomInToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_GT(s.zoom(), 1.0f); }, "ZoomIn"},
        {"zoom out", [](auto& t) { QTest::mouseClick(t.toolbar->zoomOutToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_NEAR(s.zoom(), 1.0f, 1e-5f); }, "ZoomOut"},
        {"rotate spin box 30 degrees", [](auto& t) { t.toolbar->rotateDoubleSpinBox->setValue(30.0); },
         [=](const CanvasGLSettings& s) { EXPECT_NEAR(s.rotate(), 30 * degree, 1e-5f); }, nullptr},
        {"rotate slider -45", [](auto& t) { t.toolbar->rotateHorizontalSlider->setValue(-45); },
         [=](const CanvasGLSettings& s) { EXPECT_NEAR(s.rotate(), -45 * degree, 1e-5f); }, nullptr},
        {"rotate plus", [](auto& t) { QTest::mouseClick(t.toolbar->rotatePlusToolButton, Qt::LeftButton); },
         [=](const CanvasGLSettings& s) { EXPECT_NEAR(s.rotate(), -22.5f * degree, 1e-5f); }, "RotatePlus"},
        {"rotate reset", [](auto& t) { QTest::mouseClick(t.toolbar->rotateResetToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_EQ(s.rotate(), 0.0f); }, "RotateReset"},
        {"fit", [](auto& t) { QTest::mouseClick(t.toolbar->fitViewToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_TRUE(s.fitView()); }, "FitView"},
        {"fit again keeps it on", [](auto& t) { QTest::mouseClick(t.toolbar->fitViewToolButton, Qt::LeftButton); },
         [](const CanvasGLSettings& s) { EXPECT_TRUE(s.fitView()); }, "FitView"},
    };
    expectFrameShowsSettings("at the start");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared before the action, so the size check below also catches an extra event, for
        // instance from a control that is written back during the refresh.
        app.events.clear();
        step.act(*this);
        step.expect(*settings());
        // The total is checked as well as the name: one event for a button and none for a slider
        // or spin box.
        EXPECT_EQ(app.events.size(), step.event ? 1u : 0u);
        if (step.event) {
            EXPECT_EQ(countEvents(std::string("Toolbar:CanvasView=") + step.event), 1);
        }
        expectFrameShowsSettings(step.what);
    }
    // The refresh after each step put the stored values back into the controls.
    EXPECT_TRUE(toolbar->fitViewToolButton->isChecked());
    // Rotation was reset three steps before the end, and the fit steps after it must not have
    // brought a rotation back into the spin box.
    EXPECT_EQ(toolbar->rotateDoubleSpinBox->value(), 0.0);
}

TEST_F(CanvasViewChromeTest, OnlyTheRotationSpinBoxTurnsThePanAndTheStepButtonsStopAtHalfATurn) {
    // A pan along one axis makes the turn easy to see: the spin box goes from 0 to 90 degrees and
    // (10, 0) becomes (0, 10).
    settings()->pan() = G3D::Vector2(10.0f, 0.0f);
    toolbar->rotateDoubleSpinBox->setValue(90.0);
    EXPECT_NEAR(settings()->pan().x, 0.0f, 1e-4f);
    EXPECT_NEAR(settings()->pan().y, 10.0f, 1e-4f);
    // Taken after the spin box turned the pan. The slider, the minus button and the reset all
    // change the rotation below and must leave these values exactly as they are.
    const G3D::Vector2 pan = settings()->pan();
    toolbar->rotateHorizontalSlider->setValue(45);
    QTest::mouseClick(toolbar->rotateMinusToolButton, Qt::LeftButton);
    QTest::mouseClick(toolbar->rotateResetToolButton, Qt::LeftButton);
    EXPECT_EQ(settings()->pan().x, pan.x);
    EXPECT_EQ(settings()->pan().y, pan.y);

    toolbar->rotateDoubleSpinBox->setValue(170.0);
    // 170 + 22.5 passes half a turn, so the rotation stops at pi, compared exactly below. The plus
    // button then has nowhere to go and is disabled, while minus stays usable.
    QTest::mouseClick(toolbar->rotatePlusToolButton, Qt::LeftButton);
    EXPECT_EQ(settings()->rotate(), 3.1415927f);
    EXPECT_FALSE(toolbar->rotatePlusToolButton->isEnabled());
    EXPECT_TRUE(toolbar->rotateMinusToolButton->isEnabled());
    EXPECT_EQ(toolbar->rotateHorizontalSlider->value(), 180);
    QTest::mouseClick(toolbar->rotateMinusToolButton, Qt::LeftButton);
    // The spin box shows a rounded number of degrees, so it is compared with a tolerance although
    // the stored angle is finer.
    EXPECT_NEAR(toolbar->rotateDoubleSpinBox->value(), 157.5, 0.05);
    EXPECT_TRUE(toolbar->rotatePlusToolButton->isEnabled());
    // The same limit at the other end, this time reached through the slider: now minus is disabled
    // and plus is enabled.
    toolbar->rotateHorizontalSlider->setValue(-180);
    EXPECT_FALSE(toolbar->rotateMinusToolButton->isEnabled());
    EXPECT_TRUE(toolbar->rotatePlusToolButton->isEnabled());
    expectFrameShowsSettings("half a turn");
}

TEST_F(CanvasViewChromeTest, TheRefreshWritesQuietlyAndLaysTheToolbarOutByWidth) {
    // 100% shows at slider position 33 without running the slider's slot,
    // which would make it 98%.
    settings()->setZoom(1.0f, true);
    toolbar->updateUI();
    EXPECT_EQ(toolbar->zoomHorizontalSlider->value(), 33);
    EXPECT_EQ(toolbar->zoomDoubleSpinBox->value(), 100.0);
    EXPECT_EQ(settings()->zoom(), 1.0f);
    // Zoom 7 is the value of slider position 100 but reads back as 99. The stored zoom must still
    // be 7 afterwards, which shows that the refresh did not feed the slider's position back.
    settings()->setZoom(7.0f, true);
    toolbar->updateUI();
    EXPECT_EQ(toolbar->zoomHorizontalSlider->value(), 99);
    EXPECT_EQ(settings()->zoom(), 7.0f);
    // The spin box reaches 3200%, far past the slider's 700%, and must not be limited by it.
    EXPECT_EQ(toolbar->zoomDoubleSpinBox->maximum(), 3200.0);
    toolbar->zoomDoubleSpinBox->setValue(3200);
    EXPECT_EQ(toolbar->zoomDoubleSpinBox->value(), 3200.0);

    // Help texts: a title, a text and the page of the help site, once its
    // address is set.
    QSettings().setValue(ServiceNetwork::documentationUrlKey, "https://docs.example.org/v9/");
    // The help texts are built from the address in the settings at this call, so the key is
    // written before it and removed straight after. Left in place, it would reach other tests
    // through the stored settings.
    toolbar->initTooltips();
    QSettings().remove(ServiceNetwork::documentationUrlKey);
    const QString zoomHelp = toolbar->zoomHorizontalSlider->whatsThis();
    EXPECT_TRUE(zoomHelp.contains("<b>Zoom Canvas View Value</b>"));
    EXPECT_TRUE(zoomHelp.contains("/v9/Canvas_Viewport#Zoom"));
    // The slider and the spin box edit the same value and share one help text.
    EXPECT_EQ(toolbar->zoomDoubleSpinBox->whatsThis(), zoomHelp);
    EXPECT_TRUE(toolbar->rotatePlusToolButton->whatsThis().contains("Canvas_Viewport#Rotate"));
    EXPECT_TRUE(toolbar->maskMoreToolButton->whatsThis().isEmpty());

    // Expected visibility at one width. At 1130 the labels and the zoom slider show together; one
    // pixel more and the slider gives way.
    struct Width {
        int width;
        bool labels, zoomSlider, rotateSpin, rotateSlider;
    };
    for (const Width& w : {Width{1129, false, true, false, false}, Width{1130, true, true, false, false},
                           Width{1131, true, false, false, false}, Width{1300, true, true, true, true}}) {
        SCOPED_TRACE(w.width);
        // The toolbar lays itself out when its resize is handled, so the events are processed
        // before anything is read. The ASSERT on its width makes sure that the width under test
        // was really reached.
        viewWidget->resize(w.width, WH);
        QCoreApplication::processEvents();
        ASSERT_EQ(toolbar->width(), w.width);
        // isVisibleTo asks whether the widget would show if the toolbar did, so the answer does
        // not depend on the state of the window around it.
        EXPECT_EQ(toolbar->zoomLabel->isVisibleTo(toolbar), w.labels);
        EXPECT_EQ(toolbar->viewLabel->isVisibleTo(toolbar), w.labels);
        EXPECT_EQ(toolbar->zoomHorizontalSlider->isVisibleTo(toolbar), w.zoomSlider);
        EXPECT_EQ(toolbar->rotateDoubleSpinBox->isVisibleTo(toolbar), w.rotateSpin);
        // The rotate reset button has no width of its own; it comes and goes with the rotate spin
        // box.
        EXPECT_EQ(toolbar->rotateResetToolButton->isVisibleTo(toolbar), w.rotateSpin);
        EXPECT_EQ(toolbar->rotateHorizontalSlider->isVisibleTo(toolbar), w.rotateSlider);
    }
}

TEST_F(CanvasViewChromeTest, ViewModeMenuSwitchesModeGridAndToolbarGroups) {
    // Triggering the menu item changes the mode, the grid and the workspace's view of the mode at
    // once. The button's text and the mini map are checked after the refresh further down.
    toolbar->m_viewModeSplitAction->trigger();
    EXPECT_EQ(viewWidget->mode(), 1);
    EXPECT_EQ(viewWidget->previousMode(), 0);
    EXPECT_EQ(view->splitMode(), 3);
    EXPECT_EQ(workspace->canvasViewMode(), 1);
    EXPECT_TRUE(toolbar->m_viewModeSplitAction->isChecked());
    EXPECT_FALSE(toolbar->m_viewModeDefaultAction->isChecked());
    EXPECT_EQ(countEvents("Toolbar:CanvasView=ModeSplit"), 1);
    // One switch must send one notification. A second would mean that the mode was set twice.
    EXPECT_EQ(app.notifications("updateCurrentLayer"), 1);
    // The next frame is the grid: the one panel in the first cell, the plus
    // sign in the second.
    workspace->updateUI();
    EXPECT_EQ(toolbar->viewModeToolButton->text(), "SPLIT");
    EXPECT_TRUE(viewWidget->miniMapWidget()->isVisible());
    // The mini map on the left takes 70 pixels and the vertical bar 15 on the right, so the
    // container is 400 - 85 = 315 wide.
    EXPECT_EQ(viewWidget->containerWidget()->geometry(), QRect(70, 32, WW - 70 - 15, WH - 32));
    const QImage grid = screenshot();
    // The grid is 3 x 3, so a cell is a third of the view each way, and the sample points below
    // are taken from the cells' middles.
    const int cellW = view->width() / 3, cellH = view->height() / 3;
    EXPECT_TRUE(near(grid.pixelColor(cellW / 2, cellH / 2 + 4), canvasColour));
    EXPECT_EQ(grid.pixelColor(cellW + cellW / 2, cellH / 2), QColor(153, 153, 153));

    // From Animate, Split checks only Split.
    viewWidget->setMode(2, false);
    toolbar->m_viewModeSplitAction->trigger();
    EXPECT_TRUE(toolbar->m_viewModeSplitAction->isChecked());
    EXPECT_FALSE(toolbar->m_viewModeDefaultAction->isChecked() || toolbar->m_viewModePlaybackAction->isChecked());

    toolbar->m_viewModePlaybackAction->trigger();
    EXPECT_EQ(view->splitMode(), 0);
    // The mode before Playback was Split, so previousMode gives 1 and not the Animate that came
    // earlier.
    EXPECT_EQ(viewWidget->previousMode(), 1);
    workspace->updateUI();
    EXPECT_EQ(toolbar->viewModeToolButton->text(), "PLAY");
    // These are the groups of the Playback row in the toolbar rules: grids stay, onion skin and
    // mask go. isVisibleTo is used because the groups sit inside the toolbar.
    EXPECT_FALSE(toolbar->onionSkinWidget->isVisibleTo(toolbar));
    EXPECT_FALSE(toolbar->maskWidget->isVisibleTo(toolbar));
    EXPECT_TRUE(toolbar->gridsWidget->isVisibleTo(toolbar));

    // Paint mode hides the mode and extras groups, keeps light box and mask,
    // and leaves their buttons as they were.
    toolbar->m_viewModeDefaultAction->trigger();
    workspace->updateUI();
    EXPECT_EQ(toolbar->viewModeToolButton->text(), "DFALT");
    viewWidget->setMode(4, false);
    // Turns the light box on in the settings while Paint mode is shown. The refresh must not carry
    // it to the button, which stays unchecked below, just as the mode button keeps its old text.
    settings()->setShowLightBox(true);
    workspace->updateUI();
    EXPECT_FALSE(toolbar->modeWidget->isVisibleTo(toolbar));
    EXPECT_FALSE(toolbar->overlaysWidget->isVisibleTo(toolbar));
    EXPECT_TRUE(toolbar->lightboxWidget->isVisibleTo(toolbar));
    EXPECT_TRUE(toolbar->maskWidget->isVisibleTo(toolbar));
    EXPECT_FALSE(toolbar->lightboxToolButton->isChecked());
    EXPECT_EQ(toolbar->viewModeToolButton->text(), "DFALT");
}

TEST_F(CanvasViewChromeTest, DisplayTogglesFlipTheViewSettingsOfTheLayout) {
    // Ties the event name to the button and to the setting it flips. The event is the last part of
    // the recorded text.
    struct Toggle {
        const char* event;
        QToolButton* button;
        std::function<bool(const CanvasGLSettings&)> get;
    };
    const Toggle toggles[] = {
        {"OnionskinPrev", toolbar->onionskinPrevToolButton, [](const auto& s) { return s.showOnionPrev(); }},
        {"OnionskinNext", toolbar->onionskinNextToolButton, [](const auto& s) { return s.showOnionNext(); }},
        {"Lightbox", toolbar->lightboxToolButton, [](const auto& s) { return s.showLightBox(); }},
        {"Grids", toolbar->gridsToolButton, [](const auto& s) { return s.showGrids(); }},
        {"QuickMask", toolbar->quickMaskToolButton, [](const auto& s) { return s.showQuickMask(); }},
    };
    // Two clicks flip the setting and put it back, so the toggles do not influence one another.
    // The events are not cleared in between, hence the expected count of 2 for each name.
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.event);
        const bool before = t.get(*settings());
        QTest::mouseClick(t.button, Qt::LeftButton);
        EXPECT_EQ(t.get(*settings()), !before);
        EXPECT_EQ(t.button->isChecked(), !before);
        QTest::mouseClick(t.button, Qt::LeftButton);
        EXPECT_EQ(t.get(*settings()), before);
        EXPECT_EQ(t.button->isChecked(), before);
        EXPECT_EQ(countEvents(std::string("Toolbar:CanvasView=") + t.event), 2);
    }
    // The onion skin reaches the workspace's loading: the panel was set again.
    QTest::mouseClick(toolbar->onionskinNextToolButton, Qt::LeftButton);
    // One more click leaves the next panel's onion skin on, and the workspace's own loading state
    // must have taken it over, not just the view settings.
    EXPECT_TRUE(workspace->canvasView().next.show);

    // Grids show in the next frame; a layout of its own keeps its own switches.
    settings()->setZoom(2.0f, true);
    // The baseline is taken after the zoom was set, so that the grid is the sole difference
    // between the two pictures. Turning it off must give the same picture again, pixel for pixel.
    const QImage plain = screenshot();
    QTest::mouseClick(toolbar->gridsToolButton, Qt::LeftButton);
    EXPECT_NE(screenshot(), plain);
    QTest::mouseClick(toolbar->gridsToolButton, Qt::LeftButton);
    EXPECT_EQ(screenshot(), plain);
    // The light box fades the layers under the current one; the quick mask
    // shows the selection as a tinted mask.
    auto top = std::make_shared<Layer>("Top");
    canvas->addLayer(top, canvas->getLayer(0)->uuid(), false, false);
    // The new, unfilled layer becomes the current one, which puts the flat colour under it.
    // Without a layer below the current one the light box would have nothing to fade.
    canvas->setCurrentLayer(top, true);
    workspace->updateCanvasAll(canvas);
    const QImage layered = screenshot();
    QTest::mouseClick(toolbar->lightboxToolButton, Qt::LeftButton);
    EXPECT_NE(screenshot(), layered) << "light box";
    // Switched off again so that the quick mask is compared against a frame without the light box.
    QTest::mouseClick(toolbar->lightboxToolButton, Qt::LeftButton);
    auto mask = std::make_shared<Layer>("Mask");
    // The mask covers the left half of the canvas. The point tested below lies at three quarters
    // of the width, x = 72 of 96, and so in the half that is not selected.
    mask->fillColorLayer(0, 0, CW / 2, CH, 255, 0, 0, 255);
    canvas->setQuickMaskLayer(mask);
    canvas->setSelectionMode(CanvasSelectionMode::QuickMask);
    workspace->updateCanvasAll(canvas);
    // Outside the selection, away from its outline: the mask tints what is
    // not selected.
    G3D::Vector2 outside(CW * 0.75f, CH / 2.0f);
    settings()->canvasSpaceToViewportSpace(CW, CH, outside);
    const QPoint at(int(outside.x), int(outside.y));
    // One pixel is compared here instead of the whole picture, so a change in the selection's
    // outline cannot pass for the mask's tint.
    const QColor unselected = screenshot().pixelColor(at);
    QTest::mouseClick(toolbar->quickMaskToolButton, Qt::LeftButton);
    EXPECT_NE(screenshot().pixelColor(at), unselected) << "quick mask";
    QTest::mouseClick(toolbar->quickMaskToolButton, Qt::LeftButton);
    // Leaves the grids on for the layout named "Canvas". The switches belong to the layout's name:
    // under "Storyboard" the refreshed button is unchecked, and back under "Canvas" it is checked
    // again.
    QTest::mouseClick(toolbar->gridsToolButton, Qt::LeftButton);
    app.workspaceName = "Storyboard";
    toolbar->updateUI();
    EXPECT_FALSE(toolbar->gridsToolButton->isChecked());
    app.workspaceName = "Canvas";
    toolbar->updateUI();
    EXPECT_TRUE(toolbar->gridsToolButton->isChecked());
}

// The previous panel's onion skin shows over the current panel once the
// button is pressed.
TEST_F(CanvasViewChromeTest, OnionSkinOfThePreviousPanelShowsInTheNextFrame) {
    auto next = std::make_shared<Panel>("P", CW, CH, app.project()->defaults());
    ASSERT_TRUE(workspace->addPanel(next, panel, false, false, false, true));
    Canvas* nextCanvas = next->canvas(true);
    ASSERT_TRUE(nextCanvas);
    // The second panel is almost white and the first one blue, so the first panel shining through
    // must change the pixel in the middle.
    nextCanvas->getLayer(0)->fillColorLayer(0, 0, CW, CH, 250, 250, 250, 255);
    // The new panel has to be the current one, since the onion skin shows the panel before the
    // current. The ASSERT confirms that the view has followed.
    workspace->setCurrentPanel(next->uuid(), false, false, false, false);
    ASSERT_EQ(view->currentPanel(), next);
    settings()->setZoom(2.0f, true);
    G3D::Vector2 centre(CW / 2.0f, CH / 2.0f);
    settings()->canvasSpaceToViewportSpace(CW, CH, centre);
    const QPoint at(int(centre.x), int(centre.y));
    // The colour before the button is pressed. It is checked to be the second panel's own, so a
    // skin that was already on would be noticed.
    const QColor plain = screenshot().pixelColor(at);
    EXPECT_TRUE(near(plain, QColor(250, 250, 250)));
    QTest::mouseClick(toolbar->onionskinPrevToolButton, Qt::LeftButton);
    EXPECT_TRUE(settings()->showOnionPrev());
    EXPECT_TRUE(workspace->canvasView().previous.show);
    EXPECT_NE(screenshot().pixelColor(at), plain);
}

// How many neighbours load follows the preferences at once, not the view's
// copy of them, which catches up only at its next paint.
TEST_F(CanvasViewChromeTest, OnionSkinNeighboursFollowThePreferencesBeforeTheNextPaint) {
    QTest::mouseClick(toolbar->onionskinPrevToolButton, Qt::LeftButton);
    ASSERT_TRUE(settings()->showOnionPrev());
    CanvasOnionskinPreferences& prev = preferences().onionskinPrev();
    CanvasOnionskinPreferences& next = preferences().onionskinNext();
    // The preferences and the view's copy are given different values on purpose: 3 and 2 here
    // against 1 and 0 in the copy below. Whatever the workspace loads then shows which of the two
    // it read.
    prev.level = 3;
    prev.filter = 2;
    next.level = 2;
    next.filter = 1;
    settings()->onionPrevSettings().level = 1;
    settings()->onionPrevSettings().filter = 0;
    // No frame is drawn between the change and this call, so the copy is still out of date when
    // the neighbours are chosen.
    workspace->setPanel(panel, false, false, false, false);
    EXPECT_TRUE(workspace->canvasView().previous.show);
    EXPECT_EQ(workspace->canvasView().previous.levels, 3);
    EXPECT_EQ(workspace->canvasView().previous.restriction, 2);
    EXPECT_EQ(workspace->canvasView().next.levels, 2);
    EXPECT_EQ(workspace->canvasView().next.restriction, 1);
}

TEST_F(CanvasViewChromeTest, HidingAndShowingTheViewTakesItsGLWindowAlong) {
    // The GL view is a window of its own inside a container widget, so its visibility is checked
    // separately from the widget's, for hiding and for showing.
    viewWidget->hideView();
    EXPECT_FALSE(viewWidget->isVisible());
    EXPECT_FALSE(view->isVisible());
    viewWidget->showAll();
    EXPECT_TRUE(viewWidget->isVisible());
    EXPECT_TRUE(viewWidget->containerWidget()->isVisible());
    EXPECT_TRUE(toolbar->isVisible());
    // A window cannot be drawn to reliably until it is exposed, so the test waits for that before
    // it takes a picture. The limit is generous for slow machines.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view, 60000));
    expectFrameShowsSettings("shown again");
}

TEST_F(CanvasViewChromeTest, ClearMaskIsOneUndoableDeselect) {
    QTest::mouseClick(toolbar->clearMaskToolButton, Qt::LeftButton);
    ASSERT_FALSE(workspace->undoQueue().empty());
    std::string name;
    // name() writes the entry's text into the string it is given. The last entry is the one the
    // button has just added.
    workspace->undoQueue().back()->name(name);
    EXPECT_EQ(name, "Deselect Selection");
    EXPECT_EQ(countEvents("Toolbar:CanvasView=ClearMask"), 1);
}

TEST_F(CanvasViewChromeTest, OverlayAndGuideItemsChangeTheProjectWithUndoAndRulersDoNot) {
    ProjectSettings& project = *app.project()->settings();
    // The setup may have left entries in the queue, so the counts below are relative to this one.
    const size_t start = workspace->undoQueue().size();
    const bool name = project.showPanelName();
    // Two clicks bring the value back to where it was but must leave two entries; they are not
    // merged or dropped for cancelling out. Undoing one then shows the value in between, and the
    // menu item's check mark follows it.
    toolbar->m_showPanelNameAction->trigger();
    toolbar->m_showPanelNameAction->trigger();
    ASSERT_EQ(workspace->undoQueue().size(), start + 2);
    std::string entry;
    workspace->undoQueue().back()->name(entry);
    EXPECT_EQ(entry, "Canvas View Settings");
    EXPECT_EQ(project.showPanelName(), name);
    workspace->undoCommand();
    EXPECT_EQ(project.showPanelName(), !name);
    EXPECT_EQ(toolbar->m_showPanelNameAction->isChecked(), !name);
    workspace->undoCommand();
    EXPECT_EQ(project.showPanelName(), name);

    // All overlays are already hidden, so hiding them twice changes nothing and adds no entry. The
    // two entries undone above still count in the queue's size.
    toolbar->m_hideAllOverlaysAction->trigger();
    toolbar->m_hideAllOverlaysAction->trigger();
    EXPECT_EQ(workspace->undoQueue().size(), start + 2);
    const QImage before = screenshot();
    // Guides and overlays are two groups: showing all guides turns on the safe regions and the
    // origin but leaves the panel's name, dialogue and tag colour off.
    toolbar->m_showAllGuidesAction->trigger();
    EXPECT_TRUE(project.showActionSafeRegion() && project.showTitleSafeRegion() && project.showCanvasOrigin());
    EXPECT_FALSE(project.showPanelName() || project.showPanelDialogue() || project.showPanelTagColor());
    EXPECT_TRUE(toolbar->m_showTitleSafeRegionAction->isChecked());
    EXPECT_NE(screenshot(), before) << "the guides show in the next frame";
    toolbar->m_showAllOverlaysAction->trigger();
    EXPECT_TRUE(project.showPanelName() && project.showPanelCamera() && project.showPanelTagColor());

    // Rulers and layer boundaries are stored in the preferences and not in the project, so
    // toggling them must leave the undo queue at this size.
    const size_t entries = workspace->undoQueue().size();
    const bool rulers = preferences().showRulers();
    toolbar->m_showRulersAction->trigger();
    EXPECT_EQ(preferences().showRulers(), !rulers);
    toolbar->m_showLayerBoundariesAction->trigger();
    EXPECT_TRUE(preferences().showLayerBoundaries());
    EXPECT_EQ(workspace->undoQueue().size(), entries);
    EXPECT_EQ(countEvents("Toolbar:CanvasView=Rulers"), 1);
    EXPECT_EQ(countEvents("Toolbar:CanvasView=ShowAllGuides"), 1);
}

TEST_F(CanvasViewChromeTest, DialogsAndOptionMenusGoThroughTheReplaceableHooks) {
    // Without hooks the items record their event and change nothing.
    toolbar->guidesMenu()->actions().back()->trigger();
    toolbar->maskMenu()->actions().front()->trigger();
    EXPECT_EQ(countEvents("Toolbar:CanvasView=PanelGuidesSettings"), 1);
    EXPECT_EQ(countEvents("Toolbar:CanvasView=MaskSettings"), 1);

    std::vector<int> tabs;
    // Stands for the user's answer in the dialog: false is a cancel, true an accept.
    bool accept = false;
    CanvasViewChromeHooks& hooks = canvasViewChromeHooks();
    hooks.overlaysGuidesDialog = [&](int tab) { tabs.push_back(tab); };
    // The hook gets the preferences to edit and returns whether the dialog was accepted. On a
    // cancel it leaves before writing, so the opacity must come out unchanged.
    hooks.quickMaskSettingsDialog = [&](CanvasPreferences& p) {
        if (!accept) return false;
        p.setQuickMaskOpacity(0.25f);
        return true;
    };
    // Both menus end with the item that opens the shared dialog. The tab tells them apart: 0 for
    // overlays, 1 for guides.
    toolbar->overlaysMenu()->actions().back()->trigger();
    toolbar->guidesMenu()->actions().back()->trigger();
    EXPECT_EQ(tabs, (std::vector<int>{0, 1}));
    const float opacity = preferences().quickMaskOpacity();
    toolbar->maskMenu()->actions().front()->trigger();
    EXPECT_EQ(preferences().quickMaskOpacity(), opacity);
    accept = true;
    toolbar->maskMenu()->actions().front()->trigger();
    EXPECT_EQ(preferences().quickMaskOpacity(), 0.25f);

    // The option menus of the other toolbars are made for each new toolbar.
    int gridsMode = -1;
    hooks.onionSkinOptionsMenu = [] { return new QMenu("Onion"); };
    hooks.lightBoxOptionsMenu = [] { return new QMenu("Light"); };
    hooks.gridsOptionsMenu = [&](int mode) {
        gridsMode = mode;
        return new QMenu("Grids");
    };
    // The menu hooks are asked while a toolbar is being built, so they are set before this one is
    // made. It has no canvas view, and the grids hook then receives mode 0.
    QCanvasViewToolbarWidget another(nullptr);
    ASSERT_TRUE(another.onionskinMoreToolButton->menu());
    EXPECT_EQ(another.onionskinMoreToolButton->menu()->title(), "Onion");
    EXPECT_EQ(another.lightboxMoreToolButton->menu()->title(), "Light");
    EXPECT_EQ(another.gridsMoreToolButton->menu()->title(), "Grids");
    EXPECT_EQ(gridsMode, 0);
    // The fixture's toolbar was built before the hooks were set, so it has no menu: setting a hook
    // does not reach toolbars that already exist.
    EXPECT_EQ(toolbar->gridsMoreToolButton->menu(), nullptr);
}

TEST_F(CanvasViewChromeTest, OptionsMenuPlacesTheMiniMapAndSizesTheGrid) {
    auto* menu = qobject_cast<QCanvasViewOptionsMenu*>(toolbar->viewOptionsMenu());
    ASSERT_TRUE(menu);
    // Brings the check marks and the enabled state up to date, as when the menu opens. Outside the
    // split view both submenus are disabled, but the mini map's placement and size are still
    // marked.
    menu->menuShow();
    EXPECT_FALSE(menu->miniMapMenu()->isEnabled());
    EXPECT_FALSE(menu->splitModeMenu()->isEnabled());
    EXPECT_TRUE(menu->miniMapLeftAction()->isChecked());
    EXPECT_TRUE(menu->miniMapMediumAction()->isChecked());
    // The single view has split mode 1, which matches none of the three grid sizes.
    EXPECT_FALSE(menu->splitMode2x2Action()->isChecked() || menu->splitMode3x3Action()->isChecked() ||
                 menu->splitMode4x4Action()->isChecked());

    toolbar->m_viewModeSplitAction->trigger();
    // Applies the layout of the new mode before the menu is refreshed and read again.
    viewWidget->updateUI(false);
    menu->menuShow();
    EXPECT_TRUE(menu->miniMapMenu()->isEnabled());
    EXPECT_TRUE(menu->splitMode3x3Action()->isChecked());

    menu->miniMapRightAction()->trigger();
    EXPECT_EQ(viewWidget->miniMapMode(), 2);
    EXPECT_TRUE(menu->miniMapRightAction()->isChecked());
    EXPECT_FALSE(menu->miniMapLeftAction()->isChecked());
    // On the right the map starts at 400 - 70 - 15 = 315, and the container moves to x 0.
    EXPECT_EQ(viewWidget->miniMapWidget()->geometry(), QRect(WW - 70 - 15, 32, 70, WH - 32));
    EXPECT_EQ(viewWidget->containerWidget()->geometry().x(), 0);
    menu->miniMapLargeAction()->trigger();
    EXPECT_EQ(viewWidget->miniMapWidget()->width(), 100);
    // Choosing the size that is already set must not clear its check mark. The choice is still
    // recorded, which makes two Large events below.
    menu->miniMapLargeAction()->trigger();
    EXPECT_TRUE(menu->miniMapLargeAction()->isChecked());
    // Changes the size of the grid within the split view; the view mode itself stays Split.
    menu->splitMode4x4Action()->trigger();
    EXPECT_EQ(view->splitMode(), 4);
    EXPECT_EQ(viewWidget->mode(), 1);
    menu->miniMapHiddenAction()->trigger();
    EXPECT_FALSE(viewWidget->miniMapWidget()->isVisible());
    // With the map hidden the container gets its 70 to 100 pixels back and gives up just the 15
    // for the bar.
    EXPECT_EQ(viewWidget->containerWidget()->geometry(), QRect(0, 32, WW - 15, WH - 32));
    EXPECT_EQ(countEvents("MenuCanvasViewOptions:MiniMapMode=Right"), 1);
    EXPECT_EQ(countEvents("MenuCanvasViewOptions:MiniMapSize=Large"), 2);
    EXPECT_EQ(countEvents("MenuCanvasViewOptions:SplitMode=4x4"), 1);

    // Back in the single view the mini map stays hidden whatever its placement.
    menu->miniMapLeftAction()->trigger();
    toolbar->m_viewModeDefaultAction->trigger();
    viewWidget->updateUI(false);
    EXPECT_FALSE(viewWidget->miniMapWidget()->isVisible());
}

TEST_F(CanvasViewChromeTest, ScrollBarsFollowTheViewAndPanIt) {
    preferences().setShowScroll(true);
    viewWidget->updateUI(false);
    ASSERT_TRUE(viewWidget->horizontalScrollBar()->isVisible());
    EXPECT_EQ(viewWidget->containerWidget()->geometry(), QRect(0, 32, WW - 15, WH - 47));
    EXPECT_TRUE(viewWidget->cornerLabel()->isVisible());
    // At zoom 8 the 385 pixel wide view shows 48.125 canvas pixels, about half of the 96. That
    // gives the bar a real range: maximum 47, page step 48 and value 23, all cut to whole numbers.
    settings()->setZoom(8.0f, true);
    viewWidget->updateUI(false);
    QScrollBar* h = viewWidget->horizontalScrollBar();
    const double visible = view->width() / 8.0;
    EXPECT_EQ(h->minimum(), 0);
    EXPECT_EQ(h->maximum(), int(CW - visible));
    EXPECT_EQ(h->pageStep(), int(visible));
    EXPECT_EQ(h->value(), int(CW * 0.5 - visible * 0.5));
    // Setting the ranges moved nothing.
    EXPECT_EQ(settings()->pan().x, 0.0f);

    // Gets the fit button checked. The setting is then turned off directly, without a refresh, so
    // the button is still checked when the bar moves and the test can see that moving the bar
    // releases it.
    settings()->setFitView(true);
    toolbar->updateUI();
    ASSERT_TRUE(toolbar->fitViewToolButton->isChecked());
    settings()->setFitView(false);
    settings()->setZoom(8.0f, true);
    app.events.clear();
    // The pan is the bar's value less the middle of its range: 47 - 23.94 = 23.06. The event count
    // below shows that the fit button was released once, not once for each value written.
    h->setValue(h->maximum());
    EXPECT_NEAR(settings()->pan().x, h->maximum() - (CW - visible) * 0.5, 1e-3);
    EXPECT_FALSE(settings()->fitView());
    EXPECT_FALSE(toolbar->fitViewToolButton->isChecked());
    EXPECT_EQ(countEvents("Toolbar:CanvasView=FitView"), 1);
    expectFrameShowsSettings("scrolled right");
    viewWidget->verticalScrollBar()->setValue(viewWidget->verticalScrollBar()->minimum());
    expectFrameShowsSettings("scrolled up");

    // The split grid: the bar picks the first panel shown.
    addPanels(4);
    toolbar->m_viewModeSplitAction->trigger();
    viewWidget->updateUI(false);
    EXPECT_EQ(viewWidget->verticalScrollBar()->maximum(), 0) << "five panels fill no 3 x 3 grid";
    addPanels(7);
    viewWidget->updateUI(false);
    QScrollBar* v = viewWidget->verticalScrollBar();
    // Twelve panels in nine cells leave three places to scroll, and the last one still fills the
    // grid.
    EXPECT_EQ(v->maximum(), 12 - 9);
    EXPECT_FALSE(viewWidget->horizontalScrollBar()->isEnabled());
    // In the split view the bar's value is the index of the first panel shown, not a pan. Going
    // back to 0 checks the other direction as well.
    v->setValue(2);
    EXPECT_EQ(view->splitPanelOffsetIdx(), 2);
    v->setValue(0);
    EXPECT_EQ(view->splitPanelOffsetIdx(), 0);
}

TEST_F(CanvasViewChromeTest, MiniMapWheelClickAndAutomaticScrolling) {
    // Twenty panels in all, enough for the map to reach past its view window and for the automatic
    // scrolling to run for a while.
    addPanels(19);
    toolbar->m_viewModeSplitAction->trigger();
    // A 2 x 2 grid: the map shows panels beyond its view window.
    view->setSplitMode(2);
    viewWidget->updateUI(false);
    QCanvasViewMiniMapWidget* map = viewWidget->miniMapWidget();
    ASSERT_TRUE(map->isVisible());
    Project* project = app.project();
    // The map paints its thumbnails and view window over its grey ground.
    const QImage painted = map->grab().toImage();
    // Samples every third pixel. More than two colours means that something besides the ground and
    // one other colour was painted.
    std::set<QRgb> colours;
    for (int y = 0; y < painted.height(); y += 3)
        for (int x = 0; x < painted.width(); x += 3) colours.insert(painted.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
    EXPECT_TRUE(colours.count(qRgb(0x34, 0x34, 0x34)));
    // The pixel delta is left null, so the map has to use the angle. sendEvent handles the event
    // before it returns, so the offset can be read right after.
    auto wheel = [&](int angle) {
        QWheelEvent e(QPointF(10, 10), map->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &e);
    };
    wheel(120);
    EXPECT_EQ(view->splitPanelOffsetIdx(), 0) << "wheel up at the first panel stays";
    // A wheel turned down moves one panel forward per event, so two events lead from 0 to 2.
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(view->splitPanelOffsetIdx(), 2);

    const int count = view->splitPanelCount();
    // The position is in the map's own coordinates. The buttons argument is what is held after the
    // event, so a release passes NoButton while the left button stays its cause.
    auto mouse = [&](QEvent::Type type, int y, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(20, y), map->mapToGlobal(QPointF(20, y)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(map, &e);
    };
    // A click on a panel below the view window puts it as near the grid's
    // centre as it goes.
    int clicked = -1, y10 = -1;
    // Searches down the map for the lowest panel below the view window. The window shows the
    // panels from 2 to 2 + count - 1, so 2 + count is the first one outside it. The search keeps
    // the first y at which that panel is hit.
    for (int y = 0; y < map->height(); ++y) {
        const int p = map->thumbnailsMap().insidePanel(project, 2, count, map->width(), map->height(), 1.0f, y);
        if (p >= 2 + count && p > clicked) clicked = p, y10 = y;
    }
    ASSERT_GE(y10, 0);
    mouse(QEvent::MouseButtonPress, y10, Qt::LeftButton);
    // Half the cells are taken off the clicked index, the same rule that miniMapClickStart
    // follows. The press also starts the preview, and the release ends it.
    EXPECT_EQ(view->splitPanelOffsetIdx(), clicked - count / 2);
    EXPECT_TRUE(view->isPreview());
    mouse(QEvent::MouseButtonRelease, y10, Qt::NoButton);
    EXPECT_FALSE(view->isPreview());

    // Dragging the view window into the lower band scrolls by itself and
    // stops at the last panel.
    const int first = view->splitPanelOffsetIdx();
    int inside = -1;
    // Finds a point inside the view window, because a drag has to start there. A press on a panel
    // outside it would jump to that panel instead.
    for (int y = 1; y < map->height() && inside < 0; ++y)
        if (map->thumbnailsMap().insideViewWindow(project, first, count, map->width(), map->height(), 1.0f, y))
            inside = y;
    ASSERT_GT(inside, 0);
    mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    // The last pixel row is the deepest point of the lower band, so the scrolling starts at its
    // fastest, and downwards.
    mouse(QEvent::MouseMove, map->height() - 1, Qt::LeftButton);
    ASSERT_GT(map->scrollStep(), 0);
    EXPECT_TRUE(map->scrollTimer());
    // From here a timer does the moving, so the test waits instead of sending more events. The
    // scrolling runs until the last panel, index 19 of 20, is the first one shown, and then the
    // timer removes itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->splitPanelOffsetIdx() == int(project->panelCount()) - 1; }, 60000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return map->scrollTimer() == nullptr; }, 60000));
    // The release ends the drag and clears the step, so no later move can pick up the old speed.
    mouse(QEvent::MouseButtonRelease, map->height() - 1, Qt::NoButton);
    EXPECT_FALSE(map->dragging());
    EXPECT_EQ(map->scrollStep(), 0);
}

TEST_F(CanvasViewChromeTest, WithoutAWorkspaceTheControlsOnlyRecordTheirEvent) {
    auto* menu = qobject_cast<QCanvasViewOptionsMenu*>(toolbar->viewOptionsMenu());
    ASSERT_TRUE(menu);
    // A zoom other than 1 makes it visible if the zoom reset below still took effect.
    settings()->setZoom(2.0f, true);
    app.setWorkspace(nullptr);
    menu->miniMapRightAction()->trigger();
    menu->splitMode4x4Action()->trigger();
    QTest::mouseClick(toolbar->zoomResetToolButton, Qt::LeftButton);
    QTest::mouseClick(toolbar->gridsToolButton, Qt::LeftButton);
    toolbar->m_viewModeSplitAction->trigger();
    toolbar->m_showPanelNameAction->trigger();
    // Put back before the checks, so the values are read with the workspace in place and the
    // fixture can be taken down as usual.
    app.setWorkspace(workspace);
    EXPECT_EQ(viewWidget->miniMapMode(), 1);
    EXPECT_EQ(view->splitMode(), 1);
    EXPECT_EQ(viewWidget->mode(), 0);
    EXPECT_EQ(settings()->zoom(), 2.0f);
    EXPECT_FALSE(settings()->showGrids());
    EXPECT_FALSE(app.project()->settings()->showPanelName());
    // Compared as a whole list: each control recorded its event once, in the order used, and
    // nothing else was recorded.
    EXPECT_EQ(app.events, (std::vector<std::string>{
                              "MenuCanvasViewOptions:MiniMapMode=Right", "MenuCanvasViewOptions:SplitMode=4x4",
                              "Toolbar:CanvasView=ZoomReset", "Toolbar:CanvasView=Grids",
                              "Toolbar:CanvasView=ModeSplit", "Toolbar:CanvasView=ShowPanelName"}));
}

TEST_F(CanvasViewChromeTest, ModeIsKeptPerWorkspaceLayoutInTheSettings) {
    QSettings store;
    // Clears what earlier runs stored, so the first part of the test sees the layouts' default
    // modes.
    store.remove("UI");
    struct Case {
        const char* layout;
        int mode;
    };
    for (const Case& c : {Case{"Thumbnailing", 1}, Case{"Edit", 3}, Case{"Canvas", 0}}) {
        SCOPED_TRACE(c.layout);
        // Starts from Paint, which is none of the expected modes, so a load that did nothing would
        // be noticed.
        viewWidget->setMode(4, true);
        viewWidget->loadUISettings(c.layout);
        EXPECT_EQ(viewWidget->mode(), c.mode);
        // Loading sets the previous mode as well, so the Paint from before the load is not left
        // behind as a mode to go back to.
        EXPECT_EQ(viewWidget->previousMode(), c.mode);
        EXPECT_EQ(view->splitMode(), c.mode == 1 ? 3 : c.mode == 3 ? 0 : 1);
    }
    store.setValue("UI/Canvas/CanvasView/mode", "split");
    // Playback is neither the layout's default nor what the stored text resembles. It must survive
    // the load: a text that is no mode keeps the current mode and does not fall back to the
    // default.
    viewWidget->setMode(3, true);
    viewWidget->loadUISettings("Canvas");
    EXPECT_EQ(viewWidget->mode(), 3) << "a lower-case text is no mode";

    viewWidget->setMode(1, false);
    viewWidget->saveUISettings("Canvas");
    EXPECT_EQ(store.value("UI/Canvas/CanvasView/mode").toString(), "Split");
    store.remove("UI/Story/CanvasView/mode");
    // Mode 9 has no text to store, so saving must not create the key at all. It is removed first
    // to make sure it does not come from elsewhere.
    viewWidget->setMode(9, false);
    viewWidget->saveUISettings("Story");
    EXPECT_FALSE(store.contains("UI/Story/CanvasView/mode"));
    viewWidget->setMode(1, false);
    // Resetting writes the default of the named layout, Playback for "Edit", to the settings. The
    // mode on screen changes with the next load.
    viewWidget->resetUISettings("Edit");
    EXPECT_EQ(store.value("UI/Edit/CanvasView/mode").toString(), "Playback");
    EXPECT_EQ(viewWidget->mode(), 1) << "a reset keeps the mode shown";
}

// The workspace reads the canvas view's mode, saves, loads and resets its
// settings with the layout, and refreshes its chrome.
TEST_F(CanvasViewChromeTest, TheWorkspaceCarriesTheCanvasViewsModeSettingsAndRefresh) {
    EXPECT_TRUE(workspace->hasCanvasView());
    // Set on the widget and read through the workspace, which shows that the workspace asks the
    // view and keeps no copy of its own.
    viewWidget->setMode(3, false);
    EXPECT_EQ(workspace->canvasViewMode(), 3);

    QSettings store;
    workspace->saveUISettings("Canvas");
    EXPECT_EQ(store.value("UI/Canvas/CanvasView/mode").toString(), "Playback");
    // Overwrites what was just saved with another mode, so the load has something to change.
    store.setValue("UI/Canvas/CanvasView/mode", "Split");
    workspace->loadUISettings("Canvas");
    EXPECT_EQ(viewWidget->mode(), 1);
    workspace->resetUISettings("Thumbnailing");
    EXPECT_EQ(store.value("UI/Thumbnailing/CanvasView/mode").toString(), "Split");

    settings()->setZoom(4.0f, true);
    workspace->updateUI();
    EXPECT_EQ(toolbar->zoomDoubleSpinBox->value(), 400.0);

    // Without a canvas view the workspace answers -1, which is no mode, where 0 would read as
    // Default.
    gl->setCanvasViewWidget(nullptr);
    EXPECT_FALSE(workspace->hasCanvasView());
    EXPECT_EQ(workspace->canvasViewMode(), -1);
    // Registers the view again, so that the fixture takes down the same arrangement it built.
    gl->setCanvasViewWidget(viewWidget.get());
}

// The paint-only product: no view modes, onion skins, overlays or guides;
// the rest lays itself out by its own widths and spacing.
TEST(CanvasViewChromePaintOnly, ToolbarHidesStoryboardControlsAndUsesItsOwnWidths) {
    UIApplication app(ApplicationProduct::Daubmere);
    QMainWindow window;
    // This test uses no fixture and puts the pieces together by hand. The workspace is needed by
    // the GL object and the view, so it is deleted explicitly at the end, after both have let go
    // of it.
    auto* workspace = new QWorkspaceWidget(&window);
    window.setCentralWidget(workspace);
    app.setWorkspace(workspace);
    canvastooltest::ViewBoxes boxes;
    std::unique_ptr<QGLContextPlus> context = QGLContextPlus::create(QGLContextPlus::canvasFormat(), nullptr, boxes);
    ASSERT_TRUE(context);
    auto gl = std::make_shared<WorkspaceGL>(context.get(), workspace);
    workspace->setWorkspaceGL(gl);
    {
        // The view lives in a block of its own, so it is destroyed while the workspace, the GL
        // object and the context still exist.
        QCanvasViewWidget view(workspace, context.get(), nullptr);
        gl->setCanvasViewWidget(&view);
        QCanvasViewToolbarWidget* toolbar = view.toolbarWidget();
        for (QWidget* w :
             std::initializer_list<QWidget*>{toolbar->modeWidget, toolbar->onionSkinWidget,
                                             toolbar->showOverlaysToolButton, toolbar->showGuidesToolButton})
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        // The button for the exterior is no storyboard control and must not vanish along with the
        // overlays and guides next to it. isHidden tells whether a widget itself was hidden, so it
        // works before the window is shown.
        EXPECT_FALSE(toolbar->showExteriorToolButton->isHidden());
        view.setGeometry(0, 0, 1000, 200);
        view.show();
        struct Width {
            int width, spacing;
            bool zoomSlider, rotateSpin, rotateSlider;
        };
        // The paint-only thresholds: spacing grows from 2 to 5 at 780, then the zoom slider comes
        // at 840, the rotate spin box at 900 and the rotate slider at 970. Here nothing disappears
        // again as the width grows.
        for (const Width& w :
             {Width{779, 2, false, false, false}, Width{780, 5, false, false, false}, Width{840, 5, true, false, false},
              Width{900, 5, true, true, false}, Width{970, 5, true, true, true}}) {
            SCOPED_TRACE(w.width);
            view.resize(w.width, 200);
            // Delivers the resize to the toolbar before its spacing and controls are read.
            QCoreApplication::processEvents();
            EXPECT_EQ(toolbar->horizontalLayout->spacing(), w.spacing);
            EXPECT_EQ(toolbar->zoomHorizontalSlider->isVisibleTo(toolbar), w.zoomSlider);
            EXPECT_EQ(toolbar->rotateDoubleSpinBox->isVisibleTo(toolbar), w.rotateSpin);
            EXPECT_EQ(toolbar->rotateHorizontalSlider->isVisibleTo(toolbar), w.rotateSlider);
            EXPECT_TRUE(toolbar->zoomLabel->isVisibleTo(toolbar)) << "labels keep what they show";
        }
        // The GL resources are released while the view and the context are still alive, and the
        // view is then unregistered, so no pointer to it remains after the block ends.
        gl->deleteGL();
        gl->setCanvasViewWidget(nullptr);
    }
    // Detaches the GL object before its workspace is deleted. Deleting the widget also takes it
    // out of the window, which therefore does not delete it a second time.
    workspace->setWorkspaceGL(nullptr);
    delete workspace;
    app.setWorkspace(nullptr);
}

} // namespace
