#pragma once
#include "ClipDataBase.h"
#include "LibAVPluginApi.h"
#include <cstdint>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct SwrContext;

// Clip media decoded with FFmpeg into one buffer of interleaved 16-bit
// stereo at 44100 Hz. The buffer grows with what is decoded, so neither a
// missing duration nor a clip of many hours cuts the sound short; it is
// published whole when decoding ends.
class QUILL_PLUGIN_API ClipDataLibAV : public ClipDataBase {
public:
    ClipDataLibAV();
    ~ClipDataLibAV() override;

    void loadClipInfo() override;
    void loadClip() override;
    bool bufferClipMaxBytes(uint64_t maxBytes) override;
    void clearBuffer(int timeoutSeconds) override;
    int16_t* buffer(bool wait, int timeoutSeconds) const override;
    int64_t bufferSize(bool wait, int timeoutSeconds) const override;

private:
    // Polls in 10 ms steps until `done` holds or failed is set; false on
    // time-out.
    template <class Done>
    bool waitSteps(int timeoutSeconds, Done done) const;
    void closeInput();
    bool failBuffering();

    AVFormatContext* formatContext = nullptr;
    AVCodecContext* codecContext = nullptr;
    const AVCodec* decoder = nullptr;
    SwrContext* resampler = nullptr;
    int32_t audioStreamIndex = -1;
    // The published samples; m_buffer points into it once loaded.
    std::vector<int16_t> m_samples;
};
