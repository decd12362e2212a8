// The canvas tools palette under a real display: tool buttons and keys,
// the option page shown, size limits, enabled state and workspace settings;
// the move and paint brush pages.
#include "CanvasToolsPaletteFixture.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsMoveToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsShapeSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsZoomToolWidget.h"
#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/QCanvasToolsSettings.h"
#include <QCheckBox>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QToolTip>
#include <QTranslator>
#include <cstdlib>

// A click runs from the button to ToolsWorkspace::setCanvasTool, which calls completeTools, stores
// the new tool, updates the viewport and calls the palette's updateTools; the checks follow that
// chain to its end. The current tool is read again in each round, so Paint, current at the start,
// is passed over only if no other tool was clicked before it.
TEST_F(CanvasToolsPaletteTest, EachButtonSwitchesToItsToolAndShowsOnlyItsPage) {
    showPalette();
    for (const CanvasToolEntry& entry : canvasToolTable()) {
        if (entry.tool == CanvasToolMode::Crop) continue; // hidden in the storyboard product
        if (entry.tool == settings().currentTool()) continue;
        SCOPED_TRACE(entry.modeName);
        app.events.clear();
        // The counter runs on through the whole loop, so one switch per click is proved by the
        // difference: 3 before the click must give 4 after it.
        const int switches = tools.switches;
        QToolButton* button = palette->toolButton(entry.tool);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(settings().currentTool(), entry.tool);
        EXPECT_EQ(tools.switches, switches + 1);
        // Comparing the whole list, emptied at the top of the round, also rules out a second usage
        // event from the same click.
        EXPECT_EQ(app.events, std::vector<std::string>{std::string("CanvasToolsPalette:ToolMode=") + entry.modeName});
        // checkedTools and visiblePages go through the modes 1 to 15, so a result with one element
        // also proves that the other fourteen buttons are unchecked and the other pages hidden.
        EXPECT_EQ(checkedTools(), std::vector<CanvasToolMode>{entry.tool});
        EXPECT_EQ(visiblePages(), std::vector<QCanvasToolsOptionPage*>{palette->toolPage(entry.tool)});
        EXPECT_EQ(palette->toolSettingsVisibilityToolButton->text(), QString(entry.title));
    }
}

// Each tool button shows its picture only; its help is the What's This
// text, with no plain tooltip of its own.
TEST_F(CanvasToolsPaletteTest, ButtonsShowTheirPictureAndOnlyTheirHelpText) {
    showPalette();
    for (const CanvasToolEntry& entry : canvasToolTable()) {
        QToolButton* button = palette->toolButton(entry.tool);
        SCOPED_TRACE(entry.modeName);
        EXPECT_FALSE(button->icon().isNull());
        // Qt::ToolButtonTextOnly is the style that would leave the icon checked above undrawn.
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_TRUE(button->toolTip().isEmpty()) << button->toolTip().toStdString();
        EXPECT_FALSE(button->whatsThis().isEmpty());
    }
}

TEST_F(CanvasToolsPaletteTest, ClickingTheCurrentToolKeepsItAndRecordsNothing) {
    showPalette();
    // Paint is current once the palette has loaded its settings; with another tool current the
    // click below would be a real switch.
    ASSERT_EQ(settings().currentTool(), CanvasToolMode::Paint);
    QTest::mouseClick(palette->toolButton(CanvasToolMode::Paint), Qt::LeftButton);
    EXPECT_TRUE(palette->toolButton(CanvasToolMode::Paint)->isChecked());
    EXPECT_TRUE(app.events.empty());
    // Both counts run from the construction of the fixture, so they also prove that building and
    // showing the palette neither switches a tool nor completes one.
    EXPECT_EQ(tools.switches, 0);
    EXPECT_EQ(tools.count("completeTools(true)"), 0);
}

// The tool keys belong to the menu bar's shortcuts: the palette has none
// of its own, so a key pressed in it switches nothing.
TEST_F(CanvasToolsPaletteTest, ThePaletteHasNoToolKeysOfItsOwn) {
    showPalette();
    palette->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the key
    // press below needs the palette active and one of its buttons focused.
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette, 60000));
    palette->toolButton(CanvasToolMode::Paint)->setFocus();
    EXPECT_TRUE(palette->actions().isEmpty());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence("E"));
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Paint);
}

