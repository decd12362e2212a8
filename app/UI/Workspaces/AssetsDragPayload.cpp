/*
 * Packs asset records into bytes for a drag and unpacks them again, treating incoming bytes as
 * possibly malformed. The writer and the list reader must agree on byte order, the leading count
 * and the order of type name before key. The reader builds its result aside and hands it over only
 * after the whole payload has been consumed.
 */
#include "UI/Workspaces/AssetsDragPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstring>

std::string AssetsDragPayload::readKey(const char* data, size_t size) {
    if (!data) return std::string();
    const void* end = std::memchr(data, 0, size);
    // Without a zero byte the key is the whole buffer, so the search and the copy both stay within
    // `size`.
    return std::string(data, end ? size_t(static_cast<const char*>(end) - data) : size);
}

std::string AssetsDragPayload::write(const std::vector<Record>& records) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeInt32(G3D::int32(records.size()));
    for (const Record& record : records) {
        out.writeString(record.typeName);
        out.writeString(record.key);
    }
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool AssetsDragPayload::read(const unsigned char* data, size_t size, std::vector<Record>& records, std::string& error) {
    // Cleared first, so a failed read leaves the list empty and not with the caller's old records.
    records.clear();
    if (!data || size < 4) {
        error = "the assets payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        const G3D::int32 count = in.readInt32();
        // Each record takes at least its two zero bytes.
        if (count < 0 || uint64_t(count) > (size - 4) / 2) {
            error = "the assets payload names " + std::to_string(count) + " records that its bytes cannot hold";
            return false;
        }
        std::vector<Record> read;
        read.reserve(size_t(count));
        for (G3D::int32 i = 0; i < count; ++i) {
            Record record;
            record.typeName = in.readString();
            record.key = in.readString();
            read.push_back(std::move(record));
        }
        if (in.hasMore()) {
            error = "the assets payload has bytes after its last record";
            return false;
        }
        records = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the assets payload is damaged: ") + reason;
    }
    return false;
}
