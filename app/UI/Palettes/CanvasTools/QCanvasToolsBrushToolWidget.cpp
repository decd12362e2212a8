#include "UI/Palettes/CanvasTools/QCanvasToolsBrushToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "UI/QWidgetUtils.h"
#include "Workspace.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* typeButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setIcon(QIcon(QString(icon)));
    button->setIconSize(QSize(20, 18));
    button->setFixedSize(28, 22);
    row->addWidget(button);
    return button;
}

QCheckBox* labelledCheckBox(QWidget* parent, QVBoxLayout* layout, const char* labelName, const QString& text,
                            const char* boxName, QLabel*& label) {
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    label = new QLabel(text, parent);
    label->setObjectName(labelName);
    label->setFixedWidth(70);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(label);
    row->addSpacing(4);
    auto* box = new QCheckBox(parent);
    box->setObjectName(boxName);
    row->addWidget(box);
    row->addStretch();
    layout->addLayout(row);
    return box;
}
} // namespace

QCanvasToolsBrushToolWidget::QCanvasToolsBrushToolWidget(QWidget* palette, int kind)
    : QCanvasToolsOptionPage(palette), brushKind(kind) {
    setObjectName(kind == 0 ? "CanvasToolsPaintBrushToolWidget" : "CanvasToolsEraserToolWidget");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(0, 6, 0, 6);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    typeLabel = new QLabel(tr("Type:"), this);
    typeLabel->setObjectName("typeLabel");
    typeLabel->setFixedWidth(70);
    typeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(typeLabel);
    row->addSpacing(4);
    typeFreeformToolButton = typeButton(this, row, "typeFreeformToolButton", ":/ToolIcons/ToolBrushTypeFreeform");
    typeLineToolButton = typeButton(this, row, "typeLineToolButton", ":/ToolIcons/ToolBrushTypeLine");
    typeRectangleToolButton = typeButton(this, row, "typeRectangleToolButton", ":/ToolIcons/ToolBrushTypeRectangle");
    typeCircleToolButton = typeButton(this, row, "typeCircleToolButton", ":/ToolIcons/ToolBrushTypeCircle");
    typeFreeformToolButton->setText("F");
    typeLineToolButton->setText("L");
    typeRectangleToolButton->setText("R");
    typeCircleToolButton->setText("C");
    // Without their pictures the buttons show their letters.
    for (QToolButton* b : {typeFreeformToolButton, typeLineToolButton, typeRectangleToolButton, typeCircleToolButton})
        if (b->icon().isNull()) b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addStretch();
    layout->addLayout(row);
    behindCheckBox = labelledCheckBox(this, layout, "behindLabel", tr("Behind:"), "behindCheckBox", behindLabel);
    lockTransparencyCheckBox =
        labelledCheckBox(this, layout, "lockTransLabel", tr("Lock Trans:"), "lockTransparencyCheckBox", lockTransLabel);
    layout->addStretch();
}

int QCanvasToolsBrushToolWidget::preferredHeight() const { return 120; }

int QCanvasToolsBrushToolWidget::brushMode() const {
    const auto& settings = Application::current()->canvasToolsSettings();
    return int(brushKind == 0 ? settings->paintBrushMode() : settings->eraseBrushMode());
}

void QCanvasToolsBrushToolWidget::setBrushMode(int mode) {
    const auto& settings = Application::current()->canvasToolsSettings();
    if (brushKind == 0)
        settings->setPaintBrushMode(CanvasToolBrushMode(mode));
    else
        settings->setEraseBrushMode(CanvasToolBrushMode(mode));
}

void QCanvasToolsBrushToolWidget::typeToggled(QToolButton* button, int type, bool checked) {
    if (brushMode() == type) {
        button->setChecked(true);
        return;
    }
    if (!checked) return;
    setBrushMode(type);
    updateUI();
    if (Workspace* workspace = Application::current()->workspace()) {
        workspace->completeTools(true);
        workspace->updateViewport(false);
    }
}

void QCanvasToolsBrushToolWidget::updateUI(bool) {
    if (!isVisible()) return;
    // Painting behind and locking transparency mean nothing to the eraser.
    const bool paint = brushKind == 0;
    for (QWidget* w : {static_cast<QWidget*>(behindLabel), static_cast<QWidget*>(behindCheckBox),
                       static_cast<QWidget*>(lockTransLabel), static_cast<QWidget*>(lockTransparencyCheckBox)})
        w->setEnabled(paint);
    // Signals stay live: the toggles end in typeToggled without a change.
    const int mode = brushMode();
    typeFreeformToolButton->setChecked(mode == 0);
    typeLineToolButton->setChecked(mode == 1);
    typeRectangleToolButton->setChecked(mode == 2);
    typeCircleToolButton->setChecked(mode < 0 || mode > 2);
}
