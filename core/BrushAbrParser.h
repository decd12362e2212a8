#pragma once
#include "QuillCoreExport.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BrushFolder;
class BrushPresets;
class SimpleImage;
namespace G3D {
class BinaryInput;
}

// Reads a Photoshop brush file (".abr", version 6 and later): its sampled
// tips, its patterns and one descriptor per brush, then turns them into
// brush presets (apply). Every size and count in the file is checked
// against the bytes that are there before anything is allocated.
class QUILLCORE_API BrushAbrParser {
public:
    // One descriptor ("Objc"): its items by key, sorted by value type.
    struct QUILLCORE_API abrDescription {
        std::map<std::string, std::string> strings;
        std::map<std::string, int32_t> integers;
        std::map<std::string, bool> booleans;
        // (unit code, value): 0 #Ang, 1 #Rsl, 2 #Rlt, 3 #Prc, 4 #Pxl, 5 #Nne or
        // none, 6 #Mlm.
        std::map<std::string, std::pair<int, double>> numbers;
        std::map<std::string, std::unique_ptr<abrDescription>> objects;

        const abrDescription* object(const std::string& key) const;
    };

    // Descriptors nested deeper than this are damaged data.
    static constexpr int maxDescriptionDepth = 32;
    // Largest tip or pattern edge read; larger ones are damaged data.
    static constexpr int64_t maxImageDimension = 16384;

    BrushAbrParser();
    ~BrushAbrParser();
    BrushAbrParser(const BrushAbrParser&) = delete;
    BrushAbrParser& operator=(const BrushAbrParser&) = delete;

    // True when the header, the three sections and every descriptor were
    // read; failed patterns leave warnings in `error` even then.
    bool load(const std::string& path, std::string& error);
    // The same over bytes in memory.
    bool loadData(const unsigned char* data, size_t size, std::string& error);

    // One preset per descriptor, registered with `presets` and appended to
    // `folder`. Always true; `error` is left as it is.
    bool apply(BrushPresets& presets, BrushFolder& folder, std::string& error);

    uint16_t version = 0;
    uint16_t subVersion = 0;
    std::map<std::string, std::shared_ptr<SimpleImage>> samples;
    std::map<std::string, std::shared_ptr<SimpleImage>> patterns;
    std::vector<std::unique_ptr<abrDescription>> descriptions;

    // PackBits from src[start], `length` input bytes, into dst from
    // dstIndex; output past dstEnd and input past start + length are
    // dropped. Returns the index after the last byte written.
    static int abrDecodeRLE(const unsigned char* src, int start, int length, unsigned char* dst, int dstIndex,
                            int dstEnd);
    static void abrStringFromTypeCode(unsigned code, std::string& text);
    static bool abrCheckSig(const std::string& sig, unsigned code);

private:
    bool abrLoad(G3D::BinaryInput& in, std::string& error);
    bool abrLoadBrushInStream(G3D::BinaryInput& in, int64_t sectionEnd, std::string& error);
    bool abrLoadPatternInStream(G3D::BinaryInput& in, int64_t sectionEnd, std::string& error);
    bool abrReadDescription(G3D::BinaryInput& in, abrDescription& description, std::string& error, int depth);
    static void abrReadString(G3D::BinaryInput& in, std::string& text);
    static void abrReadString16(G3D::BinaryInput& in, std::string& text);
    void clear();
};
