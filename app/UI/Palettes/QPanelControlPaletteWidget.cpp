/*
 * Shows the playback state of the current project in a row of controls and passes the user's
 * changes on. The slots write to the project's settings, or run workspace commands to change the
 * current panel and the playback type. updateUI goes the other way and copies the project's state
 * into the controls with their signals blocked, so that showing a value does not store it. Whether
 * playback runs is known only to the UI services, which are asked each time. Apart from this, a
 * resize, a show or a late layout change refits the row by choosing a compact level for the two
 * toolbars.
 */
#include "UI/Palettes/QPanelControlPaletteWidget.h"
#include "Application.h"
#include "Command.h"
#include "Panel.h"
#include "PanelSelectionCommands.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/QPanelsPaletteToolbarWidget.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/QWorkspaceUIServices.h"
#include "Workspace.h"
#include "WorkspaceModeCommands.h"
#include "WorkspaceWidget.h"
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Null without an application or a project, so callers check the result before they touch the
// settings.
Project* currentProject() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

// A tool button of the control row with its picture at `iconSide`; icon
// only unless `textBeside`. Without its picture it shows its text, whole.
QToolButton* addButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text, bool checkable,
                       int width, const char* icon, int iconSide, bool textBeside = false) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setFixedWidth(width);
    b->setMinimumHeight(22);
    b->setIconSize(QSize(iconSide, iconSide));
    b->setToolButtonStyle(textBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    setToolButtonIcon(b, QString::fromLatin1(icon));
    // Comes last, when the text, the fixed width and the picture are in place: only a button
    // without its picture has to make room for its text.
    fitButtonToText(b);
    row->addWidget(b);
    return b;
}

} // namespace

