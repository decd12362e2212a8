/*
 * Builds the crop page in code and ties it in both directions to the shared CanvasToolsSettings.
 * updateUI reads the stored rectangle, or the canvas size of the workspace's panel when none is
 * stored, into four spin boxes with their signals blocked. An edit in one of them runs
 * setCropSpinBox, which stores all four values and has the workspace update its viewport. A stored
 * width of 0 is the mark for no pending crop, and both directions depend on it. The camera page at
 * the end is an empty form.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsCropToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "Panel.h"
#include "QuillCoreStreams.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <ostream>

namespace {

// The translation context is the form's name, without the Q of the class, so these strings are
// looked up apart from those passed to tr(). Without a translation the text comes back as given.
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsCropToolWidget", text); }

// Returns the label so that the caller can set its width in the same statement.
QLabel* addLabel(QWidget* parent, QHBoxLayout* row, const char* name, const char* text) {
    auto* label = new QLabel(formText(text), parent);
    label->setObjectName(name);
    row->addWidget(label);
    return label;
}

QSpinBox* addPixelBox(QWidget* parent, QHBoxLayout* row, const char* name, int minimum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setMinimumWidth(50);
    box->setMaximumSize(50, 20);
    box->setSuffix(" px");
    // The range has to be set before the value: a new QSpinBox runs from 0 to 99 and would cut a
    // larger or negative value to fit.
    box->setRange(minimum, 9999);
    box->setValue(value);
    row->addWidget(box);
    return box;
}

// A row holding a centred container of 200 pixels; returns the container,
// whose layout the caller fills.
QWidget* centredContainer(QWidget* page, QVBoxLayout* pageLayout, const char* rowName, const char* containerName,
                          const char* layoutName) {
    auto* row = new QHBoxLayout();
    row->setObjectName(rowName);
    row->setSpacing(3);
    // Expanding spacers on both sides share the spare width, which keeps the fixed container in
    // the middle.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* container = new QWidget(page);
    container->setObjectName(containerName);
    container->setFixedWidth(200);
    row->addWidget(container);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Passing the container to the constructor installs the layout on it, which lets callers fetch
    // it with layout() and cast it to QHBoxLayout.
    auto* inner = new QHBoxLayout(container);
    inner->setObjectName(layoutName);
    inner->setSpacing(2);
    inner->setContentsMargins(0, 0, 0, 0);
    pageLayout->addLayout(row);
    return container;
}

} // namespace

QCanvasToolsCropToolWidget::QCanvasToolsCropToolWidget(QWidget* parent) : QCanvasToolsOptionPage(parent) {
    setObjectName("CanvasToolsCropToolWidget");
    resize(381, 112);
    setWindowTitle("Form");
    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(0, 6, 0, 6);

    QWidget* offset = centredContainer(this, verticalLayout, "horizontalLayout_6", "widget", "horizontalLayout");
    auto* offsetRow = static_cast<QHBoxLayout*>(offset->layout());
    addLabel(offset, offsetRow, "label_4", "Offset:")->setMinimumWidth(60);
    offsetXSpinBox = addPixelBox(offset, offsetRow, "offsetXSpinBox", -9999, 0);
    addLabel(offset, offsetRow, "label_5", "x  : ")->setFixedWidth(25);
    offsetYSpinBox = addPixelBox(offset, offsetRow, "offsetYSpinBox", -9999, 0);
    addLabel(offset, offsetRow, "label_7", "y");
    offsetRow->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QWidget* size = centredContainer(this, verticalLayout, "horizontalLayout_8", "widget_3", "horizontalLayout_3");
    auto* sizeRow = static_cast<QHBoxLayout*>(size->layout());
    addLabel(size, sizeRow, "label_10", "Size:")->setMinimumWidth(60);
    // Sizes start at 1, so an edit cannot store the width 0 that updateUI reads as no crop.
    sizeXSpinBox = addPixelBox(size, sizeRow, "sizeXSpinBox", 1, 1);
    addLabel(size, sizeRow, "label_11", "x  : ")->setFixedWidth(25);
    sizeYSpinBox = addPixelBox(size, sizeRow, "sizeYSpinBox", 1, 1);
    addLabel(size, sizeRow, "label_12", "y");

    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    verticalLayout->addWidget(line);

    auto* checkRow = new QHBoxLayout();
    checkRow->setObjectName("horizontalLayout_76");
    checkRow->addItem(new QSpacerItem(37, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    deleteCroppedPixelsCheckBox = new QCheckBox(formText("  Delete Cropped Pixels"), this);
    deleteCroppedPixelsCheckBox->setObjectName("deleteCroppedPixelsCheckBox");
    deleteCroppedPixelsCheckBox->setLayoutDirection(Qt::LeftToRight);
    checkRow->addWidget(deleteCroppedPixelsCheckBox);
    checkRow->addItem(new QSpacerItem(20, 15, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(checkRow);
    // Grows with the page and so holds the rows at the top.
    verticalLayout->addItem(new QSpacerItem(1, 45, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Connected after the boxes have their start values, so that building the page writes nothing
    // to the settings. The four share one slot because the rectangle is stored as a whole.
    for (QSpinBox* box : {offsetXSpinBox, offsetYSpinBox, sizeXSpinBox, sizeYSpinBox})
        connect(box, &QSpinBox::valueChanged, this, &QCanvasToolsCropToolWidget::setCropSpinBox);
    connect(deleteCroppedPixelsCheckBox, &QCheckBox::toggled, this,
            &QCanvasToolsCropToolWidget::setDeleteCroppedPixelsCheckBox);
}

void QCanvasToolsCropToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsCropToolWidget::initTooltips" << std::endl;
    QString html;
    toolTipHtml(html, tr("Offset & Size"), tr("Specify the new 'Croppped' Canvas area using exact pixel values."),
                tr("Canvas_Tools_Crop"));
    for (QSpinBox* box : {offsetXSpinBox, offsetYSpinBox, sizeXSpinBox, sizeYSpinBox}) box->setWhatsThis(html);
    toolTipHtml(html, tr("Delete Cropped Pixels"), tr("Discard pixels that lie outside the new Canvas crop area."),
                tr("Canvas_Tools_Crop"));
    deleteCroppedPixelsCheckBox->setWhatsThis(html);
}

// A hidden page or a missing workspace leaves the controls as they are, so the page needs another
// update once it is shown.
void QCanvasToolsCropToolWidget::updateUI() {
    if (!isVisible()) return;
    Application* app = Application::current();
    Workspace* workspace = app->workspace();
    if (!workspace) return;
    std::shared_ptr<Panel> panel = workspace->panel();
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    // With no crop pending on a 1920 by 1080 canvas the boxes get 0, 0, 1920 and 1080. Their
    // signals are blocked because setCropSpinBox stores all four boxes: unblocked, the width
    // changing first would store 1920 with the old height and turn a mere display into a pending
    // crop.
    int values[4] = {0, 0, 0, 0};
    // The width alone decides whether a crop is pending, and a pending crop is shown even without
    // a panel.
    if (settings->cropWidth() != 0) {
        values[0] = settings->cropOffsetX();
        values[1] = settings->cropOffsetY();
        values[2] = settings->cropWidth();
        values[3] = settings->cropHeight();
        setEnabled(true);
    } else if (panel) {
        // No crop pending: the whole canvas, written only at the first edit.
        values[2] = int(panel->canvasWidth());
        values[3] = int(panel->canvasHeight());
        setEnabled(true);
    } else {
        // The values stay 0 here, so the disabled size boxes show their minimum of 1.
        setEnabled(false);
    }
    // The boxes clamp what lies outside their ranges.
    setWidgetValue(offsetXSpinBox, values[0], true);
    setWidgetValue(offsetYSpinBox, values[1], true);
    setWidgetValue(sizeXSpinBox, values[2], true);
    setWidgetValue(sizeYSpinBox, values[3], true);
    // Unblocked: a change writes the same value back.
    setWidgetValue(deleteCroppedPixelsCheckBox, settings->cropDeletePixels(), false);
}

// The argument is ignored, as the new value is read from its box along with the other three.
// Entering 10 as the X offset on an untouched 1920 by 1080 canvas stores 10, 0, 1920, 1080; the
// width is then not 0, so the next updateUI takes the crop as pending.
void QCanvasToolsCropToolWidget::setCropSpinBox(int) {
    Application* app = Application::current();
    std::shared_ptr<CanvasToolsSettings> settings = app->canvasToolsSettings();
    settings->setCropOffsetX(offsetXSpinBox->value());
    settings->setCropOffsetY(offsetYSpinBox->value());
    settings->setCropWidth(sizeXSpinBox->value());
    settings->setCropHeight(sizeYSpinBox->value());
    // The view rebuilds its layers to draw the new rectangle.
    if (Workspace* workspace = app->workspace()) workspace->updateViewport(false);
}

// Also runs when updateUI changes the box, and then stores the value just read.
void QCanvasToolsCropToolWidget::setDeleteCroppedPixelsCheckBox(bool checked) {
    Application::current()->canvasToolsSettings()->setCropDeletePixels(checked);
}

QCanvasToolsCameraToolWidget::QCanvasToolsCameraToolWidget(QWidget* parent) : QCanvasToolsOptionPage(parent) {
    setObjectName("CanvasToolsCameraToolWidget");
    resize(400, 300);
    setWindowTitle("Form");
}
