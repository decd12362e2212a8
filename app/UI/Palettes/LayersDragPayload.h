#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The layers drag and clipboard payload ("application/x-quillmere-layers"):
// a little-endian int32 count, then per entry the panel uuid and the layer
// uuid, each followed by a zero byte, and one flag byte (0: not meant).
// Other programs can drop anything under that name, so the reader takes
// nothing it cannot read whole.
class LayersDragPayload {
public:
    static constexpr const char* mimeType = "application/x-quillmere-layers";

    struct Entry {
        std::string panelUuid;
        std::string layerUuid;
        bool meant = true;
    };

    static std::string write(const std::vector<Entry>& entries);
    // All counted entries, or false with the reason: a short or truncated
    // payload, a negative count, a uuid without its zero byte. Bytes after
    // the counted entries are left unread.
    static bool read(const unsigned char* data, size_t size, std::vector<Entry>& entries, std::string& error);
    // The uuids of the meant entries of one panel, in payload order.
    static std::vector<std::string> meantLayers(const std::vector<Entry>& entries, const std::string& panelUuid);
};
