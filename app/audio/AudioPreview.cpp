/*
 * Runs a preview as a worker thread that opens the stream, polls its position and tears it down,
 * while the device's thread pulls samples through dataCallback. The two atomics carry state
 * between the caller and the worker. m_samplePosition is plain, so it is touched outside the
 * callback only while no stream is running.
 */
#include "AudioPreview.h"
#include "AudioOutput.h"
#include "ClipDataBase.h"
#include "CubebAudioContext.h"
#include "QuillCoreStreams.h"
#include <algorithm>
#include <chrono>
#include <ostream>

namespace {

void logLine(const char* text) {
    if (out) *out << text << std::endl;
}

} // namespace

AudioPreview::AudioPreview(std::shared_ptr<ClipDataBase> clipData) : m_clipData(std::move(clipData)) {}

AudioPreview::~AudioPreview() {
    stopAudio();
    m_clipData.reset();
}

void AudioPreview::startAudio() {
    stopAudio();
    logLine("AudioPreview: Start");
    m_playing = true;
    m_stopRequested = false;
    m_thread = std::thread(&AudioPreview::playAudioAsync, this);
}

void AudioPreview::stopAudio() {
    logLine("AudioPreview::stopAudio");
    m_stopRequested = true;
    // A worker that reached the clip's end by itself is still joinable, and startAudio may not
    // assign over a joinable std::thread: that would terminate the program.
    if (m_thread.joinable()) {
        m_thread.join();
        logLine("  Joined");
    }
    m_stopRequested = false;
    logLine("  Done.");
}

void AudioPreview::playAudioAsync() {
    logLine("AudioPreview::playAudioAsync");
    const int64_t total = m_clipData ? m_clipData->bufferSize(true, 20) : 0;
    m_samplePosition = 0;
    AudioOutput* output = m_output ? m_output : CubebAudioContext::output();
    if (!output) {
        logLine("  Error getting Cubeb Context.");
        m_playing = false;
        m_stopRequested = false;
        return;
    }
    std::unique_ptr<AudioStream> stream = output->openStream(&AudioPreview::dataCallback, this);
    if (!stream || !stream->start()) {
        if (stream) logLine("  Error Starting stream.");
        m_playing = false;
        m_stopRequested = false;
        return;
    }
    uint64_t played = 0;
    // total counts samples and played counts stereo frames, hence the half: 88200 samples end
    // after 44100 frames, one second.
    while (!m_stopRequested && int64_t(played) < total / 2) {
        if (!stream->position(played)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!stream->stop()) logLine("  Error Stoping stream.");
    // The stream goes before the position is reset, as its callback still advances that field.
    stream.reset();
    m_samplePosition = 0;
    m_playing = false;
    m_stopRequested = false;
    logLine("  Done.");
}

long AudioPreview::dataCallback(void* user, int16_t* out, long frames) {
    auto* self = static_cast<AudioPreview*>(user);
    // One hold per buffer: the samples cannot go while they are copied.
    ClipSamples samples = self->m_clipData ? self->m_clipData->samples() : ClipSamples();
    const int64_t left = std::max<int64_t>(0, samples.size() - self->m_samplePosition);
    // Clearing the lowest bit keeps whole stereo frames: with 7 samples left, 6 are copied and 3
    // frames returned.
    const int64_t count = std::min<int64_t>(2 * int64_t(frames), left) & ~int64_t(1);
    std::fill(out, out + 2 * frames, int16_t(0));
    if (count > 0) std::copy_n(samples.data() + self->m_samplePosition, count, out);
    self->m_samplePosition += count;
    return long(count / 2);
}
