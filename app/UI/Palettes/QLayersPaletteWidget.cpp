/*
 * Builds a palette of opacity, blend and layer-button controls around a scrolling layer list and
 * keeps it in step with the current panel's canvas. Control and data flow in a loop: a widget
 * signal reaches a slot, the slot runs a workspace command or layer operation, and updateUI later
 * copies the document's state back into the widgets. That copy is made with signals blocked, since
 * otherwise each refresh would count as a user edit. The constructor builds the form first,
 * because everything after it uses the m_form pointers. The scroll bar holds the list position,
 * and m_shownCurrentLayer records which layer was last scrolled into view.
 */
#include "UI/Palettes/QLayersPaletteWidget.h"
#include "UI/ResourceIcons.h"
#include "Application.h"
#include "Canvas.h"
#include "DrawSkiaCanvasLayers.h"
#include "Layer.h"
#include "LayerPropertyCommands.h"
#include "Panel.h"
#include "Project.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/LayerActions.h"
#include "UI/Palettes/LayersDragPayload.h"
#include "UI/Palettes/QLayerContextMenu.h"
#include "UI/Palettes/QLayersScrollArea.h"
#include "UI/QWidgetUtils.h"
#include "UI/QWorkspacePaletteOperations.h"
#include "Workspace.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace {

// The position in this table is the blend mode's number. The combo box is filled in this order,
// its index goes straight into SetLayerBlendTypeCommand, and updateUI casts blendType() back to an
// index. Inserting or reordering a name without changing the matching enum would show and set the
// wrong mode.
const char* const blendTypeNames[] = {"Normal",      "Darken",     "Multiply", "ColorBurn",  "LinearBurn", "Lighten",
                                      "Screen",      "ColorDodge", "Overlay",  "SoftLight",  "HardLight",  "VividLight",
                                      "LinearLight", "PinLight",   "HardMix",  "Difference", "Exclusion",  "Substract"};

Workspace* workspace() {
    Application* app = Application::current();
    return app ? app->workspace() : nullptr;
}

// Every button gets a fixed size and hangs under the given parent, which deletes it in the usual
// Qt way. The object name is the same as the member name in the form.
QToolButton* toolButton(QWidget* parent, const char* name, QSize size, const QString& icon, QSize iconSize,
                        const QString& fallbackText) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFixedSize(size);
    const QIcon picture = resourceIcon(icon);
    if (picture.isNull()) {
        // Without the picture the button still says what it does.
        button->setText(fallbackText);
    } else {
        button->setIcon(picture);
        button->setIconSize(iconSize);
    }
    return button;
}

// The layout is created without a parent, and addLayout then hands it to the outer layout. Callers
// can go on adding widgets to the returned row.
QHBoxLayout* row(QBoxLayout* parent, const char* name) {
    auto* layout = new QHBoxLayout();
    layout->setObjectName(name);
    layout->setSpacing(5);
    layout->setContentsMargins(6, 2, 6, 2);
    parent->addLayout(layout);
    return layout;
}

// Both rows use the same fixed label width, so the slider and the combo boxes below it start at
// the same left edge.
QLabel* rowLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedWidth(50);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Shows or clears the pressed, outlined look while layers are dragged over a button. Qt ignores
// setChecked on a button that is not checkable, so the checkable flag has to come first. It is
// taken away again afterwards, so that an ordinary click does not leave the button switched on.
void setButtonDropStyle(QToolButton* button, bool over) {
    button->setCheckable(over);
    button->setChecked(over);
    if (!over) button->setCheckable(false);
    button->setStyleSheet(over ? "border: 1px solid #777;" : "border: 0px solid #777;");
}

} // namespace