QPanelControlPaletteWidget::QPanelControlPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    setObjectName("PanelControlPaletteWidget");
    setDisabled(true);
    auto* outer = new QVBoxLayout(this);
    // The palette's limits are its own; the row grows more compact instead
    // of widening the palette (made as a window, the layout would fix its
    // least width at the row's).
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setSpacing(0);
    outer->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QWidget(this);
    m_bar = bar;
    // The buttons settle their widths once their style sheet's font is
    // polished, after the row was fitted: a row that then no longer fits
    // compacts further.
    onLayoutRequest(bar, [this] {
        const QMargins margins = layout()->contentsMargins();
        // Level 3 is the most compact, so a row still too wide there is left alone. Without this
        // limit a refit, which itself invalidates the layouts, could keep asking for another one.
        if (m_compactLevel < 3 && currentMinimumWidth(m_bar) > width() - margins.left() - margins.right())
            fitToolbars();
    });
    bar->setObjectName("toolBarWidget");
    bar->setMinimumHeight(26);
    auto* row = new QHBoxLayout(bar);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 3);
    outer->addWidget(bar);
    outer->addStretch(1);

    row->addWidget(new QLabel(tr("Playback: "), bar));
    QToolButton* play =
        addButton(bar, row, "playToolButton", tr("Play"), true, 60, ":/PaletteIcons/PaletteIconPlay", 14, true);
    row->addSpacing(1);
    QToolButton* rewind =
        addButton(bar, row, "rewindToolButton", tr("Rewind"), false, 26, ":/PaletteIcons/PaletteIconRewind", 14);
    QToolButton* forward = addButton(bar, row, "fastFowardToolButton", tr("Fast Forward"), false, 26,
                                     ":/PaletteIcons/PaletteIconFastForward", 14);
    // Buttons lose their rounded corners where they touch: rewind and forward form a pair, and
    // loop is square on both sides because it sits between mute and timing.
    rewind->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    forward->setStyleSheet("border-top-left-radius: 0px; border-bottom-left-radius: 0px;");
    row->addSpacing(1);
    QToolButton* mute =
        addButton(bar, row, "audioMuteToolButton", tr("Mute"), true, 26, ":/PaletteIcons/PaletteIconAudioMute", 16);
    QToolButton* loop =
        addButton(bar, row, "loopToolButton", tr("Loop"), true, 26, ":/PaletteIcons/PaletteIconLoop", 16);
    mute->setStyleSheet("border-top-right-radius: 0px; border-bottom-right-radius: 0px;");
    loop->setStyleSheet("border-radius : 0px;");
    QToolButton* timing =
        addButton(bar, row, "playbackTypeToolButton", tr("Timing"), false, 32, ":/PaletteIcons/PaletteStopWatch", 16);
    timing->setPopupMode(QToolButton::InstantPopup);
    // The two entries share no action group, so the menu does not make them exclusive; updateUI
    // sets both marks from the project's playback type.
    auto* menu = new QMenu(timing);
    m_fixed = menu->addAction(tr("Fixed Panel Durations"));
    m_custom = menu->addAction(tr("Custom Panel Durations"));
    m_fixed->setCheckable(true);
    m_custom->setCheckable(true);
    timing->setMenu(menu);
    m_speed = new QDoubleSpinBox(bar);
    m_speed->setObjectName("speedSpinBox");
    m_speed->setDecimals(0);
    m_speed->setRange(1, 999);
    m_speed->setSingleStep(0.1);
    // Set before valueChanged is connected further down, so this starting value is never written
    // to a project.
    m_speed->setValue(12);
    m_speed->setSuffix(tr(" frames"));
    m_speed->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_speed->setFixedWidth(50);
    row->addWidget(m_speed);
    row->addStretch(1);
    m_tagToolbar = new QPanelsTagColorsPaletteToolbarWidget(this);
    m_panelsToolbar = new QPanelsPaletteToolbarWidget(this);
    row->addWidget(m_tagToolbar);
    row->addWidget(m_panelsToolbar);

    initTooltips();
    connect(play, &QToolButton::released, this, &QPanelControlPaletteWidget::setPlayToolButton);
    connect(rewind, &QToolButton::released, this, &QPanelControlPaletteWidget::setRewindToolButton);
    connect(forward, &QToolButton::released, this, &QPanelControlPaletteWidget::setFastForwardToolButton);
    connect(mute, &QToolButton::toggled, this, &QPanelControlPaletteWidget::setAudioMuteToolButton);
    connect(loop, &QToolButton::toggled, this, &QPanelControlPaletteWidget::setLoopToolButton);
    connect(m_speed, &QDoubleSpinBox::valueChanged, this, &QPanelControlPaletteWidget::setSpeedSpinBox);
    connect(m_fixed, &QAction::triggered, this, &QPanelControlPaletteWidget::setFixedplaybackTypeAction);
    connect(m_custom, &QAction::triggered, this, &QPanelControlPaletteWidget::setCustomplaybackTypeAction);
    // The palette is not visible yet, so this call only leaves it disabled; pageShown fills the
    // controls later.
    updateUI();
}

QPanelControlPaletteWidget::~QPanelControlPaletteWidget() = default;

// The levels add up: 2 keeps the short labels of 1. Each switch is set from the level on every
// call, so going back to a lower level also undoes the steps above it.
void QPanelControlPaletteWidget::setCompactLevel(int level) {
    m_compactLevel = level;
    m_panelsToolbar->setCompactLabels(level >= 1);
    m_panelsToolbar->setCompactButtons(level >= 2);
    m_tagToolbar->setCompact(level >= 3);
    m_panelsToolbar->updateUI();
    m_tagToolbar->updateUI();
    // Layouts cache their size hints; unless these are dropped, the next measurement would still
    // see the widths of the previous level. The bar comes last because it contains the other two.
    for (QWidget* w : {static_cast<QWidget*>(m_panelsToolbar), static_cast<QWidget*>(m_tagToolbar), m_bar})
        w->layout()->invalidate();
}

