/*
 * Turns a list of uuids with selected flags into the bytes of a brush drag and back. The writer
 * trusts its input, while the reader checks the size, the count, each uuid and the end of the data
 * before handing anything over.
 */
#include "UI/Palettes/BrushesDragPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

std::string BrushesDragPayload::write(const std::string& uuid) { return write({{uuid, true}}); }

std::string BrushesDragPayload::write(const std::vector<std::pair<std::string, bool>>& entries) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    // One selected entry "ab" takes 8 bytes: 4 for the count, 2 letters, a zero byte and the flag.
    out.writeInt32(G3D::int32(entries.size()));
    for (const auto& [uuid, selected] : entries) {
        out.writeString(uuid);
        out.writeUInt8(selected ? 1 : 0);
    }
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool BrushesDragPayload::read(const unsigned char* data, size_t size, std::map<std::string, bool>& entries,
                              std::string& error) {
    entries.clear();
    if (!data || size < 4) {
        error = "the brushes payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        // A payload of 10 bytes has room for (10 - 4) / 3 = 2 entries, so a count of 3 is refused
        // before the loop starts.
        const G3D::int32 count = in.readInt32();
        // Each entry takes at least one uuid byte, its zero byte and its flag.
        if (count < 0 || uint64_t(count) > (size - 4) / 3) {
            error = "the brushes payload names " + std::to_string(count) + " entries that its bytes cannot hold";
            return false;
        }
        // Entries collect here and move to the caller only once the whole payload is read, so
        // every failure leaves the caller's map empty.
        std::map<std::string, bool> read;
        for (G3D::int32 i = 0; i < count; ++i) {
            std::string uuid = in.readString();
            if (uuid.empty()) {
                error = "the brushes payload holds an empty uuid";
                return false;
            }
            read[std::move(uuid)] = in.readUInt8() != 0;
        }
        if (in.hasMore()) {
            error = "the brushes payload has bytes after its last entry";
            return false;
        }
        entries = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the brushes payload is damaged: ") + reason;
    }
    return false;
}
