#pragma once
#include <cstdint>
#include <memory>

// Fills `frames` stereo frames of interleaved 16-bit samples at 44100 Hz
// into `out` and returns how many it filled; fewer than asked ends the
// stream once they have played. Runs on the device's own thread: it must
// not wait, lock or allocate.
using AudioDataCallback = long (*)(void* user, int16_t* out, long frames);

// One output stream, made stopped.
class AudioStream {
public:
    virtual ~AudioStream();
    virtual bool start() = 0;
    virtual bool stop() = 0;
    // Frames played so far.
    virtual bool position(uint64_t& frames) = 0;
};

// Where the program's sound goes: cubeb in the program, a device on a
// simulated clock in tests.
class AudioOutput {
public:
    virtual ~AudioOutput();
    // A stopped stream of 16-bit stereo at 44100 Hz named "Quillmere Audio
    // Output", or null with the reason logged.
    virtual std::unique_ptr<AudioStream> openStream(AudioDataCallback callback, void* user) = 0;
};
