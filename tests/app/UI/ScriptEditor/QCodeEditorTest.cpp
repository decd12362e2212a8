// The code editor's line-number strip and current-line highlight, on a real
// widget under X, read back from grabbed pixels.
#include "UI/ScriptEditor/PythonSyntaxHighlighter.h"
#include "UI/ScriptEditor/QCodeEditor.h"
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <QAbstractTextDocumentLayout>

namespace {

// There is no newline after the last line, so lines(12) makes exactly 12 text blocks; a trailing
// one would add a thirteenth number.
QString lines(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list << QString("line %1").arg(i + 1);
    return list.join('\n');
}

// The result is a number of pixels, not of columns: a fully matching area of 6 by 10 gives 60.
// Both loops include the far edge because QRect's bottom() and right() are the last row and column
// inside. The area must lie within the image.
int columnsWith(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& wanted) {
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (wanted(image.pixel(x, y))) ++found;
    return found;
}

bool isStrip(QRgb c) { return qRed(c) == 50 && qGreen(c) == 50 && qBlue(c) == 50; }
// Accepts greys brighter than 80, so smoothed digit edges count while the strip's own 50 does not.
// A pixel of (120, 120, 120) is ink, (120, 60, 60) is not.
bool isNumberInk(QRgb c) { return qRed(c) > 80 && qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); }

class CodeEditorTest : public ::testing::Test {
protected:
    CodeEditorTest() {
        editor = std::make_unique<QCodeEditor>(nullptr);
        editor->resize(400, 300);
        editor->show();
        // Geometry and grabbed pixels need a window that is really on screen. EXPECT is used
        // because the fatal ASSERT macros cannot stand in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get(), 60000));
        digit = editor->fontMetrics().horizontalAdvance(QLatin1Char('9'));
    }
    std::unique_ptr<QCodeEditor> editor;
    int digit = 0;
};

} // namespace

TEST_F(CodeEditorTest, TheStripWidensByOneDigitFromNineToTenLinesAndNarrowsBack) {
    struct Step {
        int lines;
        int digits;
    };
    // An empty document still has one block, so 0 lines need one digit. With a digit 8 pixels
    // wide, 9 lines give 11 + 8 = 19 and 10 lines give 27; the final 9 checks that the strip
    // shrinks again.
    const Step steps[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {9, 1}};
    for (const Step& step : steps) {
        editor->setPlainText(step.lines ? lines(step.lines) : QString());
        QApplication::processEvents();
        const int width = 11 + step.digits * digit;
        EXPECT_EQ(editor->numberAreaWidth(), width) << step.lines;
        // The text starts exactly where the strip ends, so neither covers the other nor leaves a
        // gap.
        EXPECT_EQ(editor->viewport()->geometry().left(), editor->contentsRect().left() + width) << step.lines;
        EXPECT_EQ(editor->lineNumberArea()->width(), width) << step.lines;
        EXPECT_EQ(editor->lineNumberArea()->sizeHint(), QSize(width, 0));
    }
}

TEST_F(CodeEditorTest, NumbersAreDrawnRightAlignedSixPixelsFromTheStripsEdge) {
    editor->setPlainText(lines(12));
    QApplication::processEvents();
    QLineNumberArea* strip = editor->lineNumberArea();
    // A fixed 32-bit format lets the colour tests compare exact channel values.
    const QImage image = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab is in device pixels while the editor measures in logical ones: at a ratio of 2 the
    // six-pixel margin is twelve pixels of the image.
    const qreal ratio = image.devicePixelRatio();
    const int w = image.width();
    const int lineHeight = qRound(editor->fontMetrics().height() * ratio);
    // The band of the first line: ink only left of the margin.
    const QRect firstLine(0, 0, w, lineHeight);
    // Also guards the last check: leftmostInk returns the full width for a band without ink, which
    // would let that comparison pass for the wrong reason.
    EXPECT_GT(columnsWith(image, firstLine, isNumberInk), 0);
    const int margin = qRound(6 * ratio);
    EXPECT_EQ(columnsWith(image, QRect(w - margin, 0, margin, image.height()), isNumberInk), 0);
    EXPECT_EQ(columnsWith(image, QRect(w - margin, 0, margin, image.height()), isStrip), margin * image.height());
    // "1" is one digit, "12" two: the two-digit numbers reach further left.
    auto leftmostInk = [&](int top) {
        for (int x = 0; x < w; ++x)
            if (columnsWith(image, QRect(x, top, 1, lineHeight), isNumberInk)) return x;
        return w;
    };
    // The last line with ink is that of "12".
    int last = image.height() - 1;
    while (last > 0 && !columnsWith(image, QRect(0, last, w, 1), isNumberInk)) --last;
    // The band ends on the last inked row: with last = 100 and a line height of 15 it covers rows
    // 86 to 100.
    EXPECT_LT(leftmostInk(last - lineHeight + 1), leftmostInk(0));
}