QLayersPaletteWidget::QLayersPaletteWidget(QWidget* parent) : QPaletteWidget(parent) {
    buildForm();
    // The palette starts out disabled, and updateUI enables it once a canvas is being shown for
    // editing.
    setEnabled(false);
    // These two buttons are also drop targets for list rows. Accepting drops makes Qt send them
    // the drag events, and the filter routes those to buttonDropEvent without a button subclass.
    for (QToolButton* button : {m_form.addToolButton, m_form.deleteToolButton}) {
        button->setAcceptDrops(true);
        button->installEventFilter(this);
    }
    // Hidden after buildForm has made it. The button still has its place in the toolbar and its
    // slot connected below, so showing it is enough to bring it back.
    m_form.newGroupToolButton->hide();

    auto* frameLayout = new QVBoxLayout(m_form.layerViewFrame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The palette is only the first parent: adding the list to the frame's layout moves it under
    // layerViewFrame.
    m_layers = new QLayersScrollArea(this);
    m_layers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frameLayout->addWidget(m_layers);
    QScrollBar* bar = m_layers->scrollBar();
    {
        const QSignalBlocker quiet(bar);
        bar->setRange(0, 0);
        bar->setPageStep(0);
        bar->setValue(0);
    }

    m_form.toolBarWidget->setStyleSheet("QToolButton { border: 0px; background-color: rgba(255, 255, 255, 0); }");
    m_form.typePassThroughComboBox->hide();
    m_form.typePassThroughComboBox->addItem(tr("Pass Through"));
    // Filling the combo box moves its index from -1 to 0 and emits currentIndexChanged. The
    // connections are made further down, so this does not run a blend command at construction.
    for (const char* name : blendTypeNames) m_form.typeComboBox->addItem(tr(name));

    // The menu has no Qt parent because the unique_ptr owns it, and setMenu does not take
    // ownership. Giving it a parent as well would leave two owners for one object.
    m_layerMenu = std::make_unique<QLayerContextMenu>(QString(), nullptr);
    m_form.moreToolButton->setMenu(m_layerMenu.get());
    initTooltips();

    connect(bar, SIGNAL(valueChanged(int)), this, SLOT(setLayersScrollBar(int)));
    connect(m_form.opacityHorizontalSlider, SIGNAL(valueChanged(int)), this, SLOT(setOpacityHorizontalSlider(int)));
    connect(m_form.opacityDoubleSpinBox, SIGNAL(valueChanged(double)), this, SLOT(setOpacityDoubleSpinBox(double)));
    connect(m_form.typeComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(setTypeComboBox(int)));
    connect(m_form.typeComboBox, SIGNAL(highlighted(int)), this, SLOT(setTypeComboBoxHighlighted(int)));
    connect(m_form.mergeDownToolButton, SIGNAL(released()), this, SLOT(setMergeSelectedOrWithBelowAction()));
    connect(m_form.duplicateToolButton, SIGNAL(released()), this, SLOT(setPaintLayerCopyPushButton()));
    connect(m_form.newGroupToolButton, SIGNAL(released()), this, SLOT(setNewGroupAction()));
    connect(m_form.addToGroupToolButton, SIGNAL(released()), this, SLOT(setAddToGroupAction()));
    connect(m_form.addToolButton, SIGNAL(released()), this, SLOT(setPaintLayerNewPushButton()));
    connect(m_form.deleteToolButton, SIGNAL(released()), this, SLOT(setPaintLayerDeletePushButton()));
}

// Defined here and not in the header, where QLayerContextMenu is only forward declared: the
// unique_ptr needs the complete type to delete the menu.
QLayersPaletteWidget::~QLayersPaletteWidget() = default;

// Creates the widgets and layouts without connecting anything, so the starting values set here
// reach no slot. The nesting is two control rows on top, then widget_14 holding the list frame
// above the toolbar.
void QLayersPaletteWidget::buildForm() {
    setObjectName("LayersPaletteWidget");
    setWindowTitle("Form");
    resize(244, 337);
    setMinimumSize(0, 0);
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 5, 0, 5);

    QHBoxLayout* opacityRow = row(verticalLayout, "horizontalLayout_11");
    m_form.label_14 = rowLabel(this, "label_14", tr("Opacity:"));
    m_form.opacityHorizontalSlider = new QSlider(Qt::Horizontal, this);
    m_form.opacityHorizontalSlider->setObjectName("opacityHorizontalSlider");
    // The slider and the spin box both work in whole percent from 0 to 100; the spin box gets its
    // lower bound from Qt's default minimum of 0. The document holds opacity as a fraction, and
    // changeOpacity and updateUI convert between the two.
    m_form.opacityHorizontalSlider->setRange(0, 100);
    m_form.opacityHorizontalSlider->setValue(100);
    m_form.opacityDoubleSpinBox = new QDoubleSpinBox(this);
    m_form.opacityDoubleSpinBox->setObjectName("opacityDoubleSpinBox");
    m_form.opacityDoubleSpinBox->setFixedSize(45, 15);
    m_form.opacityDoubleSpinBox->setFrame(true);
    m_form.opacityDoubleSpinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_form.opacityDoubleSpinBox->setDecimals(0);
    m_form.opacityDoubleSpinBox->setMaximum(100);
    m_form.opacityDoubleSpinBox->setSingleStep(0.1);
    m_form.opacityDoubleSpinBox->setValue(100);
    m_form.opacityDoubleSpinBox->setSuffix("%");
    opacityRow->addWidget(m_form.label_14);
    opacityRow->addWidget(m_form.opacityHorizontalSlider);
    opacityRow->addWidget(m_form.opacityDoubleSpinBox);

    QHBoxLayout* blendRow = row(verticalLayout, "horizontalLayout_12");
    m_form.typeLabel = rowLabel(this, "typeLabel", tr("Blending:"));
    m_form.typePassThroughComboBox = new QComboBox(this);
    m_form.typePassThroughComboBox->setObjectName("typePassThroughComboBox");
    m_form.typeComboBox = new QComboBox(this);
    m_form.typeComboBox->setObjectName("typeComboBox");
    blendRow->addWidget(m_form.typeLabel);
    blendRow->addWidget(m_form.typePassThroughComboBox);
    blendRow->addWidget(m_form.typeComboBox);

    auto* widget_14 = new QWidget(this);
    widget_14->setObjectName("widget_14");
    auto* verticalLayout_2 = new QVBoxLayout(widget_14);
    verticalLayout_2->setObjectName("verticalLayout_2");
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_form.layerViewFrame = new QFrame(widget_14);
    m_form.layerViewFrame->setObjectName("layerViewFrame");
    m_form.layerViewFrame->setFrameShape(QFrame::StyledPanel);
    m_form.layerViewFrame->setFrameShadow(QFrame::Raised);
    verticalLayout_2->addWidget(m_form.layerViewFrame, 1);
    m_form.toolBarWidget = new QWidget(widget_14);
    m_form.toolBarWidget->setObjectName("toolBarWidget");
    verticalLayout_2->addWidget(m_form.toolBarWidget);
    // The stretch of 1, here and on the frame inside, gives all spare height to the layer list,
    // while the rows and the toolbar keep their own.
    verticalLayout->addWidget(widget_14, 1);

    auto* buttons = new QHBoxLayout(m_form.toolBarWidget);
    buttons->setObjectName("horizontalLayout");
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The buttons are children of toolBarWidget so that the borderless style sheet set on it by
    // the constructor applies to them.
    QWidget* bar = m_form.toolBarWidget;
    m_form.moreToolButton =
        toolButton(bar, "moreToolButton", {40, 20}, ":/PaletteIcons/PaletteIconMore", {18, 18}, "...");
    // A press opens the menu at once, which is why this button has no released connection in the
    // constructor.
    m_form.moreToolButton->setPopupMode(QToolButton::InstantPopup);
    m_form.mergeDownToolButton =
        toolButton(bar, "mergeDownToolButton", {30, 20}, ":/PaletteIcons/paletteMergeLayer", {16, 16}, "M");
    m_form.newGroupToolButton =
        toolButton(bar, "newGroupToolButton", {30, 20}, ":/PaletteIcons/PaletteIconNewGroup", {25, 18}, "G");
    m_form.addToGroupToolButton =
        toolButton(bar, "addToGroupToolButton", {30, 20}, ":/PaletteIcons/PaletteIconAddGroup", {25, 18}, "G+");
    m_form.duplicateToolButton =
        toolButton(bar, "duplicateToolButton", {30, 20}, ":/PaletteIcons/PaletteIconDuplicate", {18, 18}, "D");
    m_form.deleteToolButton =
        toolButton(bar, "deleteToolButton", {30, 20}, ":/PaletteIcons/PaletteIconMinus", {18, 18}, "-");
    m_form.addToolButton = toolButton(bar, "addToolButton", {35, 20}, ":/PaletteIcons/PaletteIconAdd", {18, 18}, "+");
    for (QToolButton* button : {m_form.moreToolButton, m_form.mergeDownToolButton, m_form.newGroupToolButton,
                                m_form.addToGroupToolButton, m_form.duplicateToolButton})
        buttons->addWidget(button);
    // The stretch separates the two groups: the buttons added so far stay on the left, while
    // delete and add are pushed to the right edge.
    buttons->addStretch(1);
    buttons->addSpacing(5);
    buttons->addWidget(m_form.deleteToolButton);
    buttons->addWidget(m_form.addToolButton);
    buttons->addSpacing(5);
}

