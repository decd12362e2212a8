#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Checks made on a sound file's own bytes before FFmpeg reads it: its WAV
// reader allocates what a chunk before the sound declares (a 2 GB LIST in
// a 500-byte file took 2 GB).
namespace SoundFileRules {

enum class RiffCheck {
    NotRiff, // not a RIFF WAVE file: nothing to say
    Fits,    // every chunk before the sound lies within the file
    Damaged, // a chunk before the sound declares more than the file holds
};

// Reads up to n bytes at offset into to; returns how many it read.
using ReadAt = std::function<size_t(uint64_t offset, char* to, size_t n)>;

// Walks the chunks up to "data" (which may be cut short: a cut file keeps
// its whole frames).
RiffCheck checkRiffChunks(const ReadAt& read, uint64_t fileSize);

} // namespace SoundFileRules
