#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Layer;
class PSDLayer;
namespace G3D {
class BinaryInput;
}

// Layered Photoshop documents (version 1, RGB, 8 bits per channel): layers
// with their pixels, names, opacity, visibility and blend modes, groups,
// and type-tool text layers.
class QUILLCORE_API PSD {
public:
    struct Settings {
        bool backgroundColorLayer = false;
        uint8_t backgroundColorRed = 0;
        uint8_t backgroundColorGreen = 0;
        uint8_t backgroundColorBlue = 0;
        bool cropLayers = false;
        std::vector<std::string> layerUuids;
    };

    // The format's largest canvas edge.
    static constexpr uint32_t maxSize = 30000;

    PSD() = default;

    // Groups nested deeper than this are refused: no document has them.
    static constexpr int maxGroupDepth = 256;

    // The most memory one file's layers may take once loaded: half of the
    // machine's memory, or the room an address-space limit leaves, unless
    // set (0 sets it back). A file whose layers would take more is refused
    // before their pixels are read.
    static void setMemoryLimit(uint64_t bytes);
    static uint64_t memoryLimit();
    // What a layer of that rectangle takes at most once loaded: for every
    // tile the rectangle touches, the pages of it the rectangle's rows
    // cover, and the layer.
    static uint64_t layerBytes(int64_t left, int64_t top, int64_t right, int64_t bottom);
    // The planes a layer of that rectangle holds while it decodes.
    static uint64_t planeBytes(int64_t left, int64_t top, int64_t right, int64_t bottom);

    // A new canvas the caller owns, or null. Failures are appended to `error`;
    // problems that still leave a canvas (an unreadable text block) too.
    Canvas* load(const std::string& path, std::string& error);
    // Reads a document held in memory, as load does.
    Canvas* loadFromMemory(const uint8_t* data, int64_t size, std::string& error);

    // Writes "<path>.temp" and moves it onto `path` once it is complete.
    // False, with a line in `error`, for a null canvas or a failed write;
    // the file at `path` is then untouched.
    bool save(const std::string& path, std::string& error, const Canvas* canvas, const Settings& settings);

    uint16_t version() const { return _version; }
    uint16_t channels() const { return _channels; }
    uint32_t width() const { return _width; }
    uint32_t height() const { return _height; }
    uint16_t depth() const { return _depth; }
    uint32_t colorMode() const { return _colorMode; }
    float horResolution() const { return _horResolution; }
    // What the last load changed of the picture without failing: one line
    // per layer whose blend mode we do not have (drawn as Normal) and per
    // shape or solid colour fill layer left out. Empty when nothing changed.
    const std::string& notices() const { return _notices; }

private:
    Canvas* read(G3D::BinaryInput& in, std::string& error);
    // The sections of a file in order; each answers false with the reason in
    // `error`.
    bool readFileHeader(G3D::BinaryInput& in, std::string& error);
    bool readImageResources(G3D::BinaryInput& in, std::string& error);
    // The layer records and their pixels; `layerMaskEnd` gets where the
    // layer and mask section ends.
    bool readLayers(G3D::BinaryInput& in, std::deque<std::shared_ptr<PSDLayer>>& records, int64_t& layerMaskEnd,
                    std::string& error);
    // Hangs the records (bottom first in the file) into the layer tree under
    // `root`, following the group markers.
    // Each record that changes the picture leaves a notice.
    void buildLayerTree(const std::deque<std::shared_ptr<PSDLayer>>& records, const std::shared_ptr<Layer>& root);
    // The image data section as one layer, for files without layer records.
    bool readComposite(G3D::BinaryInput& in, Canvas& canvas, std::string& error);
    // Whether the image data section at the stream's place holds an image
    // of the declared size; the stream is left where it was.
    bool imageDataFits(G3D::BinaryInput& in, std::string& error);
    void noteChanges(const PSDLayer& record);

    uint16_t _version = 0;
    uint16_t _channels = 0;
    uint32_t _width = 0;
    uint32_t _height = 0;
    uint16_t _depth = 0;
    uint32_t _colorMode = 0;
    float _horResolution = 72.0f;
    std::string _notices;
};
