/*
 * Supplies the base that gives each option strip the shared context, and the one-label strip for
 * tools without options. The select and move pivot strips differ only in the names they pass up to
 * it.
 */
#include "UI/Palettes/Stage/QStageToolsOptionStrip.h"
#include "QuillCoreStreams.h"
#include <QLabel>
#include <QVBoxLayout>
#include <ostream>

// The context is kept by reference, so it must outlive the strip.
QStageToolsOptionStrip::QStageToolsOptionStrip(QWidget* parent, const StagePaletteContext& context)
    : QWidget(parent), m_context(context) {}

// Only the pointer logName is stored, so its text must live as long as the strip; the string
// literals passed by the two classes below do.
QStageToolsNoSettingsStrip::QStageToolsNoSettingsStrip(QWidget* parent, const StagePaletteContext& context,
                                                       const char* objectName, const char* labelName,
                                                       const char* logName)
    : QStageToolsOptionStrip(parent, context), m_logName(logName) {
    setObjectName(objectName);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    auto* label = new QLabel(tr("No Settings."), this);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

void QStageToolsNoSettingsStrip::initTooltips() {
    if (out) *out << m_logName << "::initTooltips" << std::endl;
}

QStageToolsSelectToolWidget::QStageToolsSelectToolWidget(QWidget* parent, const StagePaletteContext& context)
    : QStageToolsNoSettingsStrip(parent, context, "StageToolsSelectToolWidget", "label_3",
                                 "QStageToolsSelectToolWidget") {}

QStageToolsMovePivotToolWidget::QStageToolsMovePivotToolWidget(QWidget* parent, const StagePaletteContext& context)
    : QStageToolsNoSettingsStrip(parent, context, "StageToolsMovePivotToolWidget", "label_7",
                                 "QStageToolsMovePivotToolWidget") {}
