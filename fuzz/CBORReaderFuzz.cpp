// Drives the CBOR reader over arbitrary bytes the way a document reader does:
// a top-level map of string keys whose values are decoded when their header
// fits and skipped otherwise. Damaged data may only throw a `const char*`.
#include "CBORInput.h"
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void readValue(CBORInput& in, int depth);

void readContainer(CBORInput& in, int depth) {
    const bool map = (in.header & 0xE0) == 0xA0;
    unsigned long long n = in.readLength();
    if (map) {
        for (unsigned long long i = 0; i < n && in.hasMore(); ++i) {
            in.readHeader();
            const std::string key = in.readString();
            in.readHeader();
            // Keys pick a decoder the way a brush reader's keys do.
            if (!key.empty() && key[0] == 's') {
                in.skipItem();
            } else {
                readValue(in, depth + 1);
            }
        }
    } else {
        for (unsigned long long i = 0; i < n && in.hasMore(); ++i) {
            in.readHeader();
            readValue(in, depth + 1);
        }
    }
}

void readValue(CBORInput& in, int depth) {
    const unsigned char h = in.header;
    if (depth < 32 && ((h & 0xE0) == 0xA0 || (h >= 0x80 && h <= 0x9F))) {
        readContainer(in, depth);
    } else if (h >= 0x60 && h <= 0x7F) {
        in.readString();
    } else if (h == 0xFA) {
        in.readFloat();
    } else if ((h >> 5) == 0 && (h & 31) == 27) {
        in.readInt64();
    } else if ((h >> 5) <= 1) {
        in.readInt();
    } else {
        in.skipItem();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        CBORInput in(data, (long long)size, false);
        while (in.hasMore()) {
            in.readHeader();
            readValue(in, 0);
        }
    } catch (const char*) {
        // Damaged data is reported this way; anything else is a fault.
    }
    return 0;
}
