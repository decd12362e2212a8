// Feeds arbitrary bytes to the text-layer JSON reader (panel files carry it),
// edits the runs it produced and checks that writing and reading settle.
#include "LayerText.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const int a = data[0] % 16;
    const int b = data[1] % 16;
    const int op = data[2];
    const std::string json(reinterpret_cast<const char*>(data) + 4, size - 4);

    LayerText t;
    t.streamIn(json);
    std::deque<int> list;
    switch (op % 6) {
        case 0: t.characterStyleGetOrCreateAtSelection(a, b); break;
        case 1: t.paragraphStyleGetOrCreateAtSelection(a, b); break;
        case 2: t.paragraphStyleGetOrSplitAtSelection(a, b, list); break;
        case 3: t.mergeDuplicateParagraphs(); break;
        case 4: t.splitParagraphsOnBreaks(); break;
        default:
            if (static_cast<size_t>(a) <= t.text().size()) {
                t.deleteText(a, b, a, b);
            }
            break;
    }

    // Values without a JSON form (overflowing floats) settle after one cycle.
    std::string first;
    t.streamOut(first);
    LayerText second;
    second.streamIn(first);
    std::string s2;
    second.streamOut(s2);
    LayerText third;
    third.streamIn(s2);
    std::string s3;
    third.streamOut(s3);
    if (s2 != s3 || !(second == third)) {
        std::abort();
    }
    return 0;
}
