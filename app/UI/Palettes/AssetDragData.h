#pragma once
#include "AssetEntry.h"
#include <memory>
#include <vector>

class QMimeData;

// The payloads of asset drags. One asset travels as its full path, UTF-8,
// without a terminator, under the MIME type of its kind; two or more as the
// "application/x-quillmere-assets" list (kind name and path per asset).
namespace AssetDragData {

// The single-asset MIME type of a kind; null for libraries and unknown files.
const char* mimeTypeOf(AssetEntryType type);
// New MIME data the caller owns; null when the kind has no single drag.
QMimeData* singleAsset(const AssetEntry& entry);
QMimeData* assets(const std::vector<std::shared_ptr<AssetEntry>>& entries);

} // namespace AssetDragData