// The plain workspace has no setCanvasTool to call, so the palette has to do the steps itself:
// store the tool, remember the previous one, complete the running tool, update the viewport and
// send the updateTools notification. Each step is expected exactly once.
TEST_F(CanvasToolsPaletteTest, WithoutTheWorkspaceWidgetTheSwitchRunsThroughTheWorkspace) {
    showPalette();
    app.setWorkspace(&workspace); // a workspace without the tools interface
    // Notifications sent while the palette was shown or the workspace exchanged would otherwise
    // add to the count of one expected below.
    app.clearNotifications();
    QTest::mouseClick(palette->toolButton(CanvasToolMode::Eraser), Qt::LeftButton);
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Eraser);
    EXPECT_EQ(settings().previousTool(), CanvasToolMode::Paint);
    EXPECT_EQ(workspace.count("completeTools(true)"), 1);
    EXPECT_EQ(workspace.count("updateViewport"), 1);
    // With ToolsWorkspace the palette is told by a direct call of updateTools; here the program's
    // notification takes that place.
    EXPECT_EQ(app.notifications("updateTools"), 1);
    // Puts the fixture's workspace back, so the palette is destroyed under the same workspace it
    // was shown with.
    app.setWorkspace(&tools);
}

TEST_F(CanvasToolsPaletteTest, DisabledUnlessACurrentPanelShowsInTheCanvasAndNotPlaying) {
    showPalette();
    // Each case breaks one condition alone and undo restores it, so a palette that stays enabled
    // points to the one condition named in what.
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> undo;
    } cases[] = {
        {"stage viewport", [&] { tools.viewport = 2; }, [&] { tools.viewport = 1; }},
        {"welcome screen", [&] { tools.viewport = 0; }, [&] { tools.viewport = 1; }},
        {"playback", [&] { tools.canvasMode = 3; }, [&] { tools.canvasMode = 0; }},
        {"no current panel", [&] { project.project().setCurrentPanelUuid("", false, false); },
         [&] { project.project().setCurrentPanelUuid(panel->uuid(), false, false); }},
        {"no project", [&] { app.setProjectPanelManager(nullptr, true); },
         [&] { app.setProjectPanelManager(manager.get(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from an enabled palette proves that the undo of the case before has worked;
        // without it, one leftover state could make all later cases pass.
        palette->updateUI();
        EXPECT_TRUE(palette->isEnabled());
        c.set();
        // The refresh is asked for by hand, so the result does not depend on the change of state
        // sending a notification.
        palette->updateUI();
        EXPECT_FALSE(palette->isEnabled());
        // The buttons still show the current tool.
        EXPECT_EQ(checkedTools(), std::vector<CanvasToolMode>{settings().currentTool()});
        c.undo();
    }
}

// Every tool's title fits its button at the palette's default and narrowest
// widths, inside the palette: whole where it fits, else ending in "…" with
// the whole title as its tooltip. The button's text stays the title.
TEST_F(CanvasToolsPaletteTest, EveryTitleFitsItsButtonAtTheDefaultAndNarrowestWidths) {
    showPalette();
    // shownText, the text as drawn, belongs to QElidedToolButton, while text() keeps the full
    // title. The later checks compare the two.
    auto* title = dynamic_cast<QElidedToolButton*>(palette->toolSettingsVisibilityToolButton);
    ASSERT_TRUE(title);
    // A plain button dressed alike: the width the shown text needs.
    QToolButton twin;
    // With the same style sheet, button style, icon size and icon, the twin's size hint differs
    // from the title button's needs by nothing but the text given to it.
    twin.setStyleSheet(title->styleSheet());
    twin.setToolButtonStyle(title->toolButtonStyle());
    twin.setIconSize(title->iconSize());
    twin.setIcon(title->icon());
    // A button's text writes a literal ampersand as "&&", since a single one marks a mnemonic. The
    // shown text has it single, so "A && B" must become "A & B" before the two are compared.
    auto whole = [](QString text) { return text.replace("&&", "&"); };
    int elided = 0;
    // 220 is also the least width in minimumPaletteSize, and 320 is the width showPalette gives.
    // The widths change in both directions, so a title shortened at 220 has to grow back at 320.
    for (int width : {237, 220, 320}) {
        palette->resize(width, palette->height());
        for (const CanvasToolEntry& entry : canvasToolTable()) {
            SCOPED_TRACE(std::string(entry.modeName) + " at " + std::to_string(width));
            // Going through the settings instead of a click also reaches Crop, whose button is
            // hidden.
            makeCurrent(entry.tool);
            settle();
            EXPECT_EQ(title->text(), QString(entry.title));
            const QString shown = title->shownText();
            // The reverse of whole: without doubling it again, the twin would take the ampersand
            // as a mnemonic and measure too narrow a text.
            twin.setText(QString(shown).replace("&", "&&"));
            EXPECT_LE(twin.sizeHint().width(), title->width()) << shown.toStdString();
            const QRect onPalette(title->mapTo(palette, QPoint(0, 0)), title->size());
            // QRect::right() is the last column inside the rectangle, so in a palette 220 wide the
            // button may reach column 219 at most.
            EXPECT_LE(onPalette.right(), palette->width() - 1);
            // A title shown in full is done here; the checks below hold for shortened titles only.
            if (shown == whole(entry.title)) continue;
            ++elided;
            EXPECT_NE(width, 320) << "wide enough for every title";
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // chopped(1) takes off the ellipsis, and what is left must be the beginning of the
            // title. "Canvas Crop Tool Settings:" may show as "Canvas Crop T…", but not with its
            // middle or start cut out.
            EXPECT_TRUE(whole(entry.title).startsWith(shown.chopped(1))) << shown.toStdString();
            // Sending the help event directly gives the tooltip at once, without moving the mouse
            // and waiting for the hover delay.
            QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), title->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(title, &help);
            EXPECT_EQ(QToolTip::text(), whole(entry.title));
            QToolTip::hideText();
        }
    }
    // If no title were ever shortened, the checks after the continue would never run and the test
    // would pass without having tested them.
    EXPECT_GT(elided, 0) << "the longest titles are wider than the narrowest palette";
}

// The height is 93 for the palette without its settings plus the height of the page: Distort gives
// 93 + 110 = 203. Text has a fixed 325 of its own. The width runs from 220 to 500 whatever the
// tool.
TEST_F(CanvasToolsPaletteTest, SizeLimitsFollowTheToolAndTheSettingsToggle) {
    showPalette();
    makeCurrent(CanvasToolMode::Text);
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 325));
    makeCurrent(CanvasToolMode::Distort);
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 203));
    const QString title = palette->toolSettingsVisibilityToolButton->text();
    QTest::mouseClick(palette->toolSettingsVisibilityToolButton, Qt::LeftButton);
    EXPECT_FALSE(palette->settingsVisible());
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 93));
    // Smallest and largest height are both 93 while the settings are hidden, so only the width can
    // then be changed.
    EXPECT_EQ(palette->maximumPaletteSize(), QSize(500, 93));
    EXPECT_FALSE(palette->toolSettingsFrame->isVisible());
    EXPECT_EQ(palette->toolSettingsVisibilityToolButton->text(), title);
    EXPECT_TRUE(visiblePages().empty());
    QTest::mouseClick(palette->toolSettingsVisibilityToolButton, Qt::LeftButton);
    // Opening the settings again restores Distort's 203 as the upper limit too, equal to its lower
    // one, so the height stays fixed by the page.
    EXPECT_EQ(palette->maximumPaletteSize(), QSize(500, 203));
    EXPECT_EQ(visiblePages().size(), 1u);
}

