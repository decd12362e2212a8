/*
 * Turns drag records into one flat byte string and back. The writers differ only in where the
 * flags come from, and both end in the same record loop. The byte reader builds its records aside
 * and hands them over only when the whole payload has been read to its last byte, so a caller sees
 * all the records or none. The two uuid lists are drawn from records that were already read.
 */
#include "UI/Palettes/PanelsDragPayload.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"

// Wraps each uuid in a flagged record and leaves the byte layout to the other overload, so the
// format is written in one place.
std::string PanelsDragPayload::write(const std::vector<std::string>& uuids) {
    std::vector<Record> records;
    records.reserve(uuids.size());
    for (const std::string& uuid : uuids) records.push_back({uuid, true});
    return write(records);
}

// The count goes first because the reader needs it before the records. One record with the uuid
// "ab" gives 4 + 3 + 1 = 8 bytes, and an empty list gives the 4 count bytes alone, which read
// accepts as no records.
std::string PanelsDragPayload::write(const std::vector<Record>& records) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    out.writeInt32(G3D::int32(records.size()));
    for (const Record& record : records) {
        out.writeString(record.uuid);
        out.writeUInt8(record.flagged ? 1 : 0);
    }
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

// The caller's list is emptied first and filled last, so it stays empty after any failure, with
// the reason in error. On success error is left untouched, so test the returned value and not the
// text.
bool PanelsDragPayload::read(const unsigned char* data, size_t size, std::vector<Record>& records, std::string& error) {
    records.clear();
    if (!data || size < 4) {
        error = "the panels payload is shorter than its count";
        return false;
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, false, true);
        const G3D::int32 count = in.readInt32();
        // Each record takes at least its zero byte and its flag.
        if (count < 0 || uint64_t(count) > (size - 4) / 2) {
            error = "the panels payload names " + std::to_string(count) + " records that its bytes cannot hold";
            return false;
        }
        std::vector<Record> read;
        // The count was checked against the payload's size before this reserve, so a large false
        // count cannot ask for memory. A payload of 10 bytes passes with at most (10 - 4) / 2 = 3
        // records.
        read.reserve(size_t(count));
        for (G3D::int32 i = 0; i < count; ++i) {
            Record record;
            record.uuid = in.readString();
            record.flagged = in.readUInt8() != 0;
            read.push_back(std::move(record));
        }
        if (in.hasMore()) {
            error = "the panels payload has bytes after its last record";
            return false;
        }
        records = std::move(read);
        return true;
    } catch (const char* reason) {
        error = std::string("the panels payload is damaged: ") + reason;
    }
    return false;
}

bool PanelsDragPayload::read(const std::string& bytes, std::vector<Record>& records, std::string& error) {
    return read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), records, error);
}

// Keeps payload order and drops unflagged records, so the result may be shorter than the input or
// empty.
std::vector<std::string> PanelsDragPayload::flaggedUuids(const std::vector<Record>& records) {
    std::vector<std::string> uuids;
    for (const Record& record : records)
        if (record.flagged) uuids.push_back(record.uuid);
    return uuids;
}

std::vector<std::string> PanelsDragPayload::allUuids(const std::vector<Record>& records) {
    std::vector<std::string> uuids;
    uuids.reserve(records.size());
    for (const Record& record : records) uuids.push_back(record.uuid);
    return uuids;
}
