/*
 * Moves the project's current frame forward at a fixed rate on a worker thread. play() fixes the
 * settings and the frame interval, then starts one of two thread entries, which both end up in
 * playFrames(). That loop and the caller share the atomic flags, duration and loop setting, and
 * stop() joins the thread before play() replaces it.
 */
#include "TimeLinePlayback.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include <chrono>
#include <ostream>

TimeLinePlayback::TimeLinePlayback() = default;

TimeLinePlayback::~TimeLinePlayback() { stop(); }

int64_t TimeLinePlayback::nextFrame(int64_t frame, int64_t microsPerFrame, int64_t duration, bool loop) {
    // At 24 fps a frame takes 41666: with a duration of 1,000,000, frame 23 gives 24 (999,984
    // fits), while frame 24 gives 0 or -1 (1,041,650 does not).
    const int64_t next = frame + 1;
    if (next * microsPerFrame <= duration) return next;
    return loop ? 0 : -1;
}

void TimeLinePlayback::play(Project* project) {
    stop();
    if (out) *out << "TimeLinePlayback: play" << std::endl;
    m_settings = project ? project->settings() : nullptr;
    const int fps = m_settings ? m_settings->framesPerSecond() : 0;
    // Without a usable rate this is 0, and playFrames() ends at once instead of spinning.
    m_microsPerFrame = fps > 0 ? 1000000 / fps : 0;
    // Set before the thread starts, so that a run that ends at once is not marked as playing
    // afterwards.
    m_playing = true;
    m_stopRequested = false;
    if (m_audioEnabled)
        m_thread = std::thread(&TimeLinePlayback::playAudioThread, this);
    else
        m_thread = std::thread(&TimeLinePlayback::playNoAudioThread, this);
}

void TimeLinePlayback::stop() {
    m_stopRequested = true;
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    m_stopRequested = false;
    // playFrames() uses a bare pointer to the settings, so they are released only when no thread
    // is left to join.
    if (!m_thread.joinable()) m_settings.reset();
}

void TimeLinePlayback::finish() {
    m_playing = false;
    m_stopRequested = false;
}

void TimeLinePlayback::playAudioThread() {
    if (out) *out << "TimeLinePlayback::playCubebAudioThread" << std::endl;
    // The audio stream needs the process's audio context, which this build
    // does not make: the frames still move, silently, on the timer.
    if (out) *out << "  Error getting Cubeb Context." << std::endl;
    playFrames();
}

void TimeLinePlayback::playNoAudioThread() {
    if (out) *out << "TimeLinePlayback::playNoAudioThread" << std::endl;
    playFrames();
}

void TimeLinePlayback::playFrames() {
    ProjectSettings* settings = m_settings.get();
    const int64_t micros = m_microsPerFrame;
    while (settings && micros > 0 && !m_stopRequested) {
        const int64_t next = nextFrame(settings->currentFrame(), micros, m_duration, m_loop);
        if (next < 0) break;
        settings->setCurrentFrame(int(next));
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
    finish();
}