// The table still has an entry for Crop although its button is hidden, so title, page and height
// must follow the current tool and not the visible buttons.
TEST_F(CanvasToolsPaletteTest, HiddenCropButtonStillShowsTheCropPageWhenCropIsChosenElsewhere) {
    showPalette();
    EXPECT_FALSE(palette->toolButton(CanvasToolMode::Crop)->isVisible());
    makeCurrent(CanvasToolMode::Crop);
    EXPECT_EQ(palette->toolSettingsVisibilityToolButton->text(), "Canvas Crop Tool Settings:");
    EXPECT_EQ(visiblePages(), std::vector<QCanvasToolsOptionPage*>{palette->toolPage(CanvasToolMode::Crop)});
    EXPECT_EQ(palette->minimumPaletteSize().height(), 175);
}

// Mode 0 has no entry in the table, so there is no title, button or page to change to. The palette
// keeps the last title and shrinks to the 93 it has without a page, although its settings are
// still switched on.
TEST_F(CanvasToolsPaletteTest, AToolOutsideTheTableChecksNothingAndShowsNoPage) {
    showPalette();
    const QString title = palette->toolSettingsVisibilityToolButton->text();
    makeCurrent(CanvasToolMode(0));
    EXPECT_TRUE(checkedTools().empty());
    EXPECT_TRUE(visiblePages().empty());
    EXPECT_EQ(palette->toolSettingsVisibilityToolButton->text(), title);
    EXPECT_EQ(palette->minimumPaletteSize(), QSize(220, 93));
}

