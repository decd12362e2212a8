/*
 * Runs the palette that picks the current stage tool and shows that tool's options beneath a row
 * of buttons. The current tool lives in the shared settings: a button's toggled signal goes to
 * toolButtonToggled, which switches the tool through the context, and updateUI reads the settings
 * back to set the checked button, the heading and the visible strip. Buttons, strips and help
 * texts are parallel arrays indexed by slot, so their orders must agree. The flag that shows or
 * hides the options is the palette's own and is saved per workspace along with the current tool.
 */
#include "UI/Palettes/Stage/QStageToolsPaletteWidget.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/Stage/QStageToolsMoveLookAtToolWidget.h"
#include "UI/Palettes/Stage/QStageToolsOptionStrip.h"
#include "UI/Palettes/Stage/QStageToolsTransformToolWidget.h"
#include "UI/Palettes/Stage/StageToolsPaletteRules.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include "UI/ResourceIcons.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {

constexpr const char* kToolButtonSheet =
    "QToolButton { border-radius: 3px; background-color: rgba(255, 255, 255, 0); border: 0px; padding: 0px; }\n"
    "QToolButton:pressed { background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, stop: 1 "
    "#232323); border: 1px solid #7a7a7a; }\n"
    "QToolButton::indicator { background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, stop: "
    "1 #232323); border: 1px solid #7a7a7a; }\n"
    "QToolButton::checked { background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #252525, stop: 1 "
    "#232323); border: 1px solid #7a7a7a; }";

struct ToolTip {
    const char* title;
    const char* text;
    const char* page;
};
// Entry i describes the button in slot i, so a new or moved tool needs the matching change here as
// well as in m_strips.
const ToolTip kToolTips[7] = {
    {"Select Tool", "Drag in the Stage Viewport to Select Objects.", "Stage_Tools_Select"},
    {"Move Tool", "Drag the Move Manipulator to move objects or Drag to Select Stage objects in the Stage Viewport.",
     "Stage_Tools_Move"},
    {"Rotate Tool",
     "Drag the Rotate Manipulator to rotate objects or Drag to Select Stage objects in the Stage Viewport.",
     "Stage_Tools_Move"},
    {"Scale Tool", "Drag the Scale Manipulator to scale objects or Drag to Select Stage objects in the Stage Viewport.",
     "Stage_Tools_Move"},
    {"Move Pivot Tool", "Drag the Pivot Manipulator to move the Pivot of objects in the Stage Viewport.",
     "Stage_Tools_Move_Pivot"},
    {"Move Look At Tool", "Drag the Look At Manipulator to move the Look At of Camera objects in the Stage Viewport.",
     "Stage_Tools_Move_Pivot"},
    {"Magic Transform Tool",
     "Press an object to Move and Rotate the object based on an object's surface in the Stage Viewport.",
     "Stage_Tools_Magic_Transform"},
};

// Tool numbers start at 1 and array slots at 0: Select, number 1, gets slot 0 and MagicTransform,
// number 7, gets slot 6. A tool numbered 0 would give -1, a huge index as size_t, so code holding
// a tool that may be unknown asks stageToolEntry first.
size_t slot(StageToolMode tool) { return size_t(int(tool) - 1); }

} // namespace

