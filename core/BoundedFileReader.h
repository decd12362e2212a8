#pragma once
#include "QuillCoreExport.h"
#include "G3D/LargeBuffer.h"
#include <cstdint>
#include <cstdio>
#include <string>

// One file opened for reading, for readers of our own files that take
// ranges whose sizes come from the file itself. Every range is checked
// against the file's real length before anything is allocated for it, so a
// damaged size cannot make a reader allocate more than the file holds.
class QUILLCORE_API BoundedFileReader {
public:
    explicit BoundedFileReader(const std::string& path);
    ~BoundedFileReader();
    BoundedFileReader(const BoundedFileReader&) = delete;
    BoundedFileReader& operator=(const BoundedFileReader&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    int64_t length() const { return m_length; }
    void close();

    // Whether the file holds all of [offset, offset + n).
    bool holds(int64_t offset, uint64_t n) const;
    // False when the file does not hold the range or memory runs out. `out`
    // is resized, not cleared: the read overwrites it.
    bool read(int64_t offset, uint64_t n, G3D::LargeByteVector& out);
    bool readInto(int64_t offset, uint64_t n, uint8_t* destination);

private:
    FILE* m_file = nullptr;
    int64_t m_length = -1;
};
