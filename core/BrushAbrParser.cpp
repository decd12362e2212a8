/*
 * Reads a Photoshop brush file of a version above 5 and turns it into brush presets. Loading walks
 * three sections in fixed order: sampled tips and patterns become one-channel images keyed by
 * identifier, and descriptors become trees of named values. A separate apply step then builds a
 * preset from each descriptor and finds its images by those identifiers, so a load must come
 * first. Damage is thrown as a plain text pointer and becomes error text before it reaches the
 * caller of the load.
 */
#include "BrushAbrParser.h"
#include <cmath>
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "QuillCoreStreams.h"
#include "TextUnits.h"
#include "SimpleImage.h"
#include "G3D/BinaryInput.h"
#include "G3D/FileSystem.h"
#include "G3D/stringutils.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <numbers>

namespace {

// Rounds up to a multiple of four, so 5 gives 8 and 8 stays 8; records are padded this way while
// their stored length is not.
constexpr int64_t pad4(int64_t n) { return (n + 3) & ~int64_t(3); }

// Damaged data is thrown like the stream's own short reads.
[[noreturn]] void damaged(const char* what) { throw what; }

// Once the position has passed `end` the difference is negative, so even a request for 0 bytes
// throws.
void need(const G3D::BinaryInput& in, int64_t bytes, int64_t end) {
    if (bytes < 0 || bytes > end - in.getPosition()) damaged("data runs past its record");
}

// Matches the part anywhere in the string, not only at its start; strings under four characters
// never match.
bool contains(const std::string& s, const char* part) { return s.size() >= 4 && s.find(part) != std::string::npos; }

// A one-channel image over a fresh zeroed buffer.
std::shared_ptr<SimpleImage> newPlane(int64_t width, int64_t height) {
    const uint64_t bytes = uint64_t(width) * uint64_t(height);
    unsigned char* data = SimpleImage::allocateBuffer(bytes);
    if (!data) damaged("image too large");
    std::memset(data, 0, bytes);
    return std::make_shared<SimpleImage>(data, bytes, int(width), int(height), false);
}

// PackBits can expand two bytes into at most 128: a plane larger than that
// many times the bytes left cannot be in the record.
void checkExpansion(const G3D::BinaryInput& in, uint64_t planeBytes, int64_t end) {
    // With 100 bytes left, a plane of 6400 bytes passes and one of 6464 is refused. The callers
    // run this before they allocate the unpacked plane.
    const int64_t left = end - in.getPosition();
    if (left <= 0 || planeBytes / 64 > uint64_t(left)) damaged("image larger than its data");
}

} // namespace

// Looks the key up without adding it. The pointer is borrowed from this descriptor; null for a
// missing key is accepted by the lookup helpers below.
const BrushAbrParser::abrDescription* BrushAbrParser::abrDescription::object(const std::string& key) const {
    auto it = objects.find(key);
    return it == objects.end() ? nullptr : it->second.get();
}

BrushAbrParser::BrushAbrParser() = default;
BrushAbrParser::~BrushAbrParser() = default;

// Runs at the start of loadData, so a second load never mixes its images and descriptors with
// those of the first.
void BrushAbrParser::clear() {
    version = subVersion = 0;
    samples.clear();
    patterns.clear();
    descriptions.clear();
}

// Unpacks PackBits data and gives the index after the last byte written. Output past dstEnd is
// dropped while the input is still consumed. For example 2, 10, 20, 30, 254, 7 becomes 10, 20, 30,
// 7, 7, 7: the 2 announces three literals, and 254 is -2, three copies of the next byte.
int BrushAbrParser::abrDecodeRLE(const unsigned char* src, int start, int length, unsigned char* dst, int dstIndex,
                                 int dstEnd) {
    int i = start;
    const int end = start + std::max(0, length);
    while (i < end) {
        // The count byte is signed: 0..127 a literal run, -127..-1 a repeat.
        const int b = src[i] < 128 ? int(src[i]) : int(src[i]) - 256;
        ++i;
        // A count of -128 fits neither branch and produces nothing, as PackBits lays down.
        if (b >= 0) {
            for (int k = 0; k <= b && i < end; ++k, ++i)
                if (dstIndex < dstEnd) dst[dstIndex++] = src[i];
        } else if (b != -128) {
            if (i >= end) break;
            const unsigned char v = src[i++];
            for (int k = 0; k < 1 - b; ++k)
                if (dstIndex < dstEnd) dst[dstIndex++] = v;
        }
    }
    return dstIndex;
}

// Takes the highest byte first, so 0x6C6F6E67 becomes "long". The result has four characters even
// when some of the bytes are zero.
void BrushAbrParser::abrStringFromTypeCode(unsigned code, std::string& text) {
    text.clear();
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char((code >> shift) & 0xFF));
}

// Only the first four characters count. The cast to uint8_t keeps characters above 127 from
// comparing as negative numbers.
bool BrushAbrParser::abrCheckSig(const std::string& sig, unsigned code) {
    if (sig.size() < 4) return false;
    for (int i = 0; i < 4; ++i)
        if (uint8_t(sig[size_t(i)]) != ((code >> (24 - 8 * i)) & 0xFF)) return false;
    return true;
}

