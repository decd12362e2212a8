/*
 * Builds one fixed-height list row, a body with a label above a thin separator line, and supplies
 * the colours for each kind of row. The caller applies the style to the body, as the constructor
 * does not know the undo count.
 */
#include "UI/Palettes/QHistoryWidget.h"
#include "Command.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

QString QHistoryWidget::rowStyle(int index, int undoCount) {
    // Tested first so that with nothing to undo row 0 shows as the present state instead of the
    // limit. With an undo count of 3, row 3 is highlighted, rows 1 and 2 are done, and row 4
    // onwards is undone.
    if (index == undoCount) return "background-color: rgb(150, 150, 150); color: rgb(0, 0, 0)";
    if (index == 0) return "background-color: rgb(90, 90, 90); color: rgb(200, 200, 200)";
    if (index < undoCount) return "background-color: rgb(70, 70, 70); color: rgb(200, 200, 200)";
    return "background-color: rgb(60, 60, 60); color: rgb(180, 180, 180)";
}

QHistoryWidget::QHistoryWidget(QWidget* parent, const std::shared_ptr<Command>& command, int index, int width)
    : QFrame(parent), m_index(index) {
    setMinimumSize(width, rowHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    layout->addWidget(m_body);
    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setLineWidth(1);
    separator->setMinimumHeight(1);
    layout->addWidget(separator);

    auto* bodyLayout = new QHBoxLayout(m_body);
    bodyLayout->setSpacing(12);
    bodyLayout->setContentsMargins(20, 2, 5, 2);
    // Kept as the label when the command is null.
    std::string text = "Undo Limit";
    if (command) command->name(text);
    m_label = new QLabel(QString::fromStdString(text), m_body);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_label->setMaximumHeight(20);
    bodyLayout->addWidget(m_label);
}

QHistoryWidget::~QHistoryWidget() = default;
