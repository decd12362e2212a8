/*
 * Feeds hand-made sample buffers to AudioWaveform::generateFromClip and checks the picture it
 * leaves in the caller's image. A fake media object supplies the samples, and small helpers read
 * pixels, count painted rows and recognise an untouched image. Durations and steps are in
 * microseconds, and the picture is duration / step columns wide, rounded up. Input that must be
 * refused is given a 3 x 2 marker image, which has to come back byte for byte. The last test
 * covers the defaults of the media base class.
 */
#include "AudioWaveform.h"
#include "ClipDataBase.h"
#include "PanelTestSupport.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

using namespace panels;

namespace {

// Media whose samples are given; buffered unless told otherwise.
class FakeClipData : public ClipDataBase {
public:
    // The inherited m_buffer points into m_samples, so the vector must not be resized while the
    // object lives. It is set in the body because m_samples has to take over the data first.
    FakeClipData(int64_t duration, std::vector<int16_t> samples) : m_samples(std::move(samples)) {
        m_duration = duration;
        m_filePath = "/media/take.wav";
        m_buffer = m_samples.data();
        m_bufferSize = int64_t(m_samples.size());
        m_loaded = true;
    }
    // A failed clip hides its buffer here while the fields keep their values. forget() clears the
    // fields instead and leaves the clip marked as loaded, which gives generateFromClip a second
    // way to meet missing samples.
    int16_t* buffer(bool, int) const override { return m_failed ? nullptr : m_buffer; }
    int64_t bufferSize(bool, int) const override { return m_failed ? 0 : m_bufferSize; }
    void fail() { m_failed = true; }
    void forget() {
        m_buffer = nullptr;
        m_bufferSize = 0;
    }

private:
    std::vector<int16_t> m_samples;
};

// Interleaved stereo values of one tenth of a second each.
constexpr int64_t tenth = 8820;

const uint8_t* pixel(const SimpleImage& image, int x, int y) {
    return image.data + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
}

// Only alpha decides, so a bar painted in black still counts.
int paintedRows(const SimpleImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height; ++y) n += pixel(image, x, y)[3] != 0;
    return n;
}

// No accepted input in these tests gives a 3 x 2 picture, and the 0x5A fill also reveals an image
// that kept its size but was cleared.
std::shared_ptr<SimpleImage> marker() {
    auto image = std::make_shared<SimpleImage>(3, 2, 4);
    std::memset(image->data, 0x5A, image->size);
    return image;
}

// An ASSERT here leaves this helper, not the calling test.
void expectUntouched(const SimpleImage& image) {
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    ASSERT_EQ(image.size, 24u);
    for (size_t i = 0; i < image.size; ++i) ASSERT_EQ(image.data[i], 0x5A);
}

} // namespace

TEST(AudioWaveformTest, BarsFollowThePeakOfEachColumn) {
    QuietLog log;
    // A column covers 8820 values. Its bar height is peak * 50 / 32767 in whole numbers, and one
    // row less than that is painted: 16384 gives 25 and so 24 rows, 32768 still gives 50 and so
    // 49, and 300 gives 0.
    std::vector<int16_t> samples(size_t(10 * tenth), 0);
    samples[100] = 32767;                  // column 0: full height
    samples[size_t(tenth + 100)] = -32768; // column 1: -32768 counts as 32768
    samples[size_t(2 * tenth + 7)] = -16384;
    samples[size_t(2 * tenth + 9)] = 1000;  // smaller: the peak stays 16384
    samples[size_t(5 * tenth + 100)] = 300; // too quiet for one row
    auto clip = std::make_shared<FakeClipData>(1000000, samples);
    auto image = marker();
    AudioWaveform::generateFromClip(image, clip, 100000.0, 50, 200, 100, 0, 0, 0, 255);

    ASSERT_EQ(image->width, 10);
    ASSERT_EQ(image->height, 50);
    ASSERT_EQ(image->size, 10u * 50u * 4u);
    EXPECT_EQ(image->channels(), 4);
    const int want[10] = {49, 49, 24, 0, 0, 0, 0, 0, 0, 0};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(paintedRows(*image, x), want[x]) << "column " << x;
    // Painted rows run from the bottom up, and the top row is never painted.
    EXPECT_EQ(pixel(*image, 0, 0)[3], 0);
    EXPECT_EQ(pixel(*image, 2, 25)[3], 0);
    EXPECT_EQ(pixel(*image, 2, 26)[3], 255);
    // Gradient: t = int(k / height * 255), channel = (t * bottom + (255 - t) * top) >> 8.
    const uint8_t* mid = pixel(*image, 0, 25); // t = 127
    // The first colour passed, 200/100/0, is the bottom one: 127 * 200 >> 8 = 99. Blue comes from
    // the top colour: 128 * 255 >> 8 = 127.
    EXPECT_EQ(mid[0], 99);
    EXPECT_EQ(mid[1], 49);
    EXPECT_EQ(mid[2], 127);
    EXPECT_EQ(mid[3], 255);
    const uint8_t* low = pixel(*image, 1, 49); // t = 249
    EXPECT_EQ(low[0], 194);
    EXPECT_EQ(low[1], 97);
    EXPECT_EQ(low[2], 5);
    // Unpainted pixels are transparent black.
    const uint8_t* blank = pixel(*image, 7, 40);
    EXPECT_EQ(blank[0] + blank[1] + blank[2] + blank[3], 0);
    EXPECT_NE(log.text().find("AudioWaveform::generateFromClip '/media/take.wav' width 10 bufferSize 88200"),
              std::string::npos)
        << log.text();
}

