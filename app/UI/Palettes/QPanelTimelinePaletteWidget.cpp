/*
 * Builds a toolbar above two alternative views of the project's panels, a thumbnail strip and a
 * timeline area, and keeps them in step with the project. State lives in a few plain fields (view
 * mode, tools, snapping, zoom) and in the project's settings. Most slots change one of these and
 * then call updateUI, which writes everything back into the buttons and boxes with their signals
 * blocked, so that a refresh does not set off the slots again. Widgets are found by object name
 * after construction, which makes those names part of the logic. Whenever the width or the
 * contents change, the toolbar is compacted in steps until its row fits, and the fields are saved
 * per workspace through QSettings.
 */
#include "UI/Palettes/QPanelTimelinePaletteWidget.h"
#include "Application.h"
#include "Clip.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include "UI/Palettes/QPanelTimelineArea.h"
#include "UI/Palettes/QPanelTimelineScrollArea.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "UI/Palettes/TimelineWorkspace.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QAutoPanelRenamingOptionsMenu.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspaceUIServices.h"
#include "UI/ResourceIcons.h"
#include "WorkspaceModeCommands.h"
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null while there is no application or no project, so callers test the result before using it.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// The index in this table is the tool number held in timelineTool. The button names, the menu
// texts and the two slot tables in the constructor use the same order, so a new or moved tool has
// to change in all of them.
const char* const toolIcons[5] = {":/ToolIcons/ToolEditMove", ":/ToolIcons/ToolEditRipple", ":/ToolIcons/ToolEditRoll",
                                  ":/ToolIcons/ToolEditRazor", ":/ToolIcons/ToolEditHand"};
// These are object names: the constructor gives them to the buttons and updateUI finds the buttons
// again through them.
const char* const toolButtons[5] = {"timelineCursorToolButton", "timelineRippleToolButton", "timelineRollToolButton",
                                    "timelineRazorToolButton", "timelineHandToolButton"};

// A row group: a named widget with a tight horizontal layout.
QWidget* group(QWidget* parent, QHBoxLayout* row, const char* name) {
    // The name matters, because setViewMode and applyCompaction look groups up by it to hide a
    // whole section at once. The layout has no spacing or margins of its own, so the gaps between
    // buttons are those added explicitly.
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* layout = new QHBoxLayout(w);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w);
    return w;
}

// The button goes to the end of the parent's layout, so the order of the calls is the order on
// screen. Its size is fixed here; callers whose text may need more room lift the width limit
// afterwards.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const char* icon, QSize size,
                        QSize iconSize, bool checkable) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setIcon(resourceIcon(icon));
    b->setIconSize(iconSize);
    b->setFixedSize(size);
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    if (QLayout* layout = parent->layout()) layout->addWidget(b);
    return b;
}

// Makes neighbouring buttons look like one block: the first keeps its round corners on the left,
// the last on the right, and those between have none. For mute, loop and snap that means left,
// none, right. The vector has to list the buttons in screen order.
void joinGroup(const std::vector<QToolButton*>& buttons) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (i == 0)
            buttons[i]->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
        else if (i + 1 == buttons.size())
            buttons[i]->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
        else
            buttons[i]->setStyleSheet("border-radius : 0px;");
    }
}

// A width of 0 or less leaves the label at the width its text needs, as for the playback label;
// other values fix it.
QLabel* label(QWidget* parent, const char* name, const QString& text, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (width > 0) l->setFixedWidth(width);
    if (QLayout* layout = parent->layout()) layout->addWidget(l);
    return l;
}

} // namespace

