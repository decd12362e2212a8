/*
 * Reads a PSD file or memory block into a new Canvas and writes a Canvas back out as a PSD.
 * Loading goes through one routine that takes the sections strictly in file order: header, image
 * resources, layer records, then channel pixels, with each reader leaving the stream where the
 * next one starts. The size and channel count kept from the header drive the later memory checks
 * and the merged image, which is decoded only when there are no layer records. Differences between
 * the file and what will be drawn are gathered as notices, while reasons for failure are appended
 * to the caller's error string. Saving flattens the layer tree into records, builds the whole file
 * in memory and replaces the target through a temporary file.
 */
#include "PSD.h"
#include "TileUtils.h"
#include <atomic>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include "Canvas.h"
#include "FileReplacement.h"
#include "Layer.h"
#include "PSDLayer.h"
#include "PSDLayerText.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/stringutils.h"
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <filesystem>
#include <set>
#include <tbb/parallel_for.h>
#include <unistd.h>

namespace {

uint32_t fourCC(const char* c) { return PSDLayer::fourCC(c); }

// Rounds to the nearest 1/65536, the signed 16.16 format that ICC profiles use: 0.9642 gives
// 63189.8, stored as 63190.
int32_t s15Fixed16(double v) { return int32_t(std::lround(v * 65536.0)); }

// The Apple RGB display profile written into every file.
std::string appleRGBProfile() {
    // The layout is fixed in advance: the tag table names absolute offsets, so a change in the
    // length of any part must be carried into the table and into the total of 552 written first.
    // The last tag shows the sum: 532 + 20 = 552.
    G3D::BinaryOutput p;
    p.setEndian(G3D::G3D_BIG_ENDIAN);
    p.writeUInt32(552);
    p.writeBytes("ADBE", 4);
    p.writeBytes("\x02\x10\x00\x00", 4);
    p.writeBytes("mntrRGB XYZ ", 12);
    for (uint16_t v : {1999, 6, 3, 0, 0, 0}) p.writeUInt16(v);
    p.writeBytes("acspAPPL", 8);
    p.writeUInt32(0);
    p.writeBytes("none", 4);
    p.writeUInt32(0);
    p.writeUInt64(0);
    p.writeUInt32(1);
    for (double v : {0.9642, 1.0, 0.8249}) p.writeInt32(s15Fixed16(v));
    p.writeBytes("ADBE", 4);
    // Zeros fill the header up to the 128 bytes ICC prescribes. The tag count and ten entries of
    // 12 bytes follow, so the first tag starts at 128 + 4 + 120 = 252.
    for (int i = 0; i < 44; ++i) p.writeUInt8(0);
    struct Tag {
        const char* sig;
        uint32_t offset, size;
    };
    const Tag tags[10] = {{"cprt", 252, 50}, {"desc", 304, 100}, {"wtpt", 404, 20}, {"bkpt", 424, 20},
                          {"rTRC", 444, 14}, {"gTRC", 460, 14},  {"bTRC", 476, 14}, {"rXYZ", 492, 20},
                          {"gXYZ", 512, 20}, {"bXYZ", 532, 20}};
    p.writeUInt32(10);
    for (const Tag& t : tags) {
        p.writeBytes(t.sig, 4);
        p.writeUInt32(t.offset);
        p.writeUInt32(t.size);
    }
    // Fills with zeros up to an absolute offset, so a tag shorter than its slot does not move the
    // next one. If the position is already past the offset it does nothing.
    auto padTo = [&p](int64_t offset) {
        while (p.size() < offset) p.writeUInt8(0);
    };
    padTo(252);
    p.writeBytes("text", 4);
    p.writeUInt32(0);
    // The zeroed buffer of fixed size keeps the tag at 8 + 42 = 50 bytes whatever the length of
    // the text; snprintf cuts longer text and keeps the final null.
    char cprt[42] = {};
    std::snprintf(cprt, sizeof cprt, "Copyright (c) Quillmere, public domain");
    p.writeBytes(cprt, 42);
    padTo(304);
    p.writeBytes("desc", 4);
    p.writeUInt32(0);
    p.writeUInt32(10);
    // Ten bytes are the nine characters and their terminating null, which the count written just
    // before includes.
    p.writeBytes("Apple RGB", 10);
    padTo(404);
    auto xyz = [&p](double x, double y, double z) {
        p.writeBytes("XYZ ", 4);
        p.writeUInt32(0);
        for (double v : {x, y, z}) p.writeInt32(s15Fixed16(v));
    };
    xyz(0.9505, 1.0, 1.0891);
    xyz(0, 0, 0);
    // Each curve is 14 bytes of data and 2 of padding, so the three land on 444, 460 and 476 and
    // the colour values after them begin at 492, as the table says.
    for (int i = 0; i < 3; ++i) {
        p.writeBytes("curv", 4);
        p.writeUInt32(0);
        p.writeUInt32(1);
        p.writeUInt16(0x01CD);
        p.writeUInt16(0); // tags start on 4-byte boundaries
    }
    xyz(0.4755, 0.2552, 0.0184);
    xyz(0.3397, 0.6726, 0.1133);
    xyz(0.1490, 0.0723, 0.6931);
    return std::string(reinterpret_cast<const char*>(p.getCArray()), size_t(p.size()));
}

// The length field holds the unpadded size, and a zero byte follows odd data: 5 bytes are
// announced as 5 but take up 6. Readers have to round up themselves, as readImageResources does.
void writeResource(G3D::BinaryOutput& out, uint16_t id, const std::string& data) {
    out.writeBytes("8BIM", 4);
    out.writeUInt16(id);
    out.writeUInt16(0); // empty name, padded to even
    out.writeUInt32(uint32_t(data.size()));
    out.writeBytes(data.data(), int64_t(data.size()));
    if (data.size() & 1) out.writeUInt8(0);
}

// The bounding box is set to the whole rectangle instead of being worked out from the pixels, so a
// fully transparent fill also keeps its full size.
std::shared_ptr<Layer> filledLayer(const std::string& label, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    auto layer = std::make_shared<Layer>(label, LayerType::Bitmap);
    layer->fillColorLayer(0, 0, w, h, r, g, b, a);
    layer->setBoundingBox(G3D::Rect2D::xywh(0, 0, float(w), float(h)));
    return layer;
}

// Photoshop's names of the blend modes we draw as Normal.
std::string unsupportedBlendName(uint32_t key) {
    static const std::pair<const char*, const char*> names[] = {
        {"pass", "Pass Through"},  {"diss", "Dissolve"},     {"lddg", "Linear Dodge (Add)"},
        {"lgCl", "Lighter Color"}, {"dkCl", "Darker Color"}, {"fdiv", "Divide"},
        {"hue ", "Hue"},           {"sat ", "Saturation"},   {"colr", "Color"},
        {"lum ", "Luminosity"},
    };
    for (const auto& [code, name] : names)
        if (fourCC(code) == key) return name;
    // A key outside the table is shown by its own four characters, highest byte first: the shifts
    // are 24, 16, 8 and 0. Bytes that are not printable ASCII become '?', so the notice stays
    // readable.
    std::string code(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = char((key >> (24 - 8 * i)) & 0xFF);
        code[size_t(i)] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    return "'" + code + "'";
}

} // namespace

// Returns a canvas the caller owns, or null with the reason appended to error. A non-null result
// can come with text in error too, so success must be judged by the pointer.
Canvas* PSD::load(const std::string& path, std::string& error) {
    *out << "PSD load: " << path << "\n" << std::string(44, '-') << std::endl;
    std::error_code ec;
    // The overload with an error code reports a missing or unreadable path as false instead of
    // throwing, and directories are turned away here as well.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error += "Cannot open '" + path + "'.";
        return nullptr;
    }
    // read catches what the stream throws while parsing; this handler is for opening the file,
    // which happens before read is entered.
    try {
        G3D::BinaryInput in(path, G3D::G3D_BIG_ENDIAN);
        return read(in, error);
    } catch (const char* e) {
        error += std::string("Cannot read '") + path + "': " + e + ".";
    }
    return nullptr;
}

