#pragma once
#include "QuillCoreExport.h"
#include <atomic>
#include <cstdint>
#include <string>

// The decoded media behind timeline clips, implemented by the movie plug-in.
// Media is loaded and buffered on a worker thread while the GUI and the
// playback threads poll the flags; the samples are read only once loaded.
// Samples are interleaved 16-bit stereo at 44100 Hz; times are microseconds.
class ClipDataBase;

// A read hold on a clip's decoded samples: while one exists the media object
// does not free them. Taking one never waits, allocates or locks, so the
// audio callback may take one per buffer.
class QUILLCORE_API ClipSamples {
public:
    ClipSamples() = default;
    ClipSamples(ClipSamples&& other) noexcept;
    ClipSamples& operator=(ClipSamples&& other) noexcept;
    ClipSamples(const ClipSamples&) = delete;
    ClipSamples& operator=(const ClipSamples&) = delete;
    ~ClipSamples();

    const int16_t* data() const { return m_data; }
    // int16 values, two per stereo frame.
    int64_t size() const { return m_size; }
    explicit operator bool() const { return m_data && m_size > 0; }

private:
    friend class ClipDataBase;
    ClipSamples(const ClipDataBase* owner, const int16_t* data, int64_t size)
        : m_owner(owner), m_data(data), m_size(size) {}
    void release();
    const ClipDataBase* m_owner = nullptr;
    const int16_t* m_data = nullptr;
    int64_t m_size = 0;
};

class QUILLCORE_API ClipDataBase {
public:
    ClipDataBase();
    ClipDataBase(const ClipDataBase&) = delete;
    ClipDataBase& operator=(const ClipDataBase&) = delete;
    virtual ~ClipDataBase();

    // Opens the media and reads its duration and codec.
    virtual void loadClipInfo();
    // Prepares decoding from the start of the media.
    virtual void loadClip();
    // Decodes into a new sample buffer, at most maxBytes of it unless 0.
    virtual bool bufferClipMaxBytes(uint64_t maxBytes);
    // Frees the samples once loading and buffering are done, waiting at
    // most `seconds`.
    virtual void clearBuffer(int seconds);
    // The samples, or null; with wait set, polls until loaded or failed for
    // at most `seconds`.
    virtual int16_t* buffer(bool wait, int seconds) const;
    // The number of int16 values in the buffer (two per stereo frame).
    virtual int64_t bufferSize(bool wait, int seconds) const;

    // The whole media.
    bool bufferClip() { return bufferClipMaxBytes(0); }

    // The complete samples, held until the result goes; empty while the
    // media is still buffering, after a failure or once cleared.
    ClipSamples samples() const;

    const std::string& filePath() const { return m_filePath; }
    void setFilePath(const std::string& path) { m_filePath = path; }
    int64_t duration() const { return m_duration; }
    const std::string& codecName() const { return m_codecName; }
    bool isFailed() const { return m_failed; }
    bool isLoaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    bool isBuffering() const { return m_buffering; }

protected:
    // Before freeing the samples: stops new holds and waits, at most
    // `seconds`, for the current ones to go. True when none is left; the
    // samples may then be freed, after which endRetire() lets holds start
    // again (on whatever buffer is then published).
    bool retireSamples(int seconds);
    void endRetire() { m_retiring.exchange(false); }

    std::atomic<bool> m_failed{false};
    // Duration and codec name are valid.
    std::atomic<bool> clipInfoLoaded{false};
    std::atomic<bool> m_loaded{false};
    std::atomic<bool> m_loading{false};
    std::atomic<bool> m_buffering{false};
    std::string m_filePath;
    // Owned by the implementation, which frees it.
    int16_t* m_buffer = nullptr;
    int64_t m_bufferSize = 0;
    int64_t m_duration = 0;
    std::string m_codecName = "Unknown";

private:
    friend class ClipSamples;
    mutable std::atomic<int64_t> m_readers{0};
    std::atomic<bool> m_retiring{false};
};
