/*
 * Gives tests an audio output whose time advances on request, and clip data backed by samples they
 * supply. openStream hands the stream to the caller and keeps a raw pointer to the newest one,
 * which pump drives through its callback on the calling thread. One mutex in the output guards the
 * state of its streams as well as the counters, so the output must outlive them. A callback that
 * returns fewer frames than asked drains its stream, and sound then continues only through a newly
 * opened one.
 */
#pragma once
#include "AudioOutput.h"
#include "ClipDataBase.h"
#include <mutex>
#include <vector>

// A sound device on a simulated clock: nothing plays until the test pumps a
// buffer, which calls the stream's callback as the device's thread would
// and moves its played position on by what the callback returned.
class FakeAudioOutput : public AudioOutput {
public:
    class Stream : public AudioStream {
    public:
        Stream(FakeAudioOutput* owner, AudioDataCallback callback, void* user)
            : m_owner(owner), m_callback(callback), m_user(user) {}
        ~Stream() override {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            // A newer stream may have been opened before this one goes; its pointer must then
            // stay.
            if (m_owner->m_current == this) m_owner->m_current = nullptr;
            ++m_owner->m_destroyed;
        }
        bool start() override {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            m_running = true;
            return !m_owner->m_failStart;
        }
        bool stop() override {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            m_running = false;
            return true;
        }
        bool position(uint64_t& frames) override {
            std::lock_guard<std::mutex> lock(m_owner->m_mutex);
            frames = m_played;
            return true;
        }

    private:
        friend class FakeAudioOutput;
        FakeAudioOutput* m_owner;
        AudioDataCallback m_callback;
        void* m_user;
        bool m_running = false;
        bool m_drained = false;
        uint64_t m_played = 0;
    };

    std::unique_ptr<AudioStream> openStream(AudioDataCallback callback, void* user) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failOpen) return nullptr;
        ++m_opened;
        auto stream = std::make_unique<Stream>(this, callback, user);
        m_current = stream.get();
        return stream;
    }

    // One device buffer from the newest stream; empty when none is running.
    // The callback's returned frame count sizes the result.
    std::vector<int16_t> pump(long frames = 512) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current || !m_current->m_running || m_current->m_drained) return {};
        // The filler is not zero, so a value the callback counts but leaves unwritten does not
        // pass for silence.
        std::vector<int16_t> out(size_t(frames) * 2, int16_t(0x5555));
        // Runs with the mutex held: stop() and the stream's destructor wait until the callback
        // returns, and a callback that called back into this output or its stream would deadlock.
        const long got = m_current->m_callback(m_current->m_user, out.data(), frames);
        m_current->m_played += uint64_t(got);
        if (got < frames) m_current->m_drained = true;
        out.resize(size_t(got) * 2);
        return out;
    }

    bool running() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_current && m_current->m_running && !m_current->m_drained;
    }
    int opened() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened;
    }
    int destroyed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_destroyed;
    }
    void failOpen(bool fail) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failOpen = fail;
    }

private:
    std::mutex m_mutex;
    Stream* m_current = nullptr;
    int m_opened = 0;
    int m_destroyed = 0;
    bool m_failOpen = false;
    bool m_failStart = false;
};

// Media with samples set by the test; "buffering" until marked loaded.
class TestClipData : public ClipDataBase {
public:
    explicit TestClipData(std::vector<int16_t> samples, bool loaded = true) : m_samples(std::move(samples)) {
        // Points into m_samples, so it is taken after the move, and the vector must not be resized
        // later. The size counts single values, two per stereo frame.
        m_buffer = m_samples.data();
        m_bufferSize = int64_t(m_samples.size());
        m_loaded = loaded;
        m_buffering = !loaded;
    }
    void finishBuffering() {
        m_buffering = false;
        m_loaded = true;
    }
    int16_t* buffer(bool, int) const override { return m_loaded ? m_buffer : nullptr; }
    int64_t bufferSize(bool, int) const override { return m_loaded ? m_bufferSize : 0; }

private:
    std::vector<int16_t> m_samples;
};
