#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// How Python source is coloured, one line (text block) at a time, apart
// from Qt's highlighter machinery so it can be checked on its own. At each
// position the first rule whose pattern matches exactly there paints its
// match and the scan goes on behind it; then triple-quoted strings are
// painted over the result, carried from line to line by the block state.
namespace PythonHighlightRules {

// The named styles, in the order the highlighter's style table lists them.
enum Style : int8_t {
    Unpainted = -1,
    Keyword,
    Operator,
    Builtins,
    Brace,
    String,
    StringLong,
    Comment,
    Special,
    Numbers,
    Bugs,
    Hackish,
    Except,
    Private,
    Bytes,
    StyleCount
};

// The style's name in the style table ("keyword", "stringlong" ...).
const char* styleName(Style style);

// Block states: outside a triple-quoted string, inside one opened by three
// apostrophes, inside one opened by three double quotes.
enum BlockState : int { Outside = 0, InsideSingle = 1, InsideDouble = 2 };

const QStringList& keywords();
const QStringList& operators();
const QStringList& braces();
const QStringList& builtins();
const QStringList& exceptions();

struct Rule {
    // The pattern text after expansion, in Perl-compatible syntax (the same
    // text in QRegExp's syntax means the same here).
    QString pattern;
    Style style;
    // Every character a match can begin with (all ASCII).
    QString firstCharacters;
};
// The rules in the order that decides which one wins at a position.
const std::vector<Rule>& rules();

// Paints `text` into `styles` (resized to the text's length, one style per
// character) and returns the line's end state, given the state the line
// before ended in (-1 for the first line).
int highlightLine(const QString& text, int previousState, std::vector<Style>& styles);

} // namespace PythonHighlightRules
