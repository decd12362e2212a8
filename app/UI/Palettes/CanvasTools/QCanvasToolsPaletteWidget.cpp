/*
 * Shows the tool buttons of the canvas palette and, below them, the option page of the current
 * tool. Buttons and pages sit in two arrays indexed by slot(), and the current tool itself is kept
 * in the shared canvas tool settings. A click goes through toolButtonToggled to switchCanvasTool;
 * updateUI then reads the current tool back, presses its button, lays out the window and shows its
 * page. The form has to be built before the pages, and the pages before tooltips and settings are
 * passed on to them.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsPaletteWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPaletteRules.h"
#include "UI/Palettes/CanvasTools/CanvasToolsWorkspace.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsBrushToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsBucketFillToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsCropToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsDistortTransformToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsEyedropperToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsFreeTransformToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsGradientToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsHandToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsLassoSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsMagicWandSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsEraserToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsMoveToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsPaintBrushToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsShapeSelectionToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsTextToolWidget.h"
#include "UI/Palettes/CanvasTools/QCanvasToolsZoomToolWidget.h"
#include "UI/Palettes/CanvasTools/QElidedToolButton.h"
#include "UI/QApplicationUIServices.h"
#include "UI/QWidgetUtils.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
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

// Rows of buttons, left to right.
const CanvasToolMode kFirstRow[] = {CanvasToolMode::Paint, CanvasToolMode::Eraser,   CanvasToolMode::Text,
                                    CanvasToolMode::Fill,  CanvasToolMode::Gradient, CanvasToolMode::Hand,
                                    CanvasToolMode::Zoom};
// Each tool belongs in exactly one of the two rows, since addRow stores the button it makes under
// the tool's slot and a second one would replace it.
const CanvasToolMode kSecondRow[] = {CanvasToolMode::Translate,   CanvasToolMode::Transform,
                                     CanvasToolMode::Distort,     CanvasToolMode::SelectRectangle,
                                     CanvasToolMode::SelectLasso, CanvasToolMode::SelectMagicWand,
                                     CanvasToolMode::Crop,        CanvasToolMode::Eyedropper};

// The last field names the help page that toolTipHtml receives along with the title and text.
struct ToolTip {
    CanvasToolMode tool;
    const char* title;
    const char* text;
    const char* page;
};
const ToolTip kToolTips[] = {
    {CanvasToolMode::Hand, "Hand Tool", "Pan the Canvas view by dragging in the Canvas Viewport.",
     "Canvas_Navigation_Tools"},
    {CanvasToolMode::Zoom, "Zoom Tool", "Zoom the Canvas view by dragging in the Canvas Viewport.",
     "Canvas_Navigation_Tools"},
    {CanvasToolMode::Paint, "Paint Brush Tool",
     "Drag in the Canvas Viewport to 'Paint' brush-strokes in the selected Canvas Layer.", "Canvas_Brush_Tools"},
    {CanvasToolMode::Eraser, "Eraser Brush Tool",
     "Drag in the Canvas Viewport to 'Erase' brush-strokes in the selected Canvas Layer.", "Canvas_Brush_Tools"},
    {CanvasToolMode::Fill, "Fill Bucket Tool",
     "Press in the Canvas Viewport to Flood areas of the current Canvas Layer of similar colours.",
     "Canvas_Tools_Fill"},
    {CanvasToolMode::Gradient, "Gradient Tool",
     "Drag in the Canvas Viewport to fill the current Canvas Layer with a Gradient colour fill.", "Canvas_Tools_Fill"},
    {CanvasToolMode::Text, "Text Tool", "Create and Edit 'Text Layers'.", "Canvas_Tools_Text"},
    {CanvasToolMode::Eyedropper, "Eyedropper Tool",
     "Press in the Canvas Viewport to Select an existing colour in the Canvas.", "Canvas_Tools_Eyedropper"},
    {CanvasToolMode::Translate, "Select & Move Tool",
     "Drag in the Canvas Viewport to Move the currently selected Canvas Layers or selected area.", "Canvas_Tools_Move"},
    {CanvasToolMode::Transform, "Free Transform Tool",
     "Drag in the Canvas Viewport to Move, Scale and Rotate the currently selected Canvas Layers or selected area.",
     "Canvas_Tools_Move"},
    {CanvasToolMode::Distort, "Distort Transform Tool",
     "Drag in the Canvas Viewport to Distort and Move the currently selected Canvas Layers or selected area.",
     "Canvas_Tools_Move"},
    {CanvasToolMode::SelectRectangle, "Rectangle Selection Tool",
     "Drag in the Canvas Viewport to Select a rectangular area of the current Canvas Layers.", "Canvas_Tools_Select"},
    {CanvasToolMode::SelectLasso, "Lasso Selection Tool",
     "Drag in the Canvas Viewport to Select an arbitrary area of the current Canvas Layers.", "Canvas_Tools_Select"},
    {CanvasToolMode::SelectMagicWand, "Magic Wand Selection Tool",
     "Press in the Canvas Viewport to Select areas of similar colours in the current Canvas Layers.",
     "Canvas_Tools_Select"},
    {CanvasToolMode::Crop, "Canvas Crop Tool",
     "Press and drag the Canvas Viewport Corner & Edge Handles to Crop the Image size.", "Canvas_Tools_Crop"},
};

// Tool values start at 1 and the arrays at 0, so the Hand tool has slot 0 and Crop slot 14. A
// value of 0 would become -1 and wrap to a huge index, which is why callers holding an arbitrary
// tool check canvasToolEntry first.
size_t slot(CanvasToolMode tool) { return size_t(int(tool) - 1); }

// The order the pages are made, laid out and deleted in.
const CanvasToolMode kCreationOrder[] = {CanvasToolMode::Hand,        CanvasToolMode::Zoom,
                                         CanvasToolMode::Paint,       CanvasToolMode::Eraser,
                                         CanvasToolMode::Fill,        CanvasToolMode::Gradient,
                                         CanvasToolMode::Text,        CanvasToolMode::Crop,
                                         CanvasToolMode::Translate,   CanvasToolMode::Transform,
                                         CanvasToolMode::Distort,     CanvasToolMode::SelectRectangle,
                                         CanvasToolMode::SelectLasso, CanvasToolMode::SelectMagicWand,
                                         CanvasToolMode::Eyedropper};

} // namespace

// The steps depend on each other: buildForm fills m_buttons and makes the settings frame, the
// pages need that frame's layout, and loading the settings needs the pages. The buttons are
// connected last, so nothing done during setup can be taken for a choice of tool.
QCanvasToolsPaletteWidget::QCanvasToolsPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    initUIResources();
    buildForm();
    // Cropping is offered as a tool only by the paint-only product; the
    // storyboard product crops from its menu.
    m_buttons[slot(CanvasToolMode::Crop)]->setVisible(Application::current()->product() ==
                                                      ApplicationProduct::Daubmere);

    for (QToolButton* button : m_buttons) button->setStyleSheet(kToolButtonSheet);
    m_pageLayout = new QVBoxLayout(toolSettingsFrame);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    // The pages share one layout, and hiding them all leaves updateUI to show a single one.
    // addWidget also moves each page from the palette to the settings frame. A tool without a page
    // leaves null in its slot, so loops over m_pages test for it.
    for (CanvasToolMode tool : kCreationOrder) {
        QCanvasToolsOptionPage* page = makePage(tool);
        m_pages[slot(tool)] = page;
        if (!page) continue;
        m_pageLayout->addWidget(page);
        page->hide();
    }

    if (QApplicationUIServices::devicePixelRatio(this) > 1.0f)
        for (const CanvasToolEntry& entry : canvasToolTable())
            m_buttons[slot(entry.tool)]->setIcon(resourceIcon(entry.icon));

    initTooltips();
    for (CanvasToolMode tool : kCreationOrder)
        if (QCanvasToolsOptionPage* page = m_pages[slot(tool)]) page->initTooltips();
    // Comes after the pages are made because the stored settings decide the current tool, and that
    // tool's page is then asked to load its own part.
    loadUISettings(QApplicationUIServices::workspaceName());
    // The palette is not visible yet, so this returns right after its log line; the first real
    // refresh comes from showEvent.
    updateUI();

    // The indexes follow slot(), not the order of the buttons on screen. If the tool values are
    // ever reordered, these lines have to follow, or a button would select another tool.
    connect(m_buttons[0], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setHandToolButton);
    connect(m_buttons[1], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setZoomToolButton);
    connect(m_buttons[2], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setPaintToolButton);
    connect(m_buttons[3], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setEraserToolButton);
    connect(m_buttons[4], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setPaintBucketToolButton);
    connect(m_buttons[5], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setGradientToolButton);
    connect(m_buttons[6], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setEyedropperBucketToolButton);
    connect(m_buttons[7], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setTranslateToolButton);
    connect(m_buttons[8], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setTransformToolButton);
    connect(m_buttons[9], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setDistortToolButton);
    connect(m_buttons[10], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setSelectRectangleToolButton);
    connect(m_buttons[11], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setSelectLassoToolButton);
    connect(m_buttons[12], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setSelectMagicWandToolButton);
    connect(m_buttons[13], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setTextToolButton);
    connect(m_buttons[14], &QToolButton::toggled, this, &QCanvasToolsPaletteWidget::setCropToolButton);
    // This button is not checkable, so released is used and m_settingsVisible holds the state.
    connect(toolSettingsVisibilityToolButton, &QToolButton::released, this,
            &QCanvasToolsPaletteWidget::setToolSettingsVisibilityToolButton);
}

// Deleting a page takes it out of its parent's list of children, so Qt does not delete it a second
// time with the settings frame. It also means the pages go while the palette they point to still
// exists. Deleting a null slot does nothing.
QCanvasToolsPaletteWidget::~QCanvasToolsPaletteWidget() {
    for (CanvasToolMode tool : kCreationOrder) delete m_pages[slot(tool)];
}

// Each page gets the palette as its constructor argument, and some keep it to ask for a new
// layout. A new tool needs a case here as well as a place in kCreationOrder; otherwise its slot
// stays null and no options are shown for it.
QCanvasToolsOptionPage* QCanvasToolsPaletteWidget::makePage(CanvasToolMode tool) {
    switch (tool) {
        case CanvasToolMode::Hand: return new QCanvasToolsHandToolWidget(this);
        case CanvasToolMode::Zoom: return new QCanvasToolsZoomToolWidget(this);
        case CanvasToolMode::Paint: return new QCanvasToolsPaintBrushToolWidget(this);
        case CanvasToolMode::Eraser: return new QCanvasToolsEraserToolWidget(this);
        case CanvasToolMode::Fill: return new QCanvasToolsBucketFillToolWidget(this);
        case CanvasToolMode::Gradient: return new QCanvasToolsGradientToolWidget(this);
        case CanvasToolMode::Text: return new QCanvasToolsTextToolWidget(this);
        case CanvasToolMode::Crop: return new QCanvasToolsCropToolWidget(this);
        case CanvasToolMode::Translate: return new QCanvasToolsMoveToolWidget(this);
        case CanvasToolMode::Transform: return new QCanvasToolsFreeTransformToolWidget(this);
        case CanvasToolMode::Distort: return new QCanvasToolsDistortTransformToolWidget(this);
        case CanvasToolMode::SelectRectangle: return new QCanvasToolsShapeSelectionToolWidget(this);
        case CanvasToolMode::SelectLasso: return new QCanvasToolsLassoSelectionToolWidget(this);
        case CanvasToolMode::SelectMagicWand: return new QCanvasToolsMagicWandSelectionToolWidget(this);
        case CanvasToolMode::Eyedropper: return new QCanvasToolsEyedropperToolWidget(this);
        default: return nullptr;
    }
}

void QCanvasToolsPaletteWidget::buildForm() {
    setObjectName("CanvasToolsPaletteWidget");
    resize(370, 269);
    auto* horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto* widget_12 = new QWidget(this);
    widget_12->setObjectName("widget_12");
    widget_12->setMinimumWidth(210);
    horizontalLayout->addWidget(widget_12);
    auto* verticalLayout_7 = new QVBoxLayout(widget_12);
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(3, 3, 3, 3);

    auto* frame = new QFrame(widget_12);
    frame->setObjectName("frame");
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    frame->setLineWidth(0);
    // The leading dot limits the rule to widgets that are exactly QFrame, leaving subclasses such
    // as QLabel alone.
    frame->setStyleSheet(".QFrame { border: 0px; } ");
    auto* verticalLayout_12 = new QVBoxLayout(frame);
    verticalLayout_12->setSpacing(0);
    verticalLayout_12->setContentsMargins(0, 0, 0, 0);
    // Generic in `tools` because the rows are arrays of different lengths, 7 and 8. Expanding
    // spacers on both sides keep the buttons centred as the palette gets wider.
    auto addRow = [&](const char* name, const auto& tools) {
        auto* row = new QWidget(frame);
        row->setObjectName(name);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->setMinimumSize(30, 32);
        row->setMaximumHeight(32);
        auto* layout = new QHBoxLayout(row);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        for (CanvasToolMode tool : tools) {
            // The result is used without a null test, so each tool listed in a row must have an
            // entry in the tool table.
            const CanvasToolEntry& entry = *canvasToolEntry(tool);
            auto* button = new QToolButton(row);
            button->setObjectName(entry.buttonName);
            button->setCheckable(true);
            button->setMinimumSize(30, 32);
            button->setIconSize(QSize(22, 22));
            button->setText(entry.buttonText);
            setToolButtonIcon(button, QString(entry.icon));
            if (tool == CanvasToolMode::SelectMagicWand) button->setMaximumHeight(32);
            layout->addWidget(button);
            // Loops over m_buttons call through every pointer without a test, so the two rows
            // together have to fill all the slots.
            m_buttons[slot(tool)] = button;
        }
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout_12->addWidget(row);
    };
    addRow("generalToolsWidget", kFirstRow);
    addRow("transformToolsWidget", kSecondRow);
    verticalLayout_7->addWidget(frame);

    auto* widget = new QWidget(widget_12);
    widget->setObjectName("widget");
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout_7->addWidget(widget);

    auto* horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, -1, 6, 3);
    // Long titles end in "…" rather than run out of the palette.
    toolSettingsVisibilityToolButton = new QElidedToolButton(widget_12);
    toolSettingsVisibilityToolButton->setObjectName("toolSettingsVisibilityToolButton");
    toolSettingsVisibilityToolButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Stands in until updateUI puts the current tool's title here.
    toolSettingsVisibilityToolButton->setText("TextLabel");
    toolSettingsVisibilityToolButton->setStyleSheet(
        "font-family: \"Heebo\"; margin-left: 5px; color: #eee; font-size: 12px; font-weight: bold; border: 0px; "
        "background-color: rgba(0,0,0,0);");
    horizontalLayout_3->addWidget(toolSettingsVisibilityToolButton);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_7->addLayout(horizontalLayout_3);

    toolSettingsFrame = new QFrame(widget_12);
    toolSettingsFrame->setObjectName("toolSettingsFrame");
    toolSettingsFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    toolSettingsFrame->setFrameShape(QFrame::StyledPanel);
    toolSettingsFrame->setFrameShadow(QFrame::Sunken);
    // Selecting by object name keeps the border on this frame alone; a plain QFrame rule would
    // also draw it around the frames inside the option pages.
    toolSettingsFrame->setStyleSheet("QFrame#toolSettingsFrame { border: 1px solid #414141; border-radius: 4px; } ");
    verticalLayout_7->addWidget(toolSettingsFrame);
}

QString QCanvasToolsPaletteWidget::description() const {
    return tr("Select and Configure the current interactive tool active in the Canvas workspace");
}

// The table test comes first so that a value without an entry gives null instead of an index
// outside the array.
QToolButton* QCanvasToolsPaletteWidget::toolButton(CanvasToolMode tool) const {
    return canvasToolEntry(tool) ? m_buttons[slot(tool)] : nullptr;
}

QCanvasToolsOptionPage* QCanvasToolsPaletteWidget::toolPage(CanvasToolMode tool) {
    if (!canvasToolEntry(tool)) return nullptr;
    return m_pages[slot(tool)];
}

// Works from the current tool in the settings, so the answer already fits a new tool before its
// page is shown. A tool without a page passes 0. For the move page in Quillmere with its panels
// strip open, 245 is passed on, and canvasToolsPaletteHeight makes the palette's height from it.
int QCanvasToolsPaletteWidget::currentPageHeight() const {
    const CanvasToolMode tool = Application::current()->canvasToolsSettings()->currentTool();
    const QCanvasToolsOptionPage* page = canvasToolEntry(tool) ? m_pages[slot(tool)] : nullptr;
    return canvasToolsPaletteHeight(tool, m_settingsVisible, page ? page->preferredHeight() : 0);
}

// Minimum and maximum use the same height, so the user can change only the width, from 220 to 500.
// The height follows the tool and the settings toggle, and updateUI calls updateWindowLayout on
// each refresh.
QSize QCanvasToolsPaletteWidget::minimumPaletteSize() const { return QSize(220, currentPageHeight()); }

QSize QCanvasToolsPaletteWidget::maximumPaletteSize() const { return QSize(500, currentPageHeight()); }

void QCanvasToolsPaletteWidget::initTooltips() {
    if (out) *out << "QCanvasToolsPaletteWidget::initTooltips" << std::endl;
    QString html;
    toolTipHtml(html, tr("Tool Settings Display Toggle"),
                tr("Display or hide by clicking the active Canvas Tool settings label."), tr("Canvas_Tools"));
    toolSettingsVisibilityToolButton->setWhatsThis(html);
    // Tips are set for all the listed tools, including Crop where its button is hidden. The same
    // `html` string is filled again for each one.
    for (const ToolTip& tip : kToolTips) {
        toolTipHtml(html, tr(tip.title), tr(tip.text), tr(tip.page));
        m_buttons[slot(tip.tool)]->setWhatsThis(html);
    }
}

// updateUI does nothing while the palette is hidden, so changes made in the meantime are caught up
// here.
void QCanvasToolsPaletteWidget::showEvent(QShowEvent* event) {
    QPaletteWidget::showEvent(event);
    updateUI();
}

// Handles clicks and the changes made by updateUI alike, telling them apart by the current tool.
// With Hand current, pressing Zoom arrives as checked, is recorded and switches the tool; when the
// refresh then releases Hand, the call arrives unchecked for a tool that is no longer current and
// is dropped.
void QCanvasToolsPaletteWidget::toolButtonToggled(CanvasToolMode tool, bool checked) {
    Application* app = Application::current();
    if (tool == app->canvasToolsSettings()->currentTool()) {
        // A click on the current tool's button has just released it, so it is pressed again: one
        // tool stays selected. This emits toggled once more and re-enters here, but the second
        // setChecked changes nothing and emits nothing, so it ends there.
        m_buttons[slot(tool)]->setChecked(true);
        return;
    }
    if (!checked) return;
    // Only a real change of tool gets this far, so refreshes are not recorded as events. The
    // services object may be absent, and the switch happens all the same.
    if (QApplicationUIServices* services = QApplicationUIServices::current())
        services->recordEvent("CanvasToolsPalette", "ToolMode", canvasToolEntry(tool)->modeName);
    switchCanvasTool(tool);
}

void QCanvasToolsPaletteWidget::setHandToolButton(bool c) { toolButtonToggled(CanvasToolMode::Hand, c); }
void QCanvasToolsPaletteWidget::setZoomToolButton(bool c) { toolButtonToggled(CanvasToolMode::Zoom, c); }
void QCanvasToolsPaletteWidget::setPaintToolButton(bool c) { toolButtonToggled(CanvasToolMode::Paint, c); }
void QCanvasToolsPaletteWidget::setEraserToolButton(bool c) { toolButtonToggled(CanvasToolMode::Eraser, c); }
void QCanvasToolsPaletteWidget::setPaintBucketToolButton(bool c) { toolButtonToggled(CanvasToolMode::Fill, c); }
void QCanvasToolsPaletteWidget::setGradientToolButton(bool c) { toolButtonToggled(CanvasToolMode::Gradient, c); }
void QCanvasToolsPaletteWidget::setEyedropperBucketToolButton(bool c) {
    toolButtonToggled(CanvasToolMode::Eyedropper, c);
}
void QCanvasToolsPaletteWidget::setTranslateToolButton(bool c) { toolButtonToggled(CanvasToolMode::Translate, c); }
void QCanvasToolsPaletteWidget::setTransformToolButton(bool c) { toolButtonToggled(CanvasToolMode::Transform, c); }
void QCanvasToolsPaletteWidget::setDistortToolButton(bool c) { toolButtonToggled(CanvasToolMode::Distort, c); }
void QCanvasToolsPaletteWidget::setSelectRectangleToolButton(bool c) {
    toolButtonToggled(CanvasToolMode::SelectRectangle, c);
}
void QCanvasToolsPaletteWidget::setSelectLassoToolButton(bool c) { toolButtonToggled(CanvasToolMode::SelectLasso, c); }
void QCanvasToolsPaletteWidget::setSelectMagicWandToolButton(bool c) {
    toolButtonToggled(CanvasToolMode::SelectMagicWand, c);
}
void QCanvasToolsPaletteWidget::setTextToolButton(bool c) { toolButtonToggled(CanvasToolMode::Text, c); }
void QCanvasToolsPaletteWidget::setCropToolButton(bool c) { toolButtonToggled(CanvasToolMode::Crop, c); }

// Goes through the full updateUI because the palette's height changes along with the visibility of
// the settings.
void QCanvasToolsPaletteWidget::setToolSettingsVisibilityToolButton() {
    m_settingsVisible = !m_settingsVisible;
    updateUI();
}

// The button of `tool` is skipped so that it does not flicker off and on, whereas its page is
// hidden with the rest and left to updateUI to show again. With a tool that has no button, all of
// them end up released.
void QCanvasToolsPaletteWidget::clearToolPages(CanvasToolMode tool) {
    // Tool order; the unchecks that toggle are ignored by toolButtonToggled.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (int(i) + 1 != int(tool)) m_buttons[i]->setChecked(false);
    for (QCanvasToolsOptionPage* page : m_pages)
        if (page) page->hide();
}

// Without a project or a current panel the answer is false, even when no workspace object can be
// asked.
bool QCanvasToolsPaletteWidget::toolsUsable() const {
    Application* app = Application::current();
    Project* project = app->project();
    if (!project || !project->currentPanel()) return false;
    QWorkspacePaletteOperations* workspace = QWorkspacePaletteOperations::current();
    // Without the workspace widget's answers the canvas counts as shown.
    if (!workspace) return true;
    return workspace->viewportMode() == 1 && workspace->canvasViewMode() != 3;
}

void QCanvasToolsPaletteWidget::updateUI() {
    if (out) *out << "QCanvasToolsPaletteWidget::updateUI() " << width() << " " << height() << std::endl;
    if (!isVisible()) return;
    const CanvasToolMode tool = Application::current()->canvasToolsSettings()->currentTool();
    // Has to run before the new page is shown: the pages share one layout, and the previous tool's
    // page would otherwise stay on screen beside it.
    clearToolPages(tool);
    // Disables the palette as a whole, buttons and page together, but the current tool is still
    // displayed below.
    setEnabled(toolsUsable());
    const CanvasToolEntry* entry = canvasToolEntry(tool);
    QCanvasToolsOptionPage* page = toolPage(tool);
    if (entry) {
        m_buttons[slot(tool)]->setChecked(true);
        toolSettingsVisibilityToolButton->setText(tr(entry->title));
    }
    // Placed ahead of page->show(), so the window already has the limits of the new page when it
    // appears.
    updateWindowLayout();
    if (m_settingsVisible && page) {
        // show has to come before updateUI, since pages such as the move page return at once while
        // they are not visible.
        page->show();
        page->updateUI();
    }
    toolSettingsVisibilityToolButton->setIconSize(QSize(10, 10));
    toolSettingsVisibilityToolButton->setIcon(
        resourceIcon(m_settingsVisible ? ":/PaletteIcons/expandSymbolLarge" : ":/PaletteIcons/collapseSymbolLarge"));
    toolSettingsFrame->setVisible(m_settingsVisible);
}

// The shared settings are loaded first because they supply the current tool, which picks the page
// that loads at the end. Nothing is refreshed here; a caller that wants the change on screen has
// to call updateUI afterwards.
void QCanvasToolsPaletteWidget::loadUISettings(const std::string& workspace) {
    QPaletteWidget::loadUISettings(workspace);
    if (out) *out << "QCanvasToolsPaletteWidget::loadUISettings \"" << workspace << "\"" << std::endl;
    const auto& settings = Application::current()->canvasToolsSettings();
    settings->load(workspace);
    QSettings store;
    store.beginGroup(settingsGroup(workspace, title()));
    // The present value is the default, so a workspace that has nothing stored leaves the toggle
    // as it was.
    m_settingsVisible = store.value("showSettings", m_settingsVisible).toBool();
    store.endGroup();
    if (QCanvasToolsOptionPage* page = toolPage(settings->currentTool())) page->loadUISettings(workspace);
}

void QCanvasToolsPaletteWidget::saveUISettings(const std::string& workspace) {
    QPaletteWidget::saveUISettings(workspace);
    const QString group = settingsGroup(workspace, title());
    if (out) *out << "QCanvasToolsPaletteWidget::saveUISettings " << group.toStdString() << std::endl;
    const auto& settings = Application::current()->canvasToolsSettings();
    settings->save(workspace);
    {
        // The inner block ends the store, along with its open group, before the page saves its own
        // values.
        QSettings store;
        store.beginGroup(group);
        store.setValue("showSettings", m_settingsVisible);
    }
    // Only the current tool's page saves, which matches loading; state held by another page is not
    // written by this call.
    if (QCanvasToolsOptionPage* page = toolPage(settings->currentTool())) page->saveUISettings(workspace);
}

// Unlike load and save, this reaches the pages of all tools. It keeps m_settingsVisible as it is
// and does not refresh the display.
void QCanvasToolsPaletteWidget::resetUISettings(const std::string& workspace) {
    Application::current()->canvasToolsSettings()->reset();
    for (QCanvasToolsOptionPage* page : m_pages)
        if (page) page->resetUISettings(workspace);
}
