#pragma once
#include <cstddef>
#include <cstdint>

namespace G3D {

// Whether a 3DS file's key-frame tracks declare more keys than their chunks
// hold: the importer allocates what a track declares before it reads it.
// Only the containers on the way to the tracks are walked; a chunk whose
// length runs past its parent ends the walk there (the importer decides).
bool threeDsTracksDeclareMoreThanTheyHold(const uint8_t* data, size_t size);

} // namespace G3D
