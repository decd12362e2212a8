/*
 * Reads and writes one layer of a Photoshop document in two passes: a record with rectangle,
 * channel table and tagged blocks, and separately the channel pixels. On reading, readRecord
 * stores the channel ids and lengths that readChannelData later uses to cut the stream, decode the
 * planes and fill the Layer's tiles. On writing, the record states channel lengths ahead of the
 * pixels, so the channels are packed first and the cached streams are written out later by
 * writeChannelData. Both write passes walk a group's children in the same reversed order, and the
 * two must stay in step. Reading problems are appended to `error`.
 */
#include "PSDLayer.h"
#include "CharacterStyleSheet.h"
#include "EngineDataParser.h"
#include "Font.h"
#include "Layer.h"
#include "LayerText.h"
#include "PackBits.h"
#include "ParagraphStyleSheet.h"
#include "QuillCoreStreams.h"
#include "TextUnits.h"
#include "Tile.h"
#include "TileUtils.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tbb/parallel_for.h>
#include <zlib.h>
#include <functional>

namespace {

// The index of a key is the number of its blend type, which blendTypeFromKey hands out and
// readChannelData casts to LayerBlendType, so the order must follow that enum. Short keys are
// padded with a space because fourCC reads four characters.
const char* const blendKeys[18] = {"norm", "dark", "mul ", "idiv", "lbrn", "lite", "scrn", "div ", "over",
                                   "sLit", "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "fsub"};

// The inverse of fourCC, for messages: the highest byte becomes the first character, so 0x6C756E69
// gives "luni".
std::string keyText(uint32_t key) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char((key >> (24 - 8 * i)) & 0xFF);
    return s;
}

// Latin-1 bytes of a UTF-8 text; characters beyond U+00FF become '?'.
std::string latin1FromUtf8(const std::string& utf8) {
    std::string s;
    for (char16_t u : PSDLayerText::utf16FromUtf8(utf8)) {
        if (u >= 0xDC00 && u <= 0xDFFF) continue; // second half of a pair: one '?' is enough
        // A code unit below U+0100 is its own Latin-1 byte, so U+00E9 becomes E9. U+1F600 arrives
        // as D83D DE00: the first half gives the '?' and the second is skipped above.
        s += u < 0x100 ? char(u) : '?';
    }
    return s;
}

// A Latin-1 byte is the code point itself, so two UTF-8 bytes are enough: E9 becomes C3 (C0 | 3)
// and A9 (80 | 29).
std::string utf8FromLatin1(const std::string& bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            s += char(c);
        } else {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

// The size is passed along because the data may hold zero bytes, at which a plain C string would
// end.
std::string bytesOf(const G3D::BinaryOutput& out) {
    return std::string(reinterpret_cast<const char*>(out.getCArray()), size_t(out.size()));
}

} // namespace

PSDLayer::PSDLayer() = default;
PSDLayer::~PSDLayer() = default;

// Puts the first character in the highest byte, as a big-endian readUInt32 does, so keys from the
// file compare directly. The casts through uint8_t keep characters above 7F from being
// sign-extended over the others. `code` must have at least four characters.
uint32_t PSDLayer::fourCC(const char* code) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8) |
           uint32_t(uint8_t(code[3]));
}

// A type outside the table is written as Normal; the range test also keeps the index inside the
// array.
const char* PSDLayer::blendKey(int blendType) {
    return blendType >= 0 && blendType < 18 ? blendKeys[blendType] : "norm";
}

// Needed beside blendTypeFromKey, which answers 0 both for "norm" and for a key that is not in the
// table.
bool PSDLayer::isKnownBlendKey(uint32_t key) {
    for (const char* k : blendKeys)
        if (fourCC(k) == key) return true;
    return false;
}

// The inverse of blendKey. Keys without an entry, the "pass" of groups among them, come out as 0,
// the same as "norm".
int PSDLayer::blendTypeFromKey(uint32_t key) {
    for (int i = 0; i < 18; ++i) {
        if (fourCC(blendKeys[i]) == key) return i;
    }
    return 0;
}

// ---------------------------------------------------------------- reading