QString QLayersPaletteWidget::description() const {
    return "Organise and adjust the image layers which are composited together to form the current Panel's Canvas.";
}

void QLayersPaletteWidget::initTooltips() {
    *out << "QLayersPaletteWidget::initTooltips" << std::endl;
    // One entry describes a group of widgets that share the same help, so a label and its controls
    // all give the same text.
    struct Help {
        std::vector<QWidget*> widgets;
        const char* title;
        const char* text;
        const char* anchor;
    };
    const Help helps[] = {
        {{m_form.label_14, m_form.opacityHorizontalSlider, m_form.opacityDoubleSpinBox},
         "Layer Opacity Value",
         "Adjust the current Layer transparency (As Percentage).",
         "Canvas_Layers#Opacity_setting"},
        {{m_form.typeLabel, m_form.typePassThroughComboBox, m_form.typeComboBox},
         "Layer Blending Mode Menu",
         "Adjust the current Layer\u2019s Blending Mode used to overlay with the below layers.",
         "Canvas_Layers#Blending_setting"},
        {{m_form.layerViewFrame},
         "Canvas Layer List",
         "List of the Layers contained in the current Panel\u2019s Canvas.",
         "Canvas_Layers#Layer_List"},
        {{m_form.moreToolButton},
         "More Tools Button",
         "(Popup Menu Button) Additional Layer related functionality.",
         "Canvas_Layers#More Tools"},
        {{m_form.mergeDownToolButton},
         "Merge Selected/Down Layer Button",
         "Combines the Seleced Layers or the Current && Below Layers when one Layer is Selected.",
         "Canvas_Layers#Merge_Down_Layer_Button"},
        {{m_form.newGroupToolButton},
         "Group Layers Button",
         "Create New 'Layer Group' containing the Current Selected Layers.",
         "Canvas_Layers#Group_Layers_Button"},
        {{m_form.duplicateToolButton},
         "Duplicate Layer Button",
         "Creates a New Layer with contents copied from the Current Layer.",
         "Canvas_Layers#Duplicate_Layer_Button"},
        {{m_form.deleteToolButton},
         "Delete Layer Button",
         "Remove the Selected Layers from the Canvas.",
         "Canvas_Layers#Remove_Layer_Button"},
        {{m_form.addToolButton},
         "New Layer Button",
         "Create a New Blank Layer in the Canvas.",
         "Canvas_Layers#Add_Layer_Button"},
    };
    for (const Help& help : helps) {
        QString html;
        toolTipHtml(html, tr(help.title), QString::fromUtf8(help.text), help.anchor);
        // The text is set as What's This help, not as a hover tooltip.
        for (QWidget* widget : help.widgets) widget->setWhatsThis(html);
    }
}

