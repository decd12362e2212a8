#include "G3D/BinaryOutput.h"
#include "G3D/Compression.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace G3D {

BinaryOutput::BinaryOutput() = default;

BinaryOutput::BinaryOutput(const std::string& filename, G3DEndian fileEndian)
    : m_endian(fileEndian), m_filename(filename) {}

BinaryOutput::~BinaryOutput() = default;

void BinaryOutput::put(const void* p, size_t n) {
    if (n == 0) return;
    if (m_pos + n > m_buffer.size()) m_buffer.resize(m_pos + n);
    std::memcpy(m_buffer.data() + m_pos, p, n);
    m_pos += n;
}

void BinaryOutput::putOrdered(const void* p, size_t n) {
    if (m_endian == machineEndian()) {
        put(p, n);
        return;
    }
    uint8 tmp[8];
    const uint8* src = static_cast<const uint8*>(p);
    for (size_t i = 0; i < n; ++i) tmp[i] = src[n - 1 - i];
    put(tmp, n);
}

void BinaryOutput::writeString(const std::string& s) { writeString(s.c_str()); }

void BinaryOutput::writeString(const char* s) { put(s, std::strlen(s) + 1); }

void BinaryOutput::setPosition(int64 p) {
    if (p < 0) p = 0;
    if (size_t(p) > m_buffer.size()) m_buffer.resize(size_t(p), 0);
    m_pos = size_t(p);
}

void BinaryOutput::setLength(int64 n) {
    if (n < 0) n = 0;
    m_buffer.resize(size_t(n), 0);
    m_pos = std::min(m_pos, m_buffer.size());
}

void BinaryOutput::reserve(int64 n) {
    if (n > 0) m_buffer.reserve(size_t(n));
}

void BinaryOutput::reset() {
    m_buffer.clear();
    m_pos = 0;
}

void BinaryOutput::compress(int level) {
    const std::vector<uint8> out = Compression::zlibCompressFramed(m_buffer.data(), m_buffer.size(), level);
    m_buffer.assign(out.begin(), out.end());
    m_pos = m_buffer.size();
}

bool BinaryOutput::commit(bool flush) {
    m_committed = true;
    if (m_filename == "<memory>" || m_filename.empty()) return true;
    FILE* f = std::fopen(m_filename.c_str(), "wb");
    if (!f) {
        std::cerr << "BinaryOutput::commit could not open \"" << m_filename << "\": " << std::strerror(errno)
                  << std::endl;
        m_ok = false;
        return false;
    }
    bool good = m_buffer.empty() || std::fwrite(m_buffer.data(), 1, m_buffer.size(), f) == m_buffer.size();
    if (flush) good = (std::fflush(f) == 0) && good;
    good = (std::fclose(f) == 0) && good;
    if (!good) {
        std::cerr << "BinaryOutput::commit failed writing \"" << m_filename << "\"" << std::endl;
        m_ok = false;
    }
    return good;
}

void BinaryOutput::commit(uint8* dst) {
    if (!m_buffer.empty()) std::memcpy(dst, m_buffer.data(), m_buffer.size());
    m_committed = true;
}

} // namespace G3D