bool PSDLayer::readRecord(G3D::BinaryInput& in, std::string& error) {
    _top = in.readInt32();
    _left = in.readInt32();
    _bottom = in.readInt32();
    _right = in.readInt32();
    // Taken in 64 bits because the edges are unchecked at this point: a right edge of 2147483647
    // with a left edge of -1 is 2147483648 wide, which an int32_t cannot hold.
    const int64_t w = int64_t(_right) - _left, h = int64_t(_bottom) - _top;
    _channels = in.readUInt16();
    *out << "  _top      " << _top << "\n  _left     " << _left << "\n  _bottom   " << _bottom << "\n  _right    "
         << _right << "\n  _width    " << w << "\n  _height   " << h << "\n  _channels " << _channels << std::endl;
    // Checked before any plane is sized from them. An inverted rectangle
    // (fill layers come with 0, 0, -1, 0) holds no pixels: an empty layer.
    if (w > maxSize || h > maxSize || std::abs(int64_t(_top)) > maxCoordinate ||
        std::abs(int64_t(_left)) > maxCoordinate || std::abs(int64_t(_bottom)) > maxCoordinate ||
        std::abs(int64_t(_right)) > maxCoordinate) {
        error += G3D::format("Layer rectangle %d %d %d %d is out of range.", _top, _left, _bottom, _right);
        return false;
    }
    // One inverted direction empties both sizes: 0, 0, -1, 0 has a height of -1 and a width of 0,
    // and is kept as 0 x 0. The edges themselves stay as read.
    _width = w < 0 || h < 0 ? 0 : int32_t(w);
    _height = w < 0 || h < 0 ? 0 : int32_t(h);
    // Has to come before the loop below, which indexes the id and length tables by channel number.
    if (_channels > maxChannels) {
        error += "Layers with more than 10 channels unsupported";
        return false;
    }
    // The pixels follow later in this same order. Each length counts the two-byte compression code
    // in front of the channel's data, so 2 means a channel without pixels.
    for (int j = 0; j < _channels; ++j) {
        _channelIds[j] = in.readInt16();
        _channelLens[j] = in.readUInt32();
        *out << G3D::format("  Channel slot %d id: %d len: %u", j, _channelIds[j], _channelLens[j]) << std::endl;
    }
    if (in.readUInt32() != fourCC("8BIM")) {
        error += "Invalid layer start signature '8BIM' not found.";
        return false;
    }
    _blendMode = in.readUInt32();
    _opacity = in.readUInt8();
    _clipping = in.readUInt8();
    const uint8_t flags = in.readUInt8();
    _transparencyProtected = (flags & 1) != 0;
    // Bit 1 is set for a hidden layer, hence the inversion: flags of 8 give a visible, unprotected
    // layer, 10 a hidden one and 9 a visible one with protected transparency.
    _visible = (flags & 2) == 0;
    in.skip(1);
    const uint32_t extra = in.readUInt32();
    *out << G3D::format("lenOfExtraData: %u / %u", extra, extra + (extra & 1)) << std::endl;
    if (int64_t(extra) > in.remaining()) {
        error += G3D::format("Layer record '%s' reaches past the end of the file.", _layerName.c_str());
        return false;
    }
    // The limit for the rest of the record. The lengths inside are compared with what is left up
    // to here and not with the end of the file, so that a wrong one cannot reach into the next
    // record.
    const int64_t end = in.getPosition() + extra;
    if (extra > 0) {
        const uint32_t maskLen = in.readUInt32();
        *out << G3D::format("  lenOfMask:              %u", maskLen) << std::endl;
        // The difference is signed: an extra length below 4 leaves the position past `end`, the
        // difference is negative, and even a mask length of 0 is refused.
        if (int64_t(maskLen) > end - in.getPosition()) {
            error += "Layer mask data reaches past its record.";
            return false;
        }
        const int64_t maskEnd = in.getPosition() + maskLen;
        // 17 bytes are the rectangle (16) and its default colour (1). The 36-byte form adds 2
        // skipped bytes, a second colour and a second rectangle: 17 + 2 + 1 + 16. The second
        // colour replaces the first. With shorter data the mask fields stay as they were.
        if (maskLen >= 17) {
            _maskTop = in.readInt32();
            _maskLeft = in.readInt32();
            _maskBottom = in.readInt32();
            _maskRight = in.readInt32();
            _maskDefaultColor = in.readUInt8();
            if (maskLen >= 36) {
                in.skip(2);
                _maskDefaultColor = in.readUInt8();
                for (int32_t& v : _maskRealRect) v = in.readInt32();
            }
            // A negative or oversized result is let through here; readChannel turns such a mask
            // away before a plane is sized from it.
            _maskWidth = int32_t(int64_t(_maskRight) - _maskLeft);
            _maskHeight = int32_t(int64_t(_maskBottom) - _maskTop);
        }
        // Moves on by the stated length, however much of it was understood: of a 20-byte mask 17
        // bytes are read and 3 passed over.
        in.setPosition(maskEnd);
        *out << G3D::format(" _maskWidth  %d", _maskWidth) << std::endl;
        *out << G3D::format(" _maskHeight %d", _maskHeight) << std::endl;
        *out << G3D::format("location before blend read: %lld", (long long)in.getPosition()) << std::endl;
        const uint32_t blendLen = in.readUInt32();
        if (blendLen == 65535 || int64_t(blendLen) > end - in.getPosition()) {
            error += "Invalid blend length.";
            return false;
        }
        *out << G3D::format("blendLength: %d", int(blendLen)) << std::endl;
        if (blendLen > 0)
            *out << G3D::format("skipping %d bytes which is the blend length (at location %lld)", int(blendLen),
                                (long long)in.getPosition())
                 << std::endl;
        in.skip(blendLen);
        const uint8_t n = in.readUInt8();
        // The length byte and the name together fill a multiple of four, and n | 3 is what follows
        // the length byte: a name of 5 takes 7 bytes, 8 with its length, and a name of 3 takes 3,
        // 4 with its length.
        const int padded = n | 3;
        *out << G3D::format("Length of layer name is %d", padded) << std::endl;
        if (padded > end - in.getPosition()) {
            error += "Layer name reaches past its record.";
            return false;
        }
        std::string name(size_t(padded), '\0');
        in.readBytes(name.data(), padded);
        // Drops the padding, and whatever follows a zero byte inside the name. strlen can run on
        // into the padding, so `n` limits it.
        name.resize(std::min<size_t>(n, std::strlen(name.c_str())));
        _layerName = utf8FromLatin1(name);
        *out << "Layer name is '" << _layerName << "'" << std::endl;

        // The rest of the record is a run of tagged blocks: signature, key, length (12 bytes in
        // all), then the data. Blocks with a key not handled below are stepped over.
        while (in.getPosition() < end) {
            // Writers that pad the record with zeros leave fewer bytes than a block header.
            if (end - in.getPosition() < 12) {
                in.setPosition(end);
                break;
            }
            const uint32_t sig = in.readUInt32();
            if (sig != fourCC("8BIM")) {
                error += "Invalid layer part start signature '8BIM' not found.";
                return false;
            }
            const uint32_t key = in.readUInt32();
            const uint32_t length = in.readUInt32();
            // Records of odd length are logged as such; their blocks' lengths are taken as read.
            if (extra & 1) *out << "ffffffffffffffffffffffffffffffffffffffffffffffffffff" << std::endl;
            const int64_t start = in.getPosition();
            if (int64_t(length) > end - start) {
                error += G3D::format("Layer block '%s' reaches past its record.", keyText(key).c_str());
                return false;
            }
            *out << "FMPSDUtils::stringFromTypeCode(tag): " << keyText(key) << ":" << length << std::endl;
            // The block's own bytes only: a damaged block cannot read into the next.
            G3D::BinaryInput block(in.getCArray() + start, length, G3D::G3D_BIG_ENDIAN, false,
                                   G3D::BinaryInput::NO_COPY);
            // The "luni" branch throws a string literal when its count does not fit the block; the
            // catch below turns that into a failed record.
            try {
                if (key == fourCC("SoCo")) {
                    *out << "Skip layer 'Background Color', and fail layer out." << std::endl;
                    _isSolidColor = true;
                } else if (key == fourCC("TySh")) {
                    // The result is not looked at: a type block that cannot be read leaves its
                    // message in `error`, and the record goes on loading so that the layer keeps
                    // its pixels.
                    readTypeTool(block, error);
                } else if (key == fourCC("vmsk") || key == fourCC("vsms")) {
                    // Vector masks, effects and artboards are only noted as present. Their
                    // contents are not parsed; the setPosition at the end of the loop steps over
                    // them.
                    _hasVectorMask = true;
                } else if (key == fourCC("lsct") || key == fourCC("lsdk")) {
                    // Photoshop writes the divider of groups nested deeper
                    // than six as "lsdk", with the same content.
                    const uint32_t type = block.readUInt32();
                    // 12 bytes hold the type, a signature and a blend key. That key replaces the
                    // one from the head of the record; for other lengths the head's key stays.
                    if (length == 12) {
                        if (block.readUInt32() != fourCC("8BIM")) {
                            error += "Invalid layer lsct start signature '8BIM' not found.";
                            return false;
                        }
                        _blendMode = block.readUInt32();
                    }
                    if (type > 3) {
                        *out << "Unkown layer type " << type << "." << std::endl;
                        return false;
                    }
                    *out << G3D::format("type: %d", int(type)) << std::endl;
                    // The values match what is written below: 1 is the record of a group itself, 3
                    // the marker that closes its range at the bottom.
                    _dividerType = type;
                } else if (key == fourCC("luni")) {
                    const uint32_t count = block.readUInt32();
                    // Compared in 64 bits, since a count of 0x80000000 doubled in 32 bits would
                    // wrap to 0 and pass. The test must precede the allocation of `units`.
                    if (uint64_t(count) * 2 > uint64_t(block.remaining())) throw "Unicode name longer than its block";
                    std::u16string units(count, u'\0');
                    for (char16_t& u : units) u = char16_t(block.readUInt16());
                    // Replaces the Latin-1 name read above, which cannot hold characters beyond
                    // U+00FF.
                    _layerName = TextUnits::utf8FromUtf16(units);
                    *out << "Unicode layer name is '" << _layerName << "'" << std::endl;
                } else if (key == fourCC("lyid")) {
                    _layerId = block.readUInt32();
                } else if (key == fourCC("iOpa")) {
                    // The value is the first byte of the block; what follows it is padding, which
                    // writeRecord fills with three zeros.
                    _fillOpacity = block.readUInt8();
                } else if (key == fourCC("lfx2") || key == fourCC("lrFX") || key == fourCC("lmfx")) {
                    _hasEffects = true;
                } else if (key == fourCC("artb") || key == fourCC("artd") || key == fourCC("abdd")) {
                    _isArtboard = true;
                } else if (const char* kind = adjustmentName(key)) {
                    _adjustment = kind;
                }
            } catch (const char* e) {
                // A short block of a kind the record needs: the record is damaged.
                error += G3D::format("Layer block '%s' is damaged (%s).", keyText(key).c_str(), e);
                return false;
            }
            // Odd data is followed by a pad byte in Photoshop's files but not in
            // every writer's: skip a zero byte when a block or the end follows it.
            int64_t next = start + length;
            if ((length & 1) && next < end && in.getCArray()[next] == 0) {
                const uint8_t* p = in.getCArray() + next + 1;
                // For 5 bytes of data starting at 100, `next` is 105. If byte 105 is zero and
                // "8BIM" stands at 106, or the record ends there, `next` becomes 106; otherwise it
                // stays 105. The test for 4 remaining bytes keeps memcmp inside the record.
                if (next + 1 == end || (end - next - 1 >= 4 && std::memcmp(p, "8BIM", 4) == 0)) {
                    ++next;
                }
            }
            // The block was read through its own stream, so `in` still stands at the start of the
            // data and has to be moved past it.
            in.setPosition(next);
        }
    }
    if (_dividerType == 3) {
        *out << G3D::format("_blendMode: %d", int(_blendMode)) << std::endl;
        *out << G3D::format("_opacity: %d", int(_opacity)) << std::endl;
        *out << G3D::format("_visible: %d", int(_visible)) << std::endl;
    }
    if (in.getPosition() != end) {
        *out << G3D::format("Layer read length fail %lld != %lld.", (long long)end, (long long)in.getPosition())
             << std::endl;
        return false;
    }
    return true;
}

