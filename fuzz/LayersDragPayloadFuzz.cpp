// Reads arbitrary bytes as a layers drag payload, as the layer list does
// when something is dropped on it. A payload that reads must begin with
// exactly what the writer makes of its entries; one that does not must leave
// no entries.
#include "UI/Palettes/LayersDragPayload.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<LayersDragPayload::Entry> entries{{"stale", "stale", true}};
    std::string error;
    if (!LayersDragPayload::read(data, size, entries, error)) {
        if (!entries.empty() || error.empty()) std::abort();
        return 0;
    }
    // Flags other than 0 and 1 read as meant; the writer writes 1.
    std::string expected(reinterpret_cast<const char*>(data), size);
    const std::string written = LayersDragPayload::write(entries);
    // Bytes after the counted entries are not read.
    if (written.size() > expected.size()) std::abort();
    expected.resize(written.size());
    size_t at = 4;
    for (const auto& entry : entries) {
        at += entry.panelUuid.size() + 1 + entry.layerUuid.size() + 1;
        if (expected[at] != 0) expected[at] = 1;
        ++at;
    }
    if (written != expected) std::abort();
    return 0;
}
