/*
 * Turns the text payloads of a drag into an ordered list of asset keys to import, tallies what it
 * leaves out, and drops no duplicates.
 */
#include "StageDropRules.h"
#include "AssetEntry.h"
#include "AssetsDragPayload.h"

namespace StageDropRules {

Plan plan(const std::string* geometry, const std::string* list) {
    Plan p;
    if (geometry) {
        const std::string uuid = AssetsDragPayload::readKey(geometry->data(), geometry->size());
        if (!uuid.empty()) p.assetUuids.push_back(uuid);
    }
    if (list) {
        std::vector<AssetsDragPayload::Record> records;
        // The single asset's key gathered above survives a refused list, so a plan can carry both.
        if (!AssetsDragPayload::read(*list, records, p.refused)) return p;
        for (const AssetsDragPayload::Record& r : records) {
            if (AssetEntry::stringToType(r.typeName) == AssetEntryType::Geometry)
                p.assetUuids.push_back(r.key);
            else
                ++p.ignored;
        }
    }
    return p;
}

} // namespace StageDropRules
