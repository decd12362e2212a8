/*
 * Turns a project's clips into a start-ordered queue, then drives the current frame from a
 * playback thread while the audio device pulls mixed buffers through dataCallback() into mix().
 * play() and scrubStart() first end whatever runs, take the settings and clips, and then open a
 * stream, because the callback reads the queue without a lock. In playback the callback advances
 * the audio position, and the thread turns the stream's played count into frames; if no stream
 * opens, playFrames() paces them by the steady clock. Scrubbing has no thread of its own:
 * setScrubFrame() posts a target that the next buffer picks up.
 */
#include "TimeLinePlayback.h"
#include "AudioOutput.h"
#include "Clip.h"
#include "CubebAudioContext.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>

namespace {

void logLine(const char* text) {
    if (out) *out << text << std::endl;
}

} // namespace

TimeLinePlayback::TimeLinePlayback() = default;

// Both ends must come before the members are destroyed, as the callback and the thread reach them
// through a plain pointer to this object.
TimeLinePlayback::~TimeLinePlayback() {
    scrubStop();
    stop();
}

// A frame starting exactly at the duration still counts as inside. At 24 fps (41666 microseconds a
// frame) and a duration of 1,000,000, frame 23 gives 24, since 24 * 41666 = 999,984; frame 24
// gives 0 or -1, since 25 * 41666 = 1,041,650.
int64_t TimeLinePlayback::nextFrame(int64_t frame, int64_t microsPerFrame, int64_t duration, bool loop) {
    const int64_t next = frame + 1;
    if (next * microsPerFrame <= duration) return next;
    return loop ? 0 : -1;
}

int64_t TimeLinePlayback::frameAtPlayed(int64_t base, uint64_t played, int fps) {
    if (fps <= 0) return base;
    // Whole seconds and the remainder are scaled apart, which keeps the products small without
    // changing the rounded-down result. 66150 played at 24 fps is 1 * 24 + 22050 * 24 / 44100 = 36
    // frames after base.
    return base + int64_t(played / 44100 * uint64_t(fps) + played % 44100 * uint64_t(fps) / 44100);
}

int64_t TimeLinePlayback::positionOfFrame(int64_t frame, int fps) {
    // Adding fps before dividing by twice fps rounds to the nearest, and the last factor keeps the
    // result even, so it falls on a left value. Frame 1 at 24 fps: (88200 + 24) / 48 = 1838, times
    // 2 = 3676.
    if (fps <= 0 || frame <= 0) return 0;
    // The stereo frame nearest the frame's start, as two values.
    return (frame * 44100 * 2 + fps) / (2 * int64_t(fps)) * 2;
}

void TimeLinePlayback::collectClips(Project* project) {
    if (!project || !m_audioEnabled) return;
    // Keyed by the clip's start; equal starts keep their track order.
    std::multimap<int64_t, ClipEntry> sorted;
    for (const std::shared_ptr<Track>& track : project->tracks()) {
        if (!track || !track->enabled()) continue;
        for (const std::string& uuid : track->clips()) {
            std::shared_ptr<Clip> clip = project->clip(uuid);
            // What is off or at zero volume now is not queued, so switching it on later is heard
            // after the next play() or scrubStart(). Queued clips have their switches and levels
            // read again for each buffer.
            if (!clip || !clip->enabled() || !(clip->volume() > 0)) continue;
            std::shared_ptr<ClipDataBase> data = project->clipData(clip->fullFilepath());
            if (!data) continue;
            ClipEntry entry{clip, data, track, {}};
            entry.placement.start = audioPositionFromMicros(clip->timelineIn());
            entry.placement.end = audioPositionFromMicros(clip->timelineOut());
            entry.placement.offset = audioPositionFromMicros(clip->clipIn());
            sorted.emplace(clip->timelineIn(), std::move(entry));
        }
    }
    if (out) *out << "sortedClips " << sorted.size() << std::endl;
    m_clipQueue.clear();
    for (auto& [start, entry] : sorted) m_clipQueue.push_back(std::move(entry));
    // One slot per queued clip is enough even if all of them overlap.
    m_sources.assign(m_clipQueue.size(), AudioMixSource{});
    m_held.clear();
    m_held.resize(m_clipQueue.size());
}

