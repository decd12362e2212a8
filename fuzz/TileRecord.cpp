// Reads tile records from arbitrary bytes, plain and as a compressed block,
// the way a layer record in a panel file reaches them.
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "Tile.h"
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void readRecords(G3D::BinaryInput& in) {
    Tile tile(128, 0, 0);
    std::string error;
    try {
        while (in.hasMore()) {
            const G3D::int64 before = in.getPosition();
            tile.streamIn(in, error);
            // A record that loads holds exactly size * size * 4 pixel bytes.
            if (tile.size <= 0 || tile.size > Tile::maxRecordSize) std::abort();
            if (uint64_t(in.getPosition() - before) != 17 + tile.byteCount()) std::abort();
            // Touch both ends so the sanitizer sees a short buffer.
            volatile uint8_t first = tile.pixels[0];
            volatile uint8_t last = tile.pixels[tile.byteCount() - 1];
            (void)first;
            (void)last;
            // What loads writes back the same size, count and pixels (the
            // version and a non-zero empty byte are normalised).
            G3D::BinaryOutput out;
            tile.streamOut(out, error);
            const uint8_t* rec = in.getCArray() + before;
            if (out.getCArray()[4] != (rec[4] != 0 ? 1 : 0)) std::abort();
            if (std::memcmp(out.getCArray() + 5, rec + 5, size_t(out.size()) - 5) != 0) std::abort();
        }
    } catch (const char*) {
        // Damaged data is reported through the stream's exception.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN);
        readRecords(in);
    }
    try {
        G3D::BinaryInput in(data, G3D::int64(size), G3D::G3D_LITTLE_ENDIAN, true);
        readRecords(in);
    } catch (const char*) {}
    return 0;
}
