/*
 * Builds the hand tool's page, two toggle buttons that choose between panning and rotating the
 * view, and ties them to the hand mode in the shared tool settings. Either button's slot turns its
 * checked state into a mode, stores it and has showMode set both buttons. The signals this raises
 * run the slots again, which ends by itself because Qt emits toggled only when a state changes.
 */
#include "UI/Palettes/CanvasTools/QCanvasToolsHandToolWidget.h"
#include "Application.h"
#include "CanvasToolsSettings.h"
#include "QuillCoreStreams.h"
#include "UI/Palettes/CanvasTools/CanvasToolsPageForm.h"
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <ostream>

namespace {
QString formText(const char* text) { return QCoreApplication::translate("CanvasToolsHandToolWidget", text); }
} // namespace

QCanvasToolsHandToolWidget::QCanvasToolsHandToolWidget(QWidget* palette) : QCanvasToolsOptionPage(palette) {
    using namespace canvastoolspage;
    setObjectName("CanvasToolsHandToolWidget");
    resize(241, 57);
    setWindowTitle(formText("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(3);
    verticalLayout->setContentsMargins(0, 0, 0, 6);
    // Qualified in spite of the using directive, because inside the class the plain name finds the
    // member label and not the function.
    label = canvastoolspage::label(this, "label", formText(" View Adjustment Mode:"));
    verticalLayout->addWidget(label);
    modePanToolButton = modeButton(this, "modePanToolButton", formText("  Pan/Move"), ":/ToolIcons/ToolTranslate");
    // Checked before the signals are connected, so this default is only a look and does not
    // overwrite the stored mode.
    modePanToolButton->setChecked(true);
    modeRotateToolButton = modeButton(this, "modeRotateToolButton", formText("  Rotate"), ":/ToolIcons/ToolRotate");
    horizontalLayout_5 = centredRow("horizontalLayout_5", {modePanToolButton, modeRotateToolButton});
    verticalLayout->addLayout(horizontalLayout_5);

    label->setStyleSheet(sectionLabelSheet);
    segmentPair(modePanToolButton, modeRotateToolButton);

    connect(modePanToolButton, &QToolButton::toggled, this, &QCanvasToolsHandToolWidget::setModePanToolButton);
    connect(modeRotateToolButton, &QToolButton::toggled, this, &QCanvasToolsHandToolWidget::setModeRotateToolButton);
}

void QCanvasToolsHandToolWidget::initTooltips() {
    if (out) *out << "QCanvasToolsHandToolWidget::initTooltips" << std::endl;
    // The pan mode is what the tool does unless told otherwise: its button
    // carries the tool's help.
    canvastoolspage::setRichTip(modePanToolButton, tr("Pan Canvas"),
                                tr("Drag in Canvas Viewport to Pan the Canvas View."), tr("Canvas_Navigation_Tools"));
}

void QCanvasToolsHandToolWidget::showMode(CanvasToolHandMode mode) {
    // Not blocked: the other button's slot runs too and stores the same mode.
    modePanToolButton->setChecked(mode == CanvasToolHandMode::Pan);
    // For a click on Rotate while Pan is on: the rotate slot stores Rotate and the line above
    // unchecks Pan. That runs the pan slot with false, which stores Rotate again and finds Rotate
    // already checked, so nothing more is emitted.
    modeRotateToolButton->setChecked(mode == CanvasToolHandMode::Rotate);
}

void QCanvasToolsHandToolWidget::updateUI() {
    if (!isVisible()) return;
    const CanvasToolHandMode mode = Application::current()->canvasToolsSettings()->handMode();
    // A mode other than these two leaves the buttons as they are; passing it on would uncheck
    // both, and the slots would then store a mode nobody chose.
    if (mode == CanvasToolHandMode::Pan || mode == CanvasToolHandMode::Rotate) showMode(mode);
}

// Unchecking counts as choosing the other mode, so the pair can't be left with neither button on.
void QCanvasToolsHandToolWidget::setModePanToolButton(bool checked) {
    const CanvasToolHandMode mode = checked ? CanvasToolHandMode::Pan : CanvasToolHandMode::Rotate;
    Application::current()->canvasToolsSettings()->setHandMode(mode);
    showMode(mode);
}

void QCanvasToolsHandToolWidget::setModeRotateToolButton(bool checked) {
    const CanvasToolHandMode mode = checked ? CanvasToolHandMode::Rotate : CanvasToolHandMode::Pan;
    Application::current()->canvasToolsSettings()->setHandMode(mode);
    showMode(mode);
}