Canvas* PSD::loadFromMemory(const uint8_t* data, int64_t size, std::string& error) {
    try {
        // NO_COPY makes the stream work directly on the caller's bytes, so the buffer must stay
        // alive and unchanged until this call returns.
        G3D::BinaryInput in(data, size, G3D::G3D_BIG_ENDIAN, false, G3D::BinaryInput::NO_COPY);
        return read(in, error);
    } catch (const char* e) {
        error += std::string("Cannot read the PSD data: ") + e + ".";
    }
    return nullptr;
}

// Fields are read in their file order and checked before anything depends on them. After success
// the colour mode is RGB, the depth is 8 bits, and width, height and channel count are within
// range, which the later arithmetic and casts to int rely on.
bool PSD::readFileHeader(G3D::BinaryInput& in, std::string& error) {
    if (in.readUInt32() != fourCC("8BPS")) {
        error += "Invalid start signature '8BPS' not found.";
        return false;
    }
    _version = in.readUInt16();
    *out << "File format Version: " << _version << std::endl;
    if (_version != 1) {
        error += "File format version incorrect: " + std::to_string(_version);
        return false;
    }
    // Six reserved bytes of the format.
    in.skip(6);
    _channels = in.readUInt16();
    _height = in.readUInt32();
    _width = in.readUInt32();
    _depth = in.readUInt16();
    _colorMode = in.readUInt16();
    *out << G3D::format("_channels:  %d\n_height:    %u\n_width:     %u\n_depth:     %d\n_colorMode: %u", _channels,
                        _height, _width, _depth, _colorMode)
         << std::endl;
    if (_colorMode != 3) {
        error += G3D::format("Unsupported Colour Space Mode (%u), only 'RGB' supported.", _colorMode);
        return false;
    }
    if (_depth != 8) {
        error += G3D::format("Unsupported Colour Depth '%dbit', only '8bit' Colour Supported.", _depth);
        return false;
    }
    if (_width < 1 || _height < 1 || _width > maxSize || _height > maxSize) {
        error += G3D::format("Image size %u x %u is out of range (1 to %u).", _width, _height, maxSize);
        return false;
    }
    if (_channels < 1 || _channels > 56) {
        error += G3D::format("Channel count %d is out of range.", _channels);
        return false;
    }
    const uint32_t colorMapLen = in.readUInt32();
    *out << "colorMapLen: " << colorMapLen << std::endl;
    // The colour table has no use in an RGB image, but its length must be skipped to reach the
    // image resources.
    in.skip(colorMapLen);
    return true;
}

