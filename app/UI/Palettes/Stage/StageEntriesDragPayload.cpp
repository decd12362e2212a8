/*
 * Packs a list of uuids into one byte string and unpacks it again, both through G3D's
 * little-endian binary streams. The reader checks the count against the byte length before it
 * trusts it, gathers into a local list and hands that over only after the last byte is accounted
 * for.
 */
#include "UI/Palettes/Stage/StageEntriesDragPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

std::string StageEntriesDragPayload::write(const std::vector<std::string>& uuids) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeInt32(G3D::int32(uuids.size()));
    for (const std::string& uuid : uuids) out.writeString(uuid);
    // Built with an explicit length because the bytes contain zeros: one uuid "ab" gives 7 bytes,
    // 4 for the count and 3 for the text with its end.
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool StageEntriesDragPayload::read(const unsigned char* data, size_t size, std::vector<std::string>& uuids,
                                   std::string& error) {
    // Cleared first, so each failing return leaves the caller an empty list.
    uuids.clear();
    if (!data || size < 4) {
        error = "the stage entries payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        // The check below bounds the reserve: 10 bytes leave 6 after the count, so a count of 7 is
        // refused. The subtraction cannot wrap, as sizes under 4 have already returned.
        const G3D::int32 count = in.readInt32();
        // Each uuid takes at least its zero byte.
        if (count < 0 || uint64_t(count) > size - 4) {
            error = "the stage entries payload names " + std::to_string(count) + " entries that its bytes cannot hold";
            return false;
        }
        std::vector<std::string> read;
        read.reserve(size_t(count));
        // A uuid without its zero byte throws.
        for (G3D::int32 i = 0; i < count; ++i) read.push_back(in.readString());
        if (in.hasMore()) {
            error = "the stage entries payload has bytes after its last uuid";
            return false;
        }
        uuids = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the stage entries payload is damaged: ") + reason;
    } catch (const std::exception& e) {
        error = std::string("the stage entries payload is damaged: ") + e.what();
    }
    return false;
}