// The order counts here: widgets come first, then the tool tips that look them up by name, then
// the bulk of the connections, so that the initial values set on the way do not reach the slots.
// The five timeline tool buttons are the exception, being connected as they are made.
QPanelTimelinePaletteWidget::QPanelTimelinePaletteWidget(QWidget* parent) : QPanelPaletteWidgetBase(parent) {
    setObjectName("PanelTimelinePaletteWidget");
    // Stays disabled until updateUI runs with the palette visible and a project open.
    setDisabled(true);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName("verticalLayout");
    // The palette's limits are its own; the toolbar compacts instead.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setSpacing(0);
    // The 2 pixels left and right are the 4 that the compaction subtracts from width() to get the
    // room for the row. Changing these margins means changing that number in both places.
    outer->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QWidget(this);
    bar->setObjectName("toolBarWidget");
    bar->setMinimumHeight(24);
    auto* row = new QHBoxLayout(bar);
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 3);
    outer->addWidget(bar);
    // The buttons settle their widths once their style sheet's font is
    // polished, after the row was fitted.
    onLayoutRequest(bar, [this, bar] {
        // A row still too wide after the last compaction at this width has
        // nothing left to give: compacting again would only ask for another
        // layout, over and over.
        const int need = currentMinimumWidth(bar);
        // In a palette 800 pixels wide the row may take 796. If it needs 830 it is compacted; if
        // it still needs 830 afterwards, applyCompaction has stored 830 and 800, and the next
        // request with the same pair stops here. A changed need or a changed width allows another
        // try.
        if (need > width() - 4 && !m_compacting && (need != m_compactedNeed || width() != m_compactedWidth)) {
            // Compacting shows, hides and resizes widgets of this same row, which can raise layout
            // requests while it runs. The flag keeps those from starting a second compaction
            // inside the first.
            m_compacting = true;
            applyCompaction();
            m_compacting = false;
        }
    });

    QWidget* mode = group(bar, row, "modeWidget");
    mode->layout()->addItem(new QSpacerItem(2, 2));
    label(mode, "label_24", tr("Mode:"), 35);
    QToolButton* thumb = toolButton(mode, "thumbnailsToolButton", tr("THUMB"), ":/PaletteIcons/PaletteIconThumbnail",
                                    QSize(55, 22), QSize(16, 16), true);
    QToolButton* time = toolButton(mode, "timelineToolButton", tr("TIME"), ":/PaletteIcons/PaletteIconTimeline",
                                   QSize(55, 22), QSize(16, 16), true);
    // Set before the signals are connected, so no slot runs. The two mode buttons are not in an
    // exclusive button group; setViewMode sets both of them from the mode.
    thumb->setChecked(true);
    joinGroup({thumb, time});
    // Labelled buttons are as wide as their text needs.
    for (QToolButton* b : {thumb, time}) {
        // toolButton fixed the width at 55, which set the minimum and the maximum alike. The
        // maximum has to be lifted before a longer, perhaps translated, text can widen the button.
        b->setMinimumWidth(55);
        b->setMaximumWidth(QWIDGETSIZE_MAX);
        fitButtonToText(b);
    }
    row->addSpacing(7);
    label(bar, "playbackLabel", tr("Playback: "), 0);
    // Checkable, yet connected through released: the click flips the check mark by itself, and
    // updateUI then sets it from the real playback state.
    QToolButton* play = toolButton(bar, "playToolButton", tr("Play"), ":/PaletteIcons/PaletteIconPlay", QSize(60, 22),
                                   QSize(14, 14), true);
    row->addSpacing(4);
    QWidget* ffrw = group(bar, row, "ffrwWidgets");
    QToolButton* rewind = toolButton(ffrw, "rewindToolButton", QString(), ":/PaletteIcons/PaletteIconRewind",
                                     QSize(26, 22), QSize(14, 14), false);
    QToolButton* forward = toolButton(ffrw, "fastFowardToolButton", QString(), ":/PaletteIcons/PaletteIconFastForward",
                                      QSize(26, 22), QSize(14, 14), false);
    joinGroup({rewind, forward});
    row->addSpacing(4);
    QToolButton* mute = toolButton(bar, "audioMuteToolButton", QString(), ":/PaletteIcons/PaletteIconAudioMute",
                                   QSize(26, 22), QSize(16, 16), true);
    QToolButton* loop = toolButton(bar, "loopToolButton", QString(), ":/PaletteIcons/PaletteIconLoop", QSize(26, 22),
                                   QSize(16, 16), true);
    QToolButton* snap = toolButton(bar, "snapToolButton", QString(), ":/PaletteIcons/PaletteIconSnapScroll",
                                   QSize(26, 22), QSize(16, 16), true);
    joinGroup({mute, loop, snap});

    QWidget* timing = group(bar, row, "timingWidget");
    QToolButton* type = toolButton(timing, "playbackTypeToolButton", QString(), ":/PaletteIcons/PaletteStopWatch",
                                   QSize(32, 22), QSize(16, 16), false);
    type->setPopupMode(QToolButton::InstantPopup);
    auto* typeMenu = new QMenu(type);
    // The two actions do not exclude each other by themselves; updateUI checks the one that
    // matches the project's playback type and unchecks the other.
    m_fixedAction = typeMenu->addAction(tr("Fixed Panel Durations"));
    m_customAction = typeMenu->addAction(tr("Custom Panel Durations"));
    m_fixedAction->setCheckable(true);
    m_customAction->setCheckable(true);
    type->setMenu(typeMenu);
    m_speed = new QDoubleSpinBox(timing);
    m_speed->setObjectName("speedSpinBox");
    m_speed->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Without decimals the box holds whole frames only, so the conversion to int in
    // setSpeedSpinBox loses nothing, and the range keeps the interval at 1 or more.
    m_speed->setDecimals(0);
    m_speed->setRange(1, 999);
    m_speed->setSingleStep(0.1);
    m_speed->setValue(12);
    m_speed->setSuffix(tr(" frames"));
    m_speed->setFixedWidth(60);
    timing->layout()->addWidget(m_speed);
    static_cast<QHBoxLayout*>(timing->layout())->addSpacing(10);

    QWidget* zoom = group(bar, row, "zoomWidget");
    QLabel* zoomLabel = label(zoom, "speedLabel_2", tr("Zoom: "), 40);
    zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_zoom = new QDoubleSpinBox(zoom);
    m_zoom->setObjectName("zoomSpinBox");
    m_zoom->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_zoom->setDecimals(0);
    // The box shows percent while timelineZoom is a factor, so 1 to 1600 here stands for 0.01 to
    // 16.
    m_zoom->setRange(1, 1600);
    m_zoom->setSingleStep(0.1);
    m_zoom->setValue(100);
    m_zoom->setSuffix("%");
    m_zoom->setFixedWidth(45);
    zoom->layout()->addWidget(m_zoom);
    QToolButton* zoomOut = toolButton(zoom, "zoomOutToolButton", QString(), ":/ToolIcons/ToolEditZoomOut",
                                      QSize(26, 22), QSize(16, 16), false);
    QToolButton* zoomIn = toolButton(zoom, "zoomInToolButton", QString(), ":/ToolIcons/ToolEditZoomIn", QSize(26, 22),
                                     QSize(16, 16), false);
    joinGroup({zoomOut, zoomIn});
    static_cast<QHBoxLayout*>(zoom->layout())->addSpacing(8);

    QWidget* thumbTools = group(bar, row, "thumbnailsToolsWidget");
    label(thumbTools, "loopLabel_2", tr("Tools:  "), 40)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QToolButton* stripCursor = toolButton(thumbTools, "thumbnailCursorToolButton", QString(),
                                          ":/ToolIcons/ToolEditMove", QSize(26, 22), QSize(16, 16), true);
    QToolButton* stripHand = toolButton(thumbTools, "thumbnailHandToolButton", QString(), ":/ToolIcons/ToolEditHand",
                                        QSize(24, 22), QSize(20, 20), true);
    stripCursor->setChecked(true);
    joinGroup({stripCursor, stripHand});

    QWidget* tlTools = group(bar, row, "timelineToolsWidget");
    label(tlTools, "loopLabel_3", tr("Tools:  "), 40)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QToolButton* toolMenuButton =
        toolButton(tlTools, "timelineToolMenuButton", QString(), toolIcons[0], QSize(28, 22), QSize(16, 16), false);
    toolMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* toolMenu = new QMenu(toolMenuButton);
    const QString toolNames[5] = {tr("Cursor"), tr("Ripple"), tr("Roll"), tr("Razor"), tr("Hand")};
    for (int i = 0; i < 5; ++i) {
        QAction* action = toolMenu->addAction(resourceIcon(toolIcons[i]), toolNames[i]);
        action->setCheckable(true);
        // Stored in tool order, because updateUI uses the tool number as index into this list.
        m_toolActions.push_back(action);
        using W = QPanelTimelinePaletteWidget;
        // Entry i must select tool i. These slots hang on triggered, which fires when the user
        // picks the action and not when updateUI calls setChecked.
        static void (W::*const actionSlots[5])() = {&W::setCursorTimelineToolAction, &W::setRippleTimelineToolAction,
                                                    &W::setRollTimelineToolAction, &W::setRazorTimelineToolAction,
                                                    &W::setHandTimelineToolAction};
        connect(action, &QAction::triggered, this, actionSlots[i]);
    }
    toolMenuButton->setMenu(toolMenu);
    QWidget* toolRow = group(tlTools, static_cast<QHBoxLayout*>(tlTools->layout()), "timelineToolWidget");
    std::vector<QToolButton*> tools;
    for (int i = 0; i < 5; ++i) {
        // The hand's only design is 22 pixels; smaller it turns too faint.
        const QSize iconSize = i == TimelineRules::handTool ? QSize(20, 20) : QSize(16, 16);
        QToolButton* b = toolButton(toolRow, toolButtons[i], QString(), toolIcons[i], QSize(26, 22), iconSize, true);
        using W = QPanelTimelinePaletteWidget;
        // Same order as the menu slots. These react to toggled, which also fires when code changes
        // the check mark, so any later setChecked on these buttons has to block signals or it
        // would select a tool.
        static void (W::*const buttonSlots[5])(bool) = {&W::setTimelineCursorToolButton,
                                                        &W::setTimelineRippleToolButton, &W::setTimelineRollToolButton,
                                                        &W::setTimelineRazorToolButton, &W::setTimelineHandToolButton};
        connect(b, &QToolButton::toggled, this, buttonSlots[i]);
        tools.push_back(b);
    }
    // The button is already connected, so this does run setTimelineTool(0) and updateUI, at a
    // point where the strip and the timeline area do not exist yet. It works because the palette
    // is not visible during construction and updateUI returns before it touches them.
    tools[0]->setChecked(true);
    joinGroup(tools);

    QWidget* naming = group(bar, row, "namingWidget");
    QToolButton* autoRename = toolButton(naming, "autoRenamingToolButton", tr("AUTO"), ":/PaletteIcons/autoNaming",
                                         QSize(45, 22), QSize(16, 16), false);
    autoRename->setPopupMode(QToolButton::InstantPopup);
    autoRename->setMenu(new QAutoPanelRenamingOptionsMenu(autoRename));
    autoRename->setMaximumWidth(QWIDGETSIZE_MAX);
    fitButtonToText(autoRename);
    // The stretch takes the spare width, so that the audio group and the two embedded toolbars
    // after it sit at the right end.
    row->addStretch(1);

    QWidget* audio = group(bar, row, "audioWidget");
    label(audio, "panelsLabel_2", tr("Audio: "), 0);
    static_cast<QHBoxLayout*>(audio->layout())->addSpacing(5);
    QToolButton* info = toolButton(audio, "audioInfoToolButton", QString(), ":/WorkspaceIcons/workspaceInfoPalette",
                                   QSize(26, 22), QSize(16, 16), true);
    static_cast<QHBoxLayout*>(audio->layout())->addSpacing(3);
    QToolButton* remove = toolButton(audio, "audioDeleteToolButton", tr("Remove"), ":/PaletteIcons/PaletteIconMinus",
                                     QSize(70, 22), QSize(14, 14), false);
    // Loosened only for the start: each compaction fixes this width again, at 70 with the text or
    // 26 with the picture alone.
    remove->setMinimumSize(24, 22);
    remove->setMaximumWidth(QWIDGETSIZE_MAX);
    static_cast<QHBoxLayout*>(audio->layout())->addSpacing(8);
    // Kept empty for duplicate and new buttons; they take no room.
    group(bar, row, "duplicateButtonsWidget");
    group(bar, row, "newButtonsWidget");

    m_tagToolbar = new QPanelsTagColorsPaletteToolbarWidget(this);
    m_panelsToolbar = new QPanelsPaletteToolbarWidget(this);
    row->addWidget(m_tagToolbar);
    row->addWidget(m_panelsToolbar);

    m_frame = new QFrame(this);
    m_frame->setObjectName("panelViewFrame");
    m_frame->setMinimumSize(500, 100);
    m_frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Sunken);
    m_frame->setStyleSheet("QWidget#panelViewFrame { border: 1px solid #222; margin-top: 2px; }");
    auto* frameLayout = new QHBoxLayout(m_frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // Both views are created with the palette as argument and then handed to the frame. From there
    // on the frame is their parent, deletes them with itself and hides them when it is hidden.
    m_strip = new QPanelTimelineScrollArea(this);
    m_area = new QPanelTimelineArea(this);
    m_strip->setParent(m_frame);
    m_area->setParent(m_frame);
    frameLayout->addWidget(m_strip, 0);
    frameLayout->addWidget(m_area, 0);
    m_strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Matches the thumbnail button checked above; setViewMode decides which view shows once the
    // palette is in use.
    m_area->hide();
    outer->addWidget(m_frame, 1);
    {
        const QSignalBlocker blocker(m_strip->horizontalBar());
        m_strip->horizontalBar()->setRange(0, 0);
        m_strip->horizontalBar()->setPageStep(0);
        m_strip->horizontalBar()->setValue(0);
    }

    // Has to follow the creation of all named widgets, since a name that is not found is passed
    // over silently.
    initTooltips();
    connect(thumb, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setThumbnailsToolButton);
    connect(time, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setTimelineToolButton);
    connect(play, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setPlayToolButton);
    connect(rewind, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setRewindToolButton);
    connect(forward, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setFastForwardToolButton);
    connect(mute, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setAudioMuteToolButton);
    connect(loop, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setLoopToolButton);
    connect(snap, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setSnapToolButton);
    connect(m_fixedAction, &QAction::triggered, this, &QPanelTimelinePaletteWidget::setFixedplaybackTypeAction);
    connect(m_customAction, &QAction::triggered, this, &QPanelTimelinePaletteWidget::setCustomplaybackTypeAction);
    // Connected after the starting value of 12 was set; otherwise constructing the palette would
    // write 12 frames into the settings of an open project.
    connect(m_speed, &QDoubleSpinBox::valueChanged, this, &QPanelTimelinePaletteWidget::setSpeedSpinBox);
    connect(m_zoom, &QDoubleSpinBox::valueChanged, this, &QPanelTimelinePaletteWidget::setZoomSpinBox);
    connect(zoomIn, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setZoomInToolButton);
    connect(zoomOut, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setZoomOutToolButton);
    connect(stripCursor, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setThumbnailCursorToolButton);
    connect(stripHand, &QToolButton::toggled, this, &QPanelTimelinePaletteWidget::setThumbnailHandToolButton);
    connect(info, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setAudioInfoToolButton);
    connect(remove, &QToolButton::released, this, &QPanelTimelinePaletteWidget::setAudioDeleteToolButton);
    connect(m_strip->horizontalBar(), &QScrollBar::valueChanged, this,
            &QPanelTimelinePaletteWidget::setThumbnailsScrollBar);
    zoomLevels.reserve(20);
    zoomLevels = TimelineRules::zoomLevels();
    // The palette is still hidden, so this only leaves it disabled. The first full refresh comes
    // with showEvent.
    updateUI();
}

