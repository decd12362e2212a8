// Reads arbitrary bytes as the two asset payloads a stage pane takes on a
// drop, alone and together. A refused list contributes no asset and says
// why; a read one lists every record once, geometry or ignored.
#include "UI/Workspaces/AssetsDragPayload.h"
#include "UI/Workspaces/StageDropRules.h"
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const StageDropRules::Plan list = StageDropRules::plan(nullptr, &bytes);
    std::vector<AssetsDragPayload::Record> records;
    std::string error;
    const bool read = AssetsDragPayload::read(bytes, records, error);
    if (read != list.refused.empty()) std::abort();
    if (!read && (!list.assetUuids.empty() || list.ignored != 0)) std::abort();
    if (read && list.assetUuids.size() + size_t(list.ignored) != records.size()) std::abort();
    const StageDropRules::Plan both = StageDropRules::plan(&bytes, &bytes);
    const size_t single = AssetsDragPayload::readKey(bytes.data(), bytes.size()).empty() ? 0 : 1;
    if (both.assetUuids.size() != list.assetUuids.size() + single) std::abort();
    return 0;
}