std::unique_ptr<AudioStream> TimeLinePlayback::startStream(const char* who) {
    if (out) *out << who << std::endl;
    AudioOutput* output = m_output ? m_output : CubebAudioContext::output();
    auto failed = [this](const char* why) -> std::unique_ptr<AudioStream> {
        if (m_soundFailureObserver) m_soundFailureObserver(why);
        return nullptr;
    };
    if (!output) {
        logLine("  Error getting Cubeb Context.");
        return failed("the computer's sound system could not be reached");
    }
    // The stream gets this object as its user pointer, so it must be closed before the object
    // goes. The positions mix() starts from must be set before this call chain starts it.
    std::unique_ptr<AudioStream> stream = output->openStream(&TimeLinePlayback::dataCallback, this);
    if (!stream) return failed("no sound device could be opened for playback");
    if (!stream->start()) {
        logLine("  Error Starting stream.");
        return failed("the sound device did not start");
    }
    return stream;
}

// Leaves the pointer null even when stopping fails, so a second call does nothing.
void TimeLinePlayback::stopStream(std::unique_ptr<AudioStream>& stream) {
    if (!stream) return;
    logLine("TimeLinePlayback::stopCubebStream");
    if (!stream->stop()) logLine("  Error Stoping stream.");
    stream.reset();
}

void TimeLinePlayback::play(Project* project) {
    scrubStop();
    stop();
    m_settings = project ? project->settings() : nullptr;
    m_fps = m_settings ? m_settings->framesPerSecond() : 0;
    m_microsPerFrame = m_fps > 0 ? 1000000 / m_fps : 0;
    collectClips(project);
    logLine("TimeLinePlayback: play");
    // Both flags are set before the thread exists. Set afterwards, they could overwrite the
    // finish() of a thread that ended at once; and stop() above has left the stop request raised,
    // which would end the new thread immediately.
    m_playing = true;
    m_stopRequested = false;
    if (m_audioEnabled)
        m_thread = std::thread(&TimeLinePlayback::playAudioThread, this);
    else
        m_thread = std::thread(&TimeLinePlayback::playNoAudioThread, this);
}

void TimeLinePlayback::stop() {
    logLine("TimeLinePlayback::stop");
    m_stopRequested = true;
    // A thread cannot join itself. One that ran to its end stays joinable until a later stop()
    // collects it here, and the settings are kept until then because the thread uses them through
    // a raw pointer.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) {
        m_thread.join();
        logLine("  Joined");
    }
    // Called from the playback thread the flag stays set: the thread ends
    // at its next look and clears it then.
    if (!m_thread.joinable()) m_settings.reset();
    logLine("  Done.");
}

void TimeLinePlayback::finish() {
    m_playing = false;
    m_stopRequested = false;
}