QPanelTimelinePaletteWidget::~QPanelTimelinePaletteWidget() = default;

QString QPanelTimelinePaletteWidget::description() const {
    return tr("Adjust Panel and Audio Clip timing and arrangement in multiple tracks.");
}

// Lets the palette work on a workspace other than the shared one; null makes workspace() fall back
// to workspaceTimeline(). The timeline area is given the same pointer so that both act on one
// workspace.
void QPanelTimelinePaletteWidget::setWorkspace(TimelineWorkspace* workspace) {
    m_workspace = workspace;
    m_area->setWorkspace(workspace);
}

TimelineWorkspace& QPanelTimelinePaletteWidget::workspace() const {
    return m_workspace ? *m_workspace : workspaceTimeline();
}

// Searches all descendants, including the embedded toolbars, so an object name must be unique
// below the palette. An unknown name gives null, and callers here use the result unchecked:
// renaming a button in the constructor means renaming it at each lookup too.
QToolButton* QPanelTimelinePaletteWidget::button(const char* objectName) const {
    return findChild<QToolButton*>(objectName);
}

// One entry can serve several widgets, such as the zoom label, its box and both zoom buttons. The
// table only marks its texts for translation; the loop below translates them when it runs.
void QPanelTimelinePaletteWidget::initTooltips() {
    *out << "QPanelTimelinePaletteWidget::initTooltips" << std::endl;
    const struct {
        std::vector<const char*> names;
        const char* title;
        const char* body;
    } help[] = {
        {{"label_24", "thumbnailsToolButton", "timelineToolButton"},
         QT_TR_NOOP("Timeline View Mode"),
         QT_TR_NOOP("Select between the Panel 'Thumbnail' view and the Panel Filmstrip 'Timeline' Mode.")},
        {{"playbackLabel"},
         QT_TR_NOOP("Panel Playback"),
         QT_TR_NOOP("Control Realtime Playback of Panels in Canvas Viewport.")},
        {{"playToolButton"},
         QT_TR_NOOP("Play/Pause"),
         QT_TR_NOOP("Start/Stop Playback of Panel Previews in Realtime based on specified Panel timing.")},
        {{"rewindToolButton"}, QT_TR_NOOP("Rewind"), QT_TR_NOOP("Set Current Panel to the first Panel in Project.")},
        {{"fastFowardToolButton"},
         QT_TR_NOOP("Fast Foward"),
         QT_TR_NOOP("Set Current Panel to the last Panel in Project.")},
        {{"audioMuteToolButton"}, QT_TR_NOOP("Audio Mute"), ""},
        {{"loopToolButton"},
         QT_TR_NOOP("Loop"),
         QT_TR_NOOP("Loop Panel Playback to start when last Panel in Project is reached.")},
        {{"snapToolButton"},
         QT_TR_NOOP("Panel View Snapping"),
         QT_TR_NOOP("Snap the Panel Thumbnail view scrolling to increament by Whole Panels.")},
        {{"playbackTypeToolButton"},
         QT_TR_NOOP("Timing Mode"),
         QT_TR_NOOP("Panel Timing mode setting used during realtime Panel Playback.")},
        {{"speedSpinBox"},
         QT_TR_NOOP("Panel Speed"),
         QT_TR_NOOP("Frames per Panel used during realtime Playback with 'Fixed' timing mode.")},
        {{"speedLabel_2", "zoomSpinBox", "zoomOutToolButton", "zoomInToolButton"},
         QT_TR_NOOP("Timeline View Zoom"),
         QT_TR_NOOP("Set the view width used for Track timing in the Timeline view.\nShortcut: 'Ctrl+Scroll Wheel'")},
        {{"loopLabel_2", "loopLabel_3", "timelineToolMenuButton"},
         QT_TR_NOOP("Thumbnail/Timeline View Tools"),
         QT_TR_NOOP("Select the active Interactive Tool for use in the Thumbnail or Timeline View.")},
        {{"timelineCursorToolButton", "thumbnailCursorToolButton"},
         QT_TR_NOOP("Cursor Tool"),
         QT_TR_NOOP("Select, Reorder and adjust current Panel.")},
        {{"thumbnailHandToolButton", "timelineHandToolButton"},
         QT_TR_NOOP("Hand Tool"),
         QT_TR_NOOP("Drag cursor to scroll view.")},
        {{"timelineRippleToolButton"},
         QT_TR_NOOP("Ripple Tool"),
         QT_TR_NOOP("Drag Right Edge of Panels in View to adjust Panel Duration.\nSubsequent Panels will be moved in "
                    "timeleine.")},
        {{"timelineRollToolButton"},
         QT_TR_NOOP("Roll Tool"),
         QT_TR_NOOP("Drag Edge of Panels in View to adjust Panel Duration.\nAdjacent Panel Duration will be changed to "
                    "accommodate change.")},
        {{"timelineRazorToolButton"},
         QT_TR_NOOP("Razer Tool"),
         QT_TR_NOOP(
             "Split a Panel into two Panels.\nIn the timeline Click at the position in a Panel where to split.")},
        {{"panelsLabel_2"}, QT_TR_NOOP("Audio Tools"), QT_TR_NOOP("Tools for adjusting timeline audio.")},
        {{"audioInfoToolButton"},
         QT_TR_NOOP("Show 'Audio Clip Information' Palette window"),
         QT_TR_NOOP("View and adjust Audio clip information.")},
        {{"audioDeleteToolButton"},
         QT_TR_NOOP("Remove Audio Clip"),
         QT_TR_NOOP("Removes the selected audio clip from timeline.")},
    };
    for (const auto& entry : help) {
        QString html;
        // The finished text is stored as each widget's What's This text, not as its Qt tool tip.
        toolTipHtml(html, tr(entry.title), tr(entry.body), tr("Panel_Timeline"));
        for (const char* name : entry.names)
            if (QWidget* w = findChild<QWidget*>(name)) w->setWhatsThis(html);
    }
}

