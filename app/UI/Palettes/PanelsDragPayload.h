#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The panel drag payloads: a little-endian int32 count, then per record a
// uuid followed by a zero byte and one flag byte. The panel views drag panel
// uuids under `panelsMimeType`; the waste bin drags its own entry uuids under
// `wasteMimeType` in the same layout. Anything can arrive under these names
// from another program, so the reader takes nothing it cannot read whole.
class PanelsDragPayload {
public:
    static constexpr const char* panelsMimeType = "application/x-quillmere-panels";
    static constexpr const char* wasteMimeType = "application/x-quillmere-waste-panels";

    struct Record {
        std::string uuid;
        bool flagged = true;
    };

    // Every record flagged, as the views and the waste bin write them.
    static std::string write(const std::vector<std::string>& uuids);
    static std::string write(const std::vector<Record>& records);
    // All records, or false with the reason: a short, truncated or
    // over-long payload, a negative count, a uuid without its zero byte, bytes
    // left over.
    static bool read(const unsigned char* data, size_t size, std::vector<Record>& records, std::string& error);
    static bool read(const std::string& bytes, std::vector<Record>& records, std::string& error);
    // The uuids of the flagged records, in payload order (what a panel drop
    // moves); the waste bin's reader takes every record.
    static std::vector<std::string> flaggedUuids(const std::vector<Record>& records);
    static std::vector<std::string> allUuids(const std::vector<Record>& records);
};
