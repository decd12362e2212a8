#pragma once
#include "CBORMajorType.h"
#include "QuillCoreExport.h"
#include "G3D/BinaryInput.h"
#include <string>

// Reads CBOR data items; the caller drives it: readHeader, test `header`,
// then the decoder that fits. Decoders given a header of another type return
// 0 or "" and read nothing. Short or damaged data throws a `const char*`.
class QUILLCORE_API CBORInput : public G3D::BinaryInput {
public:
    explicit CBORInput(std::string const& path);
    // Reads `size` bytes at `data`; without `copyMemory` they must outlive
    // the stream.
    CBORInput(unsigned char const* data, long long size, bool copyMemory = true);
    ~CBORInput() override;

    // Reads the next byte into `header` and returns it.
    unsigned char readHeader();
    // The argument of `header`: a length, count or value; 0 for 28 to 31.
    unsigned long long readLength();
    // Major type 0 or 1; an 8-byte argument contributes its low 4 bytes.
    int readInt();
    long long readInt64();
    // Only a single-precision float (FA) is decoded.
    float readFloat();
    // A text string, cut at its first NUL; bytes that start no UTF-8
    // sequence read as U+FFFD, as CBOROutput writes them.
    std::string readString();
    // Passes over the rest of the item whose header is current.
    void skipItem();

    CBORMajorType majorType() const { return CBORMajorType(header >> 5); }

    unsigned char header = 0xFF;

    // Deeper nesting than this is treated as damaged data.
    static constexpr int maxNesting = 64;

private:
    unsigned long long readArgument(bool lowHalfOnly);
    void skipItem(int depth);
};
