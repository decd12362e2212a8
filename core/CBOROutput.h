#pragma once
#include "CBORMajorType.h"
#include "QuillCoreExport.h"
#include "G3D/BinaryOutput.h"
#include <string>

// Writes CBOR data items (definite lengths only) into the G3D output buffer.
// The writers hide the base stream's methods of the same names: every
// multi-byte value is big-endian whatever the stream's byte order, and
// strings carry a length instead of a NUL.
class QUILLCORE_API CBOROutput : public G3D::BinaryOutput {
public:
    CBOROutput();
    explicit CBOROutput(std::string const& path);
    ~CBOROutput() override;

    // Copies the whole buffer to `destination`; no count check.
    virtual void commit(unsigned char* destination);
    // Logs a wrong item count, then writes the buffer to the file.
    virtual bool commit(bool flush = true);

    static unsigned char mkHeader(CBORMajorType major, unsigned char info) {
        return (unsigned char)((unsigned(major) << 5) | (info & 31u));
    }

    void writeNull();
    void writeBool(bool b);
    void writeBool8(bool b) { writeBool(b); }

    void writeUInt8(unsigned char v);
    void writeInt8(signed char v);
    void writeUInt16(unsigned short v);
    void writeInt16(short v);
    void writeUInt32(unsigned int v);
    void writeInt32(int v);
    void writeUInt64(unsigned long long v);
    void writeInt64(long long v);

    void writeFloat(float v);
    void writeFloat32(float v) { writeFloat(v); }
    void writeDouble(double v);
    void writeFloat64(double v) { writeDouble(v); }

    // `value` as the argument of a `major` header, in the shortest form.
    void writeInt(unsigned long long value, CBORMajorType major);
    void writeBytes(void const* data, unsigned long long n);

    // Text strings end at the first NUL of the source; bytes that are not
    // UTF-8 are written as U+FFFD.
    void writeString(std::string const& s);
    void writeString(std::string const& s, int maxLength);
    void writeString(char const* s);
    void writeString32(char const* s) { writeString(s); }
    void writeString32(std::string const& s) { writeString(s); }
    void writeStringEven(char const* s) { writeString(s); }
    void writeStringEven(std::string const& s) { writeString(s); }

    void writeListStart(unsigned long long n);
    void writeMapStart(unsigned long long n);
    // Containers always have a definite length: nothing to close.
    void writeListEnd() {}
    void writeMapEnd() {}

    void writeVector2(G3D::Vector2 const& v);
    void writeVector3(G3D::Vector3 const& v);
    void writeVector4(G3D::Vector4 const& v);
    void writeColor3(G3D::Color3 const& c);
    void writeColor4(G3D::Color4 const& c);

    // Items the started arrays and maps announced, and items written; a
    // document of one top-level item has written == expected + 1.
    unsigned long long expectedItems = 0;
    unsigned long long writtenItems = 0;

private:
    void putHeader(CBORMajorType major, unsigned long long value);
    void putFixed(unsigned char header, unsigned long long value, int bytes);
    void putFloatBits(float v);
    void putText(const char* s, size_t n);
};
