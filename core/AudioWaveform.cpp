#include "AudioWaveform.h"
#include "ClipDataBase.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

void AudioWaveform::generateFromClip(std::shared_ptr<SimpleImage> image, const std::shared_ptr<ClipDataBase>& clip,
                                     double timeStep, int height, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                     uint8_t g2, uint8_t b2) {
    if (!image || !clip) return;
    // A zero or tiny step would ask for an unbounded picture, and one below
    // zero would put samples before the first column: such steps are
    // refused, as are pictures beyond what one image buffer may hold.
    const double columns = std::ceil(double(clip->duration()) / timeStep);
    if (!(timeStep > 0.0) || !std::isfinite(timeStep) || height <= 0 || !(columns >= 1.0) ||
        columns > double(INT_MAX) || uint64_t(columns) * uint64_t(height) * 4 > SimpleImage::maxBufferBytes) {
        *out << "AudioWaveform::generateFromClip '" << clip->filePath() << "' refused: time step " << timeStep
             << " height " << height << " duration " << clip->duration() << std::endl;
        return;
    }
    const int width = int(columns);

    const int16_t* samples = clip->buffer(false, 20);
    const int64_t count = clip->bufferSize(false, 20);
    *out << "AudioWaveform::generateFromClip '" << clip->filePath() << "' width " << width << " bufferSize " << count
         << std::endl;
    if (!samples || count <= 0) return;

    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    unsigned char* pixels = SimpleImage::allocateBuffer(bytes);
    if (!pixels) return;
    std::memset(pixels, 0, size_t(bytes));

    std::vector<int> peaks(size_t(width), 0);
    const double columnsPerSample = 1000000.0 / sampleRate * 0.5 / timeStep;
    for (int64_t i = 0; i < count; ++i) {
        const double column = std::floor(double(i) * columnsPerSample);
        if (column >= double(width)) {
            // Columns only grow with i: the rest of the buffer lies beyond
            // the duration too, and is reported once.
            *out << "Sample Out of range! " << i << " : " << int64_t(column) << " / " << width << " ("
                 << (count - i - 1) << " more)" << std::endl;
            break;
        }
        const int value = std::abs(int(samples[i]));
        int& peak = peaks[size_t(column)];
        if (value > peak) peak = value;
    }

    for (int j = 0; j < width; ++j) {
        const int64_t p = peaks[size_t(j)];
        if (p <= 0) continue;
        const int64_t h = (p * height) / 32767;
        // Rows k with height - k < h: the bottom h - 1 rows.
        for (int k = std::max<int64_t>(0, int64_t(height) - h + 1); k < height; ++k) {
            const int t = int(float(k) / float(height) * 255.0f);
            if (t == 255) continue;
            unsigned char* px = pixels + (uint64_t(k) * uint64_t(width) + uint64_t(j)) * 4;
            px[0] = uint8_t((t * r1 + (255 - t) * r2) >> 8);
            px[1] = uint8_t((t * g1 + (255 - t) * g2) >> 8);
            px[2] = uint8_t((t * b1 + (255 - t) * b2) >> 8);
            px[3] = 255;
        }
    }

    G3D::GMutexLock lock(&image->mutex);
    SimpleImage::releaseBuffer(image->data);
    image->data = pixels;
    image->size = bytes;
    image->width = width;
    image->height = height;
    image->rowsPadded = false;
}