// Keeps the canvas proportions at the height the strip allows. With a strip 156 pixels high,
// panelHeight is 136 and the image height 100, so a 1920 by 1080 canvas gives 177.7, cut to 177,
// and panelWidth 185. Without a project, or with a canvas height of 0 that would divide by zero,
// the width is 100.
int QPanelTimelinePaletteWidget::panelImageWidth() const {
    Project* p = currentProject();
    if (!p || p->defaultCanvasheight() <= 0) return 100;
    return int(float(panelImageHeight()) * (float(p->defaultCanvasWidth()) / float(p->defaultCanvasheight())));
}

// Positive only while the strip is more than 56 pixels high, as 20 go in panelHeight and 36 here.
int QPanelTimelinePaletteWidget::panelImageHeight() const { return panelHeight() - 36; }
int QPanelTimelinePaletteWidget::panelWidth() const { return panelImageWidth() + 8; }
int QPanelTimelinePaletteWidget::panelHeight() const { return m_strip ? m_strip->height() - 20 : 100; }

// While the palette is hidden updateUI changes nothing but the disabled state, so whatever changed
// in the meantime is caught up here.
void QPanelTimelinePaletteWidget::showEvent(QShowEvent* event) {
    QPanelPaletteWidgetBase::showEvent(event);
    updateUI();
}

