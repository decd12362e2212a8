/*
 * Opens a file once, takes its length by seeking to the end, and serves byte ranges, each checked
 * against that length before the buffer is resized or the file read.
 */
#include "BoundedFileReader.h"
#include <new>

BoundedFileReader::BoundedFileReader(const std::string& path) {
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) return;
    if (fseeko(m_file, 0, SEEK_END) == 0) m_length = ftello(m_file);
    if (m_length < 0) close();
}

BoundedFileReader::~BoundedFileReader() { close(); }

void BoundedFileReader::close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

bool BoundedFileReader::holds(int64_t offset, uint64_t n) const {
    // Subtracting after the offset check cannot overflow, whereas offset + n could wrap for a huge
    // n.
    return m_file && offset >= 0 && offset <= m_length && n <= uint64_t(m_length - offset);
}

bool BoundedFileReader::read(int64_t offset, uint64_t n, G3D::LargeByteVector& out) {
    if (!holds(offset, n)) return false;
    try {
        out.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return readInto(offset, n, out.data());
}

bool BoundedFileReader::readInto(int64_t offset, uint64_t n, uint8_t* destination) {
    if (!holds(offset, n)) return false;
    // An empty range succeeds without a seek.
    if (n == 0) return true;
    if (fseeko(m_file, offset, SEEK_SET) != 0) return false;
    return std::fread(destination, 1, size_t(n), m_file) == n;
}