TEST_F(CodeEditorTest, TheCursorsLineIsHighlightedAcrossTheWidthUnlessReadOnly) {
    editor->setPlainText(lines(3));
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->findBlockByNumber(1).position());
    // The whole second line is selected, so that the check on the highlight's own cursor means
    // something: it must have dropped this selection.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    ASSERT_EQ(editor->extraSelections().size(), 1);
    const QTextEdit::ExtraSelection selection = editor->extraSelections().front();
    EXPECT_FALSE(selection.cursor.hasSelection());
    EXPECT_EQ(selection.cursor.block().blockNumber(), 1);
    EXPECT_TRUE(selection.format.property(QTextFormat::FullWidthSelection).toBool());
    EXPECT_EQ(selection.format.background().color(), QColor(30, 30, 30, 255));
    QApplication::processEvents();
    const QImage image = editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto highlight = [](QRgb c) { return qRed(c) == 30 && qGreen(c) == 30 && qBlue(c) == 30; };
    // The far right of the viewport, past any text, still shows it.
    EXPECT_GT(columnsWith(image, QRect(image.width() - 4, 0, 4, image.height()), highlight), 0);

    editor->setReadOnly(true);
    // Called directly, so the highlight is recomputed without a cursor move.
    editor->highlightCurrentLine();
    EXPECT_TRUE(editor->extraSelections().isEmpty());
}

TEST(PythonSyntaxHighlighter, GivesTheEditorsBlocksTheStylesFormats) {
    QCodeEditor editor(nullptr);
    QTextDocument& document = *editor.document();
    // The highlighter is attached to the document, which owns it, so nothing here deletes it.
    auto* highlighter = new PythonSyntaxHighlighter(&document);
    editor.setPlainText("def f(self): return 1  # done\nx = '''a\nb'''");
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor, 60000));
    // Highlighter colours live in each block's layout, not in the document's own character
    // formats, so they are looked up there. A range covers its start but not its end; a position
    // in no range gives a default format.
    auto formatAt = [&](int block, int position) {
        for (const QTextLayout::FormatRange& range : document.findBlockByNumber(block).layout()->formats())
            if (position >= range.start && position < range.start + range.length) return range.format;
        return QTextCharFormat();
    };
    EXPECT_EQ(formatAt(0, 0).foreground().color(), QColor(255, 165, 0));
    EXPECT_EQ(formatAt(0, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(0, 6).foreground().color(), QColor(0, 128, 128));  // self
    EXPECT_EQ(formatAt(0, 20).foreground().color(), QColor(0, 255, 255)); // 1
    EXPECT_EQ(formatAt(0, 23).foreground().color(), QColor(0, 100, 0));   // comment
    EXPECT_EQ(formatAt(0, 5).foreground().color(), QColor(255, 0, 0));    // (
    EXPECT_EQ(formatAt(2, 0).foreground().color(), QColor(255, 0, 255));
    // The second block ends inside the apostrophe string and leaves 1 for the third, which closes
    // the string and ends at 0.
    EXPECT_EQ(document.findBlockByNumber(1).userState(), 1);
    EXPECT_EQ(document.findBlockByNumber(2).userState(), 0);
    // Closing the string on the second line changes the third.
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    // The edit touches only the second block. Its end state changes from 1 to 0, and that change
    // makes Qt highlight the next block again.
    cursor.insertText("'''");
    QApplication::processEvents();
    EXPECT_EQ(document.findBlockByNumber(1).userState(), 0) << document.toPlainText().toStdString();
    EXPECT_FALSE(formatAt(2, 0).foreground().color() == QColor(255, 0, 255));

    const QTextCharFormat bugs = highlighter->style("bugs");
    EXPECT_EQ(bugs.background().color(), QColor(255, 0, 0));
    EXPECT_EQ(bugs.foreground().color(), QColor(255, 255, 0));
    EXPECT_EQ(highlighter->style("private").fontItalic(), true);
    EXPECT_EQ(highlighter->style("builtins").underlineStyle(), QTextCharFormat::SingleUnderline);
    // An unknown name gives a default format, not an error.
    EXPECT_EQ(highlighter->style("nothing"), QTextCharFormat());
    // The style words are found in any letter case and can be combined in one string.
    const QTextCharFormat all = PythonSyntaxHighlighter::makeFormat("white", "Bold ITALIC underline");
    EXPECT_TRUE(all.fontWeight() == QFont::Bold && all.fontItalic() &&
                all.underlineStyle() == QTextCharFormat::SingleUnderline);
}