// The compaction depends on the width, so each resize measures the row anew. width() already
// returns the new value at this point.
void QPanelTimelinePaletteWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QPanelPaletteWidgetBase::resizeEvent(event);
}

// Merges a burst of requests into one update 200 ms after the first. Requests at 0, 50 and 150 ms
// give a single update at 200, and the later ones do not push it back.
void QPanelTimelinePaletteWidget::requestDelayedUpdate() {
    if (m_delayedPending) return;
    m_delayedPending = true;
    QTimer::singleShot(200, this, [this] {
        // Cleared before the update, so a request made during delayedUpdateUI starts a new timer
        // instead of being lost. The timer is bound to this object and does not fire once the
        // palette is destroyed.
        m_delayedPending = false;
        delayedUpdateUI();
    });
}

// Shows the widgets that belong to a mode, as listed by TimelineRules::modeWidgets. It hides whole
// groups, so a button that the compaction shows inside a hidden group still does not appear.
void QPanelTimelinePaletteWidget::setViewMode(int mode) {
    viewMode = mode;
    const TimelineRules::ModeWidgets shown = TimelineRules::modeWidgets(mode);
    {
        // Without the blockers, setChecked would run the mode buttons' slots, which call updateUI
        // and so come back here.
        const QSignalBlocker a(button("thumbnailsToolButton")), b(button("timelineToolButton"));
        button("thumbnailsToolButton")->setChecked(shown.thumbChecked);
        button("timelineToolButton")->setChecked(shown.timeChecked);
    }
    m_frame->setVisible(shown.frame);
    m_strip->setVisible(shown.strip);
    m_area->setVisible(shown.area);
    button("snapToolButton")->setVisible(shown.snap);
    findChild<QWidget*>("timingWidget")->setVisible(shown.timing);
    findChild<QWidget*>("thumbnailsToolsWidget")->setVisible(shown.thumbnailTools);
    findChild<QWidget*>("zoomWidget")->setVisible(shown.zoom);
    findChild<QWidget*>("timelineToolsWidget")->setVisible(shown.timelineTools);
    findChild<QWidget*>("audioWidget")->setVisible(shown.audio);
    // The size limits change with the mode; the window is laid out again
    // only then, not on every playback tick.
    if (mode != m_laidOutMode || !tabWidget()) {
        // The mode counts as laid out only once the palette sits in a tab widget. Until then the
        // window layout is updated on each call, so the first call after docking still does it for
        // the final place.
        if (tabWidget()) m_laidOutMode = mode;
        updateWindowLayout();
    }
}

