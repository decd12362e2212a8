#pragma once
#include "QuillCoreExport.h"
#include <cstddef>
#include <string>
#include <vector>

// A uuid as raw bytes in network order. Documents key their objects by the
// text form that create() makes.
class QUILLCORE_API Guid {
public:
    // 36 lower-case hex digits grouped 8-4-4-4-12, braced on request.
    static void create(std::string& text, bool braces);
    static std::string create(bool braces);
    // Where create() takes its random bytes; null restores the system's.
    // For tests that need the same document twice. Returns the previous.
    using ByteSource = void (*)(unsigned char* bytes, size_t count);
    static ByteSource setByteSource(ByteSource source);

    Guid();
    explicit Guid(const unsigned char* bytes);
    Guid(const std::vector<unsigned char>& bytes);
    Guid(const Guid& other);
    // Unbraced text form; "-" is skipped, other non-hex characters count as 0.
    explicit Guid(const std::string& text);

    Guid& operator=(const Guid& other);
    bool operator==(const Guid& other) const;
    bool operator!=(const Guid& other) const;

    const std::vector<unsigned char>& bytes() const { return data; }

private:
    std::vector<unsigned char> data;
};