// A length of 0 means that a four-character code follows; otherwise that many bytes follow, and
// the text ends at its first zero byte.
void BrushAbrParser::abrReadString(G3D::BinaryInput& in, std::string& text) {
    const uint32_t length = in.readUInt32();
    if (length == 0) {
        abrStringFromTypeCode(in.readUInt32(), text);
        return;
    }
    need(in, length, in.getLength());
    text.assign(reinterpret_cast<const char*>(in.getCArray() + in.getPosition()), length);
    in.skip(length);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
}

// The count is in 16-bit units, so 5 asks for 10 bytes. The check comes before the buffer is
// sized, which keeps a damaged count from allocating far more than the file holds.
void BrushAbrParser::abrReadString16(G3D::BinaryInput& in, std::string& text) {
    const uint32_t count = in.readUInt32();
    need(in, int64_t(count) * 2, in.getLength());
    // Big-endian UTF-16, ended by the first zero unit.
    std::u16string units(count, u'\0');
    for (char16_t& u : units) u = char16_t(in.readUInt16());
    text = TextUnits::utf8FromUtf16(units);
}

// Brings the whole file into memory and leaves the parsing to loadData. Like the other loading
// steps it appends to `error` and does not clear it.
bool BrushAbrParser::load(const std::string& path, std::string& error) {
    *out << "ARB load: " << path << std::endl;
    *out << std::string(44, '-') << std::endl;
    std::vector<G3D::uint8> bytes;
    if (!G3D::FileSystem::readWholeFile(path, bytes)) {
        error += "File could not be opened: " + path;
        return false;
    }
    return loadData(bytes.data(), bytes.size(), error);
}

// Turns thrown damage messages into error text and false; other exceptions, such as bad_alloc,
// pass through. After a failure, whatever was read up to then stays until the next load clears it.
bool BrushAbrParser::loadData(const unsigned char* data, size_t size, std::string& error) {
    clear();
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_BIG_ENDIAN, false, false);
        return abrLoad(in, error);
    } catch (const char* message) {
        error += std::string("Photoshop brush file damaged: ") + message;
        return false;
    }
}

// The sections must come as samp, patt, desc. A bad brush or descriptor fails the load, while a
// bad pattern only ends the pattern list, so true can come back with text in `error`.
bool BrushAbrParser::abrLoad(G3D::BinaryInput& in, std::string& error) {
    version = in.readUInt16();
    if (version <= 5) {
        error += "File format version to old: " + std::to_string(version);
        return false;
    }
    subVersion = in.readUInt16();

    // Counts the records of a section that starts at the current position.
    auto countRecords = [&](int64_t begin, int64_t end) {
        int count = 0;
        int64_t pos = begin;
        while (pos < end) {
            // Hops from one length word to the next: a record of stored length 5 takes 4 + 8 = 12
            // bytes. Each hop moves at least 4 bytes forward, so zero lengths cannot hold the
            // loop.
            in.setPosition(pos);
            pos += 4 + pad4(in.readUInt32());
            ++count;
        }
        in.setPosition(begin);
        return count;
    };
    auto section = [&](const char* tag, int64_t& begin, int64_t& end) {
        if (!abrCheckSig("8BIM", in.readUInt32()) || !abrCheckSig(tag, in.readUInt32())) return false;
        const uint32_t length = in.readUInt32();
        begin = in.getPosition();
        // Added in 64 bits, so a length near 4 GiB cannot wrap before the check against the
        // stream's length.
        end = begin + length;
        if (end > in.getLength()) damaged("section runs past the end of the file");
        return true;
    };

    int64_t begin = 0, end = 0;
    if (!section("samp", begin, end)) {
        error += "'8BIM''samp' not found";
        return false;
    }
    const int brushes = countRecords(begin, end);
    *out << "Number Of Brushes: " << brushes << std::endl;
    for (int i = 0; i < brushes; ++i) {
        if (!abrLoadBrushInStream(in, end, error)) {
            error += "Problem loading brush " + std::to_string(i);
            return false;
        }
    }
    // The next header is expected at the section's end, wherever the last record left the
    // position.
    in.setPosition(end);

    if (!section("patt", begin, end)) {
        error += "'8BIM''patt' not found";
        return false;
    }
    const int patternCount = countRecords(begin, end);
    *out << "Number Of Pattern: " << patternCount << std::endl;
    for (int i = 0; i < patternCount; ++i) {
        bool ok;
        // Caught here and not in loadData, so that damage in a pattern still lets the descriptors
        // load.
        try {
            ok = abrLoadPatternInStream(in, end, error);
        } catch (const char* message) {
            error += std::string("Pattern damaged: ") + message + " \n";
            ok = false;
        }
        if (!ok) {
            error += "Problem loading Pattern " + std::to_string(i);
            // Later patterns are not tried. A brush that names one of them is still built, without
            // that pattern image.
            break;
        }
    }
    in.setPosition(end);

    if (!abrCheckSig("8BIM", in.readUInt32()) || !abrCheckSig("desc", in.readUInt32())) {
        error += "'8BIM''desc' not found";
        return false;
    }
    in.skip(30);
    if (!abrCheckSig("Brsh", in.readUInt32()) || !abrCheckSig("VlLs", in.readUInt32())) {
        error += "'Brsh''VlLs' not found";
        return false;
    }
    const uint32_t count = in.readUInt32();
    // Every descriptor takes at least a tag and a few words: do not trust
    // the count for the allocation.
    descriptions.reserve(std::min<uint64_t>(count, uint64_t(in.remaining()) / 16));
    for (uint32_t i = 0; i < count; ++i) {
        if (!abrCheckSig("Objc", in.readUInt32())) {
            error += "'Objc' not found";
            return false;
        }
        auto description = std::make_unique<abrDescription>();
        // Descriptors follow each other without a length of their own, so one that fails leaves no
        // known place to go on from.
        if (!abrReadDescription(in, *description, error, 0)) return false;
        descriptions.push_back(std::move(description));
    }
    return true;
}