// Starts again from level 0 each time, so a palette that was widened gets its full labels back.
// Each level has to be applied before it can be measured. A palette 600 wide leaves 600 - 2 - 2 =
// 596 for the row; if the row needs 700 at level 0, 640 at level 1 and 590 at level 2, the loop
// stops at 2.
void QPanelControlPaletteWidget::fitToolbars() {
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    int level = 0;
    for (; level < 3; ++level) {
        setCompactLevel(level);
        if (currentMinimumWidth(m_bar) <= room) break;
    }
    // No level up to 2 fitted. Level 3 is applied without measuring, since there is nothing more
    // compact to fall back on.
    if (level == 3) setCompactLevel(level);
    // Laid out now, not a pass later: a label just lengthened would lie over
    // its neighbours until then, for whatever looks in between.
    m_bar->layout()->activate();
}

void QPanelControlPaletteWidget::resizeEvent(QResizeEvent* event) {
    QPaletteWidget::resizeEvent(event);
    fitToolbars();
}

void QPanelControlPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    fitToolbars();
}

QString QPanelControlPaletteWidget::description() const {
    return tr("Control Panel Playback & Panel Timeline Adjustments.");
}

void QPanelControlPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    *out << "QPanelControlPaletteWidget::loadUISettings " << settingsGroup(workspace, title()).toStdString()
         << std::endl;
}

void QPanelControlPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    *out << "QPanelControlPaletteWidget::saveUISettings " << settingsGroup(workspace, title()).toStdString()
         << std::endl;
}

void QPanelControlPaletteWidget::resetUISettings(const std::string& workspace) {
    QPaletteWidget::resetUISettings(workspace);
    *out << "QPanelControlPaletteWidget::resetUISettings " << settingsGroup(workspace, title()).toStdString()
         << std::endl;
}

void QPanelControlPaletteWidget::initTooltips() { *out << "QPanelControlPaletteWidget::initTooltips" << std::endl; }

QToolButton* QPanelControlPaletteWidget::button(const char* objectName) const {
    return findChild<QToolButton*>(objectName);
}

// One pass finds either end: with last false the first non-null panel is kept, with last true each
// one replaces the one before, so A, B, C gives A or C. An empty project, or one already at that
// panel, runs no command, but the application is still updated.
void QPanelControlPaletteWidget::showPanelAtEnd(bool last) {
    Project* p = currentProject();
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    if (!p || !w) return;
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    const bool playing = services && services->isPlaying();
    std::shared_ptr<Panel> panel;
    for (const auto& entry : p->panels())
        if (entry && (last || !panel)) panel = entry;
    // During playback the current panel is left as it is.
    if (!playing && panel && panel->uuid() != p->currentPanelUuid())
        w->runCommand(std::make_shared<SetCurrentPanelCommand>(panel->uuid(), true, true, true, true), "");
    app->updateProject();
}

// The frame is reset before a panel is looked for, so it returns to 0 even during playback or when
// the first panel is already current.
void QPanelControlPaletteWidget::setRewindToolButton() {
    Project* p = currentProject();
    if (!p) return;
    p->settings()->setCurrentFrame(0);
    showPanelAtEnd(false);
}

void QPanelControlPaletteWidget::setFastForwardToolButton() {
    if (currentProject()) showPanelAtEnd(true);
}

// Does nothing when the setting already agrees with the button, which saves a project update; the
// loop slot works the same way.
void QPanelControlPaletteWidget::setAudioMuteToolButton(bool on) {
    Project* p = currentProject();
    if (!p || p->settings()->audioMute() == on) return;
    p->settings()->setAudioMute(on);
    Application::current()->updateProject();
}

void QPanelControlPaletteWidget::setLoopToolButton(bool on) {
    Project* p = currentProject();
    if (!p || p->settings()->playbackLoop() == on) return;
    p->settings()->setPlaybackLoop(on);
    Application::current()->updateProject();
}