// The one place where state flows into the widgets. Slots change a field or a setting and call
// this instead of touching other controls. It may be called at any time, and a new control that
// shows state should be set here with its signals blocked if it has a slot on that signal.
void QPanelTimelinePaletteWidget::updateUI() {
    Project* p = currentProject();
    // Fields changed while the palette is hidden or without a project keep their values and are
    // shown by the next update that gets past this test.
    if (!isVisible() || !p) {
        setDisabled(true);
        return;
    }
    setDisabled(false);
    // Comes first because the code below, the compaction included, reads the mode back from the
    // check marks of the two mode buttons.
    setViewMode(viewMode);
    const ProjectSettings& settings = *p->settings();
    const int type = int(settings.playbackType());
    const bool thumbChecked = button("thumbnailsToolButton")->isChecked();
    const bool timeChecked = button("timelineToolButton")->isChecked();
    // The frames per panel apply to type 0, fixed durations, and the box is offered in the
    // thumbnail view alone. The timeline uses each panel's own duration.
    m_speed->setVisible(thumbChecked && type == 0);
    // For another type both actions keep the marks they had.
    if (type == 0 || type == 1) {
        m_fixedAction->setChecked(type == 0);
        m_customAction->setChecked(type == 1);
    }
    TimelineWorkspace& w = workspace();
    QToolButton* play = button("playToolButton");
    const bool playing = w.isCanvasPlayback();
    {
        // setPlayToolButton hangs on released and would not run here; the blocker also keeps other
        // listeners to toggled quiet.
        const QSignalBlocker block(play);
        play->setChecked(playing);
    }
    play->setText(playing ? tr("Pause") : tr("Play"));
    play->setIcon(resourceIcon(playing ? ":/PaletteIcons/PaletteIconPause" : ":/PaletteIcons/PaletteIconPlay"));
    play->setEnabled(w.viewportMode() == 1);

    // Only the first selected clip of each track is looked at, as in setAudioDeleteToolButton, so
    // the button is not enabled by a track whose first entry is empty.
    bool clipSelected = false;
    for (const auto& track : p->tracks())
        if (track && !track->selectedClips().empty() && !track->selectedClips().front().empty()) clipSelected = true;
    button("audioDeleteToolButton")->setEnabled(clipSelected);
    QApplicationUIServices* services = QApplicationUIServices::current();
    QPaletteWidget* clipInfo = services ? services->paletteWidget("Clip Information") : nullptr;
    {
        const QSignalBlocker block(button("audioInfoToolButton"));
        // The button shows whether the other palette is really on screen: it has to sit in a tab
        // widget and be visible. Without UI services or without that palette it is unchecked.
        button("audioInfoToolButton")->setChecked(clipInfo && clipInfo->tabWidget() && clipInfo->isVisible());
    }
    {
        const QSignalBlocker a(button("thumbnailCursorToolButton")), b(button("thumbnailHandToolButton"));
        // Only the cursor and the hand exist for the thumbnails. Another number, for example from
        // stored settings, leaves both buttons unchecked.
        button("thumbnailCursorToolButton")->setChecked(thumbnailTool == 0);
        button("thumbnailHandToolButton")->setChecked(thumbnailTool == TimelineRules::handTool);
    }
    // The buttons and the menu actions show the same tool, since either set may be the one visible
    // after compaction. Their signals are blocked because a button's toggled, even one from
    // unchecking, would select that button's tool.
    for (int i = 0; i < 5; ++i) {
        QToolButton* b = button(toolButtons[i]);
        const QSignalBlocker block(b);
        b->setChecked(timelineTool == i);
        const QSignalBlocker blockAction(m_toolActions[size_t(i)]);
        m_toolActions[size_t(i)]->setChecked(timelineTool == i);
    }
    // timelineTool can come from stored settings unchecked, so it is tested before it is used as
    // an index. Outside 0 to 4 no tool is marked and the menu button keeps its icon.
    if (timelineTool >= 0 && timelineTool < 5)
        button("timelineToolMenuButton")->setIcon(resourceIcon(toolIcons[timelineTool]));
    {
        // For the zoom box the blocker also protects the value. A factor of 0.333 is shown as 33
        // percent, and a signal from that would have setZoomSpinBox replace it with the rounded
        // 0.33.
        const QSignalBlocker a(button("audioMuteToolButton")), b(button("loopToolButton")), c(button("snapToolButton")),
            d(m_zoom), e(m_speed);
        button("audioMuteToolButton")->setChecked(settings.audioMute());
        button("loopToolButton")->setChecked(settings.playbackLoop());
        button("snapToolButton")->setChecked(thumbnailSnap);
        m_zoom->setValue(double(timelineZoom) * 100.0);
        m_speed->setValue(settings.fixedPlaybackFrameInterval());
    }
    // Only the view that belongs to the checked mode button is repainted.
    if (thumbChecked) m_strip->update();
    if (timeChecked) m_area->update();
    // Has to come after the changes above, because the text of the play button and the visible
    // groups decide how wide the row is.
    applyCompaction();
    m_tagToolbar->updateUI();
    m_panelsToolbar->updateUI();
}

// The light counterpart of updateUI for a moving play position: it repaints the view in use and
// leaves controls, layout and compaction alone.
void QPanelTimelinePaletteWidget::updatePlaybackFrame() {
    if (!isVisible() || !currentProject()) return;
    if (button("thumbnailsToolButton")->isChecked()) m_strip->update();
    if (button("timelineToolButton")->isChecked()) m_area->update();
}

// Finds the mildest compaction that fits by trying, since text widths differ between fonts. Each
// pass applies the step for an assumed width and measures the real row. At 900 pixels the row may
// take 896; if it needs more, the steps for 880, 860 and so on follow until it fits. The assumed
// width reaches 0 after 46 passes at most, which ends the loop.
void QPanelTimelinePaletteWidget::applyCompaction() {
    Project* p = currentProject();
    const int type = p ? int(p->settings()->playbackType()) : 0;
    // Direct children only, so that a widget of the same name inside an embedded toolbar cannot be
    // taken for this row.
    auto* bar = findChild<QWidget*>("toolBarWidget", Qt::FindDirectChildrenOnly);
    // The widths at which each step holds were measured with other fonts:
    // while the row needs more room than the palette has, it compacts as a
    // narrower palette would.
    const int room = width() - 4;
    // Each run starts with the text shown again. Otherwise the button would stay a bare picture
    // after the palette has been widened.
    QToolButton* autoRename = button("autoRenamingToolButton");
    autoRename->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fitButtonToText(autoRename);
    for (int assumed = width();; assumed -= 20) {
        m_compaction = TimelineRules::compaction(button("thumbnailsToolButton")->isChecked(),
                                                 button("timelineToolButton")->isChecked(), type, assumed);
        applyCompaction(m_compaction);
        // Measured after the step was applied, on the actual widgets. Without a row to measure,
        // the first step stays.
        if (!bar || currentMinimumWidth(bar) <= room) break;
        if (assumed <= 0) {
            // Last, the renaming button shows its picture alone.
            autoRename->setToolButtonStyle(Qt::ToolButtonIconOnly);
            fitButtonToText(autoRename);
            break;
        }
    }
    // The layout request handler in the constructor compares against this pair to tell a row that
    // has nothing left to give from one that has changed. They are stored on every way out of the
    // loop, also when the row still does not fit.
    m_compactedNeed = bar ? currentMinimumWidth(bar) : 0;
    m_compactedWidth = width();
    // The row is laid out now, not a pass later: the buttons just widened
    // (the renaming button tries its text first) would otherwise stick out
    // of their groups until then, for whatever looks in between.
    if (bar) bar->layout()->activate();
}