TEST_F(CanvasToolsPaletteTest, WorkspaceSettingsKeepToolAndFrameStateAndResetKeepsTheFrame) {
    // The settings object has to be exchanged before the palette is built, because building it
    // loads the workspace's tool settings into the object in place at that time.
    app.canvasToolsSettings() = std::make_shared<QCanvasToolsSettings>();
    showPalette();
    makeCurrent(CanvasToolMode::Text);
    QTest::mouseClick(palette->toolSettingsVisibilityToolButton, Qt::LeftButton);
    palette->saveUISettings("Canvas");
    {
        QSettings stored;
        // The default given here is true, so the check fails if the key was never written, and not
        // only if it holds the wrong value.
        EXPECT_FALSE(stored.value("UI/Canvas/Canvas Tools/showSettings", true).toBool());
    }

    // Resetting takes the tool from Text back to Paint but leaves the settings frame closed, as
    // the click above left it.
    palette->resetUISettings("Canvas");
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Paint);
    EXPECT_FALSE(palette->settingsVisible());

    // Opening the frame first makes both values differ from the stored ones, so the load has to
    // change the tool from Paint to Text and the frame from open to closed.
    QTest::mouseClick(palette->toolSettingsVisibilityToolButton, Qt::LeftButton);
    ASSERT_TRUE(palette->settingsVisible());
    palette->loadUISettings("Canvas");
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Text);
    EXPECT_FALSE(palette->settingsVisible());

    // Another workspace has its own tool; nothing stored keeps the flag.
    palette->loadUISettings("Stage");
    EXPECT_EQ(settings().currentTool(), CanvasToolMode::Paint);
    // The frame is still closed from loading "Canvas" just before; a default of open would show up
    // here.
    EXPECT_FALSE(palette->settingsVisible());
}

TEST_F(CanvasToolsPaletteTest, MovePageStoresItsOptionsAndRedrawsOnlyOnChange) {
    showPalette();
    QTest::mouseClick(palette->toolButton(CanvasToolMode::Translate), Qt::LeftButton);
    auto* page = dynamic_cast<QCanvasToolsMoveToolWidget*>(palette->toolPage(CanvasToolMode::Translate));
    ASSERT_TRUE(page && page->isVisible());
    // The count is taken after the tool click, which has updated the viewport itself through
    // setCanvasTool.
    const int redraws = tools.count("updateViewport");

    // Showing and refreshing the page does not redraw.
    palette->updateUI();
    EXPECT_EQ(tools.count("updateViewport"), redraws);

    ASSERT_TRUE(page->selectLayerCheckBox->isChecked());
    QTest::mouseClick(page->selectLayerCheckBox, Qt::LeftButton);
    EXPECT_EQ(settings().autoSelectMode(), CanvasToolAutoSelectMode::Off);
    QTest::mouseClick(page->selectLayerCheckBox, Qt::LeftButton);
    EXPECT_EQ(settings().autoSelectMode(), CanvasToolAutoSelectMode::On);
    // Each of the two clicks changes the stored option once, which makes two updates, with none
    // added by the page showing its new state.
    EXPECT_EQ(tools.count("updateViewport"), redraws + 2);

    QTest::mouseClick(page->showBoundsCheckBox, Qt::LeftButton);
    EXPECT_FALSE(settings().showBoundaries());

    // A click on the checked button of a pair stores the other value.
    ASSERT_EQ(settings().moveMode(), CanvasToolMoveMode::Move);
    QTest::mouseClick(page->toolModeMoveToolButton, Qt::LeftButton);
    EXPECT_EQ(settings().moveMode(), CanvasToolMoveMode::Clone);
    EXPECT_FALSE(page->toolModeMoveToolButton->isChecked());
    EXPECT_TRUE(page->toolModeCloneToolButton->isChecked());

    // The pair of clone buttons starts at NewLayer, so this click on the unchecked button is the
    // plain case, next to the click on a checked one above.
    ASSERT_EQ(settings().cloneMode(), CanvasToolCloneMode::NewLayer);
    QTest::mouseClick(page->cloneModeCurrentLayerToolButton, Qt::LeftButton);
    EXPECT_EQ(settings().cloneMode(), CanvasToolCloneMode::CurrentLayer);
    EXPECT_FALSE(page->cloneModeNewLayerToolButton->isChecked());
    // The move mode is still Clone from the earlier click, and in that mode the clone options must
    // be on show.
    EXPECT_TRUE(page->cloneModeWidget->isVisible());
}

