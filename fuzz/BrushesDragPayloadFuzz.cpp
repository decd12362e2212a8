// Reads arbitrary bytes as a brushes drag payload, as the brush list, the
// favourites strip and the palette buttons do when something is dropped on
// them. A payload that reads must give back, written again, a payload that
// reads to the same entries; one that does not must leave no entries.
#include "UI/Palettes/BrushesDragPayload.h"
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, bool> entries{{"stale", true}};
    std::string error;
    if (!BrushesDragPayload::read(data, size, entries, error)) {
        if (!entries.empty() || error.empty()) std::abort();
        return 0;
    }
    std::vector<std::pair<std::string, bool>> list(entries.begin(), entries.end());
    std::map<std::string, bool> again;
    if (!BrushesDragPayload::read(BrushesDragPayload::write(list), again, error) || again != entries) std::abort();
    return 0;
}
