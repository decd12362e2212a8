#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The asset library's drag payloads as the canvas view reads them. A single
// asset travels as its key under "application/x-quillmere-asset-image" or
// "application/x-quillmere-asset-layeredimage": the text up to the first
// zero byte. Several travel under "application/x-quillmere-assets": a
// little-endian int32 count, then per asset its type name and its key, each
// ended by a zero byte. Any program can drop bytes under these names, so the
// list reader takes nothing it cannot read whole.
class AssetsDragPayload {
public:
    static constexpr const char* imageMimeType = "application/x-quillmere-asset-image";
    static constexpr const char* layeredImageMimeType = "application/x-quillmere-asset-layeredimage";
    static constexpr const char* listMimeType = "application/x-quillmere-assets";
    static constexpr const char* panelMimeType = "application/x-quillmere-asset-panel";
    static constexpr const char* audioMimeType = "application/x-quillmere-asset-audio";

    struct Record {
        std::string typeName;
        std::string key;
        bool operator==(const Record&) const = default;
    };

    // The key of a single-asset payload.
    static std::string readKey(const char* data, size_t size);
    static std::string write(const std::vector<Record>& records);
    // The records in order, or false with the reason: a short or truncated
    // payload, a negative count or one its bytes cannot hold, a text without
    // its zero byte, bytes left over.
    static bool read(const unsigned char* data, size_t size, std::vector<Record>& records, std::string& error);
    static bool read(const std::string& bytes, std::vector<Record>& records, std::string& error) {
        return read(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), records, error);
    }
};