// Unpacks rows that lie back to back, `rowSizes` giving the packed size of each. The stream must
// stand on the first row, behind the table of sizes. Any failure gives an empty plane, and so does
// a plane without pixels, so callers compare the size.
std::vector<unsigned char> PSDLayer::decodeRLE(G3D::BinaryInput& in, const std::vector<uint16_t>& rowSizes, bool mask,
                                               std::string& error) {
    const int w = mask ? _maskWidth : _width;
    const int h = mask ? _maskHeight : _height;
    if (w < 0 || h < 0 || rowSizes.size() < size_t(h)) return {};
    std::vector<unsigned char> plane(size_t(w) * size_t(h));
    for (int r = 0; r < h; ++r) {
        const uint16_t k = rowSizes[size_t(r)];
        // A one-pixel row packs into 2 bytes, a header and the pixel, which is just this limit;
        // wider rows need less than twice their width.
        if (k > 2u * unsigned(w)) {
            error += G3D::format("Layer data size buffer overflow %hu %u", k, 2u * unsigned(w));
            return {};
        }
        if (k > in.remaining()) {
            error += G3D::format("Layer data of '%s' is cut short.", _layerName.c_str());
            return {};
        }
        const unsigned char* src = in.getCArray() + in.getPosition();
        if (!PackBits::unpackBitsRow(src, k, plane.data() + size_t(r) * size_t(w), size_t(w))) {
            error += G3D::format("Layer data row %d of '%s' does not unpack to %d bytes.", r, _layerName.c_str(), w);
            return {};
        }
        // unpackBitsRow reads straight from memory and leaves the stream where it was, so the
        // packed row is stepped over here.
        in.skip(k);
    }
    return plane;
}

