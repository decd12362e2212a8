// Reads arbitrary bytes as the outliner's drag payload, as a drop on the
// outliner does. A payload that reads must give back, written again, the
// same bytes; one that does not must leave no uuids and say why.
#include "UI/Palettes/Stage/StageEntriesDragPayload.h"
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> uuids{"stale"};
    std::string error;
    if (!StageEntriesDragPayload::read(data, size, uuids, error)) {
        if (!uuids.empty() || error.empty()) std::abort();
        return 0;
    }
    const std::string again = StageEntriesDragPayload::write(uuids);
    if (again != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
}
