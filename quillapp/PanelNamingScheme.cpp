/*
 * Turns a pattern into literal and code tokens once, at construction, and then runs that list both
 * ways: format() writes numbers out through it, and parse() tries matchAt() at one position of a
 * name after another until one fits. The tokens do not change afterwards, so the const methods
 * share them without further state. numberAfter() and gap() work on bare integers and leave the
 * pattern alone.
 */
#include "PanelNamingScheme.h"
#include <algorithm>
#include <cstdlib>

namespace {

// Longer digit runs are not numbers this scheme could have written, and
// would not fit an int.
constexpr size_t maxDigits = 9;

int* slot(PanelNumbers& n, int which) {
    switch (which) {
        case 0: return &n.episode;
        case 1: return &n.scene;
        case 2: return &n.shot;
        default: return &n.panel;
    }
}

int value(const PanelNumbers& n, int which) {
    switch (which) {
        case 0: return n.episode;
        case 1: return n.scene;
        case 2: return n.shot;
        default: return n.panel;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Cuts the pattern into tokens: "%sc_%pn" gives code 1, text "_", code 3. A '%' that starts no
// known code stays literal text. A step below 1 becomes 1, which PanelRenamingPlan::advance()
// relies on because it divides by the step.
PanelNamingScheme::PanelNamingScheme(const std::string& pattern, int start, int step, bool inBetween, int padding)
    : m_pattern(pattern), m_start(start), m_step(step > 0 ? step : 1), m_inBetween(inBetween),
      m_padding(std::clamp(padding, 1, int(maxDigits))) {
    static const char* const codes[] = {"%ep", "%sc", "%sh", "%pn"};
    size_t i = 0;
    while (i < pattern.size()) {
        int found = -1;
        if (pattern[i] == '%')
            for (int c = 0; c < 4; ++c)
                if (pattern.compare(i, 3, codes[c]) == 0) found = c;
        if (found >= 0) {
            m_tokens.push_back({true, found, {}});
            m_hasCode = true;
            i += 3;
            continue;
        }
        if (m_tokens.empty() || m_tokens.back().code) m_tokens.push_back({});
        m_tokens.back().text += pattern[i];
        ++i;
    }
}

bool PanelNamingScheme::matchAt(const std::string& name, size_t at, PanelNumbers& numbers, size_t& end) const {
    // A number never starts in the middle of a digit run.
    if (at > 0 && !m_tokens.empty() && m_tokens.front().code && isDigit(name[at - 1])) return false;
    size_t pos = at;
    // Work on a copy, so that a mismatch in a later token leaves the caller's numbers as they
    // were.
    PanelNumbers found = numbers;
    bool seen[4] = {false, false, false, false};
    for (size_t t = 0; t < m_tokens.size(); ++t) {
        const Token& token = m_tokens[t];
        if (!token.code) {
            if (name.compare(pos, token.text.size(), token.text) != 0) return false;
            pos += token.text.size();
            continue;
        }
        // Two codes side by side can only be told apart by their width.
        const bool fixedWidth = t + 1 < m_tokens.size() && m_tokens[t + 1].code;
        // With padding 3, "%sh%pn" reads "0101000" as shot 10 and panel 1000: the first code takes
        // exactly three digits, the last takes the rest of the run.
        size_t digits = 0;
        while (pos + digits < name.size() && isDigit(name[pos + digits]) && (!fixedWidth || digits < size_t(m_padding)))
            ++digits;
        if (digits == 0 || digits > maxDigits || (fixedWidth && digits != size_t(m_padding))) return false;
        const int number = std::atoi(name.substr(pos, digits).c_str());
        // A code the pattern names twice reads one number.
        if (seen[token.which] && *slot(found, token.which) != number) return false;
        seen[token.which] = true;
        *slot(found, token.which) = number;
        pos += digits;
    }
    numbers = found;
    end = pos;
    return true;
}

bool PanelNamingScheme::parse(const std::string& name, PanelNumbers& numbers, std::string* prefix,
                              std::string* suffix) const {
    if (!m_hasCode) return false;
    for (size_t at = 0; at < name.size(); ++at) {
        size_t end = 0;
        if (!matchAt(name, at, numbers, end)) continue;
        if (prefix) *prefix = name.substr(0, at);
        if (suffix) *suffix = name.substr(end);
        return true;
    }
    return false;
}

std::string PanelNamingScheme::format(const PanelNumbers& numbers) const {
    std::string out;
    for (const Token& token : m_tokens) {
        if (!token.code) {
            out += token.text;
            continue;
        }
        const int v = value(numbers, token.which);
        // Widened before negating, as the lowest int has no positive counterpart. Padding counts
        // digits only: -1 at padding 3 gives "-001".
        std::string digits = std::to_string(v < 0 ? -int64_t(v) : int64_t(v));
        if (digits.size() < size_t(m_padding)) digits.insert(0, size_t(m_padding) - digits.size(), '0');
        if (v < 0) out += '-';
        out += digits;
    }
    return out;
}

int PanelNamingScheme::numberAfter(int current, int bound) const {
    // With step 10, 10 before 30 gives 20; 10 before 20 gives 15 with in-between numbering, else
    // 11; 10 before 11 gives 20, past the bound.
    if (bound < 0 || current + m_step < bound) return current + m_step;
    if (bound - current <= 1) return current + m_step;
    return m_inBetween ? current + (bound - current) / 2 : current + 1;
}

int PanelNamingScheme::gap(int current, int bound) { return bound < 0 ? -1 : std::max(0, bound - current - 1); }
