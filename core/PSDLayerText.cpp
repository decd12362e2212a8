/*
 * Reads Photoshop action descriptors from a binary stream into a tree of variant values, prints
 * such trees as text, and writes them back as bytes. Three public readers wrap private recursive
 * ones: a descriptor reads a key and type code per item, the type code picks how the value is
 * read, and list and descriptor values recurse with a shared depth count. Damaged input is
 * signalled inside by throwing a const char*, which the wrappers turn into a line in the error
 * text. Writing mirrors this layout, and its counts must match exactly the items that follow,
 * because a reader has nothing else to find the end by.
 */
#include "PSDLayerText.h"
#include "TextUnits.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <sstream>

namespace {

// Cuts the code at its first zero byte but keeps trailing spaces, so "obj " stays four characters
// long and must be compared with its space.
std::string fourCC(G3D::BinaryInput& in) {
    char code[4];
    in.readBytes(code, 4);
    std::string s(code, 4);
    const size_t zero = s.find('\0');
    return zero == std::string::npos ? s : s.substr(0, zero);
}

// Call this before sizing a buffer from a count in the stream. Callers multiply in 64 bits: a
// count of 0x80000000 two-byte units would wrap to 0 in 32 bits and pass.
void need(G3D::BinaryInput& in, uint64_t bytes) {
    if (bytes > uint64_t(in.remaining())) throw "Descriptor length reaches past the end of its block";
}

// Shorter codes are padded with spaces and longer ones cut, so exactly four bytes go out whatever
// the length.
void writeCode(G3D::BinaryOutput& out, const std::string& code) {
    char c[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 4 && i < code.size(); ++i) c[i] = code[i];
    out.writeBytes(c, 4);
}

} // namespace

std::string PSDLayerText::readUnicodeString(G3D::BinaryInput& in) {
    const uint32_t n = in.readUInt32();
    need(in, uint64_t(n) * 2);
    std::string s;
    s.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t u = in.readUInt16();
        // Each 16-bit unit gives one byte, so the reserve above is exact; units from 128 up become
        // '?', and a surrogate pair becomes two of them.
        s += u < 128 ? char(u) : '?';
    }
    return s;
}

std::string PSDLayerText::readKey(G3D::BinaryInput& in) {
    const uint32_t n = in.readUInt32();
    // A zero length means a plain four-byte code follows; any other value is the byte count of a
    // longer key.
    if (n == 0) return fourCC(in);
    need(in, n);
    std::string s(n, '\0');
    in.readBytes(s.data(), n);
    return s;
}

PSDLayerText::PSDRawData PSDLayerText::readRawData(G3D::BinaryInput& in) {
    PSDRawData raw;
    raw.size = in.readUInt32();
    need(in, raw.size);
    raw.bytes = std::make_shared<std::vector<unsigned char>>(raw.size);
    in.readBytes(raw.bytes->data(), int64_t(raw.size));
    return raw;
}

std::shared_ptr<PSDLayerText::PSDDescriptor> PSDLayerText::readDescriptor(G3D::BinaryInput& in, std::string& error) {
    try {
        // A failure drops the partly built tree and leaves the stream where reading stopped, so a
        // caller that goes on must reposition it. Only const char* is caught here, so helpers
        // below must throw that type.
        return readDescriptorAt(in, error, 0);
    } catch (const char* e) {
        error += std::string("Damaged descriptor: ") + e + "\n";
    }
    return nullptr;
}

PSDLayerText::PSDValue PSDLayerText::readOSTypeValue(G3D::BinaryInput& in, const std::string& type,
                                                     const std::string& key, std::string& error) {
    try {
        return readValueAt(in, type, key, error, 0);
    } catch (const char* e) {
        error += std::string("Damaged descriptor value: ") + e + "\n";
    }
    return PSDValue();
}

PSDLayerText::PSDList PSDLayerText::readList(G3D::BinaryInput& in, std::string& error) {
    try {
        return readListAt(in, error, 0);
    } catch (const char* e) {
        error += std::string("Damaged descriptor list: ") + e + "\n";
    }
    return nullptr;
}

