#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The brushes drag payload ("application/x-quillmere-brushes") that the
// brush list, the favourites strip, the preview strip and the palette's add
// and remove buttons exchange: a little-endian int32 count, then per entry a
// uuid followed by a zero byte and one flag byte (0: not selected). The
// uuid "CURRENT" stands for the brush of the current paint or erase tool.
// Any program can drop bytes under that name, so the reader takes nothing
// it cannot read whole.
class BrushesDragPayload {
public:
    static constexpr const char* mimeType = "application/x-quillmere-brushes";
    static constexpr const char* currentBrush = "CURRENT";

    // One selected entry: what every drag source writes.
    static std::string write(const std::string& uuid);
    static std::string write(const std::vector<std::pair<std::string, bool>>& entries);
    // The entries by uuid (a repeated uuid keeps its last flag), or false
    // with the reason: a short, truncated or over-long payload, a negative
    // count, a uuid without its zero byte or an empty one, bytes left over.
    static bool read(const unsigned char* data, size_t size, std::map<std::string, bool>& entries, std::string& error);
    static bool read(const std::string& bytes, std::map<std::string, bool>& entries, std::string& error) {
        return read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), entries, error);
    }
};