// Walks the resource blocks until the section's declared end and keeps only the horizontal
// resolution. The stream must finish exactly on that end, since the layer section is read from
// wherever this stops.
bool PSD::readImageResources(G3D::BinaryInput& in, std::string& error) {
    const uint32_t resLen = in.readUInt32();
    *out << "doc resource length: " << resLen << std::endl;
    if (resLen > in.remaining()) {
        error += "Image resources reach past the end of the file.";
        return false;
    }
    const int64_t resEnd = in.getPosition() + resLen;
    while (in.getPosition() < resEnd) {
        const uint32_t sig = in.readUInt32();
        if (sig != fourCC("8BIM") && sig != fourCC("MeSa")) {
            error += "Invalid start signature '8BIM' not found.";
            return false;
        }
        const uint16_t id = in.readUInt16();
        const uint8_t n = in.readUInt8();
        std::string name(n, '\0');
        in.readBytes(name.data(), n);
        // The length byte and the name together take an even number of bytes. An empty name is 1 +
        // 0 + 1 pad, a name of 3 is 1 + 3 with no pad, and a name of 4 is 1 + 4 + 1.
        if ((n & 1) == 0) in.skip(1);
        uint32_t size = in.readUInt32();
        *out << G3D::format(" + %d '%s' len: %u", id, name.c_str(), size) << std::endl;
        // The stored size leaves out the pad byte, so 5 bytes of data advance the stream by 6.
        size += size & 1;
        // Past its section is caught after the loop; past the file cannot be skipped.
        if (int64_t(size) > in.remaining()) {
            error += "Image resource reaches past its section.";
            return false;
        }
        // The size must be exactly 16 because the six reads below consume 4 + 2 + 2 + 4 + 2 + 2
        // bytes and no skip follows. A block of another size is skipped whole like the unknown
        // ones.
        if (id == 1005 && size == 16) {
            const int32_t hRes = in.readInt32();
            const int hUnit = in.readUInt16(), widthUnit = in.readUInt16();
            const int32_t vRes = in.readInt32();
            const int vUnit = in.readUInt16(), heightUnit = in.readUInt16();
            // Resolution is 16.16 fixed point: 0x00480000 is 4718592, and divided by 65536 gives
            // 72. The vertical value is only logged.
            _horResolution = float(hRes / 65536.0);
            *out << G3D::format("_horResolutionInt:   %d", int(hRes)) << std::endl;
            *out << G3D::format("_horResolutionUnit:  %d", hUnit) << std::endl;
            *out << G3D::format("_widthUnit:          %d", widthUnit) << std::endl;
            *out << G3D::format("_vertResolutionInt:  %d", int(vRes)) << std::endl;
            *out << G3D::format("_vertResolutionUnit: %d", vUnit) << std::endl;
            *out << G3D::format("_heightUnit:         %d", heightUnit) << std::endl;
            *out << G3D::format("_horResolution:      %f", double(_horResolution)) << std::endl;
            *out << G3D::format("_vertResolution:     %f", vRes / 65536.0) << std::endl;
        } else {
            if (id == 1039)
                *out << G3D::format("Icc Profile Skiped: %d", int(size)) << std::endl;
            else if (id == 1026)
                *out << G3D::format("Layers group information Skiped: %d", int(size)) << std::endl;
            else if (id == 1050)
                *out << G3D::format("Slice Data Skiped: %d", int(size)) << std::endl;
            else
                *out << G3D::format("Data Skiped: %d %d", int(id), int(size)) << std::endl;
            in.skip(size);
        }
    }
    // A last block that ran over the section's end is noticed here, because the loop above stops
    // at any position at or past it.
    if (in.getPosition() != resEnd) {
        *out << G3D::format("Edit data length incorrect: %ld %lld", long(resEnd), (long long)in.getPosition())
             << std::endl;
        error += "Image resources do not end with their section.";
        return false;
    }
    return true;
}

// Works in stages: the layer count, all records, the limits on nesting and memory, and only then
// the pixels, which the format stores after the last record. On success records holds the layers
// bottom first, and layerMaskEnd tells the caller where the section ends, whatever was left
// unread.
bool PSD::readLayers(G3D::BinaryInput& in, std::deque<std::shared_ptr<PSDLayer>>& records, int64_t& layerMaskEnd,
                     std::string& error) {
    const uint32_t layerMaskLen = in.readUInt32();
    *out << "layer and mask info length: " << layerMaskLen << std::endl;
    if (layerMaskLen > in.remaining()) {
        error += "Layer and mask information reaches past the end of the file.";
        return false;
    }
    layerMaskEnd = in.getPosition() + layerMaskLen;
    int count = 0;
    if (layerMaskLen >= 4) {
        // The length is rounded up to even, but writers that leave the pad
        // byte out end the section right after odd information.
        int64_t infoLen = in.readUInt32();
        if (infoLen > layerMaskEnd - in.getPosition()) {
            error += "Layer information reaches past its section.";
            return false;
        }
        // Information of 7 bytes is taken as 8, but only as 7 when the section itself ends there.
        infoLen = std::min<int64_t>(infoLen + (infoLen & 1), layerMaskEnd - in.getPosition());
        *out << "layerInfoLen length: " << infoLen << std::endl;
        if (infoLen >= 2) {
            // PSD marks a merged image with transparency by a negative count, so -3 still means
            // three layers. Widening to int before abs keeps -32768 valid.
            count = std::abs(int(in.readInt16()));
            *out << "layer count: " << count << std::endl;
            // A record takes at least 34 bytes: a count the section cannot hold is damage.
            if (int64_t(count) * 34 > infoLen) {
                error += G3D::format("Layer count %d does not fit its section.", count);
                return false;
            }
        }
    }

    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<PSDLayer>();
        if (!record->readRecord(in, error)) {
            error += G3D::format("Could not read layer %d", i);
            return false;
        }
        records.push_back(record);
    }
    // Groups nest by their markers, bottom first; every walk of the tree
    // takes a step a level.
    int depth = 0, deepest = 0;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const int divider = (*it)->_dividerType;
        if (divider == 1 || divider == 2) deepest = std::max(deepest, ++depth);
        if (divider == 3 && depth > 0) --depth;
    }
    if (deepest > maxGroupDepth) {
        error += G3D::format("The file's groups are nested %d deep; documents nest at most %d groups in each other.",
                             deepest, maxGroupDepth);
        return false;
    }
    // Before any pixels are read: what the layers will take once loaded,
    // and the four planes the largest of them holds while it decodes.
    uint64_t bytes = 0, planes = 0;
    for (const auto& r : records) {
        // Masks are not loaded.
        bytes += layerBytes(r->_left, r->_top, r->_right, r->_bottom);
        // Layers are decoded one after another, so only the largest set of planes is counted,
        // whereas the finished layers add up.
        planes = std::max(planes, planeBytes(r->_left, r->_top, r->_right, r->_bottom));
    }
    bytes += planes;
    if (bytes > memoryLimit()) {
        error += G3D::format("The file's %d %s would take %.1f GB of memory once loaded, more than the %.1f GB "
                             "one file may take on this computer.",
                             int(records.size()), records.size() == 1 ? "layer" : "layers", double(bytes) / 1e9,
                             double(memoryLimit()) / 1e9);
        return false;
    }
    // Channel data carries no layer name or index; it is matched to the records by order alone, so
    // this must run in the order the records were read.
    for (size_t i = 0; i < records.size(); ++i) {
        if (!records[i]->readChannelData(in, error)) {
            *out << G3D::format("Could not read data for layer #%d '%s'", int(i), records[i]->_layerName.c_str())
                 << std::endl;
            // Adds a general reason only if the layer gave none of its own.
            if (error.empty()) error += "Could not read the pixels of layer '" + records[i]->_layerName + "'.";
            return false;
        }
    }
    return true;
}