// The order of steps matters. buildForm comes first because the strips are laid out in its
// toolSettingsFrame and its buttons get their sheet and icons afterwards. Settings are loaded
// before the signals are connected, so restoring them does not run the button slots. A widget
// under construction is not visible yet, so the updateUI call here returns after its log line and
// the first real fill comes from showEvent.
QStageToolsPaletteWidget::QStageToolsPaletteWidget(QWidget* parent, const StagePaletteContext& context)
    : QPaletteWidget(parent), m_context(context) {
    initUIResources();
    buildForm();
    m_strips[0] = new QStageToolsSelectToolWidget(this, m_context);
    m_strips[1] = new QStageToolsMoveToolWidget(this, m_context);
    m_strips[2] = new QStageToolsRotateToolWidget(this, m_context);
    m_strips[3] = new QStageToolsScaleToolWidget(this, m_context);
    m_strips[4] = new QStageToolsMovePivotToolWidget(this, m_context);
    m_strips[5] = new QStageToolsMoveLookAtToolWidget(this, m_context);
    m_strips[6] = new QStageToolsMagicTransformToolWidget(this, m_context);
    for (QToolButton* button : m_buttons) button->setStyleSheet(kToolButtonSheet);
    auto* strips = new QVBoxLayout(toolSettingsFrame);
    strips->setContentsMargins(0, 0, 0, 0);
    for (QStageToolsOptionStrip* strip : m_strips) {
        // Adding the strip to the layout makes the frame its parent in place of the palette. It
        // starts hidden so that updateUI can show the current tool's strip alone.
        strips->addWidget(strip);
        strip->hide();
    }
    // On dense screens this replaces the icons set in buildForm with their double-size versions.
    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f)
        for (const StageToolEntry& entry : stageToolTable())
            m_buttons[slot(entry.tool)]->setIcon(resourceIcon(QString::fromStdString(stageToolDoubleSizeIcon(entry))));

    initTooltips();
    for (QStageToolsOptionStrip* strip : m_strips) strip->initTooltips();
    loadUISettings(QApplicationUIServices::workspaceName());
    updateUI();

    connect(m_buttons[0], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setSelectToolButton);
    connect(m_buttons[1], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setTranslateToolButton);
    connect(m_buttons[2], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setRotationToolButton);
    connect(m_buttons[3], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setScaleToolButton);
    connect(m_buttons[4], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setMovePivotToolButton);
    connect(m_buttons[5], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setMoveLookAtToolButton);
    connect(m_buttons[6], &QToolButton::toggled, this, &QStageToolsPaletteWidget::setMagicTransformToolButton);
    connect(toolSettingsVisibilityToolButton, &QToolButton::released, this,
            &QStageToolsPaletteWidget::setToolSettingsVisibilityToolButton);
}

// Deletes the strips while the palette is still whole. Deleting a QWidget takes it out of its
// parent, so toolSettingsFrame does not delete it a second time later.
QStageToolsPaletteWidget::~QStageToolsPaletteWidget() {
    for (QStageToolsOptionStrip*& strip : m_strips) {
        delete strip;
        strip = nullptr;
    }
}

void QStageToolsPaletteWidget::buildForm() {
    setObjectName("StageToolsPaletteWidget");
    resize(225, 222);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);
    auto* widget_2 = new QWidget(this);
    widget_2->setObjectName("widget_2");
    auto* widget_2Layout = new QVBoxLayout(widget_2);
    widget_2Layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(widget_2);
    frame->setObjectName("frame");
    frame->setLineWidth(0);
    frame->setStyleSheet(".QFrame { border: 0px; } ");
    widget_2Layout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* row = new QWidget(frame);
    row->setObjectName("generalToolsWidget");
    row->setMinimumSize(25, 30);
    row->setFixedHeight(30);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(10, 0, 10, 0);
    rowLayout->setSpacing(1);
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (const StageToolEntry& entry : stageToolTable()) {
        auto* button = new QToolButton(row);
        button->setObjectName(entry.buttonName);
        button->setText(entry.buttonText);
        button->setMinimumSize(28, 28);
        button->setIconSize(QSize(22, 22));
        button->setCheckable(true);
        setToolButtonIcon(button, entry.icon);
        rowLayout->addWidget(button);
        // Stored by tool number and not by table position: the table sets the order on screen,
        // while the index stays tied to the tool.
        m_buttons[slot(entry.tool)] = button;
    }
    rowLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    frameLayout->addWidget(row);
    outer->addWidget(widget_2);

    auto* widget = new QWidget(this);
    widget->setObjectName("widget");
    outer->addWidget(widget);

    auto* labelRow = new QHBoxLayout();
    labelRow->setContentsMargins(0, 0, 6, 0);
    toolSettingsVisibilityToolButton = new QToolButton(this);
    toolSettingsVisibilityToolButton->setObjectName("toolSettingsVisibilityToolButton");
    // A placeholder, which updateUI replaces with the current tool's title.
    toolSettingsVisibilityToolButton->setText("TextLabel");
    toolSettingsVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // "Heebo" when installed; otherwise the style's font, as on the other palettes.
    toolSettingsVisibilityToolButton->setStyleSheet(
        "font-family: \"Heebo\"; margin-left: 5px; color: #eee; font-size: 12px; font-weight: bold; border: 0px; "
        "background-color: rgba(0,0,0,0);");
    labelRow->addWidget(toolSettingsVisibilityToolButton);
    labelRow->addStretch();
    outer->addLayout(labelRow);

    toolSettingsFrame = new QFrame(this);
    toolSettingsFrame->setObjectName("toolSettingsFrame");
    toolSettingsFrame->setFrameShape(QFrame::StyledPanel);
    toolSettingsFrame->setFrameShadow(QFrame::Sunken);
    toolSettingsFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    toolSettingsFrame->setStyleSheet("QFrame#toolSettingsFrame { border: 1px solid #414141; border-radius: 4px; } ");
    outer->addWidget(toolSettingsFrame);
}

