#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class Project;
class ProjectSettings;

// Plays the project's panel sequence in real time by moving the project's
// current frame; the canvas view draws the panel of that frame. A timer
// thread moves the frame; with audio enabled it would follow the audio
// stream, which needs the process's audio context: without one the frames
// move silently on the timer. All times are microseconds.
class TimeLinePlayback {
public:
    TimeLinePlayback();
    virtual ~TimeLinePlayback();
    TimeLinePlayback(const TimeLinePlayback&) = delete;
    TimeLinePlayback& operator=(const TimeLinePlayback&) = delete;

    // Starts from the project's current frame; stops a running playback first.
    // The thread moves only the frame (and so the changed flag, both atomic):
    // the frame rate is read here, on the caller's thread.
    void play(Project* project);
    // Asks the playback thread to end and waits for it (unless called from it).
    void stop();
    bool isPlaying() const { return m_playing; }

    void setCurrentTime(int64_t t) { m_currentTime = t; }
    int64_t currentTime() const { return m_currentTime; }
    void setDuration(int64_t t) { m_duration = t; }
    int64_t duration() const { return m_duration; }
    void setLoop(bool b) { m_loop = b; }
    bool loop() const { return m_loop; }
    void setAudioEnabled(bool b) { m_audioEnabled = b; }
    bool audioEnabled() const { return m_audioEnabled; }

    // The frame after `frame` for the timer thread: -1 past the end
    // without loop, 0 past the end with loop. `microsPerFrame` is
    // floor(1,000,000 / fps).
    static int64_t nextFrame(int64_t frame, int64_t microsPerFrame, int64_t duration, bool loop);

private:
    void playNoAudioThread();
    void playAudioThread();
    // Moves the frame until stopped or past the end (without loop).
    void playFrames();
    void finish();

    std::shared_ptr<ProjectSettings> m_settings;
    int64_t m_microsPerFrame = 0;

    int64_t m_currentTime = 0;
    std::atomic<int64_t> m_duration{0};
    std::atomic<bool> m_loop{false};
    bool m_audioEnabled = true;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
};