// Reads one sampled tip and stores it in `samples` as one byte per pixel. Each return leaves the
// position at the padded record end, where the next record starts; damage throws instead and ends
// the load.
bool BrushAbrParser::abrLoadBrushInStream(G3D::BinaryInput& in, int64_t sectionEnd, std::string& error) {
    const uint32_t n = in.readUInt32();
    const int64_t recordEnd = in.getPosition() + pad4(n);
    if (recordEnd > sectionEnd) damaged("brush record runs past its section");

    const uint8_t k = in.readUInt8();
    need(in, k, recordEnd);
    std::string identifier(reinterpret_cast<const char*>(in.getCArray() + in.getPosition()), k);
    in.skip(k);
    identifier.resize(std::min(identifier.size(), identifier.find('\0')));
    // subVersion decides how many bytes lie before the rectangle; a wrong skip would have the
    // sizes below read from other data.
    if (subVersion == 1) {
        *out << "reading computed brush" << std::endl;
        in.skip(10);
    } else if (subVersion == 2) {
        *out << "reading Sampled brush" << std::endl;
        in.skip(264);
    } else {
        *out << "uknown bursh type: " << subVersion << std::endl;
    }
    // Separate declarators run in order, so the words are read as they stand in the file. In 64
    // bits their differences cannot overflow.
    const int64_t top = in.readInt32(), left = in.readInt32(), bottom = in.readInt32(), right = in.readInt32();
    const int depth = in.readUInt16();
    if (depth != 8 && depth != 16) {
        error += "Texture Sample Depth incorrect: " + std::to_string(depth);
        in.setPosition(recordEnd);
        return false;
    }
    const int compression = in.readUInt8();
    if (compression != 0 && compression != 1) {
        error += "Texture Compression type Incorrect: " + std::to_string(compression);
        in.setPosition(recordEnd);
        return false;
    }
    const int64_t width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || width > maxImageDimension || height > maxImageDimension)
        damaged("brush size out of range");
    const int bytesPerSample = depth / 8;
    const int64_t rowBytes = width * bytesPerSample;
    if (in.getPosition() > recordEnd) damaged("brush record too short");

    std::vector<unsigned char> plane;
    if (compression == 0) {
        need(in, rowBytes * height, recordEnd);
        plane.assign(in.getCArray() + in.getPosition(), in.getCArray() + in.getPosition() + rowBytes * height);
        in.skip(rowBytes * height);
    } else {
        // Packed data starts with one 16-bit byte count per row, followed by the packed rows.
        need(in, 2 * height, recordEnd);
        std::vector<uint16_t> counts(static_cast<size_t>(height));
        for (auto& c : counts) c = in.readUInt16();
        checkExpansion(in, uint64_t(rowBytes) * uint64_t(height), recordEnd);
        plane.assign(size_t(rowBytes * height), 0);
        // At worst PackBits spends one count byte on each literal, so a row of 100 bytes may take
        // 200.
        const int64_t limit = 2 * rowBytes;
        for (int64_t r = 0; r < height; ++r) {
            const int64_t count = counts[size_t(r)];
            if (count > limit) {
                error += "PackBits RLE line to long: " + G3D::format("%lld %lld", (long long)count, (long long)limit);
                in.setPosition(recordEnd);
                return false;
            }
            need(in, count, recordEnd);
            const int64_t pos = in.getPosition();
            // Each row unpacks into its own slice and is clipped there, so one bad row cannot
            // shift the next; a row that unpacks short keeps the zeros.
            abrDecodeRLE(in.getCArray() + pos, 0, int(count), plane.data() + r * rowBytes, 0, int(rowBytes));
            in.skip(count);
        }
    }

    auto image = newPlane(width, height);
    if (bytesPerSample == 1) {
        std::memcpy(image->data, plane.data(), plane.size());
    } else {
        // Keep the most significant byte of each 16-bit sample.
        for (size_t i = 0, count = size_t(width * height); i < count; ++i) image->data[i] = plane[2 * i];
    }
    // A later record with the same identifier replaces the earlier image.
    samples[identifier] = image;
    in.setPosition(recordEnd);
    return true;
}

