#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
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

    // False for a payload that is cut short or garbled, with a line for the
    // person in `error`; `records` then holds nothing. Bytes after the
    // counted records are left unread.
    static bool decode(const uint8_t* data, size_t size, std::vector<Record>& records, std::string& error);

    // Where a paste puts the records' layers on a canvas. Each layer is a
    // copy with a new uuid and goes into its target when that is a group,
    // beside it otherwise.
    struct PastePlan {
        std::vector<std::shared_ptr<Layer>> layers;
        std::vector<std::string> targets;
        std::vector<bool> intoGroup;
    };
    // A layer whose stored group path names a group of the canvas, or one
    // pasted with it, goes into that group under its own label; any other
    // goes at the current layer and keeps its whole label.
    static PastePlan planPaste(const std::vector<Record>& records,
                               const std::deque<std::shared_ptr<Layer>>& canvasLayers,
                               const std::string& currentLayerUuid);
};
