/*
 * Packs dragged layers into a byte string, unpacks such a string, and picks one panel's flagged
 * layers out of the result. write and read must keep the same field order, since nothing in the
 * bytes names a field. read checks the count against the size before it reserves memory and hands
 * out entries only once all of them have been read.
 */
#include "UI/Palettes/LayersDragPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

std::string LayersDragPayload::write(const std::vector<Entry>& entries) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeInt32(G3D::int32(entries.size()));
    for (const Entry& entry : entries) {
        out.writeString(entry.panelUuid);
        out.writeString(entry.layerUuid);
        out.writeUInt8(entry.meant ? 1 : 0);
    }
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool LayersDragPayload::read(const unsigned char* data, size_t size, std::vector<Entry>& entries, std::string& error) {
    entries.clear();
    if (!data || size < 4) {
        error = "the layers payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        // The payload size bounds the count, so the reserve below cannot be made huge: ten bytes
        // leave six after the count, room for two entries at most.
        const G3D::int32 count = in.readInt32();
        // Each entry takes at least its two zero bytes and its flag.
        if (count < 0 || uint64_t(count) > (size - 4) / 3) {
            error = "the layers payload names " + std::to_string(count) + " entries that its bytes cannot hold";
            return false;
        }
        // A local list keeps the caller's entries empty when a later string or flag is cut short.
        std::vector<Entry> read;
        read.reserve(size_t(count));
        for (G3D::int32 i = 0; i < count; ++i) {
            Entry entry;
            entry.panelUuid = in.readString();
            entry.layerUuid = in.readString();
            entry.meant = in.readUInt8() != 0;
            read.push_back(std::move(entry));
        }
        // Bytes after the counted entries are not read.
        entries = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the layers payload is damaged: ") + reason;
    }
    return false;
}

std::vector<std::string> LayersDragPayload::meantLayers(const std::vector<Entry>& entries,
                                                        const std::string& panelUuid) {
    std::vector<std::string> layers;
    for (const Entry& entry : entries)
        if (entry.meant && entry.panelUuid == panelUuid) layers.push_back(entry.layerUuid);
    return layers;
}