// Decodes one w x h plane, with the stream just behind the compression code and `bytes` counting
// what follows that code. Where the stream ends up depends on the compression, so callers set
// their own position afterwards. An empty result means failure unless w or h is 0.
std::vector<unsigned char> PSDLayer::decodePlane(G3D::BinaryInput& in, int compression, int64_t bytes, int w, int h,
                                                 const std::string& what, std::string& error) {
    const uint64_t size = uint64_t(w) * uint64_t(h);
    if (bytes > in.remaining()) bytes = in.remaining();
    switch (compression) {
        case 0: {
            if (int64_t(size) > bytes) {
                error += G3D::format("Channel data of %s is shorter than its %d x %d pixels.", what.c_str(), w, h);
                return {};
            }
            std::vector<unsigned char> plane(size);
            // Takes just the pixels; surplus bytes of the channel remain unread.
            in.readBytes(plane.data(), int64_t(size));
            return plane;
        }
        case 1: {
            // Each row packs into at least 2 bytes per 128 pixels: a plane claiming
            // far more than its bytes can give is refused before it is allocated.
            const uint64_t minRow = 2 * ((uint64_t(w) + 127) / 128);
            // For a width of 300 minRow is 2 * 3 = 6, and each row also has a 2-byte entry in the
            // size table, so 1000 such rows need at least 8000 bytes.
            if (uint64_t(h) * (2 + minRow) > uint64_t(bytes)) {
                error += G3D::format("Channel data of %s is shorter than its %d x %d pixels.", what.c_str(), w, h);
                return {};
            }
            // A temporary layer lends its size and name to decodeRLE, which takes both from its
            // object. With `mask` false that function uses _width and _height, and `what` appears
            // in its messages as the layer's name.
            PSDLayer tmp;
            tmp._width = w;
            tmp._height = h;
            tmp._layerName = what;
            std::vector<uint16_t> rows(static_cast<size_t>(h));
            // The sizes of all rows stand together in front of the first row, so the whole table
            // is read before any unpacking.
            for (uint16_t& r : rows) r = in.readUInt16();
            return tmp.decodeRLE(in, rows, false, error);
        }
        case 2:
        case 3: {
            // zlib expands at most about 1032 to 1.
            if (size > uint64_t(bytes) * 1032 + 1024) {
                error += G3D::format("ZIP data of %s is too short for its %d x %d pixels.", what.c_str(), w, h);
                return {};
            }
            std::vector<unsigned char> plane(size);
            if (size > 0) {
                uLongf destLen = uLongf(size);
                const int rc = uncompress(plane.data(), &destLen, in.getCArray() + in.getPosition(), uLong(bytes));
                // uncompress takes the capacity in destLen and puts the real length there. A
                // stream that ends early can still give Z_OK, so the length has to match as well.
                if (rc != Z_OK || destLen != size) {
                    error += G3D::format("ZIP data of %s cannot be read (zlib %d).", what.c_str(), rc);
                    return {};
                }
                if (compression == 3) {
                    // Prediction stores each byte as the difference to its left neighbour.
                    for (int y = 0; y < h; ++y) {
                        unsigned char* row = plane.data() + size_t(y) * size_t(w);
                        // Runs left to right because each sum needs its left neighbour already
                        // restored: 10, 5, 255 becomes 10, 15, 14, the last sum wrapping at 256.
                        // The first byte of a row is stored as it is.
                        for (int x = 1; x < w; ++x) row[x] = static_cast<unsigned char>(row[x] + row[x - 1]);
                    }
                }
            }
            // uncompress read from memory, so the stream is moved past the compressed data here.
            in.skip(bytes);
            return plane;
        }
        default:
            // readChannel has logged the channel; the caller names the layer.
            return {};
    }
}

// Decodes channel `j` from a stream that starts at its compression code. The caller makes sure
// that the channel is longer than the code's 2 bytes, so c - 2 is positive. An unknown compression
// is logged and then answered by decodePlane with an empty plane.
std::vector<unsigned char> PSDLayer::readChannel(G3D::BinaryInput& in, int j, std::string& error) {
    const int64_t c = _channelLens[j];
    const int64_t start = in.getPosition();
    const int compression = in.readUInt16();
    *out << G3D::format("%lld Encoding is %d", (long long)in.getPosition(), compression) << std::endl;
    if (compression >= 4) {
        *out << G3D::format("_layerName: '%s'", _layerName.c_str()) << std::endl;
        *out << G3D::format("_channels: %d", int(_channels)) << std::endl;
        *out << G3D::format("_channelLens: %d", int(c)) << std::endl;
        *out << G3D::format("planeNum: %d", j) << std::endl;
    }
    const bool mask = _channelIds[j] == -2;
    const int w = mask ? _maskWidth : _width, h = mask ? _maskHeight : _height;
    // readRecord limited the layer's size but not the mask's, so the mask is checked here before a
    // plane is sized from it. The empty answer does not fail the layer, as readChannelData drops
    // the mask anyway.
    if (mask && (w < 1 || h < 1 || w > maxSize || h > maxSize)) {
        if (compression == 0 && (w < 1 || h < 1)) error += G3D::format("Invalid mask size %d %d", w, h);
        return {};
    }
    const std::string what = G3D::format("channel %d of layer '%s'", _channelIds[j], _layerName.c_str());
    std::vector<unsigned char> plane = decodePlane(in, compression, c - 2, w, h, what, error);
    if (!plane.empty())
        *out << G3D::format("End of reading channel %d (length %u). Expected end location: %ld actual %lld (actual "
                            "length: %lld)",
                            int(_channelIds[j]), unsigned(c - 2), long(start + c), (long long)in.getPosition(),
                            (long long)(in.getPosition() - start))
             << std::endl;
    return plane;
}

// Copies four w x h planes into the layer's RGBA tiles, with x, y the place of the first pixel on
// the canvas. The rectangle is cut at the tile edges and each piece is copied row by row. w and h
// must be at least 1; readChannelData does not call this for an empty layer.
void PSDLayer::setPixels(Layer& layer, const unsigned char* r, const unsigned char* g, const unsigned char* b,
                         const unsigned char* a, int x, int y, int w, int h) {
    constexpr int T = TileUtils::tileSize;
    const int tx0 = TileUtils::tileOf(x), ty0 = TileUtils::tileOf(y);
    // x + w - 1 is the last pixel covered, so a rectangle that ends exactly on a tile edge does
    // not touch the next tile.
    const int tx1 = TileUtils::tileOf(x + w - 1), ty1 = TileUtils::tileOf(y + h - 1);
    for (int ty = ty0; ty <= ty1; ++ty) {
        const int py0 = std::max(y, ty * T), py1 = std::min(y + h, ty * T + T);
        for (int tx = tx0; tx <= tx1; ++tx) {
            const int px0 = std::max(x, tx * T), px1 = std::min(x + w, tx * T + T);
            // Tiles that would hold nothing but zeros are not made.
            bool any = layer.getTile(tx, ty) != nullptr;
            // The scan is for tiles that do not exist yet. One that exists is written in any case,
            // so that zeros too replace what it held.
            for (int py = py0; py < py1 && !any; ++py) {
                const size_t o = size_t(py - y) * size_t(w) + size_t(px0 - x);
                for (int i = 0; i < px1 - px0; ++i) {
                    // Colour counts as well as alpha: a pixel with alpha 0 but a red of 10 still
                    // gets its tile, and its colour is kept.
                    if (a[o + size_t(i)] | r[o + size_t(i)] | g[o + size_t(i)] | b[o + size_t(i)]) {
                        any = true;
                        break;
                    }
                }
            }
            if (!any) continue;
            std::shared_ptr<Tile> tile = layer.getTileCreateIfNull(tx, ty);
            tile->empty = false;
            for (int py = py0; py < py1; ++py) {
                const size_t o = size_t(py - y) * size_t(w) + size_t(px0 - x);
                // Tile rows are T pixels of 4 bytes long: pixel 3 of row 2 lies (2 * T + 3) * 4
                // bytes into the tile.
                unsigned char* dst = tile->pixels + (size_t(py - ty * T) * T + size_t(px0 - tx * T)) * 4;
                for (int i = 0; i < px1 - px0; ++i) {
                    dst[4 * i] = r[o + size_t(i)];
                    dst[4 * i + 1] = g[o + size_t(i)];
                    dst[4 * i + 2] = b[o + size_t(i)];
                    dst[4 * i + 3] = a[o + size_t(i)];
                }
            }
            layer.updateTile(tile);
        }
    }
}

