/*
 * Builds the toolbar of a stage view pane and connects its buttons, menus and camera box to that
 * pane or, when it has none, to the first pane of the workspace's stage view. Slots record an
 * event and then change shared state through StageViewActions, the pane or the stage. updateUI
 * goes the other way, reading camera, settings and preferences back into the widgets and folding
 * the row to its width. Render modes and camera numbers are plain integers that index arrays
 * throughout, so their meaning must stay the same in all the tables. The form has to exist before
 * the menus are attached and the help is set.
 */
#include "QStageViewToolbarWidget.h"
#include "Application.h"
#include "Panel.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StagePreferences.h"
#include "UI/Dialogs/QProjectOverlaysGuidesDialog.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QGridsOptionsMenu.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include "UI/Workspaces/QStageGLWidget.h"
#include "UI/Workspaces/QStageViewWidget.h"
#include "UI/Workspaces/QWorkspaceProjectMenu.h"
#include "UI/Workspaces/QWorkspaceWidget.h"
#include "UI/Workspaces/StageMenuRules.h"
#include "UI/Workspaces/StageViewActions.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <ostream>

namespace {

using Flag = StageViewActions::DisplayFlag;
using Pref = StageViewActions::PreferenceFlag;

// Reports under "Toolbar" and "StageView"; does nothing when there is no current services object.
void record(const char* value) {
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("Toolbar", "StageView", value);
}

// Looked up anew on each call. Null means no application, no workspace, or a workspace that is not
// a QWorkspaceWidget.
QWorkspaceWidget* workspaceWidget() {
    Application* app = Application::current();
    return app ? dynamic_cast<QWorkspaceWidget*>(app->workspace()) : nullptr;
}

// Returns a raw pointer while the local shared pointer to the panel ends with this function.
// Nothing here keeps the stage alive for the caller, so use the result at once and do not store
// it.
Stage* workspaceStage() {
    QWorkspaceWidget* w = workspaceWidget();
    const std::shared_ptr<Panel> panel = w ? w->panel() : nullptr;
    return panel ? panel->stage(true) : nullptr;
}

// Run after a camera change, which can affect more than this toolbar: the whole workspace
// interface is updated first, then its viewport. Without a workspace nothing happens.
void refresh() {
    if (QWorkspaceWidget* w = workspaceWidget()) {
        w->updateUI();
        w->updateViewport(false);
    }
}

// By render mode.
constexpr const char* qualityIcons[4] = {
    ":/WorkspaceIcons/workspaceViewportQualityWire", ":/WorkspaceIcons/workspaceViewportQualityFast",
    ":/WorkspaceIcons/workspaceViewportQualityBest", ":/WorkspaceIcons/workspaceViewportQualityBox"};

// Style sheets for buttons that touch. Each one squares the corners facing a neighbour, so a run
// of leftEnd, middle and rightEnd reads as a single rounded shape.
const char* const leftEnd = "border-top-right-radius: 0px; border-bottom-right-radius: 0px;";
const char* const middle = "border-radius : 0px;";
const char* const rightEnd = "border-top-left-radius: 0px; border-bottom-left-radius: 0px;";

} // namespace

// Text and icon may each be null, in which case the button's default is left alone. Minimum and
// maximum size are equal, so the layout cannot resize the button. The caller picks the parent,
// because several buttons live in containers that are shown or hidden as a unit.
QToolButton* QStageViewToolbarWidget::makeButton(QWidget* parent, const char* name, const char* text, QSize size,
                                                 const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    if (text) button->setText(QString::fromLatin1(text));
    button->setMinimumSize(size);
    button->setMaximumSize(size);
    button->setIconSize({18, 18});
    if (icon) button->setIcon(resourceIcon(QString::fromLatin1(icon)));
    return button;
}

// The pane may be null; currentStage, targetPane and viewCamera then fall back to the workspace.
// The three build steps depend on their order: buildMenus attaches menus to buttons that buildForm
// creates, and initTooltips dereferences the finished widgets.
QStageViewToolbarWidget::QStageViewToolbarWidget(QWidget* parent, QStageGLWidget* pane)
    : QWidget(parent), m_pane(pane) {
    setObjectName("StageViewToolbarWidget");
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes Qt draw it.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#StageViewToolbarWidget { background-color: #2b2b2b; } QLabel { color: "
                                 "#c8c8c8; }"));
    buildForm();
    buildMenus();
    initTooltips();
}

QStageViewToolbarWidget::~QStageViewToolbarWidget() = default;