// Rebuilds the nesting from the flat list. Walking from the top, an opening marker adds a group
// and makes it current, and a closing marker returns to its parent. Top-first records such as
// group G, A, closing marker, B give G containing A, with B after G in the root.
void PSD::buildLayerTree(const std::deque<std::shared_ptr<PSDLayer>>& records, const std::shared_ptr<Layer>& root) {
    std::shared_ptr<Layer> group = root;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        PSDLayer& r = **it;
        // Called for every record before the switch, so layers that are not placed in the tree
        // still get their notice.
        noteChanges(r);
        switch (r._dividerType) {
            case 0:
                *out << G3D::format("NORMAL '%s'", r._layerName.c_str()) << std::endl;
                // Solid colour records are left out of the tree; noteChanges has told the user so.
                if (!r._isSolidColor) {
                    group->children().push_back(r._layer);
                    r._layer->setParent(group);
                }
                break;
            case 1:
            case 2:
                *out << G3D::format("FOLDER '%s'", r._layerName.c_str()) << std::endl;
                r._isGroup = true;
                r._layer->setType(LayerType::Group);
                r._layer->setGroupExpand(r._dividerType == 1);
                group->children().push_back(r._layer);
                r._layer->setParent(group);
                group = r._layer;
                break;
            default:
                *out << G3D::format("HIDDEN '%s'", r._layerName.c_str()) << std::endl;
                // A surplus closing marker stays at the root. The parent is a weak reference, and
                // if it has expired the walk also falls back to the root.
                if (group != root) {
                    std::shared_ptr<Layer> parent = group->parent().lock();
                    group = parent ? parent : root;
                }
                break;
        }
    }
}

// Adds a line to _notices for each way the drawn layer will differ from the file. One layer can
// add several lines.
void PSD::noteChanges(const PSDLayer& r) {
    // The closing marker of a group is a helper record that the user never sees as a layer.
    if (r._dividerType == 3) return;
    const char* name = r._layerName.c_str();
    // A layer left out gets this one line: remarks on its effects, mask or blend mode would have
    // no meaning.
    if (r._isSolidColor) {
        _notices += G3D::format("Layer '%s' is a %s and was left out.\n", name,
                                r._hasVectorMask ? "shape layer" : "solid colour fill layer");
        return;
    }
    if (!r._adjustment.empty())
        _notices += G3D::format("Layer '%s' is a %s adjustment or fill layer, whose effect is not applied.\n", name,
                                r._adjustment.c_str());
    if (r._hasEffects) _notices += G3D::format("Layer '%s' has layer effects, which are not drawn.\n", name);
    // Both sides must be positive, so a mask with an empty rectangle is not reported.
    if (r._maskWidth > 0 && r._maskHeight > 0)
        _notices += G3D::format("Layer '%s' has a layer mask, which is not applied.\n", name);
    if (r._isArtboard) _notices += G3D::format("Layer '%s' is an artboard, whose background is not drawn.\n", name);
    if (r._clipping != 0)
        _notices += G3D::format("Layer '%s' is clipped to the layer below; it is drawn unclipped.\n", name);
    // Photoshop applies fill opacity inside the blend for these modes; the
    // others of its eight are drawn so (see BlendModes::fillNeutral).
    static const char* const insideBlend[] = {"lddg", "hMix"};
    // 255 is full fill, where it makes no difference how the opacity is applied. The stored byte
    // is turned into a percentage for the text: 128 gives 50.2, shown as 50.
    if (r._fillOpacity != 255)
        for (const char* code : insideBlend)
            if (fourCC(code) == r._blendMode) {
                _notices += G3D::format("Layer '%s' has a fill opacity of %d %% under a blend mode that applies it "
                                        "inside the blend; it is drawn as a plain opacity.\n",
                                        name, int(std::lround(r._fillOpacity * 100.0 / 255.0)));
                break;
            }
    // Groups pass their members through by default: that is no change.
    const bool group = r._dividerType == 1 || r._dividerType == 2;
    if (PSDLayer::isKnownBlendKey(r._blendMode) || (group && r._blendMode == fourCC("pass"))) return;
    _notices += G3D::format("Layer '%s' uses the blend mode %s, which is drawn as Normal.\n", name,
                            unsupportedBlendName(r._blendMode).c_str());
}