// Sets each property in both directions, hidden or shown, narrow or wide, so that any step can
// follow any other. A flag handled in one direction only would stick when the palette grows again.
void QPanelTimelinePaletteWidget::applyCompaction(const TimelineRules::Compaction& c) {
    m_tagToolbar->setCompact(c.tagCompact);
    button("audioInfoToolButton")->setVisible(!c.hideExtras);
    m_panelsToolbar->setShowExtraButtons(!c.hideExtras);
    m_panelsToolbar->setCompactLabels(c.shortLabels);
    // Hides the group rather than the two buttons, which removes rewind and fast forward together.
    findChild<QWidget*>("ffrwWidgets")->setVisible(!c.hideRewind);
    m_speed->setSuffix(c.narrowSpeed ? QString() : tr(" frames"));
    // The narrow box has room for the number alone, so the suffix and the width change together.
    m_speed->setFixedWidth(c.narrowSpeed ? 30 : 60);
    m_panelsToolbar->setCompactButtons(c.singleButtons);
    button("audioDeleteToolButton")
        ->setToolButtonStyle(c.deleteIconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button("audioDeleteToolButton")->setFixedWidth(c.deleteIconOnly ? 26 : 70);
    // Exactly one of the menu button and the five-button row is set visible. In the thumbnail view
    // neither shows, as setViewMode hides the group around them.
    button("timelineToolMenuButton")->setVisible(c.toolMenu);
    findChild<QWidget*>("timelineToolWidget")->setVisible(!c.toolMenu);
    // The embedded toolbars show their settings at once: the row is measured
    // right after, and a compaction from a layout request alone has no later
    // update to wait for.
    m_tagToolbar->updateUI();
    m_panelsToolbar->updateUI();
}

// A click on the button that is already checked arrives with false: the mode stays, and updateUI
// checks the button again, so one cannot switch a view off without choosing the other.
void QPanelTimelinePaletteWidget::setThumbnailsToolButton(bool on) {
    if (on) viewMode = 1;
    updateUI();
}

void QPanelTimelinePaletteWidget::setTimelineToolButton(bool on) {
    // The test for mode 2 limits the change of playback type to a real switch by the user. A
    // timeline mode restored by loadUISettings reaches the button through setViewMode with signals
    // blocked, so loading a workspace adds no command.
    if (on && viewMode != 2) {
        viewMode = 2;
        // The timeline works with each panel's own duration: switching to it
        // switches the project once, as one undoable step.
        Project* p = currentProject();
        if (p && p->settings()->playbackType() == ProjectPlaybackType::Fixed)
            workspace().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Custom));
    }
    updateUI();
}

// updateUI sets the check mark, text and icon from isCanvasPlayback. If the toggle did not start
// playback, the mark set by the click is taken back.
void QPanelTimelinePaletteWidget::setPlayToolButton() {
    togglePlayback(workspace());
    updateUI();
}

// One loop serves both ends and skips null entries. For a list of null, A, B it stops replacing at
// A when last is false, and runs on to B when last is true. An empty list leaves the panel null
// and the current one unchanged.
void QPanelTimelinePaletteWidget::showPanelAtEnd(bool last) {
    Project* p = currentProject();
    if (!p) return;
    std::shared_ptr<Panel> panel;
    for (const auto& entry : p->panels())
        if (entry && (last || !panel)) panel = entry;
    // During playback the current panel is left alone, and choosing the panel that is already
    // current is skipped.
    if (!workspace().isCanvasPlayback() && panel && panel->uuid() != p->currentPanelUuid())
        workspace().setCurrentPanel(panel->uuid(), true, true, true, true);
    // Runs even if no other panel was chosen: after a rewind the current frame in the settings may
    // be all that changed.
    if (Application* app = Application::current()) app->updateProject();
}

void QPanelTimelinePaletteWidget::setRewindToolButton() {
    Project* p = currentProject();
    if (!p) return;
    // Set before showPanelAtEnd, so that its project update already finds frame 0.
    p->settings()->setCurrentFrame(0);
    showPanelAtEnd(false);
}

void QPanelTimelinePaletteWidget::setFastForwardToolButton() { showPanelAtEnd(true); }

// The playback type is changed through a command and can be undone, unlike mute, loop and speed,
// which are written straight into the settings.
void QPanelTimelinePaletteWidget::setFixedplaybackTypeAction() {
    if (currentProject()) workspace().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Fixed));
}

void QPanelTimelinePaletteWidget::setCustomplaybackTypeAction() {
    if (currentProject()) workspace().runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType::Custom));
}

void QPanelTimelinePaletteWidget::setAudioMuteToolButton(bool on) {
    Project* p = currentProject();
    // Equal values return early, which spares a project update. Once a project was found,
    // Application::current() is known to exist and is used below without a test.
    if (!p || p->settings()->audioMute() == on) return;
    p->settings()->setAudioMute(on);
    Application::current()->updateProject();
}

// Works like the mute slot: it writes and updates only on a real change.
void QPanelTimelinePaletteWidget::setLoopToolButton(bool on) {
    Project* p = currentProject();
    if (!p || p->settings()->playbackLoop() == on) return;
    p->settings()->setPlaybackLoop(on);
    Application::current()->updateProject();
}

// Snapping belongs to the palette and not to the project, so it is kept in a field and stored with
// the UI settings.
void QPanelTimelinePaletteWidget::setSnapToolButton(bool on) {
    thumbnailSnap = on;
    updateUI();
}

// Changes the interval directly in the project settings. A value equal to the stored one does
// nothing, and without a project the typed value is dropped.
void QPanelTimelinePaletteWidget::setSpeedSpinBox(double value) {
    Project* p = currentProject();
    if (!p) return;
    ProjectSettings& settings = *p->settings();
    const int stored = settings.fixedPlaybackFrameInterval();
    if (value == double(stored)) return;
    // The current frame is converted first, because that takes the old interval, which the next
    // line overwrites. The list of durations is rebuilt last, when the new interval is in place.
    settings.setCurrentFrame(TimelineRules::frameForInterval(settings.currentFrame(), stored, value));
    settings.setFixedPlaybackFrameInterval(int(value));
    settings.updateTimingPanelDurationsList();
    Application::current()->updateCanvas();
}

// Turns percent into the factor: 150 becomes 1.5. The update then writes 150 back into the box
// without raising the signal again.
void QPanelTimelinePaletteWidget::setZoomSpinBox(double value) {
    timelineZoom = float(value) / 100.0f;
    updateUI();
}

void QPanelTimelinePaletteWidget::setZoomInToolButton() {
    // Only the factor changes here; the box follows in updateUI, so the steps may fall between
    // whole percents without being rounded.
    timelineZoom = TimelineRules::zoomIn(timelineZoom);
    updateUI();
}

void QPanelTimelinePaletteWidget::setZoomOutToolButton() {
    timelineZoom = TimelineRules::zoomOut(timelineZoom);
    updateUI();
}

