#pragma once
// The Python colouring searched the way it was first written, with Qt 5's
// QRegExp: the yardstick of the highlighter's tests and benchmark.
#include "UI/ScriptEditor/PythonHighlightRules.h"
#include <QRegExp>
#include <QString>
#include <algorithm>
#include <vector>

// The search as first written: at each position every rule is searched from
// there and applies only when its match begins there. `remember` keeps each
// rule's last search: a match found at or after the position is the one a
// new search from the position finds, so it need not search again.
namespace PythonHighlightRules {

class QRegExpHighlighter {
public:
    QRegExpHighlighter() : triSingle("'''"), triDouble("\"\"\"") {
        for (const Rule& rule : rules()) expressions.emplace_back(rule.pattern, Qt::CaseSensitive, QRegExp::RegExp);
    }

    int line(const QString& text, int previous, std::vector<Style>& styles, bool remember) {
        const int n = static_cast<int>(text.size());
        styles.assign(static_cast<size_t>(n), Unpainted);
        std::vector<int> next(expressions.size(), -2);
        std::vector<int> length(expressions.size(), 0);
        for (int i = 0; i < n; ++i) {
            for (size_t r = 0; r < expressions.size(); ++r) {
                if (!remember || next[r] == -2 || (next[r] >= 0 && next[r] < i)) {
                    next[r] = expressions[r].indexIn(text, i);
                    length[r] = expressions[r].matchedLength();
                }
                if (next[r] != i) continue;
                for (int k = i; k < i + length[r]; ++k) styles[static_cast<size_t>(k)] = rules()[r].style;
                i = i + length[r] - 1;
                break;
            }
        }
        int state = Outside;
        if (!multiline(text, triSingle, previous, InsideSingle, state, styles))
            multiline(text, triDouble, previous, InsideDouble, state, styles);
        return state;
    }

private:
    static bool multiline(const QString& text, QRegExp& d, int previous, int s, int& state,
                          std::vector<Style>& styles) {
        int start = 0, add = 0;
        if (previous != s) {
            start = d.indexIn(text);
            add = d.matchedLength();
        }
        while (start >= 0) {
            const int end = d.indexIn(text, start + add);
            int length;
            if (end >= add) {
                length = end - start + add + d.matchedLength();
                state = Outside;
            } else {
                state = s;
                length = static_cast<int>(text.size()) - start + add;
            }
            for (int k = start; k < std::min<int>(static_cast<int>(text.size()), start + length); ++k)
                styles[static_cast<size_t>(k)] = StringLong;
            start = d.indexIn(text, start + length);
        }
        return state == s;
    }

    std::vector<QRegExp> expressions;
    QRegExp triSingle;
    QRegExp triDouble;
};

} // namespace PythonHighlightRules