// Reads one pattern and stores it in `patterns` as a one-channel image, with RGB reduced to grey.
// The checks stop at the first mismatch, and nothing is stored until the channels have been read.
bool BrushAbrParser::abrLoadPatternInStream(G3D::BinaryInput& in, int64_t sectionEnd, std::string& error) {
    const uint32_t n = in.readUInt32();
    const int64_t recordEnd = in.getPosition() + pad4(n);
    if (recordEnd > sectionEnd) damaged("pattern record runs past its section");
    // Moves to the record's end and gives false, so a check can report and return in one
    // statement.
    auto fail = [&](const std::string& message) {
        error += message;
        in.setPosition(recordEnd);
        return false;
    };

    const uint32_t patternVersion = in.readUInt32();
    if (patternVersion != 1) return fail("Pattern Version incorrect: " + std::to_string(patternVersion) + " \n");
    const uint32_t mode = in.readUInt32();
    // Photoshop's mode 1 is greyscale and 3 is RGB; below, the number also serves as the expected
    // channel count.
    if (mode != 1 && mode != 3) return fail("Pattern imageMode unsupported: " + std::to_string(mode) + " \n");
    const int64_t A = in.readUInt16(), B = in.readUInt16();
    *out << G3D::format("Width: %d Height: %d imageMode: %d", int(A), int(B), int(mode)) << std::endl;
    std::string name;
    abrReadString16(in, name);
    const uint8_t k = in.readUInt8();
    need(in, k, recordEnd);
    std::string identifier(reinterpret_cast<const char*>(in.getCArray() + in.getPosition()), k);
    in.skip(k);
    identifier.resize(std::min(identifier.size(), identifier.find('\0')));
    *out << "Pattern: " << name << " " << identifier << std::endl;

    const uint32_t listVersion = in.readUInt32();
    if (listVersion != 3) return fail("Pattern mem Version incorrect: " + std::to_string(listVersion));
    const uint32_t listLength = in.readUInt32();
    *out << "Pattern length: " << listLength << std::endl;
    const int64_t top = in.readUInt32(), left = in.readUInt32(), bottom = in.readUInt32(), right = in.readUInt32();
    const int64_t W = right - left, H = bottom - top;
    const uint32_t C = in.readUInt32();
    // Asks for eight bits per channel: 8 / 1 and 24 / 3 pass, and a greyscale pattern that
    // declares 24 is let through as well. `mode` is 1 or 3 here, so the division is defined.
    if (!(C == 24 && mode == 1) && C / mode != 8)
        return fail("Pattern Channel Depth Unsupported: " +
                    G3D::format("%u/%u = %u != 8 \n", unsigned(C), unsigned(mode), unsigned(C / mode)) + " \n");
    if (W > maxImageDimension || H > maxImageDimension)
        return fail(G3D::format("The pattern of %lld x %lld pixels is larger than %lld pixels a side, the largest "
                                "pattern read.\n",
                                (long long)W, (long long)H, (long long)maxImageDimension));
    // The two size words are compared with the rectangle by their product, so their order does not
    // matter. Sides of 0 or less, as from a reversed rectangle, are turned away first.
    if (W <= 0 || H <= 0 || A * B != W * H)
        return fail(G3D::format("Pattern size mismatch: %lld x %lld, %lld x %lld \n", (long long)A, (long long)B,
                                (long long)W, (long long)H));

    // The size words are vertical first, as the rectangles of the pattern
    // and its channels say: the image is W x H, stored row by row.
    std::vector<std::vector<unsigned char>> planes;
    int channelsRead = 0;
    for (uint32_t i = 0; i < C / 8; ++i) {
        // Channel records belong to this record: never read the next one.
        need(in, 4, recordEnd);
        const uint32_t written = in.readUInt32();
        if (written == 0) {
            *out << "    SKIP!" << std::endl;
            // An unwritten channel has no further fields. Its slot in `planes` stays empty or
            // absent, which the code after the loop allows for.
            continue;
        }
        // 27 is the channel header after the first word: 4 for the length, 4 for the depth, 16 for
        // the rectangle, 2 for the second depth and 1 for the compression.
        need(in, 27, recordEnd);
        const uint32_t length = in.readUInt32();
        const uint32_t pixelDepth = in.readUInt32();
        if (pixelDepth != 8) return fail("Pattern unsupported pixel depth A: " + std::to_string(pixelDepth) + " \n");
        const int64_t ct = in.readUInt32(), cl = in.readUInt32(), cb = in.readUInt32(), cr = in.readUInt32();
        if (cr - cl != W)
            return fail("Pattern pixel width missmatch: " +
                        G3D::format("%lld %lld", (long long)W, (long long)(cr - cl)) + " \n");
        if (cb - ct != H)
            return fail("Pattern pixel height missmatch: " +
                        G3D::format("%lld %lld", (long long)H, (long long)(cb - ct)) + " \n");
        const int depth = in.readUInt16();
        if (depth != 8) return fail("Pattern unsupported pixel depth B: " + std::to_string(depth) + " \n");
        const int compression = in.readUInt8();
        if (compression != 0 && compression != 1)
            return fail("Pattern unsupported compression: " + std::to_string(compression) + " \n");

        std::vector<unsigned char> plane;
        if (compression == 0) {
            // The length counts what follows it: the 27 header bytes less its own 4, so 23, plus
            // the pixels. A 64 x 64 channel has to say 4119.
            if (int64_t(length) - 23 != W * H)
                return fail("Pattern unsupported uncompressed data: " +
                            G3D::format("%lld != %lld", (long long)(int64_t(length) - 23), (long long)(W * H)) + " \n");
            need(in, W * H, recordEnd);
            plane.assign(in.getCArray() + in.getPosition(), in.getCArray() + in.getPosition() + W * H);
            in.skip(W * H);
        } else {
            need(in, 2 * H, recordEnd);
            std::vector<uint16_t> counts(static_cast<size_t>(H));
            for (auto& c : counts) c = in.readUInt16();
            checkExpansion(in, uint64_t(W) * uint64_t(H), recordEnd);
            plane.assign(size_t(W * H), 0);
            for (int64_t r = 0; r < H; ++r) {
                const int64_t count = counts[size_t(r)];
                if (count > 2 * W)
                    return fail("PackBits RLE line to long: " +
                                G3D::format("%lld %lld", (long long)count, 2 * (long long)W) + "\n");
                need(in, count, recordEnd);
                abrDecodeRLE(in.getCArray() + in.getPosition(), 0, int(count), plane.data() + r * W, 0, int(W));
                in.skip(count);
            }
        }
        // Stored at the channel's own index, not appended, so a skipped channel cannot shift green
        // into red's place.
        planes.resize(std::max<size_t>(planes.size(), i + 1));
        planes[i].swap(plane);
        ++channelsRead;
    }

    if (channelsRead > 0) {
        auto image = newPlane(W, H);
        const size_t pixels = size_t(W * H);
        if (mode == 3 && channelsRead == 3 && planes.size() >= 3 && !planes[0].empty() && !planes[1].empty() &&
            !planes[2].empty()) {
            for (size_t p = 0; p < pixels; ++p) {
                // These are the Rec. 709 luma weights: pure green at 255 gives 0.7152 * 255 =
                // 182.4 and is stored as 182.
                const double grey = 255.0 * (0.2126 * planes[0][p] / 255.0 + 0.7152 * planes[1][p] / 255.0 +
                                             0.0722 * planes[2][p] / 255.0);
                // The weights add up to 1, but rounding can put white just under 255, which the
                // conversion would cut to 254; the small addend prevents that.
                image->data[p] = uint8_t(std::min(255.0, grey + 1e-9));
            }
        } else if (channelsRead == 1) {
            for (const auto& plane : planes)
                if (!plane.empty()) std::memcpy(image->data, plane.data(), pixels);
        } else {
            return fail("Pattern unsupported Actual Channel amount: " + std::to_string(channelsRead) + " \n");
        }
        patterns[identifier] = image;
    }
    in.setPosition(recordEnd);
    return true;
}

