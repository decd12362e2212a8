// Reads arbitrary text as a naming pattern and a panel name. Parsing never
// fails loudly; whatever a name yields, the pattern writes and reads back to
// the same numbers, and numbers after it keep their order.
#include "PanelNamingScheme.h"
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // First byte: padding and flags; then pattern and name, split at the
    // first NUL (or the middle).
    const int padding = data[0] % 6;
    const bool inBetween = data[1] & 1;
    const int step = 1 + data[2] % 100;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    size_t cut = text.find('\0');
    if (cut == std::string::npos) cut = text.size() / 2;
    const std::string pattern = text.substr(0, cut);
    const std::string name = cut < text.size() ? text.substr(cut + 1) : std::string();

    const PanelNamingScheme scheme(pattern, 10, step, inBetween, padding);
    PanelNumbers numbers;
    std::string prefix, suffix;
    if (!scheme.parse(name, numbers, &prefix, &suffix)) return 0;
    if (prefix.size() + suffix.size() > name.size()) std::abort();
    // What the scheme writes, it reads back.
    const std::string written = scheme.format(numbers);
    PanelNumbers again = numbers;
    if (!scheme.parse(written, again)) std::abort();
    if (scheme.format(again) != written) std::abort();
    if (numbers.panel >= 0) {
        const int next = scheme.numberAfter(numbers.panel, -1);
        if (next <= numbers.panel) std::abort();
        if (PanelNamingScheme::gap(numbers.panel, -1) != -1) std::abort();
    }
    return 0;
}
