#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What a drop onto a stage pane imports: the geometry asset named by a
// single-asset payload, the geometry assets of a list payload (the others
// counted as ignored). Any program can drop bytes under these formats, so the list
// is read strictly: refused whole, with the reason, when it cannot be read.
namespace StageDropRules {

constexpr const char* geometryMimeType = "application/x-quillmere-asset-geometry";

struct Plan {
    std::vector<std::string> assetUuids;
    int ignored = 0;
    // Why the list payload was refused; empty when it was read (or absent).
    std::string refused;
};

// `geometry` and `list` are the payloads of the two formats, null when the
// drag lacks that format. The single asset comes first, then the list's
// geometry assets in order.
Plan plan(const std::string* geometry, const std::string* list);

} // namespace StageDropRules