QString QStageToolsPaletteWidget::description() const {
    return tr("Choose the current interactive tool in the stage workspace.");
}

// Returns null for a tool without a table entry; the test also keeps such a number from being used
// as an index.
QToolButton* QStageToolsPaletteWidget::toolButton(StageToolMode tool) const {
    return stageToolEntry(tool) ? m_buttons[slot(tool)] : nullptr;
}

QStageToolsOptionStrip* QStageToolsPaletteWidget::toolStrip(StageToolMode tool) const {
    return stageToolEntry(tool) ? m_strips[slot(tool)] : nullptr;
}

// Minimum and maximum use the same height, so only the width has a range, from 220 to 500. The
// height depends on the current tool and on whether the options are shown, so it can change when
// either does.
QSize QStageToolsPaletteWidget::minimumPaletteSize() const {
    return QSize(220, stageToolsPaletteHeight(m_context.stageTools().currentTool(), m_showSettings));
}

QSize QStageToolsPaletteWidget::maximumPaletteSize() const {
    return QSize(500, stageToolsPaletteHeight(m_context.stageTools().currentTool(), m_showSettings));
}

void QStageToolsPaletteWidget::initTooltips() {
    if (out) *out << "QStageToolsPaletteWidget::initTooltips" << std::endl;
    QString html;
    toolTipHtml(html, tr("Tool Settings Display Toggle"),
                tr("Display or hide by clicking the active Canvas Tool settings label."), "Stage_Tools");
    toolSettingsVisibilityToolButton->setWhatsThis(html);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        toolTipHtml(html, tr(kToolTips[i].title), tr(kToolTips[i].text), kToolTips[i].page);
        m_buttons[i]->setWhatsThis(html);
    }
}

// updateUI skips its work while the palette is hidden, so the missed changes are caught up here.
// The widget already counts as visible when this event arrives, so the call passes updateUI's
// check.
void QStageToolsPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

// Clicking Move while Select is current arrives as (Translate, true) and switches the tool.
// Clicking the current tool's button arrives with false, and the button is checked again; that
// emits toggled once more, but the nested call finds it already checked and ends there. A false
// for a tool that is not current, as when updateUI clears the old button, needs no switch. The
// views are refreshed in each case.
void QStageToolsPaletteWidget::toolButtonToggled(StageToolMode tool, bool checked) {
    if (m_context.stageTools().currentTool() == tool) {
        // The current tool's button cannot be switched off.
        m_buttons[slot(tool)]->setChecked(true);
    } else if (checked) {
        // Reading segment without a null test relies on the slots below passing only tools that
        // have a table entry.
        m_context.recordEvent("StageToolsPalette", "ToolMode", stageToolEntry(tool)->segment);
        m_context.setStageTool(tool);
    }
    m_context.refreshStageViews();
}

