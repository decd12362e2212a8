/*
 * Makes random version 4 uuids as text and holds uuids as bytes that can be compared. create()
 * takes 16 bytes from the installed source or from the system, stamps the version bits and spells
 * the result in hex. The source pointer is shared between threads; it is atomic, so it can be
 * swapped while others create ids.
 */
#include "Guid.h"
#include <atomic>
#include <cerrno>
#include <random>
#include <sys/random.h>

namespace {

void randomBytes(unsigned char* dst, size_t n) {
    size_t got = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what has arrived.
    while (got < n) {
        const ssize_t r = getrandom(dst + got, n - got, 0);
        if (r > 0) {
            got += size_t(r);
        } else if (r < 0 && errno != EINTR) {
            // No kernel entropy call (very old kernel or seccomp): fall back
            // so a document can still get ids.
            std::random_device rd;
            for (; got < n; ++got) dst[got] = static_cast<unsigned char>(rd());
        }
    }
}

std::atomic<Guid::ByteSource> byteSource{nullptr};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

} // namespace

void Guid::create(std::string& text, bool braces) {
    unsigned char b[16];
    if (ByteSource source = byteSource.load()) {
        source(b, sizeof b);
    } else {
        randomBytes(b, sizeof b);
    }
    // The masks keep the remaining random bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
    // becomes 0xBF.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant

    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(38);
    if (braces) s += '{';
    for (int i = 0; i < 16; ++i) {
        s += digits[b[i] >> 4];
        s += digits[b[i] & 0x0F];
        if (i == 3 || i == 5 || i == 7 || i == 9) s += '-';
    }
    if (braces) s += '}';
    text = std::move(s);
}

std::string Guid::create(bool braces) {
    std::string text;
    create(text, braces);
    return text;
}

Guid::ByteSource Guid::setByteSource(ByteSource source) { return byteSource.exchange(source); }

Guid::Guid() : data(16, 0) {}

Guid::Guid(const unsigned char* bytes) : data(bytes, bytes + 16) {}

// The length is kept as given, and equality compares it too.
Guid::Guid(const std::vector<unsigned char>& bytes) : data(bytes) {}

Guid::Guid(const Guid& other) = default;

Guid::Guid(const std::string& text) {
    data.reserve(text.size() / 2);
    // A high of -1 means that the next digit starts a byte. The text 4b gives 0x4B; a last digit
    // without a partner adds nothing.
    int high = -1;
    for (char c : text) {
        if (c == '-') continue;
        if (high < 0) {
            high = hexValue(c);
        } else {
            data.push_back(static_cast<unsigned char>((high << 4) | hexValue(c)));
            high = -1;
        }
    }
}

Guid& Guid::operator=(const Guid& other) = default;

bool Guid::operator==(const Guid& other) const { return data == other.data; }

bool Guid::operator!=(const Guid& other) const { return !(*this == other); }