// Returns a readable kind for adjustment, gradient fill and pattern fill blocks, and null for
// other keys, which is how readRecord tells that a block is none of these. The names are literals,
// so nobody frees them.
const char* PSDLayer::adjustmentName(uint32_t key) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"levl", "Levels"},          {"curv", "Curves"},         {"brit", "Brightness/Contrast"},
        {"blnc", "Color Balance"},   {"hue2", "Hue/Saturation"}, {"hue ", "Hue/Saturation"},
        {"selc", "Selective Color"}, {"mixr", "Channel Mixer"},  {"grdm", "Gradient Map"},
        {"thrs", "Threshold"},       {"post", "Posterize"},      {"nvrt", "Invert"},
        {"vibA", "Vibrance"},        {"expA", "Exposure"},       {"phfl", "Photo Filter"},
        {"clrL", "Color Lookup"},    {"blwh", "Black & White"},  {"GdFl", "Gradient Fill"},
        {"PtFl", "Pattern Fill"},
    };
    for (const auto& [code, name] : kinds)
        if (fourCC(code) == key) return name;
    return nullptr;
}

// Needs the rectangle, channel table, name and blend data from readRecord, and a stream on the
// layer's first channel. Each channel is decoded in a view of its own bytes, and `in` then moves
// on by the stated length, so surplus data in one channel cannot shift the next.
bool PSDLayer::readChannelData(G3D::BinaryInput& in, std::string& error) {
    std::vector<unsigned char> planes[4]; // red, green, blue, alpha
    bool anyPlane = false;
    for (int j = 0; j < _channels; ++j) {
        const int64_t start = in.getPosition();
        const int64_t c = _channelLens[j];
        *out << G3D::format("Reading row %d, channel id %d for \"%s\" has lineLengths: %d pos %lld _channelLens[j]: %u",
                            j, _channelIds[j], _layerName.c_str(), 0, (long long)start, _channelLens[j])
             << std::endl;
        if (c > in.remaining()) {
            error += G3D::format("Channel data of layer '%s' reaches past the end of the file.", _layerName.c_str());
            return false;
        }
        const int id = _channelIds[j];
        // Channels may come in any order, so the id picks the plane: 0, 1 and 2 are red, green and
        // blue, and -1 is alpha. Ids left at slot -1 are stepped over, apart from the mask, which
        // has its own branch.
        int slot = -1;
        if (id >= 0 && id <= 2) slot = id;
        if (id == -1) slot = 3;
        if (c == 2) *out << "it's empty\xE2\x80\xA6" << std::endl;
        if (c > 2 && id == -2) {
            // The user mask is read and dropped: the canvas has no layer masks.
            *out << "reading mask" << std::endl;
            G3D::BinaryInput channel(in.getCArray() + start, c, G3D::G3D_BIG_ENDIAN, false, G3D::BinaryInput::NO_COPY);
            // A mask that cannot be decoded is logged and does not fail the layer, though its
            // message may remain in `error`.
            if (readChannel(channel, j, error).empty()) *out << "whoa- m is empty!" << std::endl;
            in.setPosition(start + c);
            continue;
        }
        if (c <= 2 || slot < 0) {
            // An empty channel or one the canvas has no use for.
            in.skip(c);
            continue;
        }
        static const char* const names[4] = {"red", "green", "blue", "alpha"};
        *out << "reading " << names[slot] << std::endl;
        G3D::BinaryInput channel(in.getCArray() + start, c, G3D::G3D_BIG_ENDIAN, false, G3D::BinaryInput::NO_COPY);
        std::vector<unsigned char> plane = readChannel(channel, j, error);
        // Catches each way of failing, since those give an empty plane. For a 0 x 0 layer the
        // empty plane is the right size and passes.
        if (plane.size() != size_t(_width) * size_t(_height)) {
            *out << "reading " << names[slot] << " failed." << std::endl;
            return false;
        }
        planes[slot] = std::move(plane);
        anyPlane = true;
        in.setPosition(start + c);
    }
    // A rectangle without a single channel of pixels is an empty layer: filling
    // it would let a few bytes declare a layer of millions of white pixels.
    const size_t n = anyPlane ? size_t(_width) * size_t(_height) : 0;
    for (auto& p : planes) {
        // Missing planes become 255: without an alpha channel the layer is opaque, and a missing
        // colour is at its full value.
        if (p.size() != n) p.assign(n, 255);
    }
    const LayerBlendType mode = LayerBlendType(blendTypeFromKey(_blendMode));
    // Under the modes that take fill inside their formula the layer keeps
    // it apart from its pixels; under the others it is their alpha.
    const bool fillInside = isKnownBlendKey(_blendMode) && BlendModes::fillNeutral(mode) >= 0;
    if (_fillOpacity != 255 && !fillInside)
        for (unsigned char& a : planes[3]) a = (unsigned char)((a * _fillOpacity + 127) / 255);
    // readTypeTool may already have made the layer for its text. It is reused, so that text and
    // pixels end up in the same object.
    if (!_layer) _layer = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
    _layer->setLabel(_layerName);
    _layer->setOpacity(float(_opacity / 255.0));
    _layer->setBlendType(mode);
    // Where the fill has gone into the alpha the layer gets 1, or it would be applied twice. For
    // an alpha of 200 and a fill of 128 the loop above gives (25600 + 127) / 255 = 100.
    _layer->setFillOpacity(fillInside ? float(_fillOpacity / 255.0) : 1.0f);
    _layer->setVisible(_visible);
    if (n != 0) {
        setPixels(*_layer, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), _left, _top, _width,
                  _height);
        *out << "Fill Layer: " << _top << " " << _left << " " << _width << " " << _height << std::endl;
        _layer->generateBoundingBox();
    }
    return true;
}