// The argument is not needed, because updateUI reads the position from the bar itself. It writes
// the bar with signals blocked, so this slot is not entered again.
void QLayersPaletteWidget::setLayersScrollBar(int) { updateUI(); }

// Shows values without editing the document: unblocked, these setters would call the change slots
// and run commands. An opacity of 45.6 percent appears as 46 in both controls, since the slider
// takes the rounded integer and the spin box has no decimals; with signals on, that 46 would be
// written back to the layers. A negative blendIndex leaves the combo box as it is.
void QLayersPaletteWidget::setControlsQuietly(double opacityPercent, int blendIndex) {
    const QSignalBlocker slider(m_form.opacityHorizontalSlider);
    const QSignalBlocker spin(m_form.opacityDoubleSpinBox);
    const QSignalBlocker combo(m_form.typeComboBox);
    m_form.opacityHorizontalSlider->setValue(int(std::lround(opacityPercent)));
    m_form.opacityDoubleSpinBox->setValue(opacityPercent);
    if (blendIndex >= 0) m_form.typeComboBox->setCurrentIndex(blendIndex);
}

void QLayersPaletteWidget::updateUI() {
    // Requested before any of the early returns, so the list is repainted even when the controls
    // are left alone.
    m_layers->update();
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    std::shared_ptr<Panel> panel = project ? project->currentPanel() : nullptr;
    QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
    const int viewMode = operations ? operations->canvasViewMode() : -1;
    // The order of the tests matters, as panel and operations are checked for null before they are
    // used. A missing operations object also gives the view mode -1, which fails the range test.
    const bool live = isVisible() && panel && panel->canvasLoaded() && operations && operations->viewportMode() == 1 &&
                      viewMode >= 0 && viewMode != 3;
    if (!live) {
        setEnabled(false);
        m_layers->hide();
        setControlsQuietly(100, -1);
        return;
    }
    setEnabled(true);
    m_layers->show();
    Canvas* canvas = panel->canvas(false);
    QScrollBar* bar = m_layers->scrollBar();
    // Read before the range is changed, because setRange may clamp the bar's own value.
    int value = bar->value();
    // Everything below can rely on a canvas with at least one layer.
    if (!canvas || canvas->layerCount() == 0) return;

    std::shared_ptr<Layer> current = canvas->getCurrentLayer();
    std::shared_ptr<Layer> stage = canvas->getStageLayer();
    // The stage layer cannot be deleted from here, and without a current layer there is nothing to
    // delete.
    m_form.deleteToolButton->setEnabled(current && current != stage);

    DrawSkiaCanvasLayers& rows = m_layers->renderer();
    // app needs no check here: live requires a panel, and a panel is only found through app.
    const bool layout = app->product() == ApplicationProduct::Quillmere;
    const int height = m_layers->height();
    // Scrolls only when the current layer has changed since the last refresh. Without this test,
    // scrolling away from the current row by hand would be undone at once, because each movement
    // of the bar comes back through updateUI.
    if (current && current->uuid() != m_shownCurrentLayer) {
        const int y = rows.layerYOffset(canvas, current->uuid(), CanvasLayersDrawStyle::List, layout);
        // A row above the view pulls the position up to the row's top. Otherwise the next line
        // moves down just until the row's bottom fits. With a view height of 100, a row height of
        // 40 and a row at 200, position 50 ends at 150, short of 240, so it becomes 140.
        value = std::min(value, y);
        if (value + height < y + DrawSkiaCanvasLayers::rowHeight) value = y + DrawSkiaCanvasLayers::rowHeight - height;
        m_shownCurrentLayer = current->uuid();
    }
    const int count = rows.layerVisibleCount(canvas, layout);
    {
        // Blocked because valueChanged leads back into this method through setLayersScrollBar. The
        // range is set before the value, since a new value past the old maximum would be clamped.
        // When all rows fit in the view, the range is 0 to 0 and the list stays at the top.
        const QSignalBlocker quiet(bar);
        bar->setRange(0, std::max(0, DrawSkiaCanvasLayers::rowHeight * count - height));
        bar->setPageStep(height);
        bar->setValue(value);
    }

    if (current) {
        // A group shows the pass-through box in place of the blend list, so exactly one of the two
        // is visible. The blend index is still set while its box is hidden.
        const bool group = current->type() == LayerType::Group;
        m_form.typePassThroughComboBox->setVisible(group);
        m_form.typeComboBox->setVisible(!group);
        setControlsQuietly(current->opacity() * 100.0, int(current->blendType()));
    } else {
        m_form.typePassThroughComboBox->hide();
        m_form.typeComboBox->show();
        setControlsQuietly(100, 0);
    }
}