// The argument is ignored on purpose: a click on the checked button sends false, selects the
// cursor once more, and updateUI restores the mark.
void QPanelTimelinePaletteWidget::setThumbnailCursorToolButton(bool) {
    thumbnailTool = 0;
    // Without tracking the strip receives mouse moves only while a button is held. The cursor
    // shape is reset as well, so none set for the hand remains.
    m_strip->setMouseTracking(false);
    m_strip->unsetCursor();
    updateUI();
}

void QPanelTimelinePaletteWidget::setThumbnailHandToolButton(bool) {
    thumbnailTool = TimelineRules::handTool;
    // The hand tool gets mouse moves without a pressed button too, so the strip can react while
    // the pointer merely hovers.
    m_strip->setMouseTracking(true);
    updateUI();
}

// The common end of the ten tool slots, five for the buttons and five for the menu. Because
// updateUI marks button and action together, it does not matter which one was used.
void QPanelTimelinePaletteWidget::setTimelineTool(int tool) {
    timelineTool = tool;
    updateUI();
}

// The numbers are the positions in toolIcons and toolButtons. The argument is ignored, so clicking
// the active tool, which unchecks its button, selects it again.
void QPanelTimelinePaletteWidget::setTimelineCursorToolButton(bool) { setTimelineTool(0); }
void QPanelTimelinePaletteWidget::setTimelineRippleToolButton(bool) { setTimelineTool(1); }
void QPanelTimelinePaletteWidget::setTimelineRollToolButton(bool) { setTimelineTool(2); }
void QPanelTimelinePaletteWidget::setTimelineRazorToolButton(bool) { setTimelineTool(3); }
void QPanelTimelinePaletteWidget::setTimelineHandToolButton(bool) { setTimelineTool(4); }
void QPanelTimelinePaletteWidget::setCursorTimelineToolAction() { setTimelineTool(0); }
void QPanelTimelinePaletteWidget::setRippleTimelineToolAction() { setTimelineTool(1); }
void QPanelTimelinePaletteWidget::setRollTimelineToolAction() { setTimelineTool(2); }
void QPanelTimelinePaletteWidget::setRazorTimelineToolAction() { setTimelineTool(3); }
void QPanelTimelinePaletteWidget::setHandTimelineToolAction() { setTimelineTool(4); }

// Does nothing if the palette is not available. Otherwise the update after showing it sets the
// button's mark from whether that palette is now visible, whatever the click did to it.
void QPanelTimelinePaletteWidget::setAudioInfoToolButton() {
    QApplicationUIServices* services = QApplicationUIServices::current();
    QPaletteWidget* clipInfo = services ? services->paletteWidget("Clip Information") : nullptr;
    if (!clipInfo) return;
    if (QWorkspaceUIServices* workspaceServices = QWorkspaceUIServices::current())
        workspaceServices->showPalette(clipInfo);
    updateUI();
}

void QPanelTimelinePaletteWidget::setAudioDeleteToolButton() {
    Project* p = currentProject();
    if (!p) return;
    // Removes one clip per click, from the first track whose first selected entry names a clip the
    // project still has. With selections of none, an empty entry, and c1 with c2, the third track
    // is used and only c1 goes.
    for (const auto& track : p->tracks()) {
        if (!track || track->selectedClips().empty()) continue;
        const std::string& uuid = track->selectedClips().front();
        if (uuid.empty() || !p->clip(uuid)) continue;
        // Returns right after the command: uuid refers into the track's selection and the loop
        // walks the project's tracks, and neither should be used further once the command has
        // changed the project.
        workspace().runCommand(std::make_shared<RemoveClipTrackCommand>(uuid));
        return;
    }
}

// Writes the defaults for this workspace into the stored settings only. The fields, and with them
// the screen, keep their values until loadUISettings reads the settings back.
void QPanelTimelinePaletteWidget::resetUISettings(const std::string& workspaceName) {
    QPanelPaletteWidgetBase::resetUISettings(workspaceName);
    const TimelineRules::Settings reset = TimelineRules::resetSettings(workspaceName);
    QSettings settings;
    // The group is made from the workspace name and the palette's title. Reset, load and save must
    // build it the same way and use the same five keys, or they would miss each other's values.
    settings.beginGroup(settingsGroup(workspaceName, title()));
    settings.setValue("viewMode", reset.viewMode);
    settings.setValue("thumbnailTool", reset.thumbnailTool);
    settings.setValue("thumbnailSnap", reset.thumbnailSnap);
    settings.setValue("timelineTool", reset.timelineTool);
    settings.setValue("timelineZoom", reset.timelineZoom);
    *out << "QPanelTimelinePaletteWidget::resetUISettings " << settings.group().toStdString() << std::endl;
}

// A missing key keeps the field's present value, as that is passed as the default. The values are
// taken over without a range check and no refresh is started; they show with the next updateUI.
void QPanelTimelinePaletteWidget::loadUISettings(const std::string& workspaceName) {
    QPanelPaletteWidgetBase::loadUISettings(workspaceName);
    QSettings settings;
    settings.beginGroup(settingsGroup(workspaceName, title()));
    viewMode = settings.value("viewMode", viewMode).toInt();
    thumbnailTool = settings.value("thumbnailTool", thumbnailTool).toInt();
    thumbnailSnap = settings.value("thumbnailSnap", thumbnailSnap).toBool();
    timelineTool = settings.value("timelineTool", timelineTool).toInt();
    timelineZoom = settings.value("timelineZoom", timelineZoom).toFloat();
    *out << "QPanelTimelinePaletteWidget::loadUISettings " << settings.group().toStdString() << std::endl;
}

// Stores the fields, not the state of the widgets, so the zoom keeps its exact factor instead of
// the whole percent in the box. This also works while the palette is hidden.
void QPanelTimelinePaletteWidget::saveUISettings(const std::string& workspaceName) {
    QPanelPaletteWidgetBase::saveUISettings(workspaceName);
    QSettings settings;
    settings.beginGroup(settingsGroup(workspaceName, title()));
    settings.setValue("viewMode", viewMode);
    settings.setValue("thumbnailTool", thumbnailTool);
    settings.setValue("thumbnailSnap", thumbnailSnap);
    settings.setValue("timelineTool", timelineTool);
    settings.setValue("timelineZoom", timelineZoom);
    *out << "QPanelTimelinePaletteWidget::saveUISettings " << settings.group().toStdString() << std::endl;
}
