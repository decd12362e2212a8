// The asset preview: one clip unchanged from its start, on a simulated device.
#include "AudioPreview.h"
#include "FakeAudioOutput.h"
#include "LogCapture.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Polls at 5 ms steps for up to about 10 seconds. The condition is evaluated once more on return,
// so it must be repeatable and free of side effects.
template <class F>
bool waitUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

} // namespace

TEST(AudioPreview, PlaysTheClipUnchangedToItsEndThenStops) {
    LogCapture log;
    std::vector<int16_t> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 7 - 5000);
    FakeAudioOutput device;
    AudioPreview preview(std::make_shared<TestClipData>(samples));
    preview.setAudioOutput(&device);
    preview.startAudio();
    ASSERT_TRUE(waitUntil([&] { return device.running(); }));
    EXPECT_TRUE(preview.isPlaying());
    std::vector<int16_t> heard = device.pump(512);
    // The 2000 values are 1000 stereo frames. The first 512 frames took 1024 values, which leaves
    // 488 frames, or 976 values, and the short return marks the stream as drained.
    const auto last = device.pump(512);
    EXPECT_EQ(last.size(), 976u) << "the last buffer holds only what is left";
    heard.insert(heard.end(), last.begin(), last.end());
    EXPECT_EQ(heard, samples);
    EXPECT_TRUE(waitUntil([&] { return !preview.isPlaying(); }));

    // Again from the start, stopped midway.
    preview.startAudio();
    ASSERT_TRUE(waitUntil([&] { return device.running(); }));
    EXPECT_EQ(device.pump(4), std::vector<int16_t>(samples.begin(), samples.begin() + 8));
    preview.stopAudio();
    EXPECT_FALSE(preview.isPlaying());
    // One stream per startAudio. The count is read without waiting, so stopAudio has to have
    // destroyed the second stream by the time it returns.
    EXPECT_EQ(device.destroyed(), 2);
}

TEST(AudioPreview, StoppingAnIdlePreviewOnlyLogs) {
    LogCapture log;
    AudioPreview preview(std::make_shared<TestClipData>(std::vector<int16_t>(10)));
    preview.stopAudio();
    EXPECT_EQ(log.text(), "AudioPreview::stopAudio\n  Done.\n");
}
