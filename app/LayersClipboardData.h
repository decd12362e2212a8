#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Layer;

// The clipboard payload of cut layers: an int32 count, then per layer the
// panel uuid and layer uuid (NUL-terminated), its selected flag (one byte)
// and its layer record (Layer::streamOut, without children), little-endian.
// Needs only the core library, so that the reader can be fuzzed alone.
class LayersClipboardData {
public:
    static const char* const mimeType;

    struct Record {
        std::string panelUuid;
        std::string layerUuid;
        bool selected = true;
        std::shared_ptr<Layer> layer;
    };

    static std::string encode(const std::vector<Record>& records);

    // False for a payload that is cut short, garbled or has bytes past its
    // last record, with a line for the person in `error`; `records` then
    // holds nothing.
    static bool decode(const uint8_t* data, size_t size, std::vector<Record>& records, std::string& error);

    // The layers as a paste inserts them: each with a new uuid and its own
    // label (the stored label is its group path).
    static std::vector<std::shared_ptr<Layer>> layersForPaste(const std::vector<Record>& records);
};