// Fills one descriptor from its name, class and counted items, calling itself for nested objects.
// A repeated key keeps its last value. False ends the whole load, since reading cannot go on from
// the middle of a descriptor.
bool BrushAbrParser::abrReadDescription(G3D::BinaryInput& in, abrDescription& description, std::string& error,
                                        int depth) {
    // Limits the recursion, so a damaged file with endless nesting cannot exhaust the stack.
    if (depth > maxDescriptionDepth) {
        error += "Descriptor nested too deep";
        return false;
    }
    std::string name, classId;
    abrReadString16(in, name);
    abrReadString(in, classId);
    const uint32_t items = in.readUInt32();
    *out << std::string(size_t(depth) * 2, ' ') << "Descriptor " << name << " " << classId << " items " << items
         << std::endl;
    for (uint32_t i = 0; i < items; ++i) {
        std::string key;
        abrReadString(in, key);
        if (contains(key, "Txt ")) continue;
        if (contains(key, "enum")) {
            std::string s;
            abrReadString(in, s);
            if (contains(s, "textGridding")) {
                in.skip(56);
            } else {
                abrReadString(in, s);
                abrReadString(in, s);
                if (!abrCheckSig("enum", in.readUInt32())) {
                    error += "Incorect enum: ";
                    return false;
                }
                abrReadString(in, s);
            }
            continue;
        }
        if (contains(key, "long") || contains(key, "doub") || contains(key, "Objc") || contains(key, "Ornt") ||
            contains(key, "AntA") || contains(key, "null"))
            continue;
        if (key.empty()) {
            error += "Unknown key: ";
            return false;
        }
        std::string tag;
        abrStringFromTypeCode(in.readUInt32(), tag);
        if (tag == "bool") {
            description.booleans[key] = in.readUInt8() != 0;
        } else if (tag == "doub") {
            description.numbers[key] = {5, in.readFloat64()};
        } else if (tag == "long") {
            // The cast brings back the sign: 0xFFFFFFCE is stored as -50.
            description.integers[key] = int32_t(in.readUInt32());
        } else if (tag == "tdta") {
            in.skip(in.readUInt32());
        } else if (tag == "Objc") {
            // The child is attached only once it has been read completely, so the map never holds
            // a half-filled object.
            auto child = std::make_unique<abrDescription>();
            if (!abrReadDescription(in, *child, error, depth + 1)) return false;
            description.objects[key] = std::move(child);
        } else if (tag == "UntF") {
            std::string unit;
            abrStringFromTypeCode(in.readUInt32(), unit);
            // Units outside this list share code 5 with plain numbers. The value is not converted,
            // so 25 percent stays 25.
            int code = 5;
            if (unit == "#Ang")
                code = 0;
            else if (unit == "#Rsl")
                code = 1;
            else if (unit == "#Rlt")
                code = 2;
            else if (unit == "#Prc")
                code = 3;
            else if (unit == "#Pxl")
                code = 4;
            description.numbers[key] = {code, in.readFloat64()};
        } else if (tag == "TEXT") {
            std::string text;
            abrReadString16(in, text);
            description.strings[key] = text;
        } else if (tag == "enum") {
            std::string type;
            abrReadString(in, type);
            // Only this enumeration type is accepted. Its value is kept as a string, in the same
            // map as plain text.
            if (!contains(type, "BlnM")) {
                error += "Unknown enum attKey: " + type;
                return false;
            }
            std::string value;
            abrReadString(in, value);
            description.strings[key] = value;
        } else {
            // With an unknown tag the size of the value is unknown too, and the next key cannot be
            // found.
            error += "Unknown tag: " + tag;
            return false;
        }
    }
    return true;
}