// Reads the transform, the text descriptor and the warp descriptor in file order, then turns the
// EngineData inside the text descriptor into the layer's text. Without EngineData it succeeds and
// leaves the layer's type alone. On failure the message is in `error`, and the descriptors read so
// far are kept.
bool PSDLayer::readTypeTool(G3D::BinaryInput& in, std::string& error) {
    try {
        _typeToolVersion = in.readInt16();
        if (_typeToolVersion != 1 && _typeToolVersion != 50) {
            error += "TySh: unsupported version\n";
            return false;
        }
        for (int i = 0; i < 6; ++i) {
            _transform[i] = in.readFloat64();
            *out << "Trans: " << i << " " << _transform[i] << std::endl;
        }
        if (in.readUInt16() != 50) {
            error += "Text Version: unsupported version\n";
            return false;
        }
        *out << "descriptorVersionWarp " << in.readUInt32() << std::endl;
        // The log line above also takes the descriptor's version from the stream; if it were
        // removed, this descriptor would start four bytes too early.
        _textDescriptor = PSDLayerText::readDescriptor(in, error);
        if (!_textDescriptor) return false;
        if (in.readUInt16() != 1) {
            error += "Warp Version: unsupported version\n";
            return false;
        }
        if (in.readUInt32() != 16) {
            error += "Warp Descriptor Version: unsupported version\n";
            return false;
        }
        _warpDescriptor = PSDLayerText::readDescriptor(in, error);
        if (!_warpDescriptor) return false;
    } catch (const char* e) {
        error += std::string("TySh: damaged block (") + e + ")\n";
        return false;
    }
    const auto it = _textDescriptor->items.find("EngineData");
    if (it == _textDescriptor->items.end()) return true;
    // Alternative 7 is the raw data fetched below. std::get throws std::bad_variant_access for any
    // other, which the catch above would not take, so the index is tested first.
    if (it->second.index() != 7) {
        error += "TySh: EngineData is not raw data\n";
        return false;
    }
    const PSDLayerText::PSDRawData& raw = std::get<7>(it->second);
    EngineDataParser parser(raw.data(), size_t(raw.size));
    PTValue root;
    root.type = PTValueType::Dictionary;
    root.dict = parser.parseDictionary();
    for (const auto& [key, value] : root.dict) {
        *out << "=== " << key << " ===" << std::endl;
        value.dump(1);
    }
    if (!_layer) _layer = std::make_shared<Layer>("Untitled Layer", LayerType::Bitmap);
    _layer->setType(LayerType::Text);
    LayerText& text = *_layer->layerText();
    text.setApiVersion(LayerTextAPIVersion::ImportedPSD);
    // The arguments go row by row, while the file stores the transform column by column: 1, 0, 0,
    // 1, 30, 40 becomes the rows 1 0 30, 0 1 40 and 0 0 1, with the offset in the last column.
    text.setTransform(G3D::Matrix2D(float(_transform[0]), float(_transform[2]), float(_transform[4]),
                                    float(_transform[1]), float(_transform[3]), float(_transform[5]), 0.0f, 0.0f,
                                    1.0f));
    if (const auto r = root.dict.find("ResourceDict"); r != root.dict.end()) text.setResourcesData(r->second);
    if (const auto e = root.dict.find("EngineDict"); e != root.dict.end()) text.setEngineData(e->second);
    text.mergeDuplicateParagraphs();
    // Comes after the text has been set. The picture of the text is the file's own pixels, which
    // readChannelData puts into this same layer.
    text.setNeedsRedraw(false);
    return true;
}

// ---------------------------------------------------------------- writing

void PSDLayer::takeRectangleFromLayer() {
    const G3D::Rect2D& box = _layer->boundingBox();
    if (box.isEmpty()) {
        _top = _left = _bottom = _right = _width = _height = 0;
        return;
    }
    _top = int32_t(box.y0());
    _left = int32_t(box.x0());
    _bottom = int32_t(box.y1());
    _right = int32_t(box.x1());
    _width = int32_t(box.width());
    _height = int32_t(box.height());
}

// Packs the layer's pixels once and keeps the streams; later calls return false and change
// nothing, even if the layer has changed since. The rectangle must have been taken before.
bool PSDLayer::prepareChannelData() {
    if (!_channelData.empty()) return false;
    const size_t n = size_t(_width) * size_t(_height);
    std::vector<unsigned char> rgba(n * 4);
    if (_layer && n > 0) _layer->getPixelRect(rgba.data(), _left, _top, _width, _height);
    std::vector<unsigned char> planes[4];
    for (auto& p : planes) p.resize(n);
    for (size_t i = 0; i < n; ++i) {
        for (int c = 0; c < 4; ++c) planes[c][i] = rgba[4 * i + size_t(c)];
    }
    // The planes are red, green, blue, alpha, but the streams start with alpha, to match the ids
    // -1, 0, 1, 2 in the records.
    const int order[4] = {3, 0, 1, 2};
    // Sized before the parallel loop, so that each task only assigns its own element and the
    // vector does not move under the others.
    _channelData.resize(4);
    tbb::parallel_for(0, 4, [&](int i) {
        auto stream = std::make_shared<G3D::BinaryOutput>();
        PackBits::writeRLEChannel(*stream, planes[order[i]].data(), _width, _height, _width);
        _channelData[size_t(i)] = stream;
    });
    return true;
}

// Packs one layer ahead of writing, without its children. writeRecord then finds the streams in
// place, and its own call to prepareChannelData returns at once.
void PSDLayer::prepareLayerChannels() {
    if (!_layer) return;
    takeRectangleFromLayer();
    if (_width != 0 && _height != 0) prepareChannelData();
}

