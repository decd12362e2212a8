#pragma once
#include "PSDLayerText.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
class Layer;
class LayerText;

// One layer record of a PSD file together with the canvas layer it is read
// into or written from.
class QUILLCORE_API PSDLayer {
public:
    // Largest layer edge and channel count a record may claim.
    static constexpr int32_t maxSize = 30000;
    static constexpr int32_t maxCoordinate = 300000;
    static constexpr int maxChannels = 10;

    PSDLayer();
    virtual ~PSDLayer();

    bool readRecord(G3D::BinaryInput& in, std::string& error);
    bool readChannelData(G3D::BinaryInput& in, std::string& error);
    // A plane of _width x _height bytes for channel slot j (the user mask:
    // _maskWidth x _maskHeight), or empty with a line in `error`. The stream
    // stands at the channel's compression word.
    std::vector<unsigned char> readChannel(G3D::BinaryInput& in, int j, std::string& error);
    bool readTypeTool(G3D::BinaryInput& in, std::string& error);

    // Decodes packed rows whose sizes were read already; the stream stands
    // at the first packed row.
    std::vector<unsigned char> decodeRLE(G3D::BinaryInput& in, const std::vector<uint16_t>& rowSizes, bool mask,
                                         std::string& error);

    // One plane of w x h bytes compressed as `compression` (0 raw, 1 RLE,
    // 2 ZIP, 3 ZIP with prediction) from `bytes` bytes of the stream; RLE row
    // sizes come first. Empty with a line in `error` when it cannot be read.
    static std::vector<unsigned char> decodePlane(G3D::BinaryInput& in, int compression, int64_t bytes, int w, int h,
                                                  const std::string& what, std::string& error);

    void writeRecord(G3D::BinaryOutput& out, std::string& error);
    void writeGroupEndRecord(G3D::BinaryOutput& out);
    void writeSolidColorRecord(G3D::BinaryOutput& out, uint8_t red, uint8_t green, uint8_t blue);
    bool prepareChannelData();
    // Takes the rectangle from the layer's bounding box and packs its channels.
    void prepareLayerChannels();
    bool writeChannelData(G3D::BinaryOutput& out, std::string& error, bool raw);
    void logPackedLengths() const;

    static const char* blendKey(int blendType);
    // Keys outside our blend modes read as 0 (Normal).
    static int blendTypeFromKey(uint32_t key);
    // For a mode that applies fill opacity inside the blend and that we draw,
    // the byte of the colour it leaves the backdrop unchanged by; else -1.
    static bool isKnownBlendKey(uint32_t key);
    // The name of the adjustment or fill layer a block key makes, or null.
    static const char* adjustmentName(uint32_t key);
    static uint32_t fourCC(const char* code);

    std::shared_ptr<Layer> _layer;
    int32_t _maskTop = 0, _maskLeft = 0, _maskBottom = 0, _maskRight = 0;
    int32_t _maskWidth = 0, _maskHeight = 0;
    int32_t _maskRealRect[4] = {0, 0, 0, 0};
    uint8_t _maskDefaultColor = 0;
    uint32_t _layerId = 0;
    int16_t _channelIds[maxChannels] = {};
    uint32_t _channelLens[maxChannels] = {};
    int32_t _top = 0, _left = 0, _bottom = 0, _right = 0;
    uint16_t _channels = 0;
    std::string _layerName;
    int32_t _width = 0, _height = 0;
    bool _isGroup = false;
    bool _isSolidColor = false;
    // The record holds a vector mask: a shape layer when it is a fill.
    bool _hasVectorMask = false;
    // What a load does not draw, for its notices: the kind of adjustment
    // (empty when none), layer effects, an artboard, clipping to the layer
    // below.
    std::string _adjustment;
    bool _hasEffects = false;
    bool _isArtboard = false;
    uint8_t _clipping = 0;
    uint32_t _dividerType = 0;
    std::deque<std::shared_ptr<PSDLayer>> _children;
    std::weak_ptr<PSDLayer> _parent;
    bool _visible = false;
    bool _transparencyProtected = false;
    uint8_t _opacity = 0;
    // Photoshop's fill opacity ("iOpa"): the layer's pixels without its
    // effects. No effects are drawn here, so it scales the pixels' alpha,
    // or for the modes that apply it inside the blend, goes to the layer.
    uint8_t _fillOpacity = 255;
    uint32_t _blendMode = 0;
    std::vector<std::shared_ptr<G3D::BinaryOutput>> _channelData;
    std::shared_ptr<PSDLayerText::PSDDescriptor> _textDescriptor, _warpDescriptor;
    int32_t _typeToolVersion = 0;
    double _transform[6] = {0, 0, 0, 0, 0, 0};

private:
    void takeRectangleFromLayer();
    void writeExtraData(G3D::BinaryOutput& out, const std::string& extra);
    static void writeBlock(G3D::BinaryOutput& out, const char* key, const std::string& data);
    static std::string luniBlock(const std::string& name);

public:
    // Writes planes of w x h bytes at (x, y), making only tiles that get
    // something other than zeros.
    static void setPixels(Layer& layer, const unsigned char* r, const unsigned char* g, const unsigned char* b,
                          const unsigned char* a, int x, int y, int w, int h);
};
