// The one mix of playback, scrubbing and movie sound, rendered offline.
#include "AudioMix.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// A constant stereo clip of `frames` frames.
std::vector<int16_t> constant(int16_t left, int16_t right, int frames) {
    std::vector<int16_t> v;
    for (int i = 0; i < frames; ++i) v.insert(v.end(), {left, right});
    return v;
}

AudioMixSource source(const std::vector<int16_t>& samples, int64_t start, int64_t gain = audioUnityGain) {
    AudioMixSource s;
    s.samples = samples.data();
    s.size = int64_t(samples.size());
    s.start = start;
    s.end = start + s.size;
    s.gain = gain;
    return s;
}

std::vector<int16_t> render(const std::vector<AudioMixSource>& sources, int64_t position, int64_t frames,
                            AudioFade fade = AudioFade::None) {
    std::vector<int16_t> out(size_t(frames * 2), 12345);
    mixBuffer(out.data(), frames, position, sources.data(), sources.size(), fade);
    return out;
}

} // namespace

TEST(AudioMix, LevelsSumAndClampAtFullScale) {
    const auto loud = constant(32767, -32768, 8);
    const auto mid = constant(1001, -1001, 8);
    const auto quiet = constant(5000, -5000, 8);
    const auto strong = constant(30000, -30000, 8);
    const auto against = constant(-30000, 30000, 8);
    const struct {
        const char* what;
        std::vector<AudioMixSource> sources;
        int16_t left, right;
    } cases[] = {
        {"nothing is silence", {}, 0, 0},
        {"one clip at full volume is exact, clamped to 16 bits", {source(loud, 0)}, 32767, -32767},
        {"two clips clamp", {source(loud, 0), source(loud, 0)}, 32767, -32767},
        {"three clips clamp", {source(loud, 0), source(loud, 0), source(loud, 0)}, 32767, -32767},
        {"half volume rounds toward zero", {source(mid, 0, audioGain(0.5f))}, 500, -500},
        {"clip 200 % on a 200 % track", {source(quiet, 0, audioGain(2.0f, 2.0f))}, 20000, -20000},
        {"200 % x 200 % of full scale clamps, never wraps", {source(loud, 0, audioGain(2.0f, 2.0f))}, 32767, -32767},
        {"volume 0 is silent", {source(loud, 0, audioGain(0.0f))}, 0, 0},
        {"a buffering clip (no samples yet) is silent", {AudioMixSource{nullptr, 0, 0, 16, 0, audioUnityGain}}, 0, 0},
        {"three clips summed", {source(mid, 0), source(mid, 0), source(mid, 0)}, 3003, -3003},
        // Clamped once, after every track: the order of the tracks does not
        // change the sound.
        {"loud, loud, then cancelling", {source(strong, 0), source(strong, 0), source(against, 0)}, 30000, -30000},
        {"cancelling, then loud, loud", {source(against, 0), source(strong, 0), source(strong, 0)}, 30000, -30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto out = render(c.sources, 0, 8);
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_EQ(out[i], c.left);
            EXPECT_EQ(out[i + 1], c.right);
        }
    }
}