std::shared_ptr<PSDLayerText::PSDDescriptor> PSDLayerText::readDescriptorAt(G3D::BinaryInput& in, std::string& error,
                                                                            int depth) {
    // The outermost descriptor is depth 0, so depth 32 is still read and 33 throws. This bounds
    // the recursion that a crafted or damaged record could otherwise drive until the stack runs
    // out.
    if (depth > maxDepth) throw "Descriptors nested too deeply";
    auto d = std::make_shared<PSDDescriptor>();
    d->name = readUnicodeString(in);
    d->classId = readKey(in);
    const uint32_t count = in.readUInt32();
    // An item takes at least a key and a type code.
    need(in, uint64_t(count) * 8);
    *out << d->name << " : " << d->classId << " : " << count << std::endl;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string key = readKey(in);
        const std::string type = fourCC(in);
        PSDValue value = readValueAt(in, type, key, error, depth + 1);
        // With a repeated key the first value stays, though the later one has still been read to
        // move the stream past it. The map sorts by key, so the order in the file is not kept.
        d->items.emplace(key, std::move(value));
    }
    return d;
}

PSDLayerText::PSDList PSDLayerText::readListAt(G3D::BinaryInput& in, std::string& error, int depth) {
    if (depth > maxDepth) throw "Descriptor lists nested too deeply";
    const uint32_t count = in.readUInt32();
    // Every element starts with its 4-byte type code.
    need(in, uint64_t(count) * 4);
    auto list = std::make_shared<std::vector<PSDValue>>();
    list->reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string type = fourCC(in);
        // List elements have no key; the fixed text only marks them in the log.
        list->push_back(readValueAt(in, type, "'readList'", error, depth + 1));
    }
    return list;
}

// Takes the value whose type code was just read. Depth passes through unchanged, since the
// descriptor and list readers add one for their own contents. Each value is logged whole, so a
// nested one appears again with every value around it.
PSDLayerText::PSDValue PSDLayerText::readValueAt(G3D::BinaryInput& in, const std::string& type, const std::string& key,
                                                 std::string& error, int depth) {
    *out << "readOSTypeValue " << type << " " << key << std::endl;
    PSDValue v;
    if (type == "TEXT") {
        v = readUnicodeString(in);
    } else if (type == "long") {
        v = in.readInt32();
    } else if (type == "bool") {
        // The comparison yields a bool, which makes the variant hold its bool alternative and not
        // the integer one.
        v = in.readUInt8() != 0;
    } else if (type == "doub") {
        v = in.readFloat64();
    } else if (type == "enum") {
        PSDEnum e;
        e.type = readKey(in);
        e.value = readKey(in);
        v = std::move(e);
    } else if (type == "VlLs") {
        v = readListAt(in, error, depth);
    } else if (type == "UntF") {
        PSDUnitFloat f;
        f.unit = fourCC(in);
        f.value = in.readFloat64();
        v = std::move(f);
    } else if (type == "Objc" || type == "obj " || type == "GlbO") {
        // All three codes share one layout and give the same alternative, so a value read as
        // "GlbO" is written back as "Objc".
        v = readDescriptorAt(in, error, depth);
    } else if (type == "tdta") {
        v = readRawData(in);
    } else {
        error += "Unsupported OSType: " + type + "\n";
    }
    *out << "  '" << toString(v) << "'" << std::endl;
    return v;
}

void PSDLayerText::print(std::ostream& os, const PSDValue& value, int depth) {
    const std::string indent(size_t(depth) * 2, ' ');
    // The cases are positions in Variant, here and in writeValue; reordering its alternatives
    // means renumbering both switches.
    switch (value.index()) {
        case 0: os << "null"; break;
        case 1: os << '"' << std::get<1>(value) << '"'; break;
        case 2: os << std::get<2>(value); break;
        case 3: os << std::get<3>(value); break;
        case 4: os << (std::get<4>(value) ? "true" : "false"); break;
        case 5: os << "enum(" << std::get<5>(value).type << ":" << std::get<5>(value).value << ")"; break;
        case 6: os << std::get<6>(value).value << " [" << std::get<6>(value).unit << "]"; break;
        // Raw data prints as nothing, which keeps binary bytes out of the log.
        case 7: break;
        case 8: {
            os << "[\n";
            if (const auto& list = std::get<8>(value)) {
                for (const PSDValue& e : *list) {
                    os << indent << "  ";
                    // The caller has already indented this line; the deeper level only affects the
                    // lines that a nested list or descriptor adds.
                    print(os, e, depth + 1);
                    os << ",\n";
                }
            }
            os << indent << "]";
            break;
        }
        case 9: {
            const auto& d = std::get<9>(value);
            if (!d) {
                os << "null";
                break;
            }
            os << "Descriptor(name=\"" << d->name << "\", classId=\"" << d->classId << "\") {\n";
            for (const auto& [key, item] : d->items) {
                os << indent << "  " << key << ": ";
                print(os, item, depth + 1);
                os << "\n";
            }
            os << indent << "}";
            break;
        }
    }
}

