#include "TimeLinePlayback.h"
#include "Application.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include <chrono>
#include <ostream>

TimeLinePlayback::TimeLinePlayback() = default;

TimeLinePlayback::~TimeLinePlayback() { stop(); }

int64_t TimeLinePlayback::nextFrame(int64_t frame, int64_t microsPerFrame, int64_t duration, bool loop) {
    const int64_t next = frame + 1;
    if (next * microsPerFrame <= duration) return next;
    return loop ? 0 : -1;
}

void TimeLinePlayback::play() {
    stop();
    if (out) *out << "TimeLinePlayback: play" << std::endl;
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
    Application* app = Application::current();
    Project* project = app ? app->project() : nullptr;
    const int fps = project ? project->settings()->framesPerSecond() : 0;
    if (fps <= 0) {
        finish();
        return;
    }
    const int64_t micros = 1000000 / fps;
    while (!m_stopRequested) {
        const int64_t next = nextFrame(project->settings()->currentFrame(), micros, m_duration, m_loop);
        if (next < 0) break;
        project->settings()->setCurrentFrame(int(next));
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
    }
    finish();
}
