#include "G3D/BinaryInput.h"
#include "G3D/Compression.h"
#include "G3D/FileSystem.h"
#include <cstring>
#include <new>

namespace G3D {

BinaryInput::BinaryInput(const std::string& filename, G3DEndian fileEndian, bool compressed)
    : m_endian(fileEndian), m_filename(filename) {
    std::vector<uint8> bytes;
    if (!FileSystem::readWholeFile(filename, bytes)) throw "File could not be opened";
    if (compressed) {
        // A file's stream may not claim more than 500 times its own size.
        if (bytes.size() < 4) throw "Compressed data is corrupt";
        const uint64 u = uint64(bytes[0]) | uint64(bytes[1]) << 8 | uint64(bytes[2]) << 16 | uint64(bytes[3]) << 24;
        if (u >= 500 * uint64(bytes.size())) throw "Compressed data is corrupt";
        inflateFrom(bytes.data(), bytes.size(), 0);
    } else {
        m_owned.swap(bytes);
        m_data = m_owned.data();
        m_length = m_owned.size();
    }
}

BinaryInput::BinaryInput(const uint8* data, int64 dataLen, G3DEndian dataEndian, bool compressed, bool copyMemory)
    : m_endian(dataEndian) {
    if (dataLen < 0) throw "Negative data length";
    if (compressed) {
        inflateFrom(data, size_t(dataLen), 0);
    } else if (copyMemory) {
        m_owned.assign(data, data + dataLen);
        m_data = m_owned.data();
        m_length = m_owned.size();
    } else {
        m_data = data;
        m_length = size_t(dataLen);
    }
}

BinaryInput::~BinaryInput() = default;

void BinaryInput::inflateFrom(const uint8* src, size_t n, uint64) {
    if (n < 4) throw "Compressed data is corrupt";
    const uint64 u = uint64(src[0]) | uint64(src[1]) << 8 | uint64(src[2]) << 16 | uint64(src[3]) << 24;
    const size_t zlen = n - 4;
    // Never allocate more than the stream could possibly inflate to.
    if (u == 0 || u > Compression::kMaxDeflateRatio * uint64(zlen) + 64) throw "Compressed data is corrupt";
    LargeByteVector out;
    try {
        out.resize(size_t(u));
    } catch (const std::bad_alloc&) {
        throw "Compressed data is too large to allocate";
    }
    const int64 produced = Compression::zlibDecompress(src + 4, zlen, out.data(), out.size());
    if (produced <= 0) throw "Compressed data is corrupt";
    out.resize(size_t(produced));
    m_inflated.swap(out);
    m_owned.clear();
    m_data = m_inflated.data();
    m_length = m_inflated.size();
    m_pos = 0;
}

void BinaryInput::getOrdered(void* dst, size_t n) {
    need(n);
    uint8* d = static_cast<uint8*>(dst);
    if (m_endian == machineEndian()) {
        std::memcpy(d, m_data + m_pos, n);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = m_data[m_pos + n - 1 - i];
    }
    m_pos += n;
}

void BinaryInput::readBytes(void* dst, int64 n) {
    if (n < 0) throw "Negative read length";
    need(size_t(n));
    if (n) std::memcpy(dst, m_data + m_pos, size_t(n));
    m_pos += size_t(n);
}

bool BinaryInput::extend(size_t) { return false; }

bool BinaryInput::pullTo(size_t end) const {
    if (end < m_pos) return false; // wrapped
    return const_cast<BinaryInput*>(this)->extend(end) && m_length >= end;
}

std::string BinaryInput::readString() {
    if (m_pos >= m_length && !pullTo(m_pos + 1)) throw "Read past end of data";
    const void* nul = std::memchr(m_data + m_pos, 0, m_length - m_pos);
    while (!nul) {
        const size_t searched = m_length;
        if (!pullTo(m_length + 1)) throw "String without terminating NUL";
        nul = std::memchr(m_data + searched, 0, m_length - searched);
    }
    const size_t len = size_t(static_cast<const uint8*>(nul) - (m_data + m_pos));
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), len);
    m_pos += len + 1;
    return s;
}

void BinaryInput::skip(int64 n) {
    // Checked against what is left so a huge count cannot wrap the position.
    if (n > 0 ? uint64(n) > m_length - m_pos && (uint64(n) > uint64(getLength()) - m_pos || !pullTo(m_pos + size_t(n)))
              : uint64(0) - uint64(n) > m_pos)
        throw "Seek past end of data";
    m_pos = size_t(int64(m_pos) + n);
}

void BinaryInput::setPosition(int64 p) {
    if (p < 0 || (uint64(p) > m_length && (uint64(p) > uint64(getLength()) || !pullTo(size_t(p)))))
        throw "Seek past end of data";
    m_pos = size_t(p);
}

} // namespace G3D