std::string PSDLayerText::toString(const PSDValue& value) {
    std::ostringstream s;
    print(s, value, 0);
    return s.str();
}

void PSDLayerText::writePascalString(G3D::BinaryOutput& out, const std::string& text, int padding) {
    const size_t n = std::min<size_t>(text.size(), 255);
    out.writeUInt8(uint8_t(n));
    out.writeBytes(text.data(), int64_t(n));
    const int p = padding > 0 ? padding : 1;
    // The length byte counts towards the padding: "Layer" with padding 4 takes 6 bytes, then 2
    // zeros, making 8. A padding of zero or less was raised to 1, which avoids a division by zero
    // and adds nothing.
    for (size_t written = n + 1; written % size_t(p) != 0; ++written) out.writeUInt8(0);
}

std::u16string PSDLayerText::utf16FromUtf8(const std::string& s) { return TextUnits::utf16FromUtf8(s); }

void PSDLayerText::writeUnicodeString(G3D::BinaryOutput& out, const std::string& utf8) {
    const std::u16string units = utf16FromUtf8(utf8);
    // The count is in UTF-16 units and includes the final zero: "Ab" gives 3, and a character
    // outside the basic plane adds 2.
    out.writeUInt32(uint32_t(units.size() + 1));
    for (char16_t u : units) out.writeUInt16(uint16_t(u));
    out.writeUInt16(0);
}

void PSDLayerText::writeKey(G3D::BinaryOutput& out, const std::string& key) {
    // Four-character codes are written short; other keys by length.
    if (key.size() == 4) {
        out.writeUInt32(0);
        writeCode(out, key);
    } else {
        // "warpStyle" goes out as the length 9 and nine bytes, with no padding or terminator.
        out.writeUInt32(uint32_t(key.size()));
        out.writeBytes(key.data(), int64_t(key.size()));
    }
}

void PSDLayerText::writeDescriptor(G3D::BinaryOutput& out, const PSDDescriptor& d) {
    writeUnicodeString(out, d.name);
    writeKey(out, d.classId);
    // Nothing values have no layout: they are left out.
    uint32_t count = 0;
    // Must leave out the same items as the loop below, or the reader would take following bytes
    // for items.
    for (const auto& item : d.items) count += item.second.index() != 0;
    out.writeUInt32(count);
    for (const auto& [key, value] : d.items) {
        if (value.index() == 0) continue;
        writeKey(out, key);
        writeValue(out, value);
    }
}

void PSDLayerText::writeValue(G3D::BinaryOutput& out, const PSDValue& v) {
    switch (v.index()) {
        // Writes not even a type code, so callers must leave such values out of their counts.
        case 0: break;
        case 1:
            writeCode(out, "TEXT");
            writeUnicodeString(out, std::get<1>(v));
            break;
        case 2:
            writeCode(out, "long");
            out.writeInt32(std::get<2>(v));
            break;
        case 3:
            writeCode(out, "doub");
            out.writeFloat64(std::get<3>(v));
            break;
        case 4:
            writeCode(out, "bool");
            out.writeUInt8(std::get<4>(v) ? 1 : 0);
            break;
        case 5:
            writeCode(out, "enum");
            writeKey(out, std::get<5>(v).type);
            writeKey(out, std::get<5>(v).value);
            break;
        case 6:
            writeCode(out, "UntF");
            writeCode(out, std::get<6>(v).unit);
            out.writeFloat64(std::get<6>(v).value);
            break;
        case 7: {
            const PSDRawData& raw = std::get<7>(v);
            writeCode(out, "tdta");
            out.writeUInt32(uint32_t(raw.size));
            if (raw.bytes) out.writeBytes(raw.bytes->data(), int64_t(raw.size));
            break;
        }
        case 8: {
            writeCode(out, "VlLs");
            const auto& list = std::get<8>(v);
            uint32_t count = 0;
            if (list) {
                // Nothing elements are not counted, and the loop below adds no bytes for them. A
                // null list is written as an empty one.
                for (const PSDValue& e : *list) count += e.index() != 0;
            }
            out.writeUInt32(count);
            if (list) {
                for (const PSDValue& e : *list) writeValue(out, e);
            }
            break;
        }
        case 9:
            writeCode(out, "Objc");
            if (std::get<9>(v)) {
                writeDescriptor(out, *std::get<9>(v));
            } else {
                // A null pointer still needs a complete descriptor after its type code, so an
                // empty one with class "null" and no items stands in.
                writeDescriptor(out, PSDDescriptor{"", "null", {}});
            }
            break;
    }
}
