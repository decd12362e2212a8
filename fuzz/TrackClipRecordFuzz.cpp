// Reads arbitrary bytes as a track record (first byte even) or a clip record
// (odd), as the project file embeds them. A record must end in the stream's
// text or load; whatever loads must write and read back to the same bytes.
#include "Clip.h"
#include "Track.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<uint8_t> written(const T& item) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    if (!item.streamOut(out, error)) std::abort();
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

template <class T>
void roundTrip(T item, T fresh, const uint8_t* data, size_t size) {
    std::string error;
    try {
        G3D::BinaryInput in(data, int64_t(size), G3D::G3D_LITTLE_ENDIAN, false, false);
        if (!item.streamIn(in, error)) std::abort();
    } catch (const char*) {
        return;
    }
    const std::vector<uint8_t> first = written(item);
    G3D::BinaryInput in(first.data(), int64_t(first.size()), G3D::G3D_LITTLE_ENDIAN, false, false);
    if (!fresh.streamIn(in, error) || in.remaining() != 0) std::abort();
    if (written(fresh) != first) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        roundTrip(Track(""), Track(""), data + 1, size - 1);
    else
        roundTrip(Clip("", ""), Clip("", ""), data + 1, size - 1);
    return 0;
}
