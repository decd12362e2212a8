#pragma once
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/LargeBuffer.h"
#include "G3D/Vector4.h"
#include "G3D/platform.h"
#include <string>
#include <vector>

namespace G3D {

// A byte buffer written in one byte order (little-endian unless set), kept in
// memory and written whole to its file by commit().
class G3D_API BinaryOutput {
public:
    BinaryOutput();
    // "<memory>" as the path keeps the stream in memory.
    BinaryOutput(const std::string& filename, G3DEndian fileEndian);
    virtual ~BinaryOutput();

    BinaryOutput(const BinaryOutput&) = delete;
    BinaryOutput& operator=(const BinaryOutput&) = delete;

    void setEndian(G3DEndian e) { m_endian = e; }
    G3DEndian endian() const { return m_endian; }
    const std::string& getFilename() const { return m_filename; }

    void writeUInt8(uint8 v) { put(&v, 1); }
    void writeInt8(int8 v) { put(&v, 1); }
    void writeBool8(bool b) { writeUInt8(b ? 1 : 0); }
    void writeUInt16(uint16 v) { putOrdered(&v, 2); }
    void writeInt16(int16 v) { putOrdered(&v, 2); }
    void writeUInt32(uint32 v) { putOrdered(&v, 4); }
    void writeInt32(int32 v) { putOrdered(&v, 4); }
    void writeUInt64(uint64 v) { putOrdered(&v, 8); }
    void writeInt64(int64 v) { putOrdered(&v, 8); }
    void writeFloat32(float v) { putOrdered(&v, 4); }
    void writeFloat64(double v) { putOrdered(&v, 8); }
    // Bytes up to the first NUL, then one NUL.
    void writeString(const std::string& s);
    void writeString(const char* s);
    void writeBytes(const void* p, int64 n) {
        if (n > 0) put(p, size_t(n));
    }
    void writeVector2(const Vector2& v) {
        writeFloat32(v.x);
        writeFloat32(v.y);
    }
    void writeVector3(const Vector3& v) {
        writeFloat32(v.x);
        writeFloat32(v.y);
        writeFloat32(v.z);
    }
    void writeVector4(const Vector4& v) {
        writeFloat32(v.x);
        writeFloat32(v.y);
        writeFloat32(v.z);
        writeFloat32(v.w);
    }
    void writeColor3(const Color3& c) {
        writeFloat32(c.r);
        writeFloat32(c.g);
        writeFloat32(c.b);
    }
    void writeColor4(const Color4& c) {
        writeFloat32(c.r);
        writeFloat32(c.g);
        writeFloat32(c.b);
        writeFloat32(c.a);
    }

    int64 size() const { return int64(m_buffer.size()); }
    int64 length() const { return size(); }
    int64 position() const { return int64(m_pos); }
    void setPosition(int64 p);
    // Truncates or pads with zero bytes.
    void setLength(int64 n);
    // Makes room for n bytes in all, so that writing a record of known size
    // never moves the buffer.
    void reserve(int64 n);
    void skip(int64 n) { setPosition(position() + n); }
    void reset();

    const uint8* getCArray() const { return m_buffer.data(); }
    uint8* getCArray() { return m_buffer.data(); }

    // Replaces the whole buffer with: uint32 little-endian uncompressed
    // length, then one zlib stream at `level`. The position moves to the end.
    void compress(int level = 6);

    // Writes the whole buffer to the file (created or truncated). A memory
    // stream writes nothing. Returns false, with one line on std::cerr, when
    // the file cannot be written.
    bool commit(bool flush = true);
    // Copies all bytes to `dst`.
    void commit(uint8* dst);

    bool ok() const { return m_ok; }

protected:
    void put(const void* p, size_t n);
    void putOrdered(const void* p, size_t n);

    LargeByteVector m_buffer;
    size_t m_pos = 0;
    G3DEndian m_endian = G3D_LITTLE_ENDIAN;
    std::string m_filename = "<memory>";
    bool m_committed = false;
    bool m_ok = true;
};

} // namespace G3D