namespace {

using Description = BrushAbrParser::abrDescription;
using Images = std::map<std::string, std::shared_ptr<SimpleImage>>;

BrushDynamicsMode pressureOrNone(int32_t v) {
    return v == 2 ? BrushDynamicsMode::PenPressure : BrushDynamicsMode::None;
}

void traceTexture(const std::string& id, const SimpleImage& image) {
    const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
    *out << id << "  -  w: " << image.width << " h: " << image.height << " c: " << (pixels ? image.size / pixels : 0)
         << std::endl;
}

// Items of a descriptor that may be missing (as may the descriptor): false,
// and `v` untouched, when they are.
bool flag(const Description& d, const char* key, bool fallback) {
    auto it = d.booleans.find(key);
    return it == d.booleans.end() ? fallback : it->second;
}

bool number(const Description* d, const char* key, double& v) {
    if (!d) return false;
    auto it = d->numbers.find(key);
    if (it == d->numbers.end()) return false;
    // Takes the value and ignores the unit code, so each caller relies on the unit it expects for
    // its key.
    v = it->second.second;
    return true;
}

// A number of the descriptor brought into [lo, hi]; NaN and infinities are
// not taken, so no such value reaches a stroke.
bool numberIn(const Description* d, const char* key, double lo, double hi, double& v) {
    // The finite test comes before the clamp because NaN compares false with both bounds and
    // std::clamp would pass it on.
    if (!number(d, key, v) || !std::isfinite(v)) return false;
    v = std::clamp(v, lo, hi);
    return true;
}

bool integer(const Description* d, const char* key, int32_t& v) {
    if (!d) return false;
    auto it = d->integers.find(key);
    if (it == d->integers.end()) return false;
    v = it->second;
    return true;
}

bool boolean(const Description* d, const char* key, bool& v) {
    if (!d) return false;
    auto it = d->booleans.find(key);
    if (it == d->booleans.end()) return false;
    v = it->second;
    return true;
}

// The image the file names `id` (a tip or a pattern), stored as a copy in the
// library's textures (identical content is stored once); null when the file
// has none under that name.
std::shared_ptr<SimpleImage> storedImage(BrushTextures& textures, const Images& images, const std::string& id,
                                         std::string& uuid) {
    auto it = images.find(id);
    if (it == images.end() || !it->second) return nullptr;
    auto copy = std::make_shared<SimpleImage>(*it->second);
    uuid = textures.add(copy, id, true);
    return textures.get(uuid);
}

// The tip: its image, size, hardness, angle, roundness, spacing and flips.
void applyTip(BrushPreset& preset, const Description& tip, BrushTextures& textures, const Images& samples) {
    // A tip without this key, or naming a sample the file lacks, gets no sampled image here, while
    // the settings below still apply.
    auto sampled = tip.strings.find("sampledData");
    if (sampled != tip.strings.end()) {
        std::string uuid;
        if (auto image = storedImage(textures, samples, sampled->second, uuid)) {
            preset.setSampleTexture(uuid, image);
            traceTexture(sampled->second, *image);
        }
    }
    double v = 0;
    bool bv = false;
    // Diameters of 1 to 5000 pixels, as the brush editor takes them.
    if (numberIn(&tip, "Dmtr", 1, 5000, v)) {
        // Diameter to radius: 30 pixels become 15.
        preset.setRadius(float(v) * 0.5f);
        *out << "  Radius:   " << preset.radius() << std::endl;
    }
    if (numberIn(&tip, "Hrdn", 0, 100, v)) {
        // Fall-off runs opposite to hardness: 75 percent hard gives 0.25, and 100 gives 0.
        preset.setFallOff(1.0f - float(v) / 100.0f);
        *out << "  FallOff:   " << preset.fallOff() << std::endl;
    }
    if (numberIn(&tip, "Angl", -360, 360, v)) {
        preset.setRotation(float(v * std::numbers::pi / 180.0));
        *out << "  Angle:   " << preset.rotation() << std::endl;
    }
    if (numberIn(&tip, "Rndn", 0, 100, v)) {
        preset.setShape(float(v) / 100.0f);
        *out << "  Roundness:   " << preset.shape() << std::endl;
    }
    // Spacing of 1 % to 1000 % of the diameter.
    if (numberIn(&tip, "Spcn", 1, 1000, v)) {
        // Held as a fraction of the diameter, 25 percent as 0.25; apply later derives the flow
        // from it.
        preset.setSpacing(float(v) / 100.0f);
        *out << "  Spacing:   " << preset.spacing() << std::endl;
    }
    if (boolean(&tip, "flipX", bv)) {
        preset.setRotationFlipX(bv);
        *out << "  Flip X:   " << bv << std::endl;
    }
    if (boolean(&tip, "flipY", bv)) {
        preset.setRotationFlipY(bv);
        *out << "  Flip Y:   " << bv << std::endl;
    }
}

// A dynamics descriptor ("bVTy" control, "jitter" in percent).
void applyDynamics(const Description* d, const std::function<void(int32_t)>& control,
                   const std::function<void(float)>& jitter) {
    // `d` is null when the brush lacks this group; both lookups then fail and neither callback
    // runs. Control and jitter are independent, so one can be set without the other.
    int32_t iv = 0;
    double v = 0;
    if (integer(d, "bVTy", iv)) {
        control(iv);
        *out << "  Control:   " << iv << std::endl;
    }
    // Scatter goes up to 1000 %.
    if (numberIn(d, "jitter", 0, 1000, v)) {
        jitter(float(v) / 100.0f);
        *out << "  Jitter:   " << float(v) / 100.0f << std::endl;
    }
}

// Angles take more sources than the other dynamics, which know only pen pressure. A number without
// a case means no control.
BrushDynamicsMode angleControl(int32_t v) {
    switch (v) {
        case 2: return BrushDynamicsMode::PenPressure;
        case 3: return BrushDynamicsMode::PenTilt;
        case 6: return BrushDynamicsMode::Direction;
        case 7: return BrushDynamicsMode::InitialDirection;
        default: return BrushDynamicsMode::None;
    }
}

// Shape dynamics: size, angle and roundness; only when the brush uses them.
void applyTipDynamics(BrushPreset& preset, const Description& d) {
    double v = 0;
    if (numberIn(&d, "minimumDiameter", 0, 100, v)) {
        preset.setRadiusMin(float(v) / 100.0f);
        *out << "Minimum Diameter:   " << preset.radiusMin() << std::endl;
    }
    if (numberIn(&d, "minimumRoundness", 0, 100, v)) {
        preset.setShapeMin(float(v) / 100.0f);
        *out << "Minimum Roundness:   " << preset.shapeMin() << std::endl;
    }
    applyDynamics(
        d.object("szVr"), [&](int32_t c) { preset.setRadiusDynamics(pressureOrNone(c)); },
        [&](float j) { preset.setRadiusJitter(j); });
    applyDynamics(
        d.object("angleDynamics"), [&](int32_t c) { preset.setRotationDynamics(angleControl(c)); },
        [&](float j) { preset.setRotationJitter(j); });
    applyDynamics(
        d.object("roundnessDynamics"), [&](int32_t c) { preset.setShapeDynamics(pressureOrNone(c)); },
        [&](float j) { preset.setShapeJitter(j); });
}

void applyScatter(BrushPreset& preset, const Description& d) {
    applyDynamics(
        d.object("scatterDynamics"), [&](int32_t c) { preset.setPositionDynamics(pressureOrNone(c)); },
        [&](float j) { preset.setPositionXJitter(j); });
    bool both = false;
    if (boolean(&d, "bothAxes", both)) {
        // Has to follow the call above, as it copies the X jitter set there. With one axis only,
        // the Y jitter is left alone.
        if (both) preset.setPositionYJitter(preset.positionXJitter());
        *out << "Scatter Both Axis:   " << both << std::endl;
    }
}

void applyPatternBlendMode(BrushPreset& preset, const std::string& name) {
    static const std::pair<const char*, BrushPatternBlendMode> modes[] = {
        {"Mltp", BrushPatternBlendMode::Multiply},         {"Sbtr", BrushPatternBlendMode::Subtract},
        {"Drkn", BrushPatternBlendMode::Darken},           {"Ovrl", BrushPatternBlendMode::Overlay},
        {"CDdg", BrushPatternBlendMode::ColorDodge},       {"CBrn", BrushPatternBlendMode::ColorBurn},
        {"linearBurn", BrushPatternBlendMode::LinearBurn}, {"hardMix", BrushPatternBlendMode::HardMix}};
    // The two height modes are recognised but have no entry in the table, so the preset keeps the
    // mode it had.
    bool known = name == "linearHeight" || name == "height";
    for (const auto& [code, mode] : modes) {
        if (name == code) {
            preset.setPatternTextureMode(mode);
            known = true;
        }
    }
    if (!known) *out << "UNKNOWN BLEND MODE!" << std::endl;
}

// The texture: blend mode, depth, pattern image, scale, invert, brightness
// and contrast.
void applyTexture(BrushPreset& preset, const Description& d, BrushTextures& textures, const Images& patterns) {
    auto blend = d.strings.find("textureBlendMode");
    if (blend != d.strings.end()) applyPatternBlendMode(preset, blend->second);
    double v = 0;
    int32_t iv = 0;
    bool bv = false;
    if (numberIn(&d, "textureDepth", 0, 100, v)) {
        preset.setPatternTextureOpacity(float(v) / 100.0f);
        *out << "PatternTexture Depth (Opacity):   " << preset.patternTextureOpacity() << std::endl;
    }
    if (const Description* texture = d.object("Txtr")) {
        // Idnt carries the identifier under which the pattern record stored its image; the match
        // is by exact text.
        auto id = texture->strings.find("Idnt");
        std::string uuid;
        if (id != texture->strings.end()) {
            // Null when the pattern was missing or failed to load; the brush then goes on without
            // it.
            if (auto image = storedImage(textures, patterns, id->second, uuid)) {
                preset.setPatternTexture(uuid, image);
                *out << "Pattern Texture: ";
                traceTexture(id->second, *image);
            }
        }
    }
    if (numberIn(&d, "textureScale", 1, 1000, v)) {
        preset.setPatternTextureScale(float(v) / 100.0f);
        *out << "PatternTexture Scale:   " << preset.patternTextureScale() << std::endl;
    }
    if (boolean(&d, "InvT", bv)) {
        preset.setPatternTextureInvert(bv);
        *out << "PatternTexture Invert:   " << bv << std::endl;
    }
    if (integer(&d, "textureBrightness", iv)) {
        // A signed percentage becomes a signed fraction, so -50 gives -0.5.
        preset.setPatternTextureBrightness(float(iv / 100.0));
        *out << "PatternTexture Brightness:   " << preset.patternTextureBrightness() << std::endl;
    }
    if (integer(&d, "textureContrast", iv)) {
        preset.setPatternTextureContrast(float(iv / 100.0));
        *out << "PatternTexture Contrast:   " << preset.patternTextureContrast() << std::endl;
    }
}

} // namespace

