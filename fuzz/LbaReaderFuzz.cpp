// The ".lba" animated-frames reader: count checked against the bytes present,
// records read whole, trailer up to a NUL or the end.
#include "GLG3D/Entity.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    G3D::Array<G3D::PhysicsFrame> frames;
    frames.push_back(G3D::PhysicsFrame());
    std::string trailer, error;
    const bool ok = G3D::Entity::readSimpleAnimatedFrames(data, size, frames, trailer, error);
    if (ok) {
        // Accepted input holds its records and then the trailer's bytes.
        const size_t used = 6 + size_t(frames.size()) * 28 + trailer.size();
        if (used > size) std::abort();
    } else if (frames.size() != 1) {
        std::abort(); // a refused file must leave the list alone
    }
    return 0;
}
