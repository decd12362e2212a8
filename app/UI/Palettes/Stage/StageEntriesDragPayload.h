#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The outliner's drag payload ("application/x-quillmere-stageEntries"): a
// little-endian int32 count, then that many uuids, each followed by a zero
// byte. Other programs can drop anything under that name, so the reader
// takes nothing it cannot read whole and never throws.
class StageEntriesDragPayload {
public:
    static constexpr const char* mimeType = "application/x-quillmere-stageEntries";

    static std::string write(const std::vector<std::string>& uuids);
    // All uuids, or false with the reason: a short or truncated payload, a
    // negative count or one its bytes cannot hold, a uuid without its zero
    // byte, bytes left over.
    static bool read(const unsigned char* data, size_t size, std::vector<std::string>& uuids, std::string& error);
};