// Builds one preset per descriptor of the last load. Each starts from its defaults and is
// overridden item by item, so what the file lacks keeps the default.
bool BrushAbrParser::apply(BrushPresets& presets, BrushFolder& folder, std::string& /*error*/) {
    BrushTextures& textures = *presets.textures();
    for (const auto& description : descriptions) {
        const Description& d = *description;
        auto preset = std::make_shared<BrushPreset>();
        auto name = d.strings.find("Nm  ");
        preset->setLabel(name != d.strings.end() ? name->second : "Unnamed Brush");
        // A brush without this flag is treated as using tip dynamics; a stored false skips size,
        // angle and roundness dynamics altogether.
        const bool tipDynamics = flag(d, "useTipDynamics", true);
        *out << std::string(44, '-') << std::endl;
        *out << "New Brush:   " << preset->label() << std::endl;
        *out << "useTipDynamics: " << tipDynamics << " useScatter: " << flag(d, "useScatter", false)
             << " useTexture: " << flag(d, "useTexture", false)
             << " usePaintDynamics: " << flag(d, "usePaintDynamics", false)
             << " useColorDynamics: " << flag(d, "useColorDynamics", false) << std::endl;

        // Comes before the flow below, which needs the spacing set from the tip.
        if (const Description* tip = d.object("Brsh")) applyTip(*preset, *tip, textures, samples);
        if (tipDynamics) applyTipDynamics(*preset, d);
        applyScatter(*preset, d);
        applyTexture(*preset, d, textures, patterns);
        // Pen pressure on the flow.
        applyDynamics(
            d.object("prVr"), [&](int32_t c) { preset->setFlowDynamics(pressureOrNone(c)); },
            [&](float j) { preset->setFlowJitter(j); });
        // Tight spacing lowers the flow: 2 percent gives 0.4, and from 5 percent up the cap of 1
        // holds.
        preset->setFlow(std::min(1.0f, preset->spacing() * 20.0f));

        presets.add(preset);
        folder.add(preset);
    }
    return true;
}
