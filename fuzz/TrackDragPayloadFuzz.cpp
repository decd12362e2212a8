// Reads arbitrary bytes as a track drag payload, as the timeline does when
// something is dropped between its tracks. A payload that reads must be
// exactly what the writer makes of its uuid; one that does not gives none.
#include "UI/Palettes/TimelineDragPayloads.h"
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string uuid = "stale";
    std::string error;
    if (!TimelineDragPayloads::readTrack(data, size, uuid, error)) {
        if (!uuid.empty() || error.empty()) std::abort();
        return 0;
    }
    if (TimelineDragPayloads::writeTrack(uuid) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
}