// Shared by both load functions. Returns a canvas owned by the caller, or null with a reason in
// error. Notices from an earlier read are dropped first, so they describe only the latest file.
Canvas* PSD::read(G3D::BinaryInput& in, std::string& error) {
    _notices.clear();
    in.setEndian(G3D::G3D_BIG_ENDIAN);
    // The four-byte signature could not even be read from so short a file.
    if (in.getLength() <= 3) {
        error = G3D::format("Empty file  %lld.", (long long)in.getLength());
        return nullptr;
    }
    // A damaged or cut file throws from the stream: the records read so far
    // are dropped and the caller gets null with the reason.
    try {
        std::deque<std::shared_ptr<PSDLayer>> records;
        int64_t layerMaskEnd = 0;
        // The calls depend on their order: each starts at the stream position the previous one
        // left, and the first failure stops the rest.
        if (!readFileHeader(in, error) || !readImageResources(in, error) ||
            !readLayers(in, records, layerMaskEnd, error))
            return nullptr;
        // What is left of the layer and mask section is the global mask.
        *out << G3D::format("globalMaskSize: %ld", long(layerMaskEnd - in.getPosition())) << std::endl;

        // The unique_ptr frees the canvas on every early return and when the stream throws;
        // ownership passes to the caller only at release.
        auto canvas = std::make_unique<Canvas>(int(_width), int(_height));
        std::shared_ptr<Layer> root = canvas->getRootLayerGroup();
        std::shared_ptr<Layer> stage = canvas->getStageLayer();
        // Empties the root of what a new canvas puts there. The stage layer is held by the local
        // pointer, so it survives this and is put back once the picture's layers are in place.
        root->children().clear();
        if (records.empty()) {
            // Without records no layer check has counted anything, so the single full-size layer
            // and its four decoding planes are measured here, before they are allocated.
            const uint64_t bytes = layerBytes(0, 0, _width, _height) + planeBytes(0, 0, _width, _height);
            if (bytes > memoryLimit()) {
                error += G3D::format("The file's image would take %.1f GB of memory once loaded, more than the %.1f "
                                     "GB one file may take on this computer.",
                                     double(bytes) / 1e9, double(memoryLimit()) / 1e9);
                return nullptr;
            }
            in.setPosition(layerMaskEnd);
            if (!readComposite(in, *canvas, error)) return nullptr;
        } else {
            // The merged image is not read: one cut short leaves the layers,
            // which are whole, and a word that the file is damaged. A file
            // smaller than any merged image of its canvas could pack into
            // is not taken at the size it declares.
            in.setPosition(layerMaskEnd);
            std::string merged;
            if (!imageDataFits(in, merged)) {
                // 1032 is about the best ratio zlib can reach. For 4 channels of 1032 x 1000
                // pixels the least is 4000 bytes; a shorter file is refused, while a longer one
                // keeps its layers and only gets the message.
                const uint64_t least = uint64_t(_channels) * _width * _height / 1032;
                if (uint64_t(in.getLength()) < least) {
                    error += merged;
                    return nullptr;
                }
                error += merged + " Its layers were read.\n";
            }
            buildLayerTree(records, root);
        }
        // Appended last, so the stage comes after all layers of the picture in the root.
        if (stage) {
            stage->setParent(root);
            root->children().push_back(stage);
        }
        canvas->updateLayersOrderFromHierarchy();
        return canvas.release();
    } catch (const char* e) {
        error += G3D::format("The file is damaged or cut short (%s).", e);
    } catch (const std::bad_alloc&) {
        error += "There is not enough memory to read the file: close other documents or programs and try again.";
    }
    return nullptr;
}

namespace {
// Zero means no limit has been set, and memoryLimit then works one out from the machine. Atomic,
// so it can be set while another thread is loading.
std::atomic<uint64_t> g_memoryLimit{0};
} // namespace

void PSD::setMemoryLimit(uint64_t bytes) { g_memoryLimit = bytes; }

// A limit set by the program wins outright. Otherwise it is half the physical memory, so 8 GiB on
// a machine with 16, or 4 GiB if the system does not tell, lowered further by any address-space
// limit on the process.
uint64_t PSD::memoryLimit() {
    if (const uint64_t set = g_memoryLimit.load()) return set;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    uint64_t limit = pages <= 0 || pageSize <= 0 ? uint64_t(4) << 30 : uint64_t(pages) * uint64_t(pageSize) / 2;
    // An address-space limit leaves only its room above what the process
    // already maps.
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        uint64_t mapped = 0;
        std::ifstream status("/proc/self/status");
        // The file is read word by word until the key; the number after it is in kB, hence the
        // factor 1024. If it cannot be read, mapped stays 0 and the whole address-space limit
        // counts as room.
        for (std::string key; status >> key;) {
            if (key == "VmSize:") {
                status >> mapped;
                mapped *= 1024;
                break;
            }
        }
        // The comparison keeps the unsigned subtraction from wrapping when more is already mapped
        // than the limit allows.
        const uint64_t room = uint64_t(space.rlim_cur) > mapped ? uint64_t(space.rlim_cur) - mapped : 0;
        limit = std::min(limit, room);
    }
    return limit;
}

// One byte per pixel for each of four planes: 100 x 50 pixels take 20000 bytes. Edges are
// half-open, and an empty or inverted rectangle takes nothing. The 64-bit arguments keep the
// differences of file coordinates from overflowing.
uint64_t PSD::planeBytes(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    if (right <= left || bottom <= top) return 0;
    return 4 * uint64_t(right - left) * uint64_t(bottom - top);
}

