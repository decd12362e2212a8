#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D

// Photoshop action descriptors: the self-describing records of named, typed
// values that type-tool layers keep their text and warp in. Read from files,
// so every count and size is checked against the bytes that are left before
// anything is reserved, and nesting is bounded.
class QUILLCORE_API PSDLayerText {
public:
    struct PSDDescriptor;
    struct PSDValue;

    struct PSDEnum {
        std::string type;
        std::string value;
        bool operator==(const PSDEnum&) const = default;
    };
    struct PSDUnitFloat {
        std::string unit;
        double value = 0.0;
        bool operator==(const PSDUnitFloat&) const = default;
    };
    struct PSDRawData {
        uint64_t size = 0;
        // Shared by copies of the value; released with the last one.
        std::shared_ptr<std::vector<unsigned char>> bytes;
        const unsigned char* data() const { return bytes ? bytes->data() : nullptr; }
    };
    using PSDList = std::shared_ptr<std::vector<PSDValue>>;

    using Variant = std::variant<std::monostate, std::string, int32_t, double, bool, PSDEnum, PSDUnitFloat, PSDRawData,
                                 PSDList, std::shared_ptr<PSDDescriptor>>;
    struct PSDValue : Variant {
        using Variant::Variant;
        PSDValue() = default;
    };

    struct PSDDescriptor {
        std::string name;
        std::string classId;
        std::map<std::string, PSDValue> items;
    };

    // Nesting of lists and descriptors beyond this is refused as damaged.
    static constexpr int maxDepth = 32;

    // The readers never throw: damaged or short data appends a line to
    // `error` and gives a null descriptor (or the value nothing).
    static std::shared_ptr<PSDDescriptor> readDescriptor(G3D::BinaryInput& in, std::string& error);
    static PSDValue readOSTypeValue(G3D::BinaryInput& in, const std::string& type, const std::string& key,
                                    std::string& error);
    static PSDList readList(G3D::BinaryInput& in, std::string& error);

    // These throw the stream's const char* on short or damaged data.
    static std::string readUnicodeString(G3D::BinaryInput& in);
    static std::string readKey(G3D::BinaryInput& in);
    static PSDRawData readRawData(G3D::BinaryInput& in);

    static void print(std::ostream& os, const PSDValue& value, int depth = 0);
    static std::string toString(const PSDValue& value);

    // Length byte, the text's bytes (longer texts are cut to 255), zeros up
    // to a multiple of `padding`. Layer names come here in their 8-bit form.
    static void writePascalString(G3D::BinaryOutput& out, const std::string& text, int padding);

    // Writers for the type-tool block. Strings are UTF-8 and go out as
    // UTF-16 with a terminating zero unit.
    static void writeDescriptor(G3D::BinaryOutput& out, const PSDDescriptor& descriptor);
    static void writeUnicodeString(G3D::BinaryOutput& out, const std::string& utf8);
    static void writeKey(G3D::BinaryOutput& out, const std::string& key);

    // UTF-8 to UTF-16 units; malformed bytes become U+FFFD.
    static std::u16string utf16FromUtf8(const std::string& utf8);

private:
    static std::shared_ptr<PSDDescriptor> readDescriptorAt(G3D::BinaryInput& in, std::string& error, int depth);
    static PSDValue readValueAt(G3D::BinaryInput& in, const std::string& type, const std::string& key,
                                std::string& error, int depth);
    static PSDList readListAt(G3D::BinaryInput& in, std::string& error, int depth);
    static void writeValue(G3D::BinaryOutput& out, const PSDValue& value);
};
