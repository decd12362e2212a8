// Colours arbitrary bytes read as UTF-8 Python source, line by line with the
// block state carried down. Every character gets one style, every line ends
// in one of the three states, and the result is the one the same rules give
// when searched from every position with QRegExp (curly braces aside, whose
// patterns QRegExp rejects).
#include "QRegExpPythonHighlighter.h"
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QString>
#include <cstdlib>
#include <vector>

using namespace PythonHighlightRules;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static QRegExpHighlighter reference;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    int ours = -1, theirs = -1;
    for (const QString& line : text.split('\n')) {
        std::vector<Style> a, b;
        ours = highlightLine(line, ours, a);
        theirs = reference.line(line, theirs, b, false);
        if (a.size() != static_cast<size_t>(line.size())) std::abort();
        if (ours < Outside || ours > InsideDouble) std::abort();
        for (size_t k = 0; k < a.size(); ++k) {
            const QChar c = line[static_cast<qsizetype>(k)];
            if (a[k] == Brace && (c == '{' || c == '}')) a[k] = Unpainted;
        }
        if (a != b || ours != theirs) std::abort();
    }
    return 0;
}