// Estimates what a loaded layer occupies in tiles. It groups tiles that touch the same pages
// instead of visiting each, so the cost stays constant however large a rectangle the file
// declares. An empty rectangle still costs the fixed layer allowance.
uint64_t PSD::layerBytes(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    constexpr uint64_t layer = 4096;
    if (right <= left || bottom <= top) return layer;
    constexpr int64_t T = TileUtils::tileSize;
    // A tile costs the pages its pixels touch (see Tile) and a fixed allowance.
    constexpr int64_t page = 4096, tileFields = 256;
    // Division rounded down, because layers may start left of or above the canvas: -1 and -T both
    // fall in tile -1, and -T - 1 in tile -2. Plain division would put -1 in tile 0.
    const auto tileOf = [](int64_t v) { return v >= 0 ? v / T : -((-v + T - 1) / T); };
    const int64_t c0 = tileOf(left), c1 = tileOf(right - 1), r0 = tileOf(top), r1 = tileOf(bottom - 1);
    // Tiles fall into at most three kinds of column (first, inner, last) and
    // of row; each kind's span inside its tile fixes the pages it touches.
    struct Band {
        int64_t from, to, count;
    };
    // Splits the range from lo up to but not including hi by tile and returns how many kinds it
    // filled. From 10 to 2T + 5 the first tile is used from 10 to T, one inner tile in full, and
    // the last from 0 to 5.
    const auto bands = [&](int64_t lo, int64_t hi, int64_t t0, int64_t t1, Band out[3]) {
        const int64_t n = t1 - t0 + 1;
        if (n == 1) {
            out[0] = {lo - t0 * T, hi - t0 * T, 1};
            return 1;
        }
        out[0] = {lo - t0 * T, T, 1};
        out[1] = {0, T, n - 2};
        out[2] = {0, hi - t1 * T, 1};
        return 3;
    };
    Band cols[3], rows[3];
    const int nc = bands(left, right, c0, c1, cols), nr = bands(top, bottom, r0, r1, rows);
    uint64_t bytes = layer;
    for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nr; ++j) {
            // With exactly two tiles in a direction the inner kind has a count of 0 and adds
            // nothing.
            if (cols[i].count <= 0 || rows[j].count <= 0) continue;
            // Pixels are counted row by row at 4 bytes each, so the first and last used pixel give
            // the first and last page. If T were 64, a full tile would span pages 0 to 3 and cost
            // 4 * 4096 + 256 = 16640 bytes.
            const int64_t first = (rows[j].from * T + cols[i].from) * 4 / page;
            const int64_t last = ((rows[j].to - 1) * T + cols[i].to - 1) * 4 / page;
            const long double each = (long double)((last - first + 1) * page + tileFields);
            // The product is taken in floating point because it could exceed 64 bits. A sum that
            // would not fit is returned as UINT64_MAX instead of wrapping round to a small number.
            const long double add = (long double)cols[i].count * (long double)rows[j].count * each;
            if (add >= (long double)(UINT64_MAX - bytes)) return UINT64_MAX;
            bytes += uint64_t(add);
        }
    }
    return bytes;
}

// Judges from lengths alone whether the merged image can be complete, without decoding it. The
// stream is put back where it was, and the reason is appended to error when the answer is no.
bool PSD::imageDataFits(G3D::BinaryInput& in, std::string& error) {
    const int64_t start = in.getPosition();
    const uint64_t w = _width, h = _height, rows = uint64_t(_channels) * h;
    bool fits = false;
    if (in.remaining() >= 2) {
        const int compression = in.readUInt16();
        if (compression == 0) {
            // Uncompressed data needs one byte per pixel for every channel.
            fits = rows * w <= uint64_t(in.remaining());
        } else if (compression == 1 && rows * 2 <= uint64_t(in.remaining())) {
            // Every row takes at least a header byte and a value per 128 pixels.
            const uint64_t least = 2 * ((w + 127) / 128);
            uint64_t total = 0;
            fits = true;
            for (uint64_t r = 0; r < rows && fits; ++r) {
                const uint64_t n = in.readUInt16();
                total += n;
                fits = n >= least;
            }
            // Row lengths that look right one by one must also fit together into what is left of
            // the file.
            fits = fits && total <= uint64_t(in.remaining());
        } else if (compression == 2 || compression == 3) {
            // zlib inflates at most about 1032 to 1.
            fits = rows * w <= uint64_t(in.remaining()) * 1032 + 1024;
        }
    }
    in.setPosition(start);
    if (!fits)
        error += G3D::format("The file is damaged: its merged image is shorter than an image of %u x %u pixels.",
                             _width, _height);
    return fits;
}

