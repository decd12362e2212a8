/*
 * Turns dragged clips and tracks into byte strings and reads them back. The readers clear their
 * output first and fill it only once the whole payload has been accepted, so a failed read leaves
 * it empty with the reason in error; a successful one does not touch error. The std::string
 * overloads forward to the pointer versions, so the checks exist once.
 */
#include "UI/Palettes/TimelineDragPayloads.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstring>

namespace TimelineDragPayloads {

std::string writeClips(const std::vector<ClipRecord>& records) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeInt32(G3D::int32(records.size()));
    for (const ClipRecord& record : records) {
        out.writeString(record.trackUuid);
        out.writeString(record.clipUuid);
    }
    // The length is passed explicitly because the payload contains zero bytes, and a string built
    // from the pointer alone would end at the first.
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

bool readClips(const unsigned char* data, size_t size, std::vector<ClipRecord>& records, std::string& error) {
    records.clear();
    if (!data || size < 4) {
        error = "the clips payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        const G3D::int32 count = in.readInt32();
        // Each record takes at least its two zero bytes.
        if (count < 0 || uint64_t(count) > (size - 4) / 2) {
            error = "the clips payload names " + std::to_string(count) + " records that its bytes cannot hold";
            return false;
        }
        std::vector<ClipRecord> read;
        // The count is bounded by now, so a made-up one cannot ask for a huge allocation: 12 bytes
        // allow at most (12 - 4) / 2 = 4 records.
        read.reserve(size_t(count));
        for (G3D::int32 i = 0; i < count; ++i) {
            ClipRecord record;
            record.trackUuid = in.readString();
            record.clipUuid = in.readString();
            read.push_back(std::move(record));
        }
        if (in.hasMore()) {
            error = "the clips payload has bytes after its last record";
            return false;
        }
        records = std::move(read);
        return true;
    } catch (const char* reason) {
        // Records read before the throw were only in the local vector, so the caller's list is
        // still empty here.
        error = std::string("the clips payload is damaged: ") + reason;
    }
    return false;
}

bool readClips(const std::string& bytes, std::vector<ClipRecord>& records, std::string& error) {
    return readClips(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), records, error);
}

std::string writeTrack(const std::string& trackUuid) {
    std::string bytes = trackUuid;
    bytes.push_back('\0');
    return bytes;
}

bool readTrack(const unsigned char* data, size_t size, std::string& trackUuid, std::string& error) {
    trackUuid.clear();
    if (!data || size == 0 || data[size - 1] != 0) {
        error = "the track payload does not end its uuid";
        return false;
    }
    // The last byte is already known to be zero, so the search stops before it. A payload of one
    // zero byte passes and gives an empty uuid.
    if (std::memchr(data, 0, size - 1)) {
        error = "the track payload has bytes after its uuid";
        return false;
    }
    trackUuid.assign(reinterpret_cast<const char*>(data), size - 1);
    return true;
}

bool readTrack(const std::string& bytes, std::string& trackUuid, std::string& error) {
    return readTrack(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), trackUuid, error);
}

} // namespace TimelineDragPayloads
