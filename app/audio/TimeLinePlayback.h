#pragma once
#include "AudioMix.h"
#include "ClipDataBase.h"
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <memory>
#include <thread>
#include <vector>

class AudioOutput;
class AudioStream;
class Clip;
class Project;
class ProjectSettings;
class Track;

// Plays the project's panel sequence in real time by moving the project's
// current frame; the canvas view draws the panel of that frame. With audio
// the enabled clips are mixed into one output stream whose played position
// is the clock; without audio, or without a working output, a timer thread
// moves the frame. While the play head is dragged it plays short faded
// bursts of the mix under it. Times are microseconds, audio positions count
// interleaved 16-bit stereo values at 44100 Hz (88200 a second).
class TimeLinePlayback {
public:
    TimeLinePlayback();
    virtual ~TimeLinePlayback();
    TimeLinePlayback(const TimeLinePlayback&) = delete;
    TimeLinePlayback& operator=(const TimeLinePlayback&) = delete;

    // Starts from the project's current frame; ends scrubbing and a running
    // playback first. Reads the project here, on the caller's thread: the
    // threads only move the frame.
    void play(Project* project);
    // Asks the playback thread to end and waits for it (unless called from it).
    void stop();
    bool isPlaying() const { return m_playing; }

    // Scrubbing: start, move the play head any number of times, stop.
    void scrubStart(Project* project);
    void setScrubFrame(int64_t frame);
    void scrubStop();
    bool isScrubbing() const { return m_scrubbing; }

    void setCurrentTime(int64_t t) { m_currentTime = t; }
    int64_t currentTime() const { return m_currentTime; }
    void setDuration(int64_t t) { m_duration = t; }
    int64_t duration() const { return m_duration; }
    void setLoop(bool b) { m_loop = b; }
    bool loop() const { return m_loop; }
    void setAudioEnabled(bool b) { m_audioEnabled = b; }
    bool audioEnabled() const { return m_audioEnabled; }

    // Where the sound goes; the process's cubeb context unless set.
    void setAudioOutput(AudioOutput* output) { m_output = output; }
    // Told, on the thread that tried, why a sound stream could not be
    // opened or started: the playback goes on without sound.
    void setSoundFailureObserver(std::function<void(const std::string& why)> observer) {
        m_soundFailureObserver = std::move(observer);
    }
    // Told, on the playback thread, each frame the audio clock moves to and
    // the played position (stereo frames) it came from.
    void setFrameObserver(std::function<void(int64_t frame, uint64_t played)> observer) {
        m_frameObserver = std::move(observer);
    }

    // The frame after `frame` for the timer thread: -1 past the end
    // without loop, 0 past the end with loop. `microsPerFrame` is
    // floor(1,000,000 / fps).
    static int64_t nextFrame(int64_t frame, int64_t microsPerFrame, int64_t duration, bool loop);
    // The frame the audio clock shows after `played` stereo frames from
    // frame `base`, and the audio position where frame `frame` starts.
    // Exact at any frame rate: no drift however long it plays.
    static int64_t frameAtPlayed(int64_t base, uint64_t played, int fps);
    static int64_t positionOfFrame(int64_t frame, int fps);

    // How many scrub buffers sound after each setScrubFrame.
    static constexpr int scrubBuffers = 32;

private:
    struct ClipEntry {
        std::shared_ptr<Clip> clip;
        std::shared_ptr<ClipDataBase> clipData;
        std::shared_ptr<Track> track;
        AudioMixSource placement; // without samples and gain; filled per buffer
    };

    void collectClips(Project* project);
    std::unique_ptr<AudioStream> startStream(const char* who);
    void stopStream(std::unique_ptr<AudioStream>& stream);
    void playAudioThread();
    void playNoAudioThread();
    // Moves the frame on the timer until stopped or past the end.
    void playFrames();
    void finish();
    static long dataCallback(void* user, int16_t* out, long frames);
    long mix(int16_t* out, long frames);

    std::shared_ptr<ProjectSettings> m_settings;
    int m_fps = 0;
    int64_t m_microsPerFrame = 0;

    int64_t m_currentTime = 0;
    std::atomic<int64_t> m_duration{0};
    std::atomic<bool> m_loop{false};
    bool m_audioEnabled = true;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stopRequested{false};
    std::thread m_thread;
    AudioOutput* m_output = nullptr;
    std::function<void(const std::string&)> m_soundFailureObserver;
    std::function<void(int64_t, uint64_t)> m_frameObserver;

    // Written by the playback thread before its stream starts, then only by
    // the callback.
    int64_t m_playbackPosition = 0;

    // Scrubbing: the GUI thread posts a position and bumps the serial; the
    // callback alone keeps the burst's state.
    std::atomic<bool> m_scrubbing{false};
    std::atomic<int64_t> m_scrubTarget{-1};
    std::atomic<uint64_t> m_scrubSerial{0};
    uint64_t m_scrubSeen = 0;
    int64_t m_scrubPosition = -1;
    int m_scrubCount = scrubBuffers;
    // Where the last scrub buffer started; -1 when none was mixed.
    int64_t m_scrubTail = -1;
    std::unique_ptr<AudioStream> m_scrubStream;

    // Rebuilt only while no stream runs; the callback reads it and fills the
    // two scratch lists, sized beforehand so it never allocates.
    std::deque<ClipEntry> m_clipQueue;
    std::vector<AudioMixSource> m_sources;
    std::vector<ClipSamples> m_held;
};
