#include "AudioMix.h"
#include <algorithm>
#include <cmath>

int64_t audioGain(float clipVolume, float trackVolume) {
    const double gain = double(clipVolume) * double(trackVolume) * double(audioUnityGain);
    if (!(gain > 0)) return 0;
    // Far beyond any volume a person sets; keeps the products in range.
    return int64_t(std::llround(std::min(gain, double(audioUnityGain) * 1024.0)));
}

int64_t audioPositionFromMicros(int64_t micros) {
    if (micros <= 0) return 0;
    // Split so that hours of microseconds never overflow the product.
    const int64_t seconds = micros / 1000000, rest = micros % 1000000;
    return (seconds * 44100 + rest * 44100 / 1000000) * 2;
}

namespace {

// Values mixed per pass: the sums live on the stack.
constexpr int64_t chunkValues = 1024;

} // namespace

void mixBuffer(int16_t* out, int64_t frames, int64_t position, const AudioMixSource* sources, size_t count,
               AudioFade fade) {
    if (!out || frames <= 0) return;
    const int64_t total = frames * 2;
    int64_t sums[chunkValues];
    for (int64_t done = 0; done < total; done += chunkValues) {
        const int64_t length = std::min(chunkValues, total - done);
        const int64_t from = position + done;
        std::fill(sums, sums + length, int64_t(0));
        for (size_t k = 0; k < count; ++k) {
            const AudioMixSource& s = sources[k];
            if (!s.samples || s.size <= 0 || s.gain == 0) continue;
            // Timeline positions where this source has a value: inside its
            // span and inside its samples.
            const int64_t first = std::max({from, s.start, s.start - s.offset});
            const int64_t last = std::min({from + length, s.end, s.start - s.offset + s.size});
            if (first >= last) continue;
            const int64_t shift = s.offset - s.start;
            if (fade == AudioFade::None) {
                for (int64_t p = first; p < last; ++p)
                    sums[p - from] += int64_t(s.samples[p + shift]) * s.gain / audioUnityGain;
                continue;
            }
            // Frame j of n has gain g (j + 1) / n fading in, g (n - j - 1) / n
            // fading out: full at the end or the start, never a jump.
            for (int64_t p = first; p < last; ++p) {
                const int64_t j = (p - position) / 2;
                const int64_t step = fade == AudioFade::In ? j + 1 : frames - j - 1;
                sums[p - from] += int64_t(s.samples[p + shift]) * s.gain / audioUnityGain * step / frames;
            }
        }
        for (int64_t i = 0; i < length; ++i) out[done + i] = int16_t(std::clamp<int64_t>(sums[i], -32767, 32767));
    }
}

void mixBufferFloat(float* out, int64_t frames, int64_t position, const AudioMixSource* sources, size_t count) {
    if (!out || frames <= 0) return;
    const int64_t total = frames * 2;
    std::fill(out, out + total, 0.0f);
    for (size_t k = 0; k < count; ++k) {
        const AudioMixSource& s = sources[k];
        if (!s.samples || s.size <= 0 || s.gain == 0) continue;
        const int64_t first = std::max({position, s.start, s.start - s.offset});
        const int64_t last = std::min({position + total, s.end, s.start - s.offset + s.size});
        const int64_t shift = s.offset - s.start;
        const double gain = double(s.gain) / double(audioUnityGain);
        for (int64_t p = first; p < last; ++p)
            out[p - position] += float(double(s.samples[p + shift]) / 32767.0 * gain);
    }
}

int64_t playbackGain(float clipVolume, float trackVolume) {
    const float gain = clipVolume * trackVolume * 32767.0f;
    if (!(gain > 0)) return 0;
    return int64_t(std::min(gain, 32767.0f * 1024.0f));
}

void mixPlaybackBuffer(int16_t* out, int64_t frames, int64_t position, const AudioMixSource* sources, size_t count,
                       AudioFade fade) {
    if (!out || frames <= 0) return;
    const int64_t total = frames * 2;
    const int64_t step = 32767 / frames;
    int64_t sums[chunkValues];
    for (int64_t done = 0; done < total; done += chunkValues) {
        const int64_t length = std::min(chunkValues, total - done);
        std::fill(sums, sums + length, int64_t(0));
        for (size_t k = 0; k < count; ++k) {
            const AudioMixSource& s = sources[k];
            // Only the buffer's first position decides whether a clip sounds.
            if (!s.samples || s.size <= 0 || s.offset >= s.size || position < s.start || position >= s.end) continue;
            // 64-bit products: a clip and its track above 100 % would wrap
            // in 32 bits.
            for (int64_t v = 0; v < length; ++v) {
                const int64_t i = s.offset + done + v + position - s.start;
                if (i < 0 || i >= s.size) continue;
                const int64_t j = (done + v) / 2;
                int64_t gain = s.gain;
                if (fade == AudioFade::In)
                    gain = ((j + 1) * s.gain * step) >> 16;
                else if (fade == AudioFade::Out)
                    gain = ((frames - j - 1) * s.gain * step) >> 16;
                sums[v] += (int64_t(s.samples[i]) * gain) >> 16;
            }
        }
        for (int64_t i = 0; i < length; ++i) out[done + i] = int16_t(std::clamp<int64_t>(sums[i], -32768, 32767));
    }
}
