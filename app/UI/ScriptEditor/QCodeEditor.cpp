#include "UI/ScriptEditor/QCodeEditor.h"
#include <QPainter>
#include <QPaintEvent>
#include <QTextBlock>
#include <cmath>

namespace {
const QColor stripBackground(50, 50, 50, 255);
const QColor currentLineBackground(30, 30, 30, 255);
} // namespace

QLineNumberArea::QLineNumberArea(QCodeEditor* editor) : QWidget(editor), codeEditor(editor) {}

QSize QLineNumberArea::sizeHint() const { return QSize(codeEditor->numberAreaWidth(), 0); }

void QLineNumberArea::paintEvent(QPaintEvent* event) { codeEditor->paintNumberArea(event); }

QCodeEditor::QCodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setTabStopDistance(4 * fontMetrics().boundingRect(' ').width());
    numberArea = new QLineNumberArea(this);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &QCodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &QCodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &QCodeEditor::highlightCurrentLine);
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

int QCodeEditor::numberAreaWidth() const {
    int digits = 1;
    for (int count = std::max(1, blockCount()); count >= 10; count /= 10) ++digits;
    return 11 + digits * fontMetrics().horizontalAdvance(QLatin1Char('9'));
}

void QCodeEditor::updateLineNumberAreaWidth(int) { setViewportMargins(numberAreaWidth(), 0, 0, 0); }

void QCodeEditor::updateLineNumberArea(const QRect& rect, int dy) {
    if (dy)
        numberArea->scroll(0, dy);
    else
        numberArea->update(0, rect.y(), numberArea->width(), rect.height());
    if (rect.contains(viewport()->rect())) updateLineNumberAreaWidth(0);
}

void QCodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    numberArea->setGeometry(QRect(contents.left(), contents.top(), numberAreaWidth(), contents.height()));
}

void QCodeEditor::highlightCurrentLine() {
    QList<QTextEdit::ExtraSelection> selections;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(currentLineBackground);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void QCodeEditor::paintNumberArea(QPaintEvent* event) {
    QPainter painter(numberArea);
    painter.fillRect(event->rect(), stripBackground);
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = static_cast<int>(std::round(blockBoundingGeometry(block).translated(contentOffset()).top()));
    int bottom = top + static_cast<int>(std::round(blockBoundingRect(block).height()));
    painter.setPen(Qt::darkGray);
    const int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, numberArea->width() - 6, height, Qt::AlignRight, QString::number(number + 1));
        block = block.next();
        top = bottom;
        bottom = top + static_cast<int>(std::round(blockBoundingRect(block).height()));
        ++number;
    }
}