// `key` must have four characters. 5 bytes of data go out with a length of 6 and a zero at the
// end, so readRecord sees an even block and has no pad byte to look for.
void PSDLayer::writeBlock(G3D::BinaryOutput& out, const char* key, const std::string& data) {
    out.writeBytes("8BIM", 4);
    out.writeBytes(key, 4);
    // Lengths are even: odd data gets a zero byte that the length counts.
    const size_t padded = data.size() + (data.size() & 1);
    out.writeUInt32(uint32_t(padded));
    out.writeBytes(data.data(), int64_t(data.size()));
    if (padded != data.size()) out.writeUInt8(0);
}

std::string PSDLayer::luniBlock(const std::string& name) {
    G3D::BinaryOutput b;
    b.setEndian(G3D::G3D_BIG_ENDIAN);
    const std::u16string units = PSDLayerText::utf16FromUtf8(name);
    // Counts UTF-16 units, not characters: "A" followed by U+1F600 is 3 units, and the block takes
    // 4 + 6 = 10 bytes.
    b.writeUInt32(uint32_t(units.size()));
    for (char16_t u : units) b.writeUInt16(uint16_t(u));
    return bytesOf(b);
}

// The length stands before the data, which is why callers build the extra data in a buffer of its
// own first.
void PSDLayer::writeExtraData(G3D::BinaryOutput& out, const std::string& extra) {
    out.writeUInt32(uint32_t(extra.size()));
    out.writeBytes(extra.data(), int64_t(extra.size()));
}

// The marker that closes a group at its bottom: an empty rectangle, four channels of 2 bytes and a
// divider of type 3. Its channel data are the four zero codes that writeChannelData writes before
// the group's children.
void PSDLayer::writeGroupEndRecord(G3D::BinaryOutput& out) {
    for (int i = 0; i < 4; ++i) out.writeInt32(0);
    out.writeUInt16(4);
    for (int id : {-1, 0, 1, 2}) {
        out.writeInt16(int16_t(id));
        out.writeUInt32(2);
    }
    out.writeBytes("8BIMnorm", 8);
    out.writeUInt8(255);
    out.writeUInt8(0);
    out.writeUInt8(uint8_t(8 + (_transparencyProtected ? 1 : 0) + (_visible ? 0 : 2)));
    out.writeUInt8(0);
    G3D::BinaryOutput extra;
    extra.setEndian(G3D::G3D_BIG_ENDIAN);
    // The two zeros are the lengths of the mask data and of the blending ranges, both empty, which
    // readRecord expects before the name.
    extra.writeUInt32(0);
    extra.writeUInt32(0);
    PSDLayerText::writePascalString(extra, "</Layer group>", 4);
    G3D::BinaryOutput lsct;
    lsct.setEndian(G3D::G3D_BIG_ENDIAN);
    lsct.writeUInt32(3);
    writeBlock(extra, "lsct", bytesOf(lsct));
    writeBlock(extra, "luni", luniBlock("</Layer group>"));
    writeExtraData(out, bytesOf(extra));
}

// Takes name, rectangle, flags, opacity and blend mode afresh from the layer, which must be set.
// Records go bottom first: for a group the closing marker, then the children from last to first,
// then the group's own record.
void PSDLayer::writeRecord(G3D::BinaryOutput& out, std::string& error) {
    _layerName = _layer->label();
    takeRectangleFromLayer();
    _visible = _layer->visible();
    _transparencyProtected = !_layer->editable();
    // The clamp keeps the product within 0 to 255, since converting a float outside the range of
    // uint8_t is undefined. The fraction is cut off: 0.5 gives 127.
    _opacity = uint8_t(std::clamp(_layer->opacity(), 0.0f, 1.0f) * 255.0f);
    _blendMode = fourCC(blendKey(int(_layer->blendType())));
    if (_isGroup) {
        // Comes after the flags were taken from the layer, as the marker writes _visible and
        // _transparencyProtected too.
        writeGroupEndRecord(out);
        for (auto it = _children.rbegin(); it != _children.rend(); ++it) (*it)->writeRecord(out, error);
        // A group has no pixels of its own, so with its size cleared it takes the branch with four
        // empty channels below.
        _width = _height = _top = _left = _bottom = _right = 0;
    }
    out.writeInt32(_top);
    out.writeInt32(_left);
    out.writeInt32(_bottom);
    out.writeInt32(_right);
    out.writeUInt16(4);
    *::out << G3D::format("Writing compressed data info at location %lld (%s)", (long long)out.position(),
                          _layerName.c_str())
           << std::endl;
    if (_width != 0 && _height != 0) {
        // The packing has to be done here, as the record states the length of each stream before
        // any pixels are written.
        prepareChannelData();
        logPackedLengths();
        const int ids[4] = {-1, 0, 1, 2};
        for (int i = 0; i < 4; ++i) {
            out.writeInt16(int16_t(ids[i]));
            out.writeUInt32(uint32_t(_channelData[size_t(i)]->size()));
        }
    } else {
        // 2 bytes per channel are just the compression code; writeChannelData writes the matching
        // four zeros for an empty layer.
        for (int id : {-1, 0, 1, 2}) {
            out.writeInt16(int16_t(id));
            out.writeUInt32(2);
        }
    }
    out.writeBytes("8BIM", 4);
    // A group read as Pass Through holds Normal; any other mode is its own.
    const char* const blend =
        _isGroup && _layer->blendType() == LayerBlendType::Normal ? "pass" : blendKey(int(_layer->blendType()));
    out.writeBytes(blend, 4);
    out.writeUInt8(_opacity);
    out.writeUInt8(0);
    out.writeUInt8(uint8_t(8 + (_transparencyProtected ? 1 : 0) + (_visible ? 0 : 2)));
    out.writeUInt8(0);

    G3D::BinaryOutput extra;
    extra.setEndian(G3D::G3D_BIG_ENDIAN);
    extra.writeUInt32(0);
    extra.writeUInt32(0);
    // Characters beyond Latin-1 turn into '?' in this name; the "luni" block below carries the
    // name in full.
    PSDLayerText::writePascalString(extra, latin1FromUtf8(_layerName), 4);
    if (_isGroup) {
        G3D::BinaryOutput lsct;
        lsct.setEndian(G3D::G3D_BIG_ENDIAN);
        lsct.writeUInt32(1);
        lsct.writeBytes("8BIM", 4);
        // Type, signature and key make 12 bytes, the length at which readRecord takes the blend
        // mode from this block. It is the same key as in the head of the record.
        lsct.writeBytes(blend, 4);
        writeBlock(extra, "lsct", bytesOf(lsct));
    }
    // A text layer goes out as its pixels: type-tool blocks are only read.
    writeBlock(extra, "luni", luniBlock(_layerName));
    if (_layer->fillOpacity() < 1.0f) {
        // One byte of fill and three zeros; the list of characters keeps the zeros in the string.
        // The value is rounded, so 0.5 gives 128.
        const std::string fill{char(std::lround(_layer->fillOpacity() * 255.0f)), '\0', '\0', '\0'};
        writeBlock(extra, "iOpa", fill);
    }
    writeExtraData(out, bytesOf(extra));
}