// Expects the stream at the compression word and adds one layer named Background to the canvas
// root. Fails with a reason in error if the data is short or compressed in a way other than raw or
// PackBits.
bool PSD::readComposite(G3D::BinaryInput& in, Canvas& canvas, std::string& error) {
    // Without layer records the merged image is all there is.
    const int compression = in.readUInt16();
    const int w = int(_width), h = int(_height);
    // Further channels of a file without layers are saved selections, not
    // transparency: the image is opaque.
    const int planes = std::min<int>(_channels, 3);
    std::vector<std::vector<unsigned char>> data(4);
    if (compression == 1) {
        const int64_t tableBytes = int64_t(_channels) * h * 2;
        if (tableBytes > in.remaining()) {
            error += "The image data is cut short.";
            return false;
        }
        // The row lengths of all channels stand before the first pixel data, so every table must
        // be read even though at most three channels are decoded.
        std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(_channels),
                                                std::vector<uint16_t>(static_cast<size_t>(h)));
        for (auto& table : rows) {
            for (uint16_t& r : table) r = in.readUInt16();
        }
        for (int c = 0; c < planes; ++c) {
            PSDLayer tmp;
            tmp._width = w;
            tmp._height = h;
            tmp._layerName = "the image";
            // Checks the smallest possible size of this channel before decoding: at a width of 300
            // each row needs at least 6 bytes, so 100 rows need 600.
            const uint64_t minRow = 2 * ((uint64_t(w) + 127) / 128);
            if (uint64_t(h) * minRow > uint64_t(in.remaining())) {
                error += "The image data is cut short.";
                return false;
            }
            data[size_t(c)] = tmp.decodeRLE(in, rows[size_t(c)], false, error);
            if (data[size_t(c)].empty()) return false;
        }
    } else if (compression == 0) {
        for (int c = 0; c < planes; ++c) {
            data[size_t(c)] = PSDLayer::decodePlane(in, 0, in.remaining(), w, h, "the image", error);
            if (data[size_t(c)].empty()) return false;
        }
    } else {
        error += G3D::format("Image data compression %d is not supported.", compression);
        return false;
    }
    const size_t n = size_t(w) * size_t(h);
    // Planes that were not read are filled with 255. For the fourth plane this makes the image
    // opaque.
    for (int c = 0; c < 4; ++c) {
        if (data[size_t(c)].size() != n) data[size_t(c)].assign(n, 255);
    }
    // With fewer than three channels the first serves as red, green and blue, giving a grey image.
    // This must come after the fill above, which would otherwise be what the colours keep.
    if (planes < 3) data[1] = data[2] = data[0];
    auto layer = std::make_shared<Layer>("Background", LayerType::Bitmap);
    PSDLayer::setPixels(*layer, data[0].data(), data[1].data(), data[2].data(), data[3].data(), 0, 0, w, h);
    layer->generateBoundingBox();
    auto root = canvas.getRootLayerGroup();
    layer->setParent(root);
    root->children().push_back(layer);
    return true;
}

