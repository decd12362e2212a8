// Reads arbitrary bytes as a clip drag payload, as the timeline does when
// something is dropped on a track. A payload that reads must be exactly what
// the writer makes of its records; one that does not must leave none.
#include "UI/Palettes/TimelineDragPayloads.h"
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<TimelineDragPayloads::ClipRecord> records{{"stale", "stale"}};
    std::string error;
    if (!TimelineDragPayloads::readClips(data, size, records, error)) {
        if (!records.empty() || error.empty()) std::abort();
        return 0;
    }
    if (TimelineDragPayloads::writeClips(records) != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}