TEST(AudioMix, ClipsSoundExactlyInsideTheirSpanAndSamples) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 40; ++i) ramp.push_back(int16_t(i + 1));
    const struct {
        const char* what;
        int64_t start, end, offset, position;
        std::vector<int16_t> expected; // 5 frames
    } cases[] = {
        {"starts inside the buffer", 4, 100, 0, 0, {0, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
        {"offset into the media", 0, 100, 6, 0, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"ends inside the buffer", 0, 6, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0, 0, 0}},
        {"samples run out before the span ends", 0, 1000, 34, 0, {35, 36, 37, 38, 39, 40, 0, 0, 0, 0}},
        {"buffer after the clip", 0, 40, 0, 40, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"buffer before the clip", 20, 60, 0, 4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"position inside the clip", 10, 60, 2, 14, {7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AudioMixSource s = source(ramp, c.start);
        s.end = c.end;
        s.offset = c.offset;
        EXPECT_EQ(render({s}, c.position, 5), c.expected);
    }
}

TEST(AudioMix, FadesRampToFullGainWithoutAJump) {
    const auto clip = constant(16000, -16000, 1024);
    const auto in = render({source(clip, 0)}, 0, 512, AudioFade::In);
    const auto out = render({source(clip, 0)}, 0, 512, AudioFade::Out);
    EXPECT_EQ(in[0], 16000 / 512);
    EXPECT_EQ(in[1022], 16000) << "the fade-in ends at full gain";
    EXPECT_EQ(in[1023], -16000);
    EXPECT_EQ(out[0], 16000 * 511 / 512);
    EXPECT_EQ(out[1022], 0) << "the fade-out ends silent";
    for (size_t i = 2; i < in.size(); i += 2) {
        EXPECT_GE(in[i], in[i - 2]);
        EXPECT_LE(in[i] - in[i - 2], 16000 / 512 + 1) << "no step bigger than one ramp step";
        EXPECT_LE(out[i], out[i - 2]);
    }
    // A full-gain buffer after the fade-in continues where it ended.
    const auto next = render({source(clip, 0)}, 1024, 4);
    EXPECT_EQ(next[0], in[1022]);
}

TEST(AudioMix, LongBuffersAndLatePositionsStayInRange) {
    // Over three hours in: 64-bit positions, and a buffer longer than one
    // pass of the mixer.
    const int64_t late = audioPositionFromMicros(int64_t(4) * 3600 * 1000000);
    const auto clip = constant(-7, 9, 3000);
    const auto out = render({source(clip, late)}, late, 3000, AudioFade::In);
    EXPECT_EQ(out[5998], -7);
    EXPECT_EQ(out[5999], 9);
    EXPECT_EQ(render({source(clip, late)}, late, 3000), clip);
}

TEST(AudioMix, MicrosecondsBecomeWholeFrames) {
    const struct {
        int64_t micros, position;
    } cases[] = {
        {0, 0},           {-5, 0},
        {45, 2}, // 1.98 frames: never an odd position
        {1000000, 88200}, {int64_t(3) * 3600 * 1000000 + 22 * 60 * 1000000, int64_t(12120) * 44100 * 2},
    };
    for (const auto& c : cases) EXPECT_EQ(audioPositionFromMicros(c.micros), c.position) << c.micros;
}

// What playing and scrubbing sound like: half scale at full gain, clips
// decided by the buffer's first position.
TEST(AudioMix, PlaybackSoundsAtHalfScaleFromTheBufferAfterAClipsStart) {
    const auto loud = constant(32767, -32768, 8);
    const auto strong = constant(32767, 32767, 8);
    const auto against = constant(-32768, -32768, 8);
    const auto mid = constant(1001, -1001, 8);
    const int64_t full = playbackGain(1.0f, 1.0f);
    const struct {
        const char* what;
        std::vector<AudioMixSource> sources;
        int16_t left, right;
    } cases[] = {
        {"one clip at full volume is half scale", {source(loud, 0, full)}, 16383, -16384},
        {"two clips", {source(loud, 0, full), source(loud, 0, full)}, 32766, -32768},
        {"a third clamps", {source(loud, 0, full), source(loud, 0, full), source(loud, 0, full)}, 32767, -32768},
        {"half volume on a half track", {source(mid, 0, playbackGain(0.5f, 0.5f))}, 125, -126},
        {"200 % on a 200 % track clamps, never wraps", {source(loud, 0, playbackGain(2.0f, 2.0f))}, 32767, -32768},
        // Clamped once, after every clip: the order of the clips does not
        // change the sound.
        {"loud, loud, loud, then cancelling",
         {source(strong, 0, full), source(strong, 0, full), source(strong, 0, full), source(against, 0, full)},
         32765,
         32765},
        {"cancelling first",
         {source(against, 0, full), source(strong, 0, full), source(strong, 0, full), source(strong, 0, full)},
         32765,
         32765},
        {"a clip starting inside the buffer waits for the next", {source(mid, 2, full)}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> out(16, 12345);
        mixPlaybackBuffer(out.data(), 8, 0, c.sources.data(), c.sources.size());
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_EQ(out[i], c.left);
            EXPECT_EQ(out[i + 1], c.right);
        }
    }
    // A clip that ends inside the buffer sounds to the buffer's end, as far
    // as its samples go.
    std::vector<int16_t> ramp;
    for (int i = 0; i < 12; ++i) ramp.push_back(int16_t(1000 * (i + 1)));
    AudioMixSource s = source(ramp, 0, full);
    s.end = 4;
    s.offset = 2;
    std::vector<int16_t> out(16, 12345);
    mixPlaybackBuffer(out.data(), 8, 0, &s, 1);
    EXPECT_EQ(out,
              (std::vector<int16_t>{1499, 1999, 2499, 2999, 3499, 3999, 4499, 4999, 5499, 5999, 0, 0, 0, 0, 0, 0}));
}

TEST(AudioMix, PlaybackFadesRampTheGainToAboutHalf) {
    const auto clip = constant(16000, -16000, 1024);
    const int64_t g = playbackGain(1.0f, 1.0f);
    const AudioMixSource s = source(clip, 0, g);
    std::vector<int16_t> in(1024), out(1024);
    mixPlaybackBuffer(in.data(), 512, 0, &s, 1, AudioFade::In);
    mixPlaybackBuffer(out.data(), 512, 0, &s, 1, AudioFade::Out);
    // 32767 / 512 = 63 a frame.
    EXPECT_EQ(in[0], (16000 * ((1 * g * 63) >> 16)) >> 16);
    EXPECT_EQ(in[1022], (16000 * ((512 * g * 63) >> 16)) >> 16) << "about half of the full gain";
    EXPECT_EQ(in[1023], (-16000 * ((512 * g * 63) >> 16)) >> 16);
    EXPECT_EQ(out[0], (16000 * ((511 * g * 63) >> 16)) >> 16);
    EXPECT_EQ(out[1022], 0);
}

// A movie's float sound is not clamped: two full-scale tracks reach 2.
TEST(AudioMix, FloatSoundSumsWithoutClamping) {
    const auto loud = constant(32767, -32767, 4);
    const auto mid = constant(1001, -1001, 4);
    const struct {
        const char* what;
        std::vector<AudioMixSource> sources;
        float left, right;
    } cases[] = {
        {"one clip", {source(loud, 0)}, 1.0f, -1.0f},
        {"two full-scale clips exceed 1", {source(loud, 0), source(loud, 0)}, 2.0f, -2.0f},
        {"half volume", {source(mid, 0, audioGain(0.5f))}, float(1001 / 32767.0 * 0.5), float(-1001 / 32767.0 * 0.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> out(8, 5.0f);
        mixBufferFloat(out.data(), 4, 0, c.sources.data(), c.sources.size());
        for (size_t i = 0; i < out.size(); i += 2) {
            EXPECT_FLOAT_EQ(out[i], c.left);
            EXPECT_FLOAT_EQ(out[i + 1], c.right);
        }
    }
}
