#pragma once
#include "QuillAppExport.h"
#include <string>
#include <vector>

// The four numbers a panel name carries; -1 where a name shows none.
struct PanelNumbers {
    int episode = -1;
    int scene = -1;
    int shot = -1;
    int panel = -1;
};

// A project's naming scheme: a pattern in which "%ep", "%sc", "%sh" and
// "%pn" stand for the episode, scene, shot and panel numbers, written
// zero-padded to `padding` digits; every level numbers from `start` by
// `step`. Names are user text read from files, so reading one never fails:
// what does not fit the pattern simply carries no numbers.
class QUILLAPP_API PanelNamingScheme {
public:
    PanelNamingScheme(const std::string& pattern, int start, int step, bool inBetween, int padding);

    const std::string& pattern() const { return m_pattern; }
    int start() const { return m_start; }
    int step() const { return m_step; }
    bool inBetween() const { return m_inBetween; }
    int padding() const { return m_padding; }

    // Finds the pattern in `name` (leftmost match; text before and after it
    // is the name's own prefix and suffix). On a match every code the
    // pattern holds is written into `numbers`; the others keep their value.
    // False, and `numbers` untouched, when the name does not show the pattern
    // or the pattern holds no code.
    bool parse(const std::string& name, PanelNumbers& numbers, std::string* prefix = nullptr,
               std::string* suffix = nullptr) const;
    std::string format(const PanelNumbers& numbers) const;
    PanelNumbers first() const { return {m_start, m_start, m_start, m_start}; }

    // The number for something placed after `current` when the next number
    // in use is `bound` (-1: nothing follows): a full step when it fits,
    // otherwise the middle of the gap (in-between numbering) or the next
    // free number. When there is no gap at all the result is `bound` or
    // beyond, and the caller has to make room first.
    int numberAfter(int current, int bound) const;
    // Free numbers between `current` and `bound`; -1 when nothing follows.
    static int gap(int current, int bound);

private:
    struct Token {
        bool code = false;
        int which = 0; // 0 episode, 1 scene, 2 shot, 3 panel
        std::string text;
    };
    bool matchAt(const std::string& name, size_t at, PanelNumbers& numbers, size_t& end) const;

    std::string m_pattern;
    int m_start;
    int m_step;
    bool m_inBetween;
    int m_padding;
    std::vector<Token> m_tokens;
    bool m_hasCode = false;
};