// Going from 12 to 24 frames at frame 30, 30 / 12 gives panel 2 and the new position is 2 * 24 =
// 48. The panel must be worked out from the old interval before that is overwritten, and the
// duration list is updated only once the new interval is stored. A stored interval of 0 is not
// divided by and counts as panel 0.
void QPanelControlPaletteWidget::setSpeedSpinBox(double value) {
    Project* p = currentProject();
    if (!p) return;
    ProjectSettings& settings = *p->settings();
    const int stored = settings.fixedPlaybackFrameInterval();
    if (value == double(stored)) return;
    // The playback position stays at the start of the same panel.
    const int panel = stored > 0 ? settings.currentFrame() / stored : 0;
    settings.setCurrentFrame(int(double(panel) * value));
    settings.setFixedPlaybackFrameInterval(int(value));
    settings.updateTimingPanelDurationsList();
    Application::current()->updateCanvas();
}

// Type 0 is fixed and 1 is custom. The change runs as a workspace command, unlike mute, loop and
// speed, which write the settings directly; without a project or a workspace nothing happens.
void QPanelControlPaletteWidget::setPlaybackType(int type) {
    Application* app = Application::current();
    Workspace* w = app ? app->workspace() : nullptr;
    if (currentProject() && w) w->runCommand(std::make_shared<SetPlaybackTypeCommand>(ProjectPlaybackType(type)), "");
}

void QPanelControlPaletteWidget::setFixedplaybackTypeAction() { setPlaybackType(0); }

void QPanelControlPaletteWidget::setCustomplaybackTypeAction() { setPlaybackType(1); }

void QPanelControlPaletteWidget::updateUI() {
    Project* p = currentProject();
    // A hidden palette is only disabled and its controls keep their old values, so it has to be
    // updated again when it is shown, as pageShown does.
    if (!isVisible() || !p) {
        setDisabled(true);
        return;
    }
    setDisabled(false);
    const ProjectSettings& settings = *p->settings();
    const int type = int(settings.playbackType());
    m_speed->setVisible(type == 0);
    {
        // The spin box holds 1 to 999, so a stored interval of 0 would show as 1. With its signal
        // let through, setSpeedSpinBox would then write that 1 into the project merely because the
        // palette was refreshed.
        const QSignalBlocker a(button("audioMuteToolButton")), b(button("loopToolButton")), c(m_speed);
        button("audioMuteToolButton")->setChecked(settings.audioMute());
        button("loopToolButton")->setChecked(settings.playbackLoop());
        m_speed->setValue(settings.fixedPlaybackFrameInterval());
    }
    // Any other type leaves both marks as they were.
    if (type == 0 || type == 1) {
        m_fixed->setChecked(type == 0);
        m_custom->setChecked(type == 1);
    }
    QToolButton* play = button("playToolButton");
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    const bool playing = services && services->isPlaying();
    {
        const QSignalBlocker block(play);
        // A click flips the checkable button by itself; this sets it back to what the services
        // report, so it does not look pressed when playback did not start.
        play->setChecked(playing);
    }
    play->setText(playing ? tr("Pause") : tr("Play"));
    setToolButtonIcon(play, playing ? QStringLiteral(":/PaletteIcons/PaletteIconPause")
                                    : QStringLiteral(":/PaletteIcons/PaletteIconPlay"));
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    // Play has a condition of its own on top of the palette being enabled: without palette
    // operations, or in another viewport mode, it stays off while the other controls work.
    play->setEnabled(operations && operations->viewportMode() == 1);
    m_tagToolbar->updateUI();
    m_panelsToolbar->updateUI();
}

// The new state comes from the services and not from the button, whose checked state the click has
// already flipped. updateUI then asks the services again and shows what really happened.
void QPanelControlPaletteWidget::setPlayToolButton() {
    QWorkspaceUIServices* services = QWorkspaceUIServices::current();
    if (!services) return;
    services->setPlayback(!services->isPlaying());
    updateUI();
}