// The two gradient weights add up to 255 but the shift divides by 256, so 255 * 255 = 65025
// becomes 254.
TEST(AudioWaveformTest, WhiteComesOutAs254) {
    QuietLog log;
    std::vector<int16_t> samples(size_t(tenth), 20000);
    auto image = std::make_shared<SimpleImage>();
    AudioWaveform::generateFromClip(image, std::make_shared<FakeClipData>(100000, samples), 50000.0, 8, 255, 255, 255,
                                    255, 255, 255);
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(paintedRows(*image, 0), 3); // h = 20000 * 8 / 32767 = 4
    for (int y = 5; y < 8; ++y) {
        const uint8_t* p = pixel(*image, 0, y);
        EXPECT_EQ(p[0], 254);
        EXPECT_EQ(p[1], 254);
        EXPECT_EQ(p[2], 254);
        EXPECT_EQ(p[3], 255);
    }
}

TEST(AudioWaveformTest, SamplesBeyondTheDurationAreLoggedAndIgnored) {
    QuietLog log;
    // The buffer holds a whole second, the media says half of one.
    std::vector<int16_t> samples(size_t(10 * tenth), 0);
    // This value belongs to column 7 and the last one to column 9, both past the five columns of
    // the picture. Painting either would write outside the image.
    samples[size_t(7 * tenth)] = 32767;
    samples.back() = 32767;
    auto image = std::make_shared<SimpleImage>();
    AudioWaveform::generateFromClip(image, std::make_shared<FakeClipData>(500000, samples), 100000.0, 10, 0, 0, 0, 0, 0,
                                    0);
    ASSERT_EQ(image->width, 5);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(paintedRows(*image, x), 0);
    // The message gives the first value past the end, its column 44100 / 8820 = 5, and the width.
    EXPECT_NE(log.text().find("Sample Out of range! 44100 : 5 / 5"), std::string::npos) << log.text();
}

TEST(AudioWaveformTest, MediaWithoutSamplesLeavesTheImage) {
    QuietLog log;
    std::vector<int16_t> samples(size_t(tenth), 1000);
    auto failed = std::make_shared<FakeClipData>(100000, samples);
    failed->fail();
    auto unbuffered = std::make_shared<FakeClipData>(100000, samples);
    unbuffered->forget();
    for (const std::shared_ptr<FakeClipData>& clip : {failed, unbuffered}) {
        auto image = marker();
        AudioWaveform::generateFromClip(image, clip, 10000.0, 10, 1, 2, 3, 4, 5, 6);
        expectUntouched(*image);
    }
    auto image = marker();
    AudioWaveform::generateFromClip(image, nullptr, 10000.0, 10, 1, 2, 3, 4, 5, 6);
    expectUntouched(*image);
}

// A zero, tiny or senseless step, or a duration no picture can hold, must
// not turn into a huge allocation: the image stays as it was.
TEST(AudioWaveformTest, StepsAndSizesBeyondReasonAreRefused) {
    QuietLog log;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The quotient has to be judged before it becomes an int: 1000000 / 1e-300 fits no integer
    // type, and NaN compares false with every bound, so a plain "step <= 0" lets it through.
    struct Case {
        int64_t duration;
        double step;
        int height;
    } cases[] = {
        {1000000, 0.0, 10},
        {1000000, -100.0, 10},
        {1000000, 1e-300, 10},
        {-5, -100.0, 10}, // a positive width, but samples before column 0
        {1000000, nan, 10},
        {1000000, inf, 10},
        {0, 100000.0, 10},
        {-5, 100000.0, 10},
        {1000000, 100000.0, 0},
        {1000000, 100000.0, -3},
        {std::numeric_limits<int64_t>::max(), 100000.0, 10},
        {3600LL * 1000000, 23.0, 100}, // an hour, a column per frame: 62 GB
    };
    std::vector<int16_t> samples(size_t(tenth), 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " / " + std::to_string(c.step) + " x " + std::to_string(c.height));
        auto image = marker();
        AudioWaveform::generateFromClip(image, std::make_shared<FakeClipData>(c.duration, samples), c.step, c.height, 1,
                                        2, 3, 4, 5, 6);
        expectUntouched(*image);
    }
    // Steps finer than a sample frame still draw, within the size bound.
    for (const double step : {1000000.0 / AudioWaveform::sampleRate, 22.6, 1.0}) {
        SCOPED_TRACE(step);
        auto image = marker();
        AudioWaveform::generateFromClip(image, std::make_shared<FakeClipData>(100000, samples), step, 4, 1, 2, 3, 4, 5,
                                        6);
        // The expected width repeats the division with the same doubles, so rounding cannot make
        // the two differ. At step 1.0 there are 100000 columns for 4410 stereo frames.
        EXPECT_EQ(image->width, int(std::ceil(100000.0 / step)));
        EXPECT_EQ(image->height, 4);
    }
}

TEST(ClipDataBaseTest, BaseMediaBuffersNothing) {
    ClipDataBase media;
    EXPECT_EQ(media.codecName(), "Unknown");
    EXPECT_EQ(media.duration(), 0);
    EXPECT_FALSE(media.isFailed() || media.isLoaded() || media.isLoading() || media.isBuffering());
    media.setFilePath("/media/a.wav");
    EXPECT_EQ(media.filePath(), "/media/a.wav");
    // Buffering the base class succeeds and sets the loaded flag without providing samples, so
    // isLoaded() does not promise a buffer() that is not null.
    EXPECT_TRUE(media.bufferClip());
    EXPECT_TRUE(media.isLoaded());
    EXPECT_FALSE(media.isBuffering());
    EXPECT_EQ(media.buffer(true, 1), nullptr);
    EXPECT_EQ(media.bufferSize(true, 1), 0);
}