void QStageToolsPaletteWidget::setSelectToolButton(bool c) { toolButtonToggled(StageToolMode::Select, c); }
void QStageToolsPaletteWidget::setTranslateToolButton(bool c) { toolButtonToggled(StageToolMode::Translate, c); }
void QStageToolsPaletteWidget::setRotationToolButton(bool c) { toolButtonToggled(StageToolMode::Rotate, c); }
void QStageToolsPaletteWidget::setScaleToolButton(bool c) { toolButtonToggled(StageToolMode::Scale, c); }
void QStageToolsPaletteWidget::setMovePivotToolButton(bool c) { toolButtonToggled(StageToolMode::MovePivot, c); }
void QStageToolsPaletteWidget::setMoveLookAtToolButton(bool c) { toolButtonToggled(StageToolMode::MoveLookAt, c); }
void QStageToolsPaletteWidget::setMagicTransformToolButton(bool c) {
    toolButtonToggled(StageToolMode::MagicTransform, c);
}

// The button is not checkable, so m_showSettings itself holds the state and updateUI picks the
// matching icon.
void QStageToolsPaletteWidget::setToolSettingsVisibilityToolButton() {
    m_showSettings = !m_showSettings;
    updateUI();
}

void QStageToolsPaletteWidget::updateUI() {
    if (out) *out << "QStageToolsPaletteWidget::updateUI " << (isVisible() ? 1 : 0) << " " << std::endl;
    if (!isVisible()) return;
    const StageToolMode tool = m_context.stageTools().currentTool();
    // Unchecks the buttons of the other tools: with tool 2 the button at i = 1 is skipped, since 1
    // + 1 is 2. A button that was on emits toggled(false), which toolButtonToggled answers with a
    // refresh and no switch, because the settings already name the new tool.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (int(i) + 1 != int(tool)) m_buttons[i]->setChecked(false);
    for (QStageToolsOptionStrip* strip : m_strips) strip->hide();
    Project* project = m_context.project();
    // The palette is disabled, and its children with it, unless there is a project with a current
    // panel and the viewport mode is 2. The project is tested first because currentPanel is called
    // through it.
    setEnabled(project && project->currentPanel() && m_context.viewportMode() == 2);
    // For a tool number without an entry this is null: the buttons stay unchecked, the heading
    // keeps its last text and no strip is shown.
    const StageToolEntry* entry = stageToolEntry(tool);
    if (entry) {
        setWidgetValue(m_buttons[slot(tool)], true, true);
        toolSettingsVisibilityToolButton->setText(tr(entry->title));
    }
    updateWindowLayout();
    if (m_showSettings && entry) {
        m_strips[slot(tool)]->show();
        m_strips[slot(tool)]->updateUI();
    }
    toolSettingsVisibilityToolButton->setIconSize(QSize(10, 10));
    toolSettingsVisibilityToolButton->setIcon(
        resourceIcon(m_showSettings ? ":/PaletteIcons/expandSymbolLarge" : ":/PaletteIcons/collapseSymbolLarge"));
    toolSettingsFrame->setVisible(m_showSettings);
}

void QStageToolsPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    if (out) *out << "QStageToolsPaletteWidget::loadUISettings" << std::endl;
    // Only the current tool is kept per layout: the tools' options stay as
    // they are.
    StageToolsSettings& settings = m_context.stageTools();
    QSettings store;
    store.beginGroup(settingsGroup(workspace, title()));
    // The present value is passed as the default, here and for the tool below, so a workspace with
    // nothing stored changes neither.
    m_showSettings = store.value("showSettings", m_showSettings).toBool();
    bool ok = false;
    const int stored = store.value("currentTool", int(settings.currentTool())).toInt(&ok);
    // A number that names no tool is stored too and leaves no tool checked;
    // a text that is no number is ignored. A switch goes through the
    // workspace so that a pending tool edit completes first.
    if (ok && StageToolMode(stored) != settings.currentTool()) m_context.setStageTool(StageToolMode(stored));
}

// The group and key names must match those in loadUISettings. The tool is stored as its plain
// number, so renumbering StageToolMode would change which tool a saved layout selects.
void QStageToolsPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    if (out) *out << "QStageToolsPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    const StageToolsSettings& settings = m_context.stageTools();
    QSettings store;
    store.beginGroup(group);
    store.setValue("showSettings", m_showSettings);
    store.setValue("currentTool", int(settings.currentTool()));
}