namespace {

// A value change of the selected layers: the newest history entry takes it
// when it is the same kind of change of the same layers, so a slider drag
// or a walk through the blend list stays one entry.
template <typename ValueCommand, typename MergeValue, typename Value>
void changeSelectedLayers(MergeValue mergeValue, Value value) {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    // Fills in both the panel and the canvas; when it fails, the change is dropped without a trace
    // in the history.
    if (!LayerActions::panelAndCanvas(panel, canvas)) return;
    Workspace* w = workspace();
    // Comes before the selection and the newest history entry are read, so both are seen as the
    // finished tools leave them.
    w->completeTools(true);
    std::vector<std::string> layers = LayerActions::selectedLayers(*canvas);
    auto& queue = w->undoQueue();
    // A false result from mergeWith ends the change here, without a new command. A true result, an
    // empty queue or a newest entry of another command type goes on to a new entry below.
    if (!queue.empty())
        if (auto* newest = dynamic_cast<ValueCommand*>(queue.back().get()))
            if (!newest->mergeWith(layers, mergeValue)) return;
    // One copy of the value per layer. This must come before the next statement, which moves
    // layers away and with it the size used here.
    std::vector<Value> values(layers.size(), value);
    w->runCommand(std::make_shared<ValueCommand>(panel->uuid(), std::move(layers), std::move(values)), std::string());
}

} // namespace

