// Reads arbitrary bytes as a panel drag payload, as the panel views and the
// waste bin do when something is dropped on them. A payload that reads must
// be exactly what the writer makes of its records; one that does not must
// leave no records.
#include "UI/Palettes/PanelsDragPayload.h"
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<PanelsDragPayload::Record> records{{"stale", true}};
    std::string error;
    if (!PanelsDragPayload::read(data, size, records, error)) {
        if (!records.empty() || error.empty()) std::abort();
        return 0;
    }
    // Flags other than 0 and 1 read as flagged; the writer writes 1.
    std::string expected(reinterpret_cast<const char*>(data), size);
    const std::string written = PanelsDragPayload::write(records);
    if (written.size() != expected.size()) std::abort();
    size_t at = 4;
    for (const auto& record : records) {
        at += record.uuid.size() + 1;
        if (expected[at] != 0) expected[at] = 1;
        ++at;
    }
    if (written != expected) std::abort();
    return 0;
}
