#pragma once
#include "AudioOutput.h"
#include <cstdint>
#include <memory>

struct cubeb;

// The process's one cubeb context, opened on the first call of instance()
// (during start-up, on the GUI thread) and closed when the process ends.
// A context that failed to open stays null: playback is then silent.
class CubebAudioContext : public AudioOutput {
public:
    CubebAudioContext();
    ~CubebAudioContext() override;
    CubebAudioContext(const CubebAudioContext&) = delete;
    CubebAudioContext& operator=(const CubebAudioContext&) = delete;

    // The context, or null.
    static cubeb* instance();
    // The context as an output, or null without one.
    static AudioOutput* output();

    cubeb* context() const { return m_context; }
    // The least latency streams ask for, in frames (512 unless set): a
    // busy machine needs more to play without gaps.
    void setLatencyFloor(uint32_t frames) { m_latencyFloor = frames; }
    static CubebAudioContext* holderInstance() { return holder().get(); }
    std::unique_ptr<AudioStream> openStream(AudioDataCallback callback, void* user) override;

private:
    static std::unique_ptr<CubebAudioContext>& holder();
    cubeb* m_context = nullptr;
    uint32_t m_latencyFloor = 512;
};