// The two arguments have different units: mergeWith gets the percentage, while a new command gets
// the fraction. For 40 percent these are 40 and 0.4.
void QLayersPaletteWidget::changeOpacity(double percent) {
    changeSelectedLayers<SetLayerOpacityCommand>(float(percent), float(percent / 100.0));
}

void QLayersPaletteWidget::changeBlendType(int index) {
    // A combo box reports index -1 when it has no current entry, and that is not a blend mode.
    if (index >= 0) changeSelectedLayers<SetLayerBlendTypeCommand>(index, index);
}

void QLayersPaletteWidget::setOpacityHorizontalSlider(int value) { changeOpacity(value); }

// With Qt's default keyboard tracking the box reports every keystroke, so typing 45 over a
// selected value asks for 4 and then for 45.
void QLayersPaletteWidget::setOpacityDoubleSpinBox(double value) { changeOpacity(value); }

void QLayersPaletteWidget::setTypeComboBox(int index) {
    *out << "setTypeComboBox " << index << std::endl;
    changeBlendType(index);
}

// Moving through the open list already changes the document, entry by entry, so the canvas can
// show each mode before one is picked. It takes the same path as a final choice, which lets
// changeSelectedLayers merge the steps.
void QLayersPaletteWidget::setTypeComboBoxHighlighted(int index) {
    *out << "setTypeComboBoxHighlighted " << index << std::endl;
    changeBlendType(index);
}

// Picks the kind of merge from the selection. Two or more layers are merged with each other, a
// single group goes the same way, and a single layer of another type is merged with the one below.
// With nothing selected, nothing happens. Only the map's keys count here, not its bool values.
void QLayersPaletteWidget::setMergeSelectedOrWithBelowAction() {
    std::shared_ptr<Panel> panel;
    Canvas* canvas = nullptr;
    if (!LayerActions::panelAndCanvas(panel, canvas)) return;
    const std::map<std::string, bool>& selected = canvas->currentSelectedtLayerUuids();
    if (selected.size() > 1) {
        setMergeSelectedAction();
    } else if (selected.size() == 1) {
        std::shared_ptr<Layer> layer = canvas->getLayer(selected.begin()->first);
        if (!layer) return;
        if (layer->type() == LayerType::Group)
            setMergeSelectedAction();
        else
            setMergeWithBelowAction();
    }
}

void QLayersPaletteWidget::setMergeSelectedAction() { LayerActions::mergeSelected(); }

void QLayersPaletteWidget::setMergeWithBelowAction() { LayerActions::mergeWithBelow(); }

void QLayersPaletteWidget::setPaintLayerCopyPushButton() { LayerActions::duplicateSelected(); }

