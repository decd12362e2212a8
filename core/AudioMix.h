#pragma once
#include "QuillCoreExport.h"
#include <cstddef>
#include <cstdint>

// The one mix of the timeline's clips, for what a person hears while playing
// or scrubbing and for what a movie's sound track holds. Positions count
// interleaved 16-bit stereo values at 44100 Hz, two per frame.

// Gains are fixed point: this is a gain of 1, which leaves samples exact.
inline constexpr int64_t audioUnityGain = 65536;

// One clip's samples placed on the timeline.
struct AudioMixSource {
    const int16_t* samples = nullptr;
    // Values in `samples`.
    int64_t size = 0;
    // Where the clip starts and ends on the timeline (end excluded), and how
    // far into its samples it starts; all even.
    int64_t start = 0;
    int64_t end = 0;
    int64_t offset = 0;
    int64_t gain = audioUnityGain;
};

enum class AudioFade { None, In, Out };

// The clip's volume times its track's, in 64 bits: 200 % on a 200 % track is
// a gain of 4, beyond what 32 bits hold at this precision. Negative or
// not-a-number volumes are silence.
QUILLCORE_API int64_t audioGain(float clipVolume, float trackVolume = 1.0f);

// Microseconds on the timeline as a position: whole frames, so the left and
// right values never swap. Negative times are 0.
QUILLCORE_API int64_t audioPositionFromMicros(int64_t micros);

// Writes `frames` stereo frames of the mix at `position` into `out`: every
// source's values that fall inside both its span on the timeline and its
// samples, times its gain (rounded toward zero), summed and clamped to
// -32767..32767. A fade ramps each gain from nearly 0 up to full over the
// buffer, or from full down to 0. Allocates nothing, takes no lock.
QUILLCORE_API void mixBuffer(int16_t* out, int64_t frames, int64_t position, const AudioMixSource* sources,
                             size_t count, AudioFade fade = AudioFade::None);

// The same mix for a movie's floating-point sound: each value s / 32767 times
// its gain, summed, never clamped (the encoder takes values beyond 1).
QUILLCORE_API void mixBufferFloat(float* out, int64_t frames, int64_t position, const AudioMixSource* sources,
                                  size_t count);

// The playback and scrubbing mix: what a person hears while the timeline
// plays. Each clip sounds at half scale at its full gain, (sample x gain) >> 16
// with the gain of playbackGain; clips sound from the buffer after the one
// their start falls into and on to the end of their samples. A fade ramps
// every frame's gain from about 0 to about half of it, or back down. Sums are
// clamped to -32768..32767. Allocates nothing, takes no lock.
QUILLCORE_API int64_t playbackGain(float clipVolume, float trackVolume);
QUILLCORE_API void mixPlaybackBuffer(int16_t* out, int64_t frames, int64_t position, const AudioMixSource* sources,
                                     size_t count, AudioFade fade = AudioFade::None);