void TimeLinePlayback::playAudioThread() {
    logLine("TimeLinePlayback::playCubebAudioThread");
    ProjectSettings* settings = m_settings.get();
    if (!settings || m_fps <= 0) return finish();
    int64_t base = settings->currentFrame();
    // Set before the stream starts, since the first callback mixes from here.
    m_playbackPosition = positionOfFrame(base, m_fps);
    std::unique_ptr<AudioStream> stream = startStream("TimeLinePlayback::startCubebStream");
    if (!stream) {
        // No sound, but the story still plays at its frame rate.
        logLine("  Failed to start Cubeb Audio Stream.");
        return playFrames();
    }
    int64_t shown = base;
    while (!m_stopRequested) {
        uint64_t played = 0;
        // A failed reading changes nothing; the clock is asked again after the sleep.
        if (stream->position(played)) {
            int64_t frame = frameAtPlayed(base, played, m_fps);
            if (frame != shown) {
                // At 24 fps and a duration of 1,000,000, frame 25 starts at 1,041,650 and is past
                // the end; the last frame is then 1,000,000 / 41666 = 24.
                if (frame * m_microsPerFrame > m_duration) {
                    if (!m_loop) {
                        // The clock may step past several frames between two
                        // looks: the sequence still ends on its last frame.
                        settings->setCurrentFrame(int(m_duration / m_microsPerFrame));
                        break;
                    }
                    // Wrap: the mix starts again at 0 on a fresh stream.
                    settings->setCurrentFrame(0);
                    // The old stream is closed before the position is reset, because its callback
                    // writes the same field.
                    stopStream(stream);
                    m_playbackPosition = 0;
                    stream = startStream("TimeLinePlayback::startCubebStream");
                    if (!stream) {
                        logLine("  Failed to start Cubeb Audio Stream.");
                        break;
                    }
                    // Frames are now counted from 0 against the new stream's clock, and the
                    // observer is told frame 0 at played 0.
                    base = frame = played = 0;
                }
                settings->setCurrentFrame(int(frame));
                shown = frame;
                if (m_frameObserver) m_frameObserver(frame, played);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stopStream(stream);
    m_playbackPosition = 0;
    finish();
    logLine("  Done.");
}

void TimeLinePlayback::playNoAudioThread() {
    logLine("TimeLinePlayback::playNoAudioThread");
    playFrames();
}

void TimeLinePlayback::playFrames() {
    ProjectSettings* settings = m_settings.get();
    const int64_t micros = m_microsPerFrame;
    // Each frame waits for its own deadline from the start, so the time a
    // step takes never adds up.
    auto start = std::chrono::steady_clock::now();
    int64_t steps = 0;
    while (settings && micros > 0 && !m_stopRequested) {
        // The current frame is read afresh at each step, so playback carries on from a frame set
        // elsewhere.
        const int64_t next = nextFrame(settings->currentFrame(), micros, m_duration, m_loop);
        if (next < 0) break;
        settings->setCurrentFrame(int(next));
        ++steps;
        // Dividing the total by the rate avoids adding up the rounded frame length: at 24 fps step
        // 24 is due at exactly one second, where 24 * 41666 microseconds would fall 16 short.
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(steps * 1000000000LL / m_fps));
    }
    finish();
}

void TimeLinePlayback::scrubStart(Project* project) {
    logLine("TimeLinePlayback::scrubStart()");
    scrubStop();
    stop();
    m_settings = project ? project->settings() : nullptr;
    m_fps = m_settings ? m_settings->framesPerSecond() : 0;
    collectClips(project);
    // Taking over the present serial keeps an earlier scrub's request from sounding; the full
    // count below means silence until setScrubFrame() is called.
    m_scrubSeen = m_scrubSerial.load();
    m_scrubPosition = m_scrubTail = -1;
    m_scrubCount = scrubBuffers;
    m_scrubbing = true;
    if (m_audioEnabled) {
        m_scrubStream = startStream("TimeLinePlayback::startCubebStream");
        if (!m_scrubStream) logLine("  Failed to start Cubeb Audio Stream.");
    }
}

void TimeLinePlayback::setScrubFrame(int64_t frame) {
    if (out) *out << "TimeLinePlayback::setScrubFrame() " << frame << std::endl;
    if (!m_settings || m_fps <= 0) return;
    m_scrubbing = true;
    // The target is stored before the serial is raised, so a callback that sees the new serial
    // finds this target or a later one. Several calls between two buffers collapse into the
    // latest.
    m_scrubTarget.store(positionOfFrame(frame, m_fps));
    m_scrubSerial.fetch_add(1);
}

void TimeLinePlayback::scrubStop() {
    logLine("TimeLinePlayback::scrubStop()");
    // The stream ends before the scrubbing flag is cleared; otherwise a late callback would mix
    // from the playback position.
    if (m_scrubStream) {
        if (!m_scrubStream->stop()) logLine("  Error Stoping stream.");
        m_scrubStream.reset();
    }
    m_scrubbing = false;
    m_scrubTarget.store(-1);
}

long TimeLinePlayback::dataCallback(void* user, int16_t* out, long frames) {
    return static_cast<TimeLinePlayback*>(user)->mix(out, frames);
}

// Here the parameter named out is the device's buffer and hides the log stream of the same name.
// It holds two values per frame.
long TimeLinePlayback::mix(int16_t* out, long frames) {
    if (frames <= 0) return 0;
    int64_t position = m_playbackPosition;
    AudioFade fade = AudioFade::None;
    const bool scrubbing = m_scrubbing.load();
    bool tail = false;
    if (scrubbing) {
        const uint64_t serial = m_scrubSerial.load();
        if (serial != m_scrubSeen) {
            m_scrubSeen = serial;
            m_scrubPosition = m_scrubTarget.load();
            m_scrubCount = 0;
        }
        // After a buffer started at 5000, a new target first repeats that buffer fading out, then
        // clears the tail, and the following call fades in at the target. Later buffers have a
        // count above 0 and skip this branch.
        if (m_scrubTail >= 0 && m_scrubCount == 0) {
            // The burst still sounding fades out before the new one starts.
            position = m_scrubTail;
            fade = AudioFade::Out;
            tail = true;
        } else if (m_scrubPosition < 0 || m_scrubCount >= scrubBuffers) {
            std::fill(out, out + 2 * frames, int16_t(0));
            return frames;
        } else {
            // A burst is 32 buffers in a row, the first fading in and the last fading out; with
            // 512 frames each that is 16384 frames, about 0.37 seconds.
            position = m_scrubPosition;
            if (m_scrubCount == 0)
                fade = AudioFade::In;
            else if (m_scrubCount == scrubBuffers - 1)
                fade = AudioFade::Out;
        }
    }

    // One still buffering gives no samples and stays silent rather than
    // holding up the device.
    const int64_t end = position + 2 * int64_t(frames);
    size_t used = 0;
    for (size_t k = 0; k < m_clipQueue.size() && used < m_sources.size(); ++k) {
        const ClipEntry& entry = m_clipQueue[k];
        // A clip sounds from the first buffer that starts inside it.
        if (position < entry.placement.start || position >= entry.placement.end) continue;
        // The switches and levels as they are now: a change made while
        // playing is heard from the next buffer on.
        if (!entry.track->enabled() || !entry.clip->enabled()) continue;
        const int64_t gain = playbackGain(entry.clip->volume(), entry.track->volume());
        ClipSamples samples = entry.clipData->samples();
        if (!samples) continue;
        AudioMixSource& source = m_sources[used];
        // Copying the whole placement also clears what an earlier buffer left in this slot, as
        // slots are filled from the front and not tied to a clip.
        source = entry.placement;
        source.gain = gain;
        source.samples = samples.data();
        source.size = samples.size();
        // Keeps the samples held while the mixer reads them through the bare pointer; they are let
        // go right after the mix.
        m_held[used] = std::move(samples);
        ++used;
    }
    mixPlaybackBuffer(out, frames, position, m_sources.data(), used, fade);
    for (size_t k = 0; k < used; ++k) m_held[k] = ClipSamples();

    if (!scrubbing) {
        m_playbackPosition = end;
    } else if (tail) {
        // Position and count stay as they are, so the next buffer is the new burst's first.
        m_scrubTail = -1;
    } else {
        m_scrubPosition = end;
        ++m_scrubCount;
        // The next setScrubFrame fades this buffer out once more.
        m_scrubTail = position;
    }
    return frames;
}
