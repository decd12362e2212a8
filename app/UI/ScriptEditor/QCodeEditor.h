#pragma once
#include <QPlainTextEdit>
#include <QWidget>

class QCodeEditor;
class QPaintEvent;
class QResizeEvent;

// The strip of line numbers along a code editor's left edge; the editor
// paints it.
class QLineNumberArea : public QWidget {
    Q_OBJECT
public:
    explicit QLineNumberArea(QCodeEditor* editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCodeEditor* codeEditor;
};

// A plain-text editor with line numbers and a highlight of the cursor's
// line. It knows nothing of the language it edits.
class QCodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QCodeEditor(QWidget* parent);

    // 11 pixels plus one advance of "9" per decimal digit of the block count.
    int numberAreaWidth() const;
    void paintNumberArea(QPaintEvent* event);
    QLineNumberArea* lineNumberArea() const { return numberArea; }

public slots:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineNumberArea* numberArea;
};
