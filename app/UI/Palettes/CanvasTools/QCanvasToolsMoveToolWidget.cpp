/*
 * Builds the select and move tool's option page and ties its checkable controls to the shared
 * canvas tool settings. A toggle runs a slot that writes one setting and calls optionChanged,
 * which refreshes the page through updateUI and then asks the workspace to update the viewport.
 * updateUI reads the settings back with signals blocked, so the settings hold the state and the
 * buttons merely show it. The target panels strip works apart from this: its flag lives in the
 * page, decides the preferred height and is flipped through the palette.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsMoveToolWidget.h"
#include "UI/ResourceIcons.h"
#include "UI/Palettes/CanvasTools/QCanvasTargetPanelSettingsWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include "UI/Palettes/QPaletteWidget.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {
// Minimum and maximum width are both 100, so the buttons of a row line up, while the height may
// grow from 22. The button is checkable but joins no exclusive group: that only one of a pair
// looks pressed comes from updateUI, not from Qt.
QToolButton* modeButton(QWidget* parent, QHBoxLayout* row, const char* name, const QString& text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setIcon(resourceIcon(QString(icon)));
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumSize(100, 22);
    button->setMaximumWidth(100);
    row->addWidget(button);
    return button;
}

// Adds the left spacer only. The caller has to append an equal expanding spacer after its last
// button, or the buttons end up against the right edge.
QHBoxLayout* centredRow(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row);
    return row;
}

QLabel* label(QWidget* parent, QVBoxLayout* layout, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    layout->addWidget(l);
    return l;
}

// The text is stored as the What's This help, not as the tool tip, so whatever displays it has to
// read whatsThis().
void setRichTip(QWidget* widget, const QString& title, const QString& text) {
    QString html;
    toolTipHtml(html, title, text, "Canvas_Tools");
    widget->setWhatsThis(html);
}
} // namespace

// The palette is kept in m_palette because its page layout later reparents the page to the
// settings frame, after which parentWidget() no longer leads straight to it. The cast gives null
// for a parent of another type, so uses of m_palette need a null test.
QCanvasToolsMoveToolWidget::QCanvasToolsMoveToolWidget(QWidget* palette)
    : QCanvasToolsOptionPage(palette), m_palette(qobject_cast<QPaletteWidget*>(palette)) {
    setObjectName("CanvasToolsMoveToolWidget");
    resize(204, 223);
    setWindowTitle("Form");
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(2);
    layout->setContentsMargins(0, 6, 0, 6);
    showBoundsCheckBox = canvastoolspage::checkRow(this, layout, "showBoundsCheckBox", tr("   Show Boundary"));
    selectLayerCheckBox = canvastoolspage::checkRow(this, layout, "selectLayerCheckBox", tr("   Auto Select Layer"));
    layout->addItem(new QSpacerItem(10, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));

    // This layout has no parent widget until addLayout below, so the label and buttons put into it
    // are given the page as parent explicitly.
    auto* modes = new QVBoxLayout();
    modes->setSpacing(6);
    label(this, modes, "addPresetLabel_4", tr(" Tool Mode:"));
    QHBoxLayout* modeRow = centredRow(modes);
    toolModeMoveToolButton =
        modeButton(this, modeRow, "toolModeMoveToolButton", tr(" Move"), ":/ToolIcons/ToolTranslate");
    toolModeCloneToolButton =
        modeButton(this, modeRow, "toolModeCloneToolButton", tr(" Clone"), ":/PaletteIcons/paletteClone");
    modeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    modes->addItem(new QSpacerItem(10, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));
    layout->addLayout(modes);

    cloneModeWidget = new QWidget(this);
    cloneModeWidget->setObjectName("cloneModeWidget");
    auto* clone = new QVBoxLayout(cloneModeWidget);
    clone->setSpacing(6);
    clone->setContentsMargins(0, 0, 0, 0);
    label(cloneModeWidget, clone, "addPresetLabel_3", tr(" Clone Mode Destination:"));
    QHBoxLayout* cloneRow = centredRow(clone);
    cloneModeCurrentLayerToolButton = modeButton(cloneModeWidget, cloneRow, "cloneModeCurrentLayerToolButton",
                                                 tr(" Current Layer"), ":/PaletteIcons/paletteLayer");
    cloneModeNewLayerToolButton = modeButton(cloneModeWidget, cloneRow, "cloneModeNewLayerToolButton", tr(" New Layer"),
                                             ":/PaletteIcons/PaletteIconAdd");
    cloneRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(cloneModeWidget);
    layout->addItem(new QSpacerItem(10, 2, QSizePolicy::Minimum, QSizePolicy::Fixed));

    targetPanelWidget = new QWidget(this);
    targetPanelWidget->setObjectName("targetPanelWidget");
    auto* toggleRow = new QHBoxLayout(targetPanelWidget);
    toggleRow->setSpacing(0);
    toggleRow->setContentsMargins(0, 0, 6, 3);
    targetPanelVisibilityToolButton = new QToolButton(targetPanelWidget);
    targetPanelVisibilityToolButton->setObjectName("targetPanelVisibilityToolButton");
    targetPanelVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    targetPanelVisibilityToolButton->setText(tr(" Target Panels:"));
    toggleRow->addWidget(targetPanelVisibilityToolButton);
    toggleRow->addItem(new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(targetPanelWidget);

    targetPanelVisibilityFrame = new QFrame(this);
    targetPanelVisibilityFrame->setObjectName("targetPanelVisibilityFrame");
    targetPanelVisibilityFrame->setFrameShape(QFrame::StyledPanel);
    targetPanelVisibilityFrame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(targetPanelVisibilityFrame);
    frameLayout->setSpacing(4);
    frameLayout->setContentsMargins(1, 4, 1, 4);
    // Created under the page, but addWidget makes the frame its parent, so hiding the frame hides
    // these settings as well.
    targetPanelSettingsWidget = new QCanvasTargetPanelSettingsWidget(this);
    frameLayout->addWidget(targetPanelSettingsWidget);
    layout->addWidget(targetPanelVisibilityFrame);

    // Several panels are a storyboard matter: the paint-only product has one.
    if (Application::current()->product() != ApplicationProduct::Quillmere) {
        // Nothing on this page shows targetPanelWidget again, so hiding it once is enough. The
        // frame is different: updateUI sets its visibility on each refresh and therefore repeats
        // the product test.
        targetPanelWidget->hide();
        targetPanelVisibilityFrame->hide();
    }

    // toggled fires for changes made in code as well as for clicks, so code that sets these
    // buttons without meaning a user choice has to block their signals, as updateUI does. No state
    // is set here; the first refresh of the visible page fills it in.
    connect(showBoundsCheckBox, &QCheckBox::toggled, this, &QCanvasToolsMoveToolWidget::setShowBoundsCheckBox);
    connect(selectLayerCheckBox, &QCheckBox::toggled, this, &QCanvasToolsMoveToolWidget::setSelectLayerCheckBox);
    connect(toolModeMoveToolButton, &QToolButton::toggled, this,
            &QCanvasToolsMoveToolWidget::setToolModeMoveToolButton);
    connect(toolModeCloneToolButton, &QToolButton::toggled, this,
            &QCanvasToolsMoveToolWidget::setToolModeCloneToolButton);
    connect(cloneModeCurrentLayerToolButton, &QToolButton::toggled, this,
            &QCanvasToolsMoveToolWidget::setCloneModeCurrentLayerToolButton);
    connect(cloneModeNewLayerToolButton, &QToolButton::toggled, this,
            &QCanvasToolsMoveToolWidget::setCloneModeNewLayerToolButton);
    // This button is not checkable and would never emit toggled; targetPanelsVisible holds its
    // state instead.
    connect(targetPanelVisibilityToolButton, &QToolButton::released, this,
            &QCanvasToolsMoveToolWidget::setTargetPanelVisibilityToolButton);
}

void QCanvasToolsMoveToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsMoveToolWidget::initTooltips" << std::endl;
    setRichTip(showBoundsCheckBox, tr("Show Bounds"),
               tr("Dashed box will encircle the boundary of the currently selected layers."));
    setRichTip(selectLayerCheckBox, tr("Auto Select Layer"),
               tr("The Layer containing the image element where the cursor is pressed is selected and moved."));
    const QString move = tr("Normal 'Move' mode will change the position of the selected image area/layer from "
                            "cursor press position to release position.");
    setRichTip(toolModeMoveToolButton, tr("Move Mode"), move);
    setRichTip(toolModeCloneToolButton, tr("Move Mode"), move);
    const QString clone = tr("When 'Clone' is selected a copy of the 'Moved' image element will be created.");
    setRichTip(cloneModeCurrentLayerToolButton, tr("Clone Mode"), clone);
    setRichTip(cloneModeNewLayerToolButton, tr("Clone Mode"), clone);
    setRichTip(targetPanelVisibilityToolButton, tr("Target Panels"),
               tr("Which Panels will be simultaneously affected by 'Move' Tool."));
    targetPanelSettingsWidget->initTooltips();
}

// Answers from the product and the flag, not from widget visibility, because the palette asks for
// the height before it shows the page. With the strip opened in Quillmere the answer goes from 182
// to 245, 63 pixels more; a change to the strip's contents needs these numbers adjusted.
int QCanvasToolsMoveToolWidget::preferredHeight() const {
    if (Application::current()->product() != ApplicationProduct::Quillmere) return 160;
    return targetPanelsVisible ? 245 : 182;
}

// A hidden page keeps stale buttons on purpose: the palette calls this again after showing it.
void QCanvasToolsMoveToolWidget::updateUI() {
    if (!isVisible()) return;
    const auto& s = Application::current()->canvasToolsSettings();
    const std::pair<QAbstractButton*, bool> values[] = {
        {showBoundsCheckBox, s->showBoundaries()},
        {selectLayerCheckBox, s->autoSelectMode() == CanvasToolAutoSelectMode::On},
        {toolModeMoveToolButton, s->moveMode() == CanvasToolMoveMode::Move},
        {toolModeCloneToolButton, s->moveMode() == CanvasToolMoveMode::Clone},
        {cloneModeCurrentLayerToolButton, s->cloneMode() == CanvasToolCloneMode::CurrentLayer},
        {cloneModeNewLayerToolButton, s->cloneMode() == CanvasToolCloneMode::NewLayer},
    };
    for (const auto& [button, checked] : values) {
        // Without the blocker, setChecked would run the slots, which write the settings and call
        // updateUI again. For example, when Clone has just been stored, unchecking Move here must
        // not reach setToolModeMoveToolButton. The blocker ends with each pass of the loop, so
        // later clicks are heard.
        const QSignalBlocker block(button);
        button->setChecked(checked);
    }
    setCollapseButtonIcon(this, targetPanelsVisible, targetPanelVisibilityToolButton);
    // Both conditions are needed: a flag loaded as true must not bring the frame back in a product
    // that has no panels strip.
    targetPanelVisibilityFrame->setVisible(targetPanelsVisible &&
                                           Application::current()->product() == ApplicationProduct::Quillmere);
    targetPanelSettingsWidget->updateUI();
}

// The page is refreshed first, so the partner of a toggled button is corrected before the canvas
// is updated. There may be no workspace, in which case only the page changes.
void QCanvasToolsMoveToolWidget::optionChanged() {
    updateUI();
    if (Workspace* workspace = Application::current()->workspace()) workspace->updateViewport(false);
}

void QCanvasToolsMoveToolWidget::setShowBoundsCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setShowBoundaries(checked);
    optionChanged();
}

void QCanvasToolsMoveToolWidget::setSelectLayerCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setAutoSelectMode(checked ? CanvasToolAutoSelectMode::On
                                                                             : CanvasToolAutoSelectMode::Off);
    optionChanged();
}

// Unchecking counts as choosing the other mode. A click on the already pressed Move button arrives
// with checked false, stores Clone, and updateUI then releases Move and presses Clone, so the pair
// never ends with both buttons up.
void QCanvasToolsMoveToolWidget::setToolModeMoveToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setMoveMode(checked ? CanvasToolMoveMode::Move
                                                                       : CanvasToolMoveMode::Clone);
    optionChanged();
}

void QCanvasToolsMoveToolWidget::setToolModeCloneToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setMoveMode(checked ? CanvasToolMoveMode::Clone
                                                                       : CanvasToolMoveMode::Move);
    optionChanged();
}

// The destination is stored whatever the tool mode is, so it can be chosen while Move is active
// and is kept for a later switch to Clone. As with the tool mode, releasing the pressed button
// selects the other one.
void QCanvasToolsMoveToolWidget::setCloneModeCurrentLayerToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setCloneMode(checked ? CanvasToolCloneMode::CurrentLayer
                                                                        : CanvasToolCloneMode::NewLayer);
    optionChanged();
}

void QCanvasToolsMoveToolWidget::setCloneModeNewLayerToolButton(bool checked) {
    Application::current()->canvasToolsSettings()->setCloneMode(checked ? CanvasToolCloneMode::NewLayer
                                                                        : CanvasToolCloneMode::CurrentLayer);
    optionChanged();
}

// The flag changes the preferred height, so refreshing the page alone would not do: the palette's
// updateUI lays the window out again and then refreshes this page.
void QCanvasToolsMoveToolWidget::setTargetPanelVisibilityToolButton() {
    targetPanelsVisible = !targetPanelsVisible;
    if (m_palette) m_palette->updateUI();
}

// Only the strip's flag belongs to the page. The move, clone, boundary and auto select options are
// in the shared settings, which the palette loads itself before it calls this.
void QCanvasToolsMoveToolWidget::loadUISettings(const std::string& workspace) {
    canvastoolspage::loadTargetPanelsFlag("QCanvasToolsMoveToolWidget::loadUISettings", m_palette, workspace,
                                          targetPanelsVisible);
}

void QCanvasToolsMoveToolWidget::saveUISettings(const std::string& workspace) {
    canvastoolspage::saveTargetPanelsFlag("QCanvasToolsMoveToolWidget::saveUISettings", m_palette, workspace,
                                          targetPanelsVisible);
}