// Writes a fill layer that carries its colour in a "SoCo" block as well as in packed pixels. Blend
// mode, opacity and flags are fixed at Normal, 255 and visible, whatever the layer says.
// readRecord flags such a record as a solid colour.
void PSDLayer::writeSolidColorRecord(G3D::BinaryOutput& out, uint8_t red, uint8_t green, uint8_t blue) {
    _layerName = _layer->label();
    takeRectangleFromLayer();
    out.writeInt32(_top);
    out.writeInt32(_left);
    out.writeInt32(_bottom);
    out.writeInt32(_right);
    out.writeUInt16(4);
    prepareChannelData();
    logPackedLengths();
    const int ids[4] = {-1, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        out.writeInt16(int16_t(ids[i]));
        out.writeUInt32(uint32_t(_channelData[size_t(i)]->size()));
    }
    out.writeBytes("8BIMnorm", 8);
    out.writeUInt8(255);
    out.writeUInt8(0);
    out.writeUInt8(8);
    out.writeUInt8(0);
    G3D::BinaryOutput extra;
    extra.setEndian(G3D::G3D_BIG_ENDIAN);
    extra.writeUInt32(0);
    extra.writeUInt32(0);
    PSDLayerText::writePascalString(extra, latin1FromUtf8(_layerName), 4);
    writeBlock(extra, "luni", luniBlock(_layerName));
    G3D::BinaryOutput soco;
    soco.setEndian(G3D::G3D_BIG_ENDIAN);
    soco.writeUInt32(16);
    soco.writeUInt32(0);
    soco.writeUInt32(0);
    soco.writeBytes("null", 4);
    soco.writeUInt32(1);
    soco.writeUInt32(0);
    soco.writeBytes("Clr Objc", 8);
    soco.writeUInt32(0);
    soco.writeUInt32(0);
    soco.writeBytes("RGBC", 4);
    soco.writeUInt32(3);
    const std::pair<const char*, uint8_t> parts[3] = {{"Rd  ", red}, {"Grn ", green}, {"Bl  ", blue}};
    for (const auto& [key, value] : parts) {
        // A zero length in front of a key announces one of four characters, which is why "Rd  "
        // and "Bl  " are padded with spaces. The count of 3 written above has to match the entries
        // of `parts`.
        soco.writeUInt32(0);
        soco.writeBytes(key, 4);
        soco.writeBytes("doub", 4);
        // The components stay on the scale of 0 to 255 and are not brought down to 0 to 1: 128 is
        // written as 128.0.
        soco.writeFloat64(double(value));
    }
    writeBlock(extra, "SoCo", bytesOf(soco));
    writeExtraData(out, bytesOf(extra));
}

// Has to follow the order in which writeRecord laid out the records. A group gives four zero codes
// for its closing marker, its children from last to first, then four more for its own record: 8
// bytes each time, as the 4 x 2 bytes stated there.
bool PSDLayer::writeChannelData(G3D::BinaryOutput& out, std::string& error, bool raw) {
    if (_isGroup) {
        for (int i = 0; i < 4; ++i) out.writeUInt16(0);
        for (auto it = _children.rbegin(); it != _children.rend(); ++it) (*it)->writeChannelData(out, error, false);
        for (int i = 0; i < 4; ++i) out.writeUInt16(0);
        return true;
    }
    if (!_layer) return false;
    // Matches the empty record, whose four channels were given a length of 2 each.
    if (_layer->boundingBox().isEmpty()) {
        for (int i = 0; i < 4; ++i) out.writeUInt16(0);
        return true;
    }
    takeRectangleFromLayer();
    // `raw` passes over packed streams even where they exist. The log is written as `::out` here
    // because the parameter `out` hides the global stream.
    if (_channelData.empty() || raw) {
        *::out << G3D::format("Writing uncompressed data at %lld", (long long)out.position()) << std::endl;
        const size_t n = size_t(_width) * size_t(_height);
        std::vector<unsigned char> rgba(n * 4);
        if (n > 0) _layer->getPixelRect(rgba.data(), _left, _top, _width, _height);
        std::vector<unsigned char> plane(n);
        for (int c = 0; c < 4; ++c) {
            for (size_t i = 0; i < n; ++i) plane[i] = rgba[4 * i + size_t(c)];
            // Raw planes go out back to back without a code; otherwise each starts with code 0,
            // uncompressed.
            if (!raw) out.writeUInt16(0);
            out.writeBytes(plane.data(), int64_t(n));
        }
        return true;
    }
    *::out << G3D::format("Writing layer data at %lld", (long long)out.position()) << std::endl;
    static const char* const lines[4] = {"-1 at %lld %lld (%s)", " 0 at %lld %lld (%s)", " 1 at %lld %lld (%s)",
                                         " 2 at %lld %lld (%s)"};
    for (size_t i = 0; i < _channelData.size(); ++i) {
        const G3D::BinaryOutput& stream = *_channelData[i];
        if (i < 4)
            *::out << G3D::format(lines[i], (long long)stream.size(), (long long)out.position(), _layerName.c_str())
                   << std::endl;
        // The stream goes out as it is, and its size is the channel length in the record, so it
        // has to include the compression code that readChannel expects first.
        out.writeBytes(stream.getCArray(), stream.size());
    }
    return true;
}

void PSDLayer::logPackedLengths() const {
    // The streams are alpha, red, green, blue.
    static const char* const lines[4] = {"packed a length %lld", "packed r length %lld", "packed g length %lld",
                                         "packed b length %lld"};
    // Stops at the number of streams there are, so nothing is logged before the channels have been
    // packed.
    for (size_t i = 0; i < 4 && i < _channelData.size(); ++i)
        *out << G3D::format(lines[i], (long long)_channelData[i]->size()) << std::endl;
}