TEST_F(CanvasToolsPaletteTest, MovePageTargetPanelsToggleResizesThePaletteAndIsStored) {
    showPalette();
    makeCurrent(CanvasToolMode::Translate);
    auto* page = dynamic_cast<QCanvasToolsMoveToolWidget*>(palette->toolPage(CanvasToolMode::Translate));
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->targetPanelsVisible); // nothing stored: collapsed
    // 182 is the page's height with the target panels folded and 245 with them open; with the
    // palette's own 93 that gives 275 and 338, so one click changes the height by 63.
    EXPECT_EQ(palette->minimumPaletteSize().height(), 182 + 93);
    EXPECT_FALSE(page->targetPanelVisibilityFrame->isVisible());
    QTest::mouseClick(page->targetPanelVisibilityToolButton, Qt::LeftButton);
    EXPECT_EQ(palette->minimumPaletteSize().height(), 245 + 93);
    EXPECT_TRUE(page->targetPanelVisibilityFrame->isVisible());
    palette->saveUISettings("Canvas");
    // Folding the panels after the save makes the page differ from the store. If this click wrote
    // its state at once, or the palette's save did not reach the page, the load below could not
    // open them again.
    QTest::mouseClick(page->targetPanelVisibilityToolButton, Qt::LeftButton);
    EXPECT_EQ(palette->minimumPaletteSize().height(), 182 + 93);
    page->loadUISettings("Canvas");
    EXPECT_TRUE(page->targetPanelsVisible);
}

TEST_F(CanvasToolsPaletteTest, PaintTypeButtonsKeepExactlyOneCheckedAndFinishToolEditsOnChange) {
    showPalette();
    // The type is written past the page, so updateUI has to carry it from the settings to the
    // buttons.
    settings().setPaintBrushMode(CanvasToolBrushMode::Line); // as loaded with the settings
    palette->updateUI();
    auto* page = dynamic_cast<QCanvasToolsPaintBrushToolWidget*>(palette->toolPage(CanvasToolMode::Paint));
    ASSERT_TRUE(page && page->isVisible());
    // The flags stand in the order freeform, line, rectangle, circle, and comparing all four
    // catches a second checked button as well as a missing one.
    auto checked = [&] {
        return std::vector<bool>{page->typeFreeformToolButton->isChecked(), page->typeLineToolButton->isChecked(),
                                 page->typeRectangleToolButton->isChecked(), page->typeCircleToolButton->isChecked()};
    };
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(settings().paintBrushMode(), CanvasToolBrushMode::Line);

    // Unlike the pairs of the move page, a click on the checked type changes nothing: it stays
    // checked, and no tool is completed and no viewport updated.
    QTest::mouseClick(page->typeLineToolButton, Qt::LeftButton);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(tools.count("completeTools(true)"), 0);
    EXPECT_EQ(tools.count("updateViewport"), 0);

    QTest::mouseClick(page->typeRectangleToolButton, Qt::LeftButton);
    EXPECT_EQ(settings().paintBrushMode(), CanvasToolBrushMode::Rectangle);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true, false}));
    // These are totals since the fixture was built, so they must be read before the tool clicks
    // below, which complete tools and update the viewport as well.
    EXPECT_EQ(tools.count("completeTools(true)"), 1);
    EXPECT_EQ(tools.count("updateViewport"), 1);

    // The eraser page turns the behind and lock rows off; the paint page on.
    QTest::mouseClick(palette->toolButton(CanvasToolMode::Eraser), Qt::LeftButton);
    auto* eraser = dynamic_cast<QCanvasToolsBrushToolWidget*>(palette->toolPage(CanvasToolMode::Eraser));
    ASSERT_TRUE(eraser);
    EXPECT_FALSE(eraser->behindCheckBox->isEnabled());
    // Coming back to Paint must enable the rows again, so the state has to be set on each switch
    // and not just when a page is made.
    QTest::mouseClick(palette->toolButton(CanvasToolMode::Paint), Qt::LeftButton);
    EXPECT_TRUE(page->behindCheckBox->isEnabled());
    EXPECT_TRUE(page->lockTransparencyCheckBox->isEnabled());
}

