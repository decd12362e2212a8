// Small image files made to show faults beneath the image decoders, built
// by the tests that use them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quilltest {

using ImageBytes = std::vector<uint8_t>;

inline void putLe32(ImageBytes& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
inline void putBe16(ImageBytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)}); }
inline void putBe32(ImageBytes& out, uint32_t v) {
    putBe16(out, v >> 16);
    putBe16(out, v & 0xFFFF);
}

// An OpenEXR attribute: name, type, declared size, then the value's bytes.
inline void exrAttribute(ImageBytes& out, const std::string& name, const std::string& type, uint32_t size,
                         const ImageBytes& value) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    out.insert(out.end(), type.begin(), type.end());
    out.push_back(0);
    putLe32(out, size);
    out.insert(out.end(), value.begin(), value.end());
}

// A one-channel 1 x 1 scan-line OpenEXR whose channel list declares
// `extra` bytes more than its one channel and end take, those bytes being
// `between`; `compressionSize` is the compression's declared size.
inline ImageBytes exr(uint32_t extra, const ImageBytes& between, uint32_t compressionSize = 1) {
    ImageBytes out = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    ImageBytes channel = {'R', 0};
    putLe32(channel, 1); // half
    putLe32(channel, 0); // linear, reserved
    putLe32(channel, 1);
    putLe32(channel, 1);
    channel.push_back(0);
    const uint32_t listSize = uint32_t(channel.size()) + extra;
    channel.insert(channel.end(), between.begin(), between.end());
    exrAttribute(out, "channels", "chlist", listSize, channel);
    exrAttribute(out, "compression", "compression", compressionSize, ImageBytes(compressionSize, 0));
    exrAttribute(out, "dataWindow", "box2i", 16, ImageBytes(16, 0));
    out.push_back(0);
    out.insert(out.end(), 8 + 12, 0); // the offset table and a bit of a chunk
    return out;
}

// The channel list of `exr` ending 8 bytes before its declared end: OpenEXR
// reads those bytes as an attribute "a" of type "b" declaring 0x70000000
// bytes, and reads them for ever.
inline ImageBytes exrChannelListEndingEarly() {
    ImageBytes runaway = {'a', 0, 'b', 0};
    putLe32(runaway, 0x70000000u);
    return exr(8, runaway);
}

// A 16-bit grey layered image of 8 x 3 without layers whose merged image is
// run-length rows: the first packed as `firstRow`, the others as `row`.
inline ImageBytes grey16Psd(const ImageBytes& firstRow, const ImageBytes& row) {
    ImageBytes out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
    putBe16(out, 1); // channels
    putBe32(out, 3); // height
    putBe32(out, 8); // width
    putBe16(out, 16);
    putBe16(out, 1);              // grey
    out.insert(out.end(), 12, 0); // colour data, resources, layers
    putBe16(out, 1);
    putBe16(out, uint32_t(firstRow.size()));
    for (int i = 1; i < 3; ++i) putBe16(out, uint32_t(row.size()));
    out.insert(out.end(), firstRow.begin(), firstRow.end());
    for (int i = 1; i < 3; ++i) out.insert(out.end(), row.begin(), row.end());
    return out;
}

} // namespace quilltest