void QLayersPaletteWidget::setNewGroupAction() {
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newLayerGroup({});
}

void QLayersPaletteWidget::setAddToGroupAction() { LayerActions::groupSelected(); }

void QLayersPaletteWidget::setPaintLayerNewPushButton() {
    if (QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current()) operations->newTextLayer(0);
}

void QLayersPaletteWidget::setPaintLayerDeletePushButton() { LayerActions::deleteSelected(); }

// Handles a drag of layer rows over one of the two buttons and returns true when the event is used
// up. Enter, leave and drop are used up even when the data is of another kind, so the button's own
// handling never sees them; every other event returns false and takes its normal course. The
// logged flag covers only the step messages, as a payload that cannot be read is reported for
// either button.
bool QLayersPaletteWidget::buttonDropEvent(QToolButton* button, QEvent* event, bool logged) {
    switch (event->type()) {
        case QEvent::DragEnter: {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (logged) *out << " DragEnter" << std::endl;
            // Only a drag carrying the layers format is accepted and lights up the button; Qt
            // sends the later drop only to a widget that accepted the drag.
            if (enter->mimeData() && enter->mimeData()->hasFormat(LayersDragPayload::mimeType)) {
                if (logged) *out << "  accept" << std::endl;
                enter->acceptProposedAction();
                setButtonDropStyle(button, true);
            }
            return true;
        }
        case QEvent::DragLeave:
            if (logged) *out << " DragLeave" << std::endl;
            setButtonDropStyle(button, false);
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (logged) *out << " Drop" << std::endl;
            if (!drop->mimeData() || !drop->mimeData()->hasFormat(LayersDragPayload::mimeType)) return true;
            if (logged) *out << "  accept" << std::endl;
            // No leave event follows a drop, so the highlight has to be cleared here.
            setButtonDropStyle(button, false);
            const QByteArray bytes = drop->mimeData()->data(LayersDragPayload::mimeType);
            std::vector<LayersDragPayload::Entry> entries;
            std::string error;
            std::vector<std::string> layers;
            // Only entries marked as meant are collected. If reading fails, the list stays empty,
            // and the test below then leaves the document unchanged and the drop unaccepted.
            if (LayersDragPayload::read(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()),
                                        entries, error)) {
                for (const LayersDragPayload::Entry& entry : entries)
                    if (entry.meant) layers.push_back(entry.layerUuid);
            } else {
                *out << "QLayersPaletteWidget: " << error << std::endl;
            }
            QWorkspacePaletteOperations* operations = QWorkspacePaletteOperations::current();
            if (!layers.empty() && operations) {
                // eventFilter passes only the delete and add buttons, so the other branch is the
                // add button, where a drop duplicates the dragged layers.
                if (button == m_form.deleteToolButton)
                    operations->deleteLayers(layers);
                else
                    operations->duplicateLayers(layers, nullptr);
                drop->acceptProposedAction();
                // Has to follow acceptProposedAction, which sets the drop action to the proposed
                // one and would overwrite the move.
                drop->setDropAction(Qt::MoveAction);
            }
            return true;
        }
        default: return false;
    }
}

// Stops only the drag events that buttonDropEvent used up. Clicks, painting and everything else on
// the two buttons goes on to the base class.
bool QLayersPaletteWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_form.deleteToolButton && buttonDropEvent(m_form.deleteToolButton, event, true)) return true;
    if (watched == m_form.addToolButton && buttonDropEvent(m_form.addToolButton, event, false)) return true;
    return QPaletteWidget::eventFilter(watched, event);
}

// The scroll range and page step are worked out from the list's height, so a new size needs a
// refresh.
void QLayersPaletteWidget::resizeEvent(QResizeEvent* event) {
    updateUI();
    QPaletteWidget::resizeEvent(event);
}

// updateUI disables the palette while it is hidden, so it has to run again on showing. Qt already
// reports the widget as visible when this event arrives, and the isVisible test therefore passes.
void QLayersPaletteWidget::showEvent(QShowEvent* event) {
    updateUI();
    QPaletteWidget::showEvent(event);
}