TEST_F(CanvasToolsPaletteTest, OutOfRangePaintTypeShowsAsCircleAndBecomesCircle) {
    showPalette();
    // 7 belongs to none of the four type buttons. Circle takes whatever the others do not match,
    // and since the refresh checks its button, merely showing the page replaces the 7 in the
    // settings.
    settings().setPaintBrushMode(CanvasToolBrushMode(7));
    palette->updateUI();
    auto* page = dynamic_cast<QCanvasToolsPaintBrushToolWidget*>(palette->toolPage(CanvasToolMode::Paint));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->typeCircleToolButton->isChecked());
    EXPECT_FALSE(page->typeFreeformToolButton->isChecked());
    // The refresh's live toggle stores the type it shows.
    EXPECT_EQ(settings().paintBrushMode(), CanvasToolBrushMode::Circle);
}

TEST_F(CanvasToolsPaletteTest, ToolButtonsCarryRichTooltipsAndPagesLogTheirSetUp) {
    showPalette();
    // The rich text is read through whatsThis, because the plain tooltip of a tool button is
    // empty.
    const QString tip = palette->toolButton(CanvasToolMode::Fill)->whatsThis();
    EXPECT_TRUE(tip.contains("<b>Fill Bucket Tool</b>"));
    EXPECT_TRUE(tip.contains("Canvas_Tools_Fill"));
    EXPECT_TRUE(palette->toolSettingsVisibilityToolButton->whatsThis().contains("Tool Settings Display Toggle"));
    // A tool's page is made, its tooltips with it, when first asked for.
    for (CanvasToolMode tool :
         {CanvasToolMode::Zoom, CanvasToolMode::SelectRectangle, CanvasToolMode::Translate, CanvasToolMode::Text})
        ASSERT_TRUE(palette->toolPage(tool));
    // The log is read after the pages were asked for, so their lines are in it. The search looks
    // for each line anywhere, whatever the order.
    const std::string lines = log();
    for (const char* line : {"QCanvasToolsPaletteWidget::initTooltips", "QCanvasToolsZoomToolWidget::initTooltips",
                             "QCanvasToolsShapeSelectionToolWidget::initTooltips",
                             "QCanvasToolsMoveToolWidget::initTooltips", "QCanvasToolsTextToolWidget::initTooltips"})
        EXPECT_NE(lines.find(line), std::string::npos) << line;
}

// Answers one text of one context, as a loaded translation would.
class OneTextTranslator : public QTranslator {
public:
    // The byte arrays copy the characters they are given, so the translator does not depend on how
    // long the caller's strings live.
    OneTextTranslator(const char* context, const char* source, QString text)
        : m_context(context), m_source(source), m_text(std::move(text)) {}
    // A QTranslator with nothing loaded reports itself empty, and installTranslator then returns
    // false without announcing a change of language. This one has an answer without loading a
    // file, so it has to say so.
    bool isEmpty() const override { return false; }
    // A null string tells Qt that this translator has no answer; it then asks the next one and in
    // the end uses the source text. Both context and source must match, which lets the test tell
    // two forms with the same words apart.
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QByteArray(context) == m_context && QByteArray(source) == m_source ? m_text : QString();
    }

private:
    QByteArray m_context, m_source;
    QString m_text;
};

