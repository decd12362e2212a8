// Reads arbitrary bytes as the asset list and single-asset drag payloads, as
// the canvas view does when something is dragged over it or dropped. A list
// that reads must give back, written again, the same records; one that does
// not must leave no records and say why.
#include "UI/Workspaces/AssetsDragPayload.h"
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string key = AssetsDragPayload::readKey(reinterpret_cast<const char*>(data), size);
    if (key.size() > size || key.find('\0') != std::string::npos) std::abort();
    std::vector<AssetsDragPayload::Record> records{{"stale", "stale"}};
    std::string error;
    if (!AssetsDragPayload::read(data, size, records, error)) {
        if (!records.empty() || error.empty()) std::abort();
        return 0;
    }
    std::vector<AssetsDragPayload::Record> again;
    if (!AssetsDragPayload::read(AssetsDragPayload::write(records), again, error) || again != records) std::abort();
    return 0;
}
