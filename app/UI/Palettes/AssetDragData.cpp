/*
 * Packs dragged assets into MIME data, in one of two forms. `singleAsset` takes its type from
 * `mimeTypeOf` and carries just the path, while `assets` collects a kind name and path for each
 * entry and lets AssetsDragPayload turn the records into one block of bytes.
 */
#include "UI/Palettes/AssetDragData.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include <QByteArray>
#include <QMimeData>
#include <mutex>
#include <string>

namespace AssetDragData {

const char* mimeTypeOf(AssetEntryType type) {
    switch (type) {
        case AssetEntryType::Image: return "application/x-quillmere-asset-image";
        case AssetEntryType::LayeredImage: return "application/x-quillmere-asset-layeredimage";
        case AssetEntryType::Panel: return "application/x-quillmere-asset-panel";
        case AssetEntryType::Folder: return "application/x-quillmere-asset-group";
        case AssetEntryType::Geometry: return "application/x-quillmere-asset-geometry";
        case AssetEntryType::Audio: return "application/x-quillmere-asset-audio";
        default: return nullptr;
    }
}

QMimeData* singleAsset(const AssetEntry& entry) {
    const char* type = mimeTypeOf(entry.type);
    // A kind without a type of its own ends here, before anything is allocated.
    if (!type) return nullptr;
    auto* data = new QMimeData();
    data->setData(type, QByteArray(entry.path.data(), qsizetype(entry.path.size())));
    return data;
}

QMimeData* assets(const std::vector<std::shared_ptr<AssetEntry>>& entries) {
    std::vector<AssetsDragPayload::Record> records;
    for (const auto& entry : entries) {
        // Null entries are left out; a list with nothing else in it still gives MIME data, never
        // null.
        if (!entry) continue;
        // Held while both kind and path are read, so the record is consistent.
        std::lock_guard<std::mutex> guard(entry->lock);
        std::string name;
        AssetEntry::typeToString(entry->type, name);
        records.push_back({name, entry->path});
    }
    const std::string bytes = AssetsDragPayload::write(records);
    auto* data = new QMimeData();
    data->setData(AssetsDragPayload::listMimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return data;
}

} // namespace AssetDragData