// The rectangle selection and zoom pages only say so: at any width the
// notice keeps its 37-pixel gap, and they store nothing.
TEST_F(CanvasToolsPaletteTest, PagesWithoutSettingsShowTheirNoticeAndStoreNothing) {
    showPalette();
    for (CanvasToolMode tool : {CanvasToolMode::SelectRectangle, CanvasToolMode::Zoom}) {
        SCOPED_TRACE(int(tool));
        makeCurrent(tool);
        QCanvasToolsOptionPage* page = palette->toolPage(tool);
        ASSERT_TRUE(page && page->isVisible());
        // The page is known here only as a QCanvasToolsOptionPage, so the label is found by its
        // object name.
        auto* notice = page->findChild<QLabel*>("label_3");
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text(), "No Settings.");
        // These are the least and the greatest width the palette allows.
        for (int width : {220, 500}) {
            palette->resize(width, palette->height());
            // The layout has to run after the resize before the label's position means anything.
            settle();
            EXPECT_GE(notice->geometry().left(), 37) << width;
        }
        // Taken after the page is shown, so that keys written before do not count. The list holds
        // names only: a new or removed key is noticed, a changed value is not.
        const QStringList keys = QSettings().allKeys();
        page->saveUISettings("Canvas");
        page->resetUISettings("Canvas");
        page->loadUISettings("Canvas");
        EXPECT_EQ(QSettings().allKeys(), keys);
        EXPECT_TRUE(page->isVisible());
    }
    // Each form translates its notice in its own context.
    OneTextTranslator german("CanvasToolsZoomToolWidget", "No Settings.", "Keine Einstellungen.");
    // The forms take their texts while they are built, so the translator is needed only around the
    // two constructors. The labels keep their texts after it is removed.
    QCoreApplication::installTranslator(&german);
    QCanvasToolsZoomToolWidget zoom(nullptr);
    QCanvasToolsShapeSelectionToolWidget shape(nullptr);
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(zoom.label_3->text(), "Keine Einstellungen.");
    // The same source text in another context finds no translation. If both forms used one
    // context, this label would be German too.
    EXPECT_EQ(shape.label_3->text(), "No Settings.");
}

TEST_F(CanvasToolsPaletteTest, TheCheckedToolButtonIsDrawnDarkWithAGreyBorder) {
    showPalette();
    makeCurrent(CanvasToolMode::Eraser);
    settle();
    // With the variable set, its value is the file the palette's picture is saved to. The checks
    // do not depend on it.
    if (const char* shot = getenv("QUILL_SCREENSHOT")) palette->grab().save(shot);
    const QImage checked = palette->toolButton(CanvasToolMode::Eraser)->grab().toImage();
    const QImage unchecked = palette->toolButton(CanvasToolMode::Paint)->grab().toImage();
    const qreal ratio = checked.devicePixelRatio();
    // The grabbed image counts device pixels, so the point 4 by 4 inside the button is scaled: at
    // a ratio of 2 it is pixel 8 by 8.
    const QPoint inside(int(4 * ratio), int(4 * ratio));
    const QColor fill = checked.pixelColor(inside);
    // 0x24 is 36, so a red value from 34 to 38 passes.
    EXPECT_LE(std::abs(fill.red() - 0x24), 2) << fill.name().toStdString();
    EXPECT_EQ(fill.red(), fill.blue());
    // The middle of the top row lies on the border and away from the corners. Its red must be
    // above 0x60, that is 96, well clear of the fill's 38 at most.
    const QColor border = checked.pixelColor(QPoint(checked.width() / 2, 0));
    EXPECT_GT(border.red(), 0x60) << border.name().toStdString();
    EXPECT_NE(unchecked.pixelColor(inside), fill);
}

// The palette makes every tool's page with itself, and their help texts
// follow its own.
TEST_F(CanvasToolsPaletteTest, EveryToolsPageIsMadeWithThePalette) {
    showPalette();
    // The log is copied before this test asks for a page, so the eyedropper's line can only come
    // from building and showing the palette.
    const std::string lines = log();
    const size_t own = lines.find("QCanvasToolsPaletteWidget::initTooltips");
    ASSERT_NE(own, std::string::npos);
    const size_t eyedropper = lines.find("QCanvasToolsEyedropperToolWidget::initTooltips");
    // The check for npos is needed beside the comparison: npos is the largest size_t, so a missing
    // line would count as coming after the palette's own.
    EXPECT_NE(eyedropper, std::string::npos);
    EXPECT_GT(eyedropper, own);
    for (const CanvasToolEntry& entry : canvasToolTable()) {
        QCanvasToolsOptionPage* page = palette->toolPage(entry.tool);
        EXPECT_TRUE(page) << entry.modeName;
    }
}
