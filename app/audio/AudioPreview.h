#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class AudioOutput;
class ClipDataBase;

// Plays one clip's decoded sound unchanged from its start, on a thread of
// its own, until its end or until stopped: the asset library's preview of
// an audio asset. The caller loads and buffers the media first.
class AudioPreview {
public:
    explicit AudioPreview(std::shared_ptr<ClipDataBase> clipData);
    virtual ~AudioPreview();
    AudioPreview(const AudioPreview&) = delete;
    AudioPreview& operator=(const AudioPreview&) = delete;

    std::shared_ptr<ClipDataBase> clipData() const { return m_clipData; }
    bool isPlaying() const { return m_playing; }
    // From the start; ends a preview still playing first.
    void startAudio();
    // Asks the preview thread to end and waits for it.
    void stopAudio();

    // Where the sound goes; the process's cubeb context unless set.
    void setAudioOutput(AudioOutput* output) { m_output = output; }

private:
    void playAudioAsync();
    static long dataCallback(void* user, int16_t* out, long frames);

    std::shared_ptr<ClipDataBase> m_clipData;
    AudioOutput* m_output = nullptr;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_stopRequested{false};
    // Written by the thread before its stream starts and after it goes;
    // in between only by the callback.
    int64_t m_samplePosition = 0;
    std::thread m_thread;
};