// Creates the whole row from left to right and connects the signals at the end. Button menus are
// left to buildMenus, and checks, enabled states and folding to updateUI.
void QStageViewToolbarWidget::buildForm() {
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(4, 0, 4, 0);

    // Grids, overlays, guides and extras share this container so that updateUI can hide them all
    // with one call when the view is not through the panel camera.
    m_overlaysWidget = new QWidget(this);
    m_overlaysWidget->setObjectName("overlaysWidget");
    auto* overlays = new QHBoxLayout(m_overlaysWidget);
    overlays->setSpacing(4);
    overlays->setContentsMargins(1, 1, 1, 1);
    m_gridsLabel = new QLabel(tr("Grids:"), m_overlaysWidget);
    m_gridsLabel->setObjectName("gridsLabel");
    overlays->addWidget(m_gridsLabel);
    m_grids = makeButton(m_overlaysWidget, "gridsToolButton", nullptr, {26, 26}, ":/WorkspaceIcons/workspaceGrid");
    m_grids->setCheckable(true);
    overlays->addWidget(m_grids);
    m_gridsMore =
        makeButton(m_overlaysWidget, "gridsMoreToolButton", "More", {26, 26}, ":/PaletteIcons/PaletteIconMore");
    m_gridsMore->setPopupMode(QToolButton::InstantPopup);
    m_gridsMore->setToolButtonStyle(Qt::ToolButtonIconOnly);
    overlays->addWidget(m_gridsMore);
    overlays->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_overlaysLabel = new QLabel(tr("Overlays:"), m_overlaysWidget);
    m_overlaysLabel->setObjectName("label_25");
    m_overlaysLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    overlays->addWidget(m_overlaysLabel);
    auto* menus = new QHBoxLayout;
    menus->setSpacing(0);
    m_showOverlays =
        makeButton(m_overlaysWidget, "showOverlaysToolButton", "OV", {32, 26}, ":/WorkspaceIcons/workspaceOverlays");
    m_showGuides =
        makeButton(m_overlaysWidget, "showGuidesToolButton", "GU", {32, 26}, ":/WorkspaceIcons/workspaceGuides");
    m_extras = makeButton(m_overlaysWidget, "stageExtrasToolButton", "EX", {30, 26}, ":/PaletteIcons/PaletteIconMore");
    // With InstantPopup a press opens the menu directly, so these three buttons need no connection
    // to a slot; buildMenus gives them their menus.
    for (QToolButton* b : {m_showOverlays, m_showGuides, m_extras}) {
        b->setPopupMode(QToolButton::InstantPopup);
        menus->addWidget(b);
    }
    overlays->addLayout(menus);
    overlays->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(m_overlaysWidget);

    m_qualityLabel = new QLabel(tr("Quality:"), this);
    m_qualityLabel->setObjectName("label_23");
    layout->addWidget(m_qualityLabel);
    // This button and m_qualityWidget below offer the same four modes. updateUI shows one or the
    // other depending on how the row folds, never both.
    m_qualityMenuButton =
        makeButton(this, "qualityMenuButton", nullptr, {30, 26}, ":/WorkspaceIcons/workspaceViewportQualityBox");
    m_qualityMenuButton->setPopupMode(QToolButton::InstantPopup);
    m_qualityMenuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(m_qualityMenuButton);
    m_qualityWidget = new QWidget(this);
    m_qualityWidget->setObjectName("qualityWidget");
    auto* qualities = new QHBoxLayout(m_qualityWidget);
    qualities->setContentsMargins(0, 0, 0, 0);
    qualities->setSpacing(0);
    // Shown in the order bounding box, wireframe, fast, high.
    const int order[4] = {3, 0, 1, 2};
    // Names, texts and icons are indexed by render mode (0 wireframe, 1 fast, 2 high, 3 bounding
    // box), not by position on screen.
    const char* names[4] = {"qualityWireframeToolButton", "qualityFastQualityToolButton",
                            "qualityHighQualityToolButton", "qualityBoundBoxToolButton"};
    const char* texts[4] = {"WF", "FQ", "HQ", "BB"};
    // The first pass has mode 3: it takes names[3] and "BB", stores the button in
    // m_qualityButtons[3] and adds it leftmost. The second has mode 0 and puts wireframe next to
    // it. Lookups by mode therefore work whatever the display order.
    for (int mode : order) {
        QToolButton* b = makeButton(m_qualityWidget, names[mode], texts[mode], {26, 26}, qualityIcons[mode]);
        b->setCheckable(true);
        m_qualityButtons[size_t(mode)] = b;
        qualities->addWidget(b);
    }
    // The end styles follow the screen order, so mode 3 gets the left end and mode 2 the right
    // end.
    m_qualityButtons[3]->setStyleSheet(leftEnd);
    m_qualityButtons[0]->setStyleSheet(middle);
    m_qualityButtons[1]->setStyleSheet(middle);
    m_qualityButtons[2]->setStyleSheet(rightEnd);
    layout->addWidget(m_qualityWidget);
    // The one expanding spacer in the row: it takes up spare width and pushes the camera controls
    // to the right.
    layout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_cameraLabel = new QLabel(tr("Camera:"), this);
    m_cameraLabel->setObjectName("label_22");
    layout->addWidget(m_cameraLabel);
    m_cameraBox = new QComboBox(this);
    m_cameraBox->setObjectName("stageCameraComboBox");
    m_cameraBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_cameraBox->setMinimumSize(70, 26);
    m_cameraBox->setMaximumSize(200, 26);
    m_cameraBox->setMaxVisibleItems(100);
    // The separator takes up an index too, so the entries sit at 0 panel, 1 editing, 3 front, 4
    // top and 5 left. These are not the camera numbers, where left is 2, top 3 and front 4.
    // StageMenuRules converts between the two, so a change to this list has to be matched there.
    m_cameraBox->addItem(tr("Panel Camera"));
    m_cameraBox->addItem(tr("Editing Camera"));
    m_cameraBox->insertSeparator(2);
    m_cameraBox->addItem(tr("Front Camera"));
    m_cameraBox->addItem(tr("Top Camera"));
    m_cameraBox->addItem(tr("Left Camera"));
    layout->addWidget(m_cameraBox);
    m_previous = makeButton(this, "previousCameraToolButton", "<", {26, 26}, ":/WorkspaceIcons/workspaceBack");
    m_next = makeButton(this, "nextCameraToolButton", ">", {26, 26}, ":/WorkspaceIcons/workspaceForward");
    m_previous->setStyleSheet(leftEnd);
    m_next->setStyleSheet(rightEnd);
    auto* steps = new QHBoxLayout;
    steps->setSpacing(0);
    steps->addWidget(m_previous);
    steps->addWidget(m_next);
    layout->addLayout(steps);
    layout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_home = makeButton(this, "stageHomeViewToolButton", "H", {26, 26}, ":/WorkspaceIcons/workspaceReset");
    layout->addWidget(m_home);
    layout->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_lookAt = makeButton(this, "stageLookAtViewToolButton", nullptr, {26, 26}, ":/WorkspaceIcons/workspaceLookAtGeo");
    m_frame = makeButton(this, "stageFrameViewToolButton", nullptr, {26, 26}, ":/WorkspaceIcons/workspaceFrameGeo");
    m_fit = makeButton(this, "stageFitViewToolButton", nullptr, {26, 26}, ":/WorkspaceIcons/workspaceFitGeo");
    // Look at, frame and fit are joined into one shape, in the order in which they are added to
    // the row below.
    m_lookAt->setStyleSheet(leftEnd);
    m_frame->setStyleSheet(middle);
    m_fit->setStyleSheet(rightEnd);
    auto* moves = new QHBoxLayout;
    moves->setSpacing(0);
    for (QToolButton* b : {m_lookAt, m_frame, m_fit}) moves->addWidget(b);
    layout->addLayout(moves);
    layout->addSpacerItem(new QSpacerItem(3, 3, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_showOverlays->setStyleSheet(leftEnd);
    m_showGuides->setStyleSheet(middle);
    m_extras->setStyleSheet(rightEnd);

    using T = QStageViewToolbarWidget;
    connect(m_grids, &QToolButton::released, this, &T::setGridsToolButton);
    connect(m_qualityButtons[3], &QToolButton::released, this, &T::setQualityBoundBoxToolButton);
    connect(m_qualityButtons[0], &QToolButton::released, this, &T::setQualityWireframeToolButton);
    connect(m_qualityButtons[1], &QToolButton::released, this, &T::setQualityFastQualityToolButton);
    connect(m_qualityButtons[2], &QToolButton::released, this, &T::setQualityHighQualityToolButton);
    connect(m_previous, &QToolButton::released, this, &T::setPreviousCameraToolButton);
    connect(m_next, &QToolButton::released, this, &T::setNextCameraToolButton);
    connect(m_home, &QToolButton::released, this, &T::setStageHomeViewToolButton);
    connect(m_lookAt, &QToolButton::released, this, &T::setStageLookAtViewToolButton);
    connect(m_frame, &QToolButton::released, this, &T::setStageFrameViewToolButton);
    connect(m_fit, &QToolButton::released, this, &T::setStageFitViewToolButton);
    // Connected after the box is filled: adding the first item moves the current index from -1 to
    // 0, and with the connection in place that would run the camera slot during construction.
    connect(m_cameraBox, &QComboBox::currentIndexChanged, this, &T::setStageCameraComboBox);
}

// Fills the popup menus and remembers each checkable action, so that updateUI can set its check
// later. The menus and the buttons they hang on are children of this toolbar.
void QStageViewToolbarWidget::buildMenus() {
    using T = QStageViewToolbarWidget;
    m_gridsMore->setMenu(new QGridsOptionsMenu(1, this));
    // One slot per flag value up to Grid. Flag values are used as indexes here, so Grid has to
    // remain the highest flag put in these menus; a larger one would write past the end.
    m_flags.assign(size_t(Flag::Grid) + 1, nullptr);
    // The menu owns the action it creates. The text is passed through tr, and the slot takes no
    // arguments, so the checked state that triggered carries is ignored.
    auto add = [this](QMenu* menu, const char* text, void (T::*slot)()) {
        QAction* action = menu->addAction(tr(text));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    // Adds a checkable entry and files it under its flag. Qt flips such an action before emitting
    // triggered, so the check the user sees is provisional until updateUI writes the stored value
    // over it.
    auto flag = [&](QMenu* menu, const char* text, void (T::*slot)(), Flag f) {
        QAction* action = add(menu, text, slot);
        action->setCheckable(true);
        m_flags[size_t(f)] = action;
    };
    m_overlaysMenu = new QMenu(this);
    add(m_overlaysMenu, "Show All 'Panel Camera' Overlays", &T::setShowAllOverlaysAction);
    add(m_overlaysMenu, "Hide All 'Panel Camera' Overlays", &T::setHideAllOverlaysAction);
    m_overlaysMenu->addSeparator();
    flag(m_overlaysMenu, "Panel Name", &T::setShowPanelNameAction, Flag::PanelName);
    flag(m_overlaysMenu, "Panel Time Code", &T::setShowPanelTimeCodeAction, Flag::PanelTimeCode);
    flag(m_overlaysMenu, "Panel Focal Length", &T::setShowPanelFocalLengthAction, Flag::PanelFocalLength);
    flag(m_overlaysMenu, "Panel Dialogue", &T::setShowPanelDialogueAction, Flag::PanelDialogue);
    flag(m_overlaysMenu, "Panel Action", &T::setShowPanelActionAction, Flag::PanelAction);
    flag(m_overlaysMenu, "Panel Camera", &T::setShowPanelCameraAction, Flag::PanelCamera);
    flag(m_overlaysMenu, "Panel Tag Colour", &T::setShowPanelTagColorAction, Flag::PanelTagColor);
    m_overlaysMenu->addSeparator();
    flag(m_overlaysMenu, "Canvas Forground Overlay", &T::setShowCanvasForgroundOverlayAction, Flag::CanvasForeground);
    flag(m_overlaysMenu, "Canvas Background Overlay", &T::setShowCanvasBackgroundOverlayAction, Flag::CanvasBackground);
    m_overlaysMenu->addSeparator();
    add(m_overlaysMenu, "Panel Overlays Settings...", &T::setPanelOverlaysSettingsAction);
    // setMenu does not take ownership; the menu is destroyed with the toolbar, its parent.
    m_showOverlays->setMenu(m_overlaysMenu);

    m_guidesMenu = new QMenu(this);
    add(m_guidesMenu, "Show All 'Panel Camera' Guides", &T::setShowAllGuidesAction);
    add(m_guidesMenu, "Hide All 'Panel Camera' Guides", &T::setHideAllGuidesAction);
    m_guidesMenu->addSeparator();
    flag(m_guidesMenu, "Canvas Origin", &T::setShowCanvasOriginAction, Flag::CanvasOrigin);
    flag(m_guidesMenu, "Action Safe Region", &T::setShowActionSafeRegionAction, Flag::ActionSafe);
    flag(m_guidesMenu, "Title Safe Region", &T::setShowTitleSafeRegionAction, Flag::TitleSafe);
    m_guidesMenu->addSeparator();
    add(m_guidesMenu, "Panel Guides Settings...", &T::setPanelGuidesSettingsAction);
    m_showGuides->setMenu(m_guidesMenu);

    m_extrasMenu = new QMenu(this);
    flag(m_extrasMenu, "Cameras", &T::setStageExtrasPushButtonCamerasAction, Flag::Cameras);
    flag(m_extrasMenu, "Lights", &T::setStageExtrasPushButtonLightsAction, Flag::Lights);
    flag(m_extrasMenu, "Locators", &T::setStageExtrasPushButtonLocatorsAction, Flag::Locators);
    flag(m_extrasMenu, "Decals", &T::setStageExtrasPushButtonDecalsAction, Flag::Decals);
    m_extrasMenu->addSeparator();
    // Three entries of this menu are stored in StagePreferences rather than as display flags, so
    // they go into m_preferences: 0 navigation, 1 object position, 2 horizon line. updateUI reads
    // them back by the same positions.
    m_preferences[0] = add(m_extrasMenu, "Navigation Overlay", &T::setStageExtrasPushButtonNavigationOverlayAction);
    m_preferences[1] = add(m_extrasMenu, "Object Position Overlay", &T::setStageExtrasPushButtonTransformOverlayAction);
    flag(m_extrasMenu, "Info Overlay", &T::setStageExtrasPushButtonInfoOverlayAction, Flag::InfoOverlay);
    m_extrasMenu->addSeparator();
    flag(m_extrasMenu, "Axis Overlay", &T::setStageExtrasPushButtonAxisOverlayAction, Flag::AxisOverlay);
    flag(m_extrasMenu, "Viewport Grid", &T::setStageExtrasPushButtonGridAction, Flag::Grid);
    m_preferences[2] = add(m_extrasMenu, "Viewport Horizon Line", &T::setStageExtrasPushButtonHorizonAction);
    // add makes plain actions, so these three are made checkable here, as flag does for the
    // others.
    for (QAction* a : m_preferences) a->setCheckable(true);
    m_extras->setMenu(m_extrasMenu);

    auto* quality = new QMenu(this);
    // Entries are listed in display order, each with its render mode, matching the order of the
    // quality buttons.
    const std::pair<int, const char*> entries[4] = {
        {3, "Bound Box"}, {0, "Wireframe"}, {1, "Fast Quality"}, {2, "High Quality"}};
    // Indexed by mode, unlike entries. The first entry has mode 3, so it gets qualitySlots[3], the
    // bounding box slot, and its action is kept in m_qualityActions[3].
    void (T::*qualitySlots[4])() = {&T::setQualityWireframeToolButton, &T::setQualityFastQualityToolButton,
                                    &T::setQualityHighQualityToolButton, &T::setQualityBoundBoxToolButton};
    for (const auto& [mode, text] : entries) {
        QAction* action = add(quality, text, qualitySlots[mode]);
        action->setCheckable(true);
        m_qualityActions[size_t(mode)] = action;
    }
    m_qualityMenuButton->setMenu(quality);
}

// Sets the "What's This" help from a table. Labels get an entry as well as controls, and the
// camera box shares one text with its two step buttons.
void QStageViewToolbarWidget::initTooltips() {
    *out << "QStageViewToolbarWidget::initTooltips" << std::endl;
    struct Help {
        QWidget* widget;
        const char* title;
        const char* text;
        const char* page;
    };
    const char* cameraTitle = "Stage Viewport 'Current' Camera Menu";
    const char* cameraText = "Select which Camera object will be used to view through when drawing the viewport.";
    const char* qualityText = "Toggle the drawing quality of the Camera used for the Stage Viewport View.";
    // Rows hold the widget pointers as they are at this moment, and the loop below dereferences
    // each of them, so buildForm must already have run.
    const Help help[] = {
        {m_gridsLabel, "Canvas View 'Grids' Display Settings", "Toggle Canvas 'Grids' related functionality.",
         "Canvas_Viewport#View"},
        {m_grids, "Canvas View 'Grids' Visibility Button", "Toggle Canvas 'Grids' overlays to be visible.",
         "Canvas_Viewport#View"},
        {m_gridsMore, "Canvas View 'Grids' Settings Popup Menu Button", "Menu to adjust the 'Grids' view settings.",
         "Canvas_Viewport#View"},
        {m_overlaysLabel, "Stage Viewport Display Settings",
         "Quickly change the additional items displayed in the Stage Viewport.", "Stage_Viewport#View"},
        {m_showOverlays, "Overlay Display Menu Button",
         "Toggle the display of various Overlays in the 'Stage Viewport' via a popup menu.", "Stage_Viewport#View"},
        {m_showGuides, "Guides Display Menu Button",
         "Toggle the display of various Guides Overlays in the 'Stage Viewport' via a popup menu.",
         "Stage_Viewport#View"},
        {m_extras, "Extras Display Menu Button",
         "Toggle the display of various scene 'Ornaments' and 'Object Guides' via a popup menu.",
         "Stage_Viewport#View"},
        {m_qualityLabel, "Stage Viewport Draw Quality Settings", qualityText, "Stage_Viewport#Quality"},
        {m_qualityMenuButton, "Stage Viewport Draw Quality Menu", qualityText, "Stage_Viewport#Quality"},
        {m_qualityButtons[3], "Stage Viewport 'Bounding Box' Draw Quality Button",
         "Toggle the simplest view, made up of boxes constructed of lines.\nEach box shown encompasses a seperate "
         "Stage Object.",
         "Stage_Viewport#Quality"},
        {m_qualityButtons[0], "Stage Viewport 'Wireframe' Draw Quality Button",
         "Toggle showing the Geometry Model Object’s underlying geometry shapes with unfilled lines.",
         "Stage_Viewport#Quality"},
        {m_qualityButtons[1], "Stage Viewport 'Fast' Draw Quality Button",
         "Toggle Geometry Model Object shown in a simple shaded way optimised for the fastest drawing speed.",
         "Stage_Viewport#Quality"},
        {m_qualityButtons[2], "Stage Viewport 'Best' Draw Quality Button",
         "Uses advanced drawing methods to draw the scene in high quality while retaining realtime "
         "interaction.\n\n(This drawing method is used to generate the 'Stage Layer' for the Panel's Canvas.)",
         "Stage_Viewport#Quality"},
        {m_cameraLabel, "Stage Viewport Stage Camera Settings",
         "Controls to adjust Camera settings being used to draw the Viewport.", "Stage_Viewport#Camera"},
        {m_cameraBox, cameraTitle, cameraText, "Stage_Viewport#Camera_Selection_Menu"},
        {m_previous, cameraTitle, cameraText, "Stage_Viewport#Camera_Selection_Menu"},
        {m_next, cameraTitle, cameraText, "Stage_Viewport#Camera_Selection_Menu"},
        {m_home, "Stage Viewport Camera 'Reset' View Button",
         "Reset the Current Stage Camera to it’s initial default position viewing the stage Origin point.",
         "Stage_Viewport#Home_View_Button"},
        {m_lookAt, "Stage Viewport Camera 'Look At' View Button",
         "Adjusts the Current Stage Camera view to look at the currently selected Stage Objects.",
         "Stage_Viewport#Fit_View_Button"},
        {m_frame, "Stage Viewport Camera 'Frame' View Button",
         "Adjusts the Current Stage Camera view to encompass and look at the currently selected Stage "
         "Objects.\n\nThe Camera direction is directed from current position.",
         "Stage_Viewport#Fit_View_Button"},
        {m_fit, "Stage Viewport Camera 'Fit' View Button",
         "Adjusts the Current Stage Camera view to encompass and look at the currently selected Stage "
         "Objects.\n\nThe current Camera rotation offset is retained.",
         "Stage_Viewport#Fit_View_Button"},
    };
    for (const Help& h : help) {
        QString html;
        toolTipHtml(html, tr(h.title), tr(h.text), QString::fromLatin1(h.page));
        h.widget->setWhatsThis(html);
    }
}

// ---- Panes and cameras

Stage* QStageViewToolbarWidget::currentStage() const {
    // The stage loaded in this toolbar's own pane comes first, as it may differ from the one of
    // the workspace's current panel. With no pane, or a pane that has no stage loaded, the
    // workspace's stage is used, and that can be null.
    if (m_pane)
        if (Stage* stage = m_pane->loadedStage()) return stage;
    return workspaceStage();
}

// The pane that commands act on: the toolbar's own, otherwise pane 0 of the stage view. Null when
// there is no stage view either.
QStageGLWidget* QStageViewToolbarWidget::targetPane() const {
    if (m_pane) return m_pane;
    QStageViewWidget* view = StageViewActions::stageView(workspaceWidget());
    return view ? view->glWidget(0) : nullptr;
}

// Prefers to go through the stage view, which then sets the active pane itself; a pane without
// such a view is told to make itself active. A null pane is accepted and ignored.
void QStageViewToolbarWidget::activatePane(QStageGLWidget* pane) const {
    if (!pane) return;
    if (QStageViewWidget* view = StageViewActions::stageView(workspaceWidget()))
        view->setActiveGLWidget(pane);
    else
        pane->makeActiveView();
}

// Tries the toolbar's own pane, then pane 0 of the stage view, then the stage's active camera. An
// own pane without a camera falls through to the next step. Pane 0 does not: if it exists, its
// answer is returned even when null, so the stage's active camera is reached only when there is no
// pane 0.
std::shared_ptr<StageEntryCamera> QStageViewToolbarWidget::viewCamera() const {
    if (m_pane)
        if (std::shared_ptr<StageEntryCamera> camera = m_pane->viewCamera()) return camera;
    QStageViewWidget* view = StageViewActions::stageView(workspaceWidget());
    if (view && view->glWidget(0)) return view->glWidget(0)->viewCamera();
    Stage* stage = currentStage();
    return stage ? stage->activeCamera() : nullptr;
}

// Reports the viewed camera as a number: 0 panel, 1 editing, 2 left, 3 top, 4 front. A missing
// stage, a missing camera and an unrecognised one all give 0 as well, so the result cannot tell
// these cases apart from the panel camera.
int QStageViewToolbarWidget::viewStageCamera() const {
    Stage* stage = currentStage();
    if (!stage) return 0;
    if (m_pane) {
        // Compares shared pointers, so the pane must hold the very camera object of the stage. A
        // pane viewing the stage's top camera gives 3.
        const std::shared_ptr<StageEntryCamera> camera = m_pane->viewCamera();
        if (!camera) return 0;
        if (camera == stage->leftCamera()) return 2;
        if (camera == stage->topCamera()) return 3;
        if (camera == stage->frontCamera()) return 4;
        if (camera == stage->editCamera()) return 1;
        return 0;
    }
    // Without a pane the number comes from the stage's own setting. Values from 1 to 4 pass
    // unchanged and anything else becomes 0: 3 stays 3, while 7 would give 0.
    const int current = int(stage->currentStageCamera());
    return current >= 1 && current <= 4 ? current : 0;
}

// Takes the camera numbers of viewStageCamera. The pane gets its camera before it is made active.
// With no pane at all the choice is written to the stage directly. Nothing is refreshed here; the
// camera slots call refresh afterwards.
void QStageViewToolbarWidget::setViewStageCamera(int camera) {
    if (QStageGLWidget* pane = targetPane()) {
        pane->setViewCamera(camera);
        activatePane(pane);
    } else if (Stage* stage = currentStage()) {
        stage->setCurrentStageCamera(static_cast<StageCamera>(camera));
    }
}

// Does nothing without a stage and a camera. When there is a camera but no pane, the quality is
// not changed, yet updateUI still runs and sets the buttons back to the camera's actual mode.
void QStageViewToolbarWidget::setViewQuality(int quality) {
    if (!currentStage() || !viewCamera()) return;
    QStageGLWidget* pane = targetPane();
    // The shared action marks the panel changed.
    if (pane) StageViewActions::setPaneQuality(workspaceWidget(), pane, quality);
    updateUI();
}

// ---- Refresh

void QStageViewToolbarWidget::updateUI() {
    *out << "QStageViewToolbarWidget::updateUI()" << std::endl;
    // Reads everything back into the widgets in three steps: camera and quality, then folding and
    // labels, then the checks in the menus. The order of the first two matters, because the width
    // calculation depends on whether the overlays group is visible.
    Stage* stage = currentStage();
    const std::shared_ptr<StageEntryCamera> camera = viewCamera();
    // False when the stage or the camera is missing, so the folding below then reckons without the
    // overlays group.
    const bool panelCamera = stage && camera && camera == stage->panelCamera();
    // With no stage or camera, the quality and camera controls keep what they last showed.
    if (stage && camera) {
        m_overlaysWidget->setVisible(panelCamera);
        // The mode is the index into both the buttons and the menu actions, so the two stay in
        // step. A value outside 0 to 3 checks none of them, and the range test below keeps it from
        // reading beyond qualityIcons.
        const int mode = int(camera->cameraRenderMode());
        for (int q = 0; q < 4; ++q) {
            m_qualityButtons[size_t(q)]->setChecked(q == mode);
            m_qualityActions[size_t(q)]->setChecked(q == mode);
        }
        if (mode >= 0 && mode < 4) m_qualityMenuButton->setIcon(resourceIcon(QString::fromLatin1(qualityIcons[mode])));
        // Whether high quality is offered depends on the type of the camera; the button is greyed
        // out where the rule says no.
        const bool high = StageMenuRules::qualityAllowed(StageMenuRules::High, int(camera->cameraType()));
        m_qualityButtons[2]->setEnabled(high);
        // Uses the same numbers as viewStageCamera, but a camera that matches none stays at -1
        // instead of counting as the panel camera. The camera box is changed only when the
        // conversion gives an index of 0 or more.
        int kind = -1;
        if (camera == stage->panelCamera())
            kind = 0;
        else if (camera == stage->editCamera())
            kind = 1;
        else if (camera == stage->frontCamera())
            kind = 4;
        else if (camera == stage->topCamera())
            kind = 3;
        else if (camera == stage->leftCamera())
            kind = 2;
        // Reading the pane back must not apply the camera again.
        if (const int index = StageMenuRules::cameraToComboIndex(kind); index >= 0)
            setWidgetValue(m_cameraBox, index, true);
        // Stepping follows the order of the camera box: panel 0, editing 1, front 4, top 3, left
        // 2. Previous is therefore disabled at 0 and next at 2, although 2 is not the largest
        // number. An unrecognised camera leaves both enabled.
        m_previous->setEnabled(kind != 0);
        m_next->setEnabled(kind != 2);
    }
    // Decided from the current width and from whether the overlays group takes up room. This lies
    // outside the stage check, so the row also folds when nothing is loaded.
    const StageMenuRules::ToolbarFold fold = StageMenuRules::toolbarFold(width(), panelCamera);
    m_previous->setVisible(fold.cameraStepButtons);
    m_next->setVisible(fold.cameraStepButtons);
    m_qualityMenuButton->setVisible(fold.qualityMenu);
    m_qualityWidget->setVisible(!fold.qualityMenu);
    // Must follow the visibility changes above, because it measures the layout with exactly the
    // controls that are now shown.
    fitLabels();
    setWidgetValue(m_grids, StageViewActions::gridsShown(workspaceWidget()), true);

    // May be null, for which the flag checks are all cleared. The loop index doubles as the flag
    // value, matching how buildMenus filled m_flags.
    const ProjectSettings* settings = StageViewActions::projectSettings();
    for (size_t f = 0; f < m_flags.size(); ++f)
        setWidgetValue(m_flags[f], settings && StageViewActions::displayFlag(*settings, Flag(f)), true);
    const StagePreferences* prefs = StageViewActions::stagePreferences();
    setWidgetValue(m_preferences[0], prefs && prefs->showNavigationOverlay(), true);
    setWidgetValue(m_preferences[1], prefs && prefs->showTransformOverlay(), true);
    // The horizon line also needs project settings to show as checked, unlike the two preferences
    // before it.
    setWidgetValue(m_preferences[2], settings && prefs && prefs->showHorizonLineOverlay(), true);
}

// Receives presses that no child control took, such as those on the bare background, and makes
// this toolbar's pane the active one. A toolbar without a pane ignores them.
void QStageViewToolbarWidget::mousePressEvent(QMouseEvent*) {
    if (m_pane) activatePane(m_pane);
}

void QStageViewToolbarWidget::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }

void QStageViewToolbarWidget::showEvent(QShowEvent* event) {
    *out << "QStageViewToolbarWidget::showEvent" << std::endl;
    QWidget::showEvent(event);
}

// ---- Grids and display menus

void QStageViewToolbarWidget::setGridsToolButton() {
    // The button's own check is not consulted: the shared action toggles the grids, and updateUI
    // later sets the check from gridsShown.
    record("Grids");
    StageViewActions::toggleGrids(workspaceWidget());
}

// Common path of the display flag entries. The integer is a Flag value, cast back here. The stored
// setting is toggled rather than set from the menu entry's check, so the setting decides the
// outcome even if the check was out of date.
void QStageViewToolbarWidget::toggleFlag(int flag, const char* value) {
    record(value);
    StageViewActions::toggleDisplayFlag(workspaceWidget(), Flag(flag));
}

namespace {
// The flags that "Show All" and "Hide All" change: the same nine that buildMenus lists in the
// overlays menu. An overlay added to that menu has to be added here too, or those two commands
// will pass it by.
const std::vector<Flag> toolbarOverlays = {Flag::PanelName,     Flag::PanelTimeCode,    Flag::PanelFocalLength,
                                           Flag::PanelDialogue, Flag::PanelAction,      Flag::PanelCamera,
                                           Flag::PanelTagColor, Flag::CanvasBackground, Flag::CanvasForeground};
// Likewise the three checkable entries of the guides menu.
const std::vector<Flag> guides = {Flag::ActionSafe, Flag::TitleSafe, Flag::CanvasOrigin};
} // namespace

// Sets the whole list in one call instead of toggling entry by entry, so overlays that are already
// on stay on. Hide All passes the same list with false as the value.
void QStageViewToolbarWidget::setShowAllOverlaysAction() {
    record("ShowAllOverlays");
    StageViewActions::setDisplayFlags(workspaceWidget(), toolbarOverlays, true, true);
}
void QStageViewToolbarWidget::setHideAllOverlaysAction() {
    record("HideAllOverlays");
    StageViewActions::setDisplayFlags(workspaceWidget(), toolbarOverlays, false, true);
}
// Works like the overlay pair, but on the guides list, so the two menus do not affect each other's
// flags.
void QStageViewToolbarWidget::setShowAllGuidesAction() {
    record("ShowAllGuides");
    StageViewActions::setDisplayFlags(workspaceWidget(), guides, true, true);
}
void QStageViewToolbarWidget::setHideAllGuidesAction() {
    record("HideAllGuides");
    StageViewActions::setDisplayFlags(workspaceWidget(), guides, false, true);
}
// This slot and those that follow each pair a flag with the event value to record. The flag must
// be the one under which buildMenus registered the entry, or the check would show a different
// setting from the one toggled.
void QStageViewToolbarWidget::setShowPanelNameAction() { toggleFlag(int(Flag::PanelName), "ShowPanelName"); }
void QStageViewToolbarWidget::setShowPanelTimeCodeAction() {
    toggleFlag(int(Flag::PanelTimeCode), "ShowPanelTimeCode");
}
void QStageViewToolbarWidget::setShowPanelFocalLengthAction() {
    toggleFlag(int(Flag::PanelFocalLength), "ShowPanelFocalLength");
}
void QStageViewToolbarWidget::setShowPanelDialogueAction() {
    toggleFlag(int(Flag::PanelDialogue), "ShowPanelDialogue");
}
void QStageViewToolbarWidget::setShowPanelActionAction() { toggleFlag(int(Flag::PanelAction), "ShowPanelAction"); }
void QStageViewToolbarWidget::setShowPanelCameraAction() { toggleFlag(int(Flag::PanelCamera), "ShowPanelCamera"); }
void QStageViewToolbarWidget::setShowPanelTagColorAction() {
    toggleFlag(int(Flag::PanelTagColor), "ShowPanelTagColor");
}
// The recorded value is a separate string from the flag name, so renaming the flag leaves the
// recorded events unchanged.
void QStageViewToolbarWidget::setShowCanvasForgroundOverlayAction() {
    toggleFlag(int(Flag::CanvasForeground), "ForgroundOverlay");
}
void QStageViewToolbarWidget::setShowCanvasBackgroundOverlayAction() {
    toggleFlag(int(Flag::CanvasBackground), "BackgroundOverlay");
}
void QStageViewToolbarWidget::setShowCanvasOriginAction() { toggleFlag(int(Flag::CanvasOrigin), "ShowCanvasOrigin"); }
void QStageViewToolbarWidget::setShowActionSafeRegionAction() {
    toggleFlag(int(Flag::ActionSafe), "ShowActionSafeRegion");
}
void QStageViewToolbarWidget::setShowTitleSafeRegionAction() {
    toggleFlag(int(Flag::TitleSafe), "ShowTitleSafeRegion");
}
// The extras entries use the same toggle as overlays and guides, but belong to neither list above,
// so the show and hide commands leave them alone.
void QStageViewToolbarWidget::setStageExtrasPushButtonCamerasAction() {
    toggleFlag(int(Flag::Cameras), "ExtrasCameras");
}
void QStageViewToolbarWidget::setStageExtrasPushButtonLightsAction() { toggleFlag(int(Flag::Lights), "ExtrasLights"); }
void QStageViewToolbarWidget::setStageExtrasPushButtonLocatorsAction() {
    toggleFlag(int(Flag::Locators), "ExtrasLocators");
}
void QStageViewToolbarWidget::setStageExtrasPushButtonDecalsAction() { toggleFlag(int(Flag::Decals), "ExtrasDecals"); }
void QStageViewToolbarWidget::setStageExtrasPushButtonInfoOverlayAction() {
    toggleFlag(int(Flag::InfoOverlay), "ExtrasInfoOverlay");
}
void QStageViewToolbarWidget::setStageExtrasPushButtonAxisOverlayAction() {
    toggleFlag(int(Flag::AxisOverlay), "ExtrasAxis");
}
void QStageViewToolbarWidget::setStageExtrasPushButtonGridAction() { toggleFlag(int(Flag::Grid), "ExtrasGrid"); }
// Goes through togglePreference because this value lives in StagePreferences. Its check is
// m_preferences[0]; the two slots after it belong to positions 1 and 2.
void QStageViewToolbarWidget::setStageExtrasPushButtonNavigationOverlayAction() {
    record("ExtrasNavigationOverlay");
    StageViewActions::togglePreference(workspaceWidget(), Pref::NavigationOverlay);
}
void QStageViewToolbarWidget::setStageExtrasPushButtonTransformOverlayAction() {
    record("ExtrasTransformOverlay");
    StageViewActions::togglePreference(workspaceWidget(), Pref::TransformOverlay);
}
void QStageViewToolbarWidget::setStageExtrasPushButtonHorizonAction() {
    record("ExtrasHorizonLine");
    StageViewActions::togglePreference(workspaceWidget(), Pref::HorizonLine);
}

// Tab 0 is opened for overlays and tab 1 for guides. The dialog lives on the stack, so it exists
// only until this function returns, and the tab has to be chosen before exec shows it.
void QStageViewToolbarWidget::openSettingsDialog(int tab) {
    QProjectOverlaysGuidesDialog dialog(nullptr, workspaceWidget());
    dialog.setCurrentTab(tab);
    QWorkspaceProjectMenu::prompts().exec(dialog);
}

void QStageViewToolbarWidget::setPanelOverlaysSettingsAction() {
    record("PanelOverlaysSettings");
    openSettingsDialog(0);
}

void QStageViewToolbarWidget::setPanelGuidesSettingsAction() {
    record("PanelGuidesSettings");
    openSettingsDialog(1);
}

// ---- Quality, cameras and moves

void QStageViewToolbarWidget::setQualityBoundBoxToolButton() {
    // The quality slots serve both the toolbar button and the menu entry of their mode. The number
    // passed on is the render mode, which also indexes the button, action and icon tables: 3 is
    // the bounding box.
    record("QualityBoundBox");
    setViewQuality(3);
}
void QStageViewToolbarWidget::setQualityWireframeToolButton() {
    record("QualityWireframe");
    setViewQuality(0);
}
void QStageViewToolbarWidget::setQualityFastQualityToolButton() {
    record("QualityFastQuality");
    setViewQuality(1);
}
void QStageViewToolbarWidget::setQualityHighQualityToolButton() {
    record("QualityHighQuality");
    setViewQuality(2);
}

// Runs on any signalled index change, not just on a user's choice, which is why updateUI sets the
// box through setWidgetValue. The index counts the separator, so it has to be converted: "Top
// Camera" sits at index 4 while its camera number is 3.
void QStageViewToolbarWidget::setStageCameraComboBox(int index) {
    record("StageCamera");
    *out << "QStageViewToolbarWidget::setStageCameraComboBox " << index << std::endl;
    setViewStageCamera(StageMenuRules::comboIndexToCamera(index));
    refresh();
}

// Steps from the camera that is viewed now, not from the box's index. When viewStageCamera cannot
// identify the camera it reports 0, so the step starts from the panel camera.
void QStageViewToolbarWidget::setPreviousCameraToolButton() {
    record("PreviousCamera");
    setViewStageCamera(StageMenuRules::previousCamera(viewStageCamera()));
    refresh();
}

void QStageViewToolbarWidget::setNextCameraToolButton() {
    record("NextCamera");
    setViewStageCamera(StageMenuRules::nextCamera(viewStageCamera()));
    refresh();
}

// Makes the pane active before resetting its view. Without a pane only the event is recorded.
void QStageViewToolbarWidget::setStageHomeViewToolButton() {
    record("HomeView");
    if (QStageGLWidget* pane = targetPane()) {
        activatePane(pane);
        pane->cameraResetView();
    }
}

// Shared by look at (0), frame (1) and fit (2). It needs both a stage, to read the selection, and
// a pane, to move the camera; if either is missing, the event is still recorded but nothing moves.
void QStageViewToolbarWidget::moveView(int mode, const char* value) {
    record(value);
    Stage* stage = currentStage();
    QStageGLWidget* pane = targetPane();
    if (!stage || !pane) return;
    activatePane(pane);
    // With nothing selected the move applies to the whole stage, so the buttons still have an
    // effect.
    if (!stage->stageEntriesSelected().empty())
        pane->cameraFitSelectedView(mode);
    else
        pane->cameraFitAllView(mode);
}

// These mode numbers are separate from the render modes and camera numbers used elsewhere in the
// toolbar.
void QStageViewToolbarWidget::setStageLookAtViewToolButton() { moveView(0, "LookAtView"); }
void QStageViewToolbarWidget::setStageFrameViewToolButton() { moveView(1, "FrameView"); }
void QStageViewToolbarWidget::setStageFitViewToolButton() { moveView(2, "FitView"); }

void QStageViewToolbarWidget::fitLabels() {
    // A pane narrower than the folds allow for (four panes on a small
    // screen) leaves out group labels, so no control lies over another.
    QLabel* labels[] = {m_overlaysLabel, m_gridsLabel, m_qualityLabel, m_cameraLabel};
    // All labels are shown again first, so the measurement starts from the full row and labels
    // come back when the pane grows wider. The order of the array is the order of sacrifice:
    // overlays goes first and camera last.
    for (QLabel* label : labels) label->show();
    if (!layout()) return;
    // Drops the cached size hint, which would otherwise still reflect the labels hidden by the
    // previous run.
    layout()->invalidate();
    // Each entry is the width gained by hiding that label, including one gap: a 40 pixel label
    // with the spacing of 3 counts as 43. A label inside a hidden group counts as 0, since hiding
    // it frees nothing. isVisibleTo gives the right answer even before the toolbar itself is on
    // screen.
    std::vector<int> widths;
    for (QLabel* label : labels)
        widths.push_back(label->isVisibleTo(this) ? label->sizeHint().width() + layout()->spacing() : 0);
    // Compares the available width with what the row asks for and gets the number of labels to
    // hide from the front: 2 would hide overlays and grids and keep quality and camera. The loop
    // relies on that number being at most four.
    const int leaveOut = StageMenuRules::labelsLeftOut(width(), layout()->sizeHint().width(), widths);
    for (int i = 0; i < leaveOut; ++i) labels[i]->hide();
}