// Writes the canvas, or only the layers named in settings, and returns false with a reason if
// there is no canvas or the file cannot be written. It overwrites this object's header fields with
// those of the new file.
bool PSD::save(const std::string& path, std::string& error, const Canvas* canvasIn, const Settings& settings) {
    if (!canvasIn) {
        error += "No canvas to save.";
        return false;
    }
    Canvas& canvas = const_cast<Canvas&>(*canvasIn);
    const int w = canvas.width(), h = canvas.height();
    const std::set<std::string> uuids(settings.layerUuids.begin(), settings.layerUuids.end());
    std::shared_ptr<Layer> root = canvas.getRootLayerGroup();
    std::shared_ptr<Layer> stage = canvas.getStageLayer();

    std::vector<std::shared_ptr<PSDLayer>> topLevel, all;
    int recordCount = 0;
    std::deque<std::shared_ptr<Layer>> work;
    if (root) work.assign(root->children().begin(), root->children().end());
    // Maps a group to its record so that members can find their parent. It works because a group's
    // record is entered before its children are taken from the queue.
    std::map<const Layer*, std::shared_ptr<PSDLayer>> groupRecords;
    while (!work.empty()) {
        std::shared_ptr<Layer> layer = work.front();
        work.pop_front();
        if (!layer) continue;
        // The stage layer belongs to the 3-D view, not to the picture, unless asked for.
        if (uuids.empty() ? layer == stage : !uuids.count(layer->uuid())) continue;
        auto record = std::make_shared<PSDLayer>();
        record->_layer = layer;
        std::shared_ptr<Layer> parent = layer->parent().lock();
        auto pit = parent ? groupRecords.find(parent.get()) : groupRecords.end();
        if (!parent || parent == root || pit == groupRecords.end()) {
            topLevel.push_back(record);
        } else {
            pit->second->_children.push_back(record);
            record->_parent = pit->second;
        }
        all.push_back(record);
        if (layer->type() == LayerType::Group) {
            record->_isGroup = true;
            groupRecords[layer.get()] = record;
            // A group takes two records, an opening and a closing marker, so a group holding two
            // layers counts as 4.
            recordCount += 2;
            // Children go to the front of the queue, which makes the walk depth-first and leaves
            // the list of all records in the tree's own order, top to bottom.
            work.insert(work.begin(), layer->children().begin(), layer->children().end());
        } else {
            ++recordCount;
        }
    }
    // An empty document still gets one transparent layer. If particular layers were asked for and
    // none matched, no layer is invented.
    if (topLevel.empty() && uuids.empty()) {
        *out << " Create Empty Layer." << std::endl;
        auto record = std::make_shared<PSDLayer>();
        record->_layer = filledLayer("Empty Layer", w, h, 255, 255, 255, 0);
        topLevel.push_back(record);
        all.push_back(record);
        recordCount = 1;
    }
    // Counted now although the record is created later, because the group resource and the layer
    // count are both written with the final number.
    if (settings.backgroundColorLayer) ++recordCount;
    _version = 1;
    _channels = 4;
    _width = uint32_t(w);
    _height = uint32_t(h);
    _depth = 8;
    _colorMode = 3;

    G3D::BinaryOutput file;
    file.setEndian(G3D::G3D_BIG_ENDIAN);
    file.writeBytes("8BPS", 4);
    file.writeUInt16(1);
    for (int i = 0; i < 6; ++i) file.writeUInt8(0);
    file.writeUInt16(4);
    file.writeUInt32(_height);
    file.writeUInt32(_width);
    file.writeUInt16(8);
    file.writeUInt16(3);
    file.writeUInt32(0);

    G3D::BinaryOutput res;
    res.setEndian(G3D::G3D_BIG_ENDIAN);
    writeResource(res, 1039, appleRGBProfile());
    // The explicit length of 16 is needed because the data contains zero bytes, at which a plain C
    // string would end.
    writeResource(res, 1005, std::string("\x00\x48\x00\x00\x00\x01\x00\x01\x00\x48\x00\x00\x00\x01\x00\x01", 16));
    // Two zero bytes for each record, so this resource must agree with the layer count below.
    writeResource(res, 1026, std::string(size_t(recordCount) * 2, '\0'));
    file.writeUInt32(uint32_t(res.size()));
    file.writeBytes(res.getCArray(), res.size());

    // Built in its own buffer because its length has to be written in front of it.
    G3D::BinaryOutput info;
    info.setEndian(G3D::G3D_BIG_ENDIAN);
    info.writeInt16(int16_t(recordCount));
    std::shared_ptr<PSDLayer> background;
    if (recordCount != 0) {
        if (settings.backgroundColorLayer) {
            background = std::make_shared<PSDLayer>();
            background->_layer = filledLayer("Background Color Layer", w, h, settings.backgroundColorRed,
                                             settings.backgroundColorGreen, settings.backgroundColorBlue, 255);
            background->_isSolidColor = true;
            // Last in the top-level list means first in the file, which is the bottom of the
            // picture. It is not added to the list of all records, so it is neither cropped nor
            // composited; the merged image starts from the same colour instead.
            topLevel.push_back(background);
        }
        if (settings.cropLayers) {
            for (auto& record : all) {
                if (record->_isGroup) continue;
                // Cropping a copy leaves the document's own layer with the pixels outside the
                // canvas. The record then points to the copy for everything that follows.
                auto copy = std::make_shared<Layer>(*record->_layer, true, false);
                copy->cropLayer(0, 0, w, h);
                copy->generateBoundingBox();
                record->_layer = copy;
            }
        }
        // Packing the channels is most of the work of a save; records are independent.
        std::vector<PSDLayer*> pixelRecords;
        for (auto& record : all) {
            if (!record->_isGroup && record->_layer) pixelRecords.push_back(record.get());
        }
        if (background) pixelRecords.push_back(background.get());
        // Must finish before any record is written, because a PSD layer record states the length
        // of each of its channels ahead of the data.
        tbb::parallel_for(size_t(0), pixelRecords.size(), [&](size_t i) { pixelRecords[i]->prepareLayerChannels(); });
        for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
            if ((*it)->_isSolidColor) {
                (*it)->writeSolidColorRecord(info, settings.backgroundColorRed, settings.backgroundColorGreen,
                                             settings.backgroundColorBlue);
            } else {
                (*it)->writeRecord(info, error);
            }
        }
        // The same bottom-to-top order as the records, since readers match pixels to records by
        // position alone.
        for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) (*it)->writeChannelData(info, error, false);
        if (info.size() & 1) info.writeUInt8(0);
    }
    // The section holds the information's own length field, the information and the empty global
    // mask length that follows: 100 bytes of information make a section of 108.
    file.writeUInt32(uint32_t(4 + info.size() + 4));
    file.writeUInt32(uint32_t(info.size()));
    file.writeBytes(info.getCArray(), info.size());
    file.writeUInt32(0);

    // The merged image, for readers that do not compose layers themselves.
    std::shared_ptr<Layer> composite =
        settings.backgroundColorLayer ? filledLayer("Composite Layer", w, h, settings.backgroundColorRed,
                                                    settings.backgroundColorGreen, settings.backgroundColorBlue, 255)
                                      : filledLayer("Composite Layer", w, h, 255, 255, 255, 0);
    const G3D::Rect2D canvasRect = G3D::Rect2D::xywh(0, 0, float(w), float(h));
    // Composites from bottom to top, so upper layers cover lower ones. Groups have no pixels to
    // draw, which is why their members are taken with world visibility and world opacity. The
    // negated comparison also passes over an opacity that is not a number.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const std::shared_ptr<Layer>& layer = (*it)->_layer;
        if (!layer || (*it)->_isGroup || !layer->worldVisible() || !(layer->worldOpacity() > 0.0f)) continue;
        composite->compositeLayer(layer, canvasRect, false, layer->worldOpacity(), layer->blendType());
    }
    // Layers may reach past the canvas, but the merged planes must have exactly the size given in
    // the header, so both the pixels and the bounding box are brought back to it.
    composite->cropLayer(0, 0, w, h);
    composite->setBoundingBox(canvasRect);
    // Compression 0 marks the merged planes as raw.
    file.writeUInt16(0);
    PSDLayer compositeRecord;
    compositeRecord._layer = composite;
    compositeRecord.writeChannelData(file, error, true);
    *out << "WRITE OUT DATA!" << std::endl;

    // The data goes to a temporary file first, so a failed write leaves an existing file at the
    // path as it was.
    const std::string temp = FileReplacement::tempPath(path);
    bool ok = false;
    // The system's reason, kept from the first step that failed: a full
    // disk must say so.
    int code = 0;
    // Must be wrapped directly around each system call, before another one can change errno. Later
    // failures do not replace the first reason.
    auto step = [&code](bool good) {
        if (!good && code == 0) code = errno;
        return good;
    };
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (step(f != nullptr)) {
        ok = step(std::fwrite(file.getCArray(), 1, size_t(file.size()), f) == size_t(file.size()));
        // The step stands before && ok so that it runs even after an earlier failure; otherwise a
        // failed write would leave the file open.
        ok = step(std::fflush(f) == 0) && ok;
        // Forces the contents to disk before the file is moved, so the final name does not come to
        // stand for data that is still only in the system's cache.
        ok = step(fsync(fileno(f)) == 0) && ok;
        ok = step(std::fclose(f) == 0) && ok;
    }
    // The move is tried only if every write step succeeded. The reason was stored by then, so
    // removing the temporary file cannot overwrite it.
    if (!ok || !step(FileReplacement::moveIntoPlace(temp, path))) {
        std::remove(temp.c_str());
        error += "Could not write the PSD file '" + path + "'";
        if (code != 0) error += std::string(": ") + std::strerror(code);
        error += ".";
        return false;
    }
    return true;
}
