/*
 * Connects the Python line painter to Qt's QSyntaxHighlighter. The constructor builds one text
 * format per style, kept both by name and by enum value. For each block Qt hands over,
 * highlightBlock() passes on the state of the block before, stores the state that comes back and
 * turns the painted characters into format runs.
 */
#include "UI/ScriptEditor/PythonSyntaxHighlighter.h"
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextDocument>
#include <vector>

PythonSyntaxHighlighter::PythonSyntaxHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    initializeStyles();
}

PythonSyntaxHighlighter::~PythonSyntaxHighlighter() = default;

// `style` is searched for words, so "bold italic" sets both and an empty text sets none. An empty
// background leaves that property unset.
QTextCharFormat PythonSyntaxHighlighter::makeFormat(const QString& colour, const QString& style,
                                                    const QString& background) {
    QTextCharFormat format;
    format.setForeground(QBrush(QColor(colour)));
    if (!background.isEmpty()) format.setBackground(QBrush(QColor(background)));
    if (style.contains("bold", Qt::CaseInsensitive)) format.setFontWeight(QFont::Bold);
    if (style.contains("italic", Qt::CaseInsensitive)) format.setFontItalic(true);
    if (style.contains("underline", Qt::CaseInsensitive)) format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    return format;
}

void PythonSyntaxHighlighter::initializeStyles() {
    using namespace PythonHighlightRules;
    struct Entry {
        Style style;
        const char* colour;
        const char* text;
        const char* background;
    };
    static const Entry entries[] = {
        {Keyword, "orange", "bold", ""},
        {Operator, "purple", "bold", ""},
        {Builtins, "lightblue", "underline", ""},
        {Brace, "red", "bold", ""},
        {String, "magenta", "", ""},
        {StringLong, "magenta", "bold", ""},
        {Comment, "darkgreen", "bold", ""},
        {Special, "teal", "bold", ""},
        {Numbers, "cyan", "", ""},
        {Bugs, "yellow", "bold", "red"},
        {Hackish, "royalblue", "bold", ""},
        {Except, "royalblue", "underline", ""},
        {Private, "white", "italic", ""},
        {Bytes, "lightsteelblue", "", ""},
    };
    // Creates a slot for every style first, so the entries can be assigned by enum value in
    // whatever order the table lists them.
    for (int i = 0; i < StyleCount; ++i) formatsByStyle.append(QTextCharFormat());
    for (const Entry& entry : entries) {
        const QTextCharFormat format = makeFormat(entry.colour, entry.text, entry.background);
        styles.insert(styleName(entry.style), format);
        formatsByStyle[entry.style] = format;
    }
}

QTextCharFormat PythonSyntaxHighlighter::style(const QString& name) const { return styles.value(name); }

void PythonSyntaxHighlighter::highlightBlock(const QString& text) {
    using namespace PythonHighlightRules;
    std::vector<Style> painted;
    // Qt gives -1 before the first block, which counts as outside any string. Storing a changed
    // state makes Qt highlight the next block too, which is how an opened string spreads
    // downwards. An empty line paints nothing but still passes the state on.
    setCurrentBlockState(highlightLine(text, previousBlockState(), painted));
    // One format run per stretch of one style.
    const int n = static_cast<int>(painted.size());
    // In "x = 1" the runs are "x" with its space, "=", a space and "1"; only the operator and the
    // number get a format.
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && painted[static_cast<size_t>(end)] == painted[static_cast<size_t>(start)]) ++end;
        // Unpainted is -1 and must not be used as an index; such a run keeps the default look.
        if (painted[static_cast<size_t>(start)] != Unpainted)
            setFormat(start, end - start, formatsByStyle[painted[static_cast<size_t>(start)]]);
        start = end;
    }
}
