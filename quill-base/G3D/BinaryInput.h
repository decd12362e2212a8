#pragma once
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/LargeBuffer.h"
#include "G3D/Vector4.h"
#include "G3D/platform.h"
#include <string>
#include <vector>

namespace G3D {

// Reads a whole file or buffer in one byte order. Short or damaged data
// throws a plain `const char*`.
class G3D_API BinaryInput {
public:
    static constexpr bool NO_COPY = false;

    // Reads the whole file. With `compressed`, the file holds a uint32
    // little-endian uncompressed length and one zlib stream.
    BinaryInput(const std::string& filename, G3DEndian fileEndian, bool compressed = false);
    BinaryInput(const uint8* data, int64 dataLen, G3DEndian dataEndian, bool compressed = false,
                bool copyMemory = true);
    virtual ~BinaryInput();

    BinaryInput(const BinaryInput&) = delete;
    BinaryInput& operator=(const BinaryInput&) = delete;

    void setEndian(G3DEndian e) { m_endian = e; }
    G3DEndian endian() const { return m_endian; }
    const std::string& getFilename() const { return m_filename; }

    uint8 readUInt8() {
        need(1);
        return m_data[m_pos++];
    }
    int8 readInt8() { return int8(readUInt8()); }
    bool readBool8() { return readUInt8() != 0; }
    uint16 readUInt16() {
        uint16 v;
        getOrdered(&v, 2);
        return v;
    }
    int16 readInt16() {
        int16 v;
        getOrdered(&v, 2);
        return v;
    }
    uint32 readUInt32() {
        uint32 v;
        getOrdered(&v, 4);
        return v;
    }
    int32 readInt32() {
        int32 v;
        getOrdered(&v, 4);
        return v;
    }
    uint64 readUInt64() {
        uint64 v;
        getOrdered(&v, 8);
        return v;
    }
    int64 readInt64() {
        int64 v;
        getOrdered(&v, 8);
        return v;
    }
    float readFloat32() {
        float v;
        getOrdered(&v, 4);
        return v;
    }
    double readFloat64() {
        double v;
        getOrdered(&v, 8);
        return v;
    }
    // Compound values check their whole length first, so a short read
    // consumes nothing.
    Vector2 readVector2() {
        need(8);
        Vector2 v;
        v.x = readFloat32();
        v.y = readFloat32();
        return v;
    }
    Vector3 readVector3() {
        need(12);
        Vector3 v;
        v.x = readFloat32();
        v.y = readFloat32();
        v.z = readFloat32();
        return v;
    }
    Vector4 readVector4() {
        need(16);
        Vector4 v;
        v.x = readFloat32();
        v.y = readFloat32();
        v.z = readFloat32();
        v.w = readFloat32();
        return v;
    }
    Color3 readColor3() {
        need(12);
        Color3 c;
        c.r = readFloat32();
        c.g = readFloat32();
        c.b = readFloat32();
        return c;
    }
    Color4 readColor4() {
        need(16);
        Color4 c;
        c.r = readFloat32();
        c.g = readFloat32();
        c.b = readFloat32();
        c.a = readFloat32();
        return c;
    }
    void readBytes(void* dst, int64 n);
    // Up to the first NUL, which is consumed; a string without one throws.
    std::string readString();

    void skip(int64 n);
    int64 getPosition() const { return int64(m_pos); }
    void setPosition(int64 p);
    // For an input made as it is read (extend), what it may hold at most.
    int64 getLength() const { return int64(m_bound ? m_bound : m_length); }
    int64 size() const { return getLength(); }
    // Bytes left to read, at most.
    int64 remaining() const { return getLength() - int64(m_pos); }
    bool hasMore() const { return m_pos < m_length || pullTo(m_pos + 1); }
    const uint8* getCArray() const { return m_data; }

protected:
    void need(size_t n) const {
        if (n > m_length - m_pos && !pullTo(m_pos + n)) throw "Read past end of data";
    }
    // Makes at least `end` bytes readable at m_data, when a subclass makes
    // its data as it is read (m_length grows, m_data stays). False when
    // there are no more.
    virtual bool extend(size_t end);
    bool pullTo(size_t end) const;
    void getOrdered(void* dst, size_t n);
    void inflateFrom(const uint8* src, size_t n, uint64 ratioLimitBase);

    std::vector<uint8> m_owned;
    // Inflated content: never zero-filled before the inflater writes it.
    LargeByteVector m_inflated;
    const uint8* m_data = nullptr;
    size_t m_length = 0;
    size_t m_pos = 0;
    size_t m_bound = 0; // nonzero: the most m_length may grow to
    G3DEndian m_endian = G3D_LITTLE_ENDIAN;
    std::string m_filename = "<memory>";
};

} // namespace G3D
