// Timeline playback with sound, on a device with a simulated clock: the mix
// each buffer carries, the frame the played audio shows, looping, stopping
// and scrubbing.
#include "Clip.h"
#include "FakeAudioOutput.h"
#include <mutex>
#include "LogCapture.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "TimeLinePlayback.h"
#include "Track.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

template <class F>
bool waitUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// Value i of the ramp is i modulo 30000, so every position is recognisable.
std::vector<int16_t> ramp(int64_t values) {
    auto v = std::vector<int16_t>(size_t(values));
    // The left channel holds the even values and the right the odd ones (frame 5 is 10 and 11), so
    // swapped channels show up too. 30000 is even, so this survives the wrap.
    for (int64_t i = 0; i < values; ++i) v[size_t(i)] = int16_t(i % 30000);
    return v;
}

// A project at `fps` with one track; clips are added by addClip.
struct Story {
    Project project{64, 48};
    std::shared_ptr<Track> track = std::make_shared<Track>("A1");
    FakeAudioOutput device;
    // Declared last and so destroyed first, while the device and the project it was given still
    // exist.
    TimeLinePlayback playback;

    explicit Story(int fps) {
        project.settings()->setFramesPerSecond(fps);
        project.addTrack(track, -1);
        playback.setAudioOutput(&device);
        // 1000 seconds, in microseconds: far beyond what the tests pump, so playback reaches an
        // end only where a test sets a shorter duration.
        playback.setDuration(int64_t(1000) * 1000000);
    }
    std::shared_ptr<Clip> addClip(const std::string& path, std::shared_ptr<ClipDataBase> data, int64_t in = 0,
                                  std::shared_ptr<Track> on = nullptr) {
        auto clip = std::make_shared<Clip>("", path);
        clip->setFullFilepath(path);
        clip->setTimelineIn(in);
        clip->setTimelineOut(in + int64_t(3600) * 1000000);
        project.addClip(clip);
        (on ? on : track)->addClip(clip->uuid());
        // The clip and its media get the same path, which is also the key a test uses to take the
        // media away again with removeClipData.
        data->setFilePath(path);
        project.addClipData(data);
        return clip;
    }
};

// Both numbers count single values, not stereo frames, and the range must lie inside v because
// nothing checks it.
std::vector<int16_t> slice(const std::vector<int16_t>& v, int64_t from, int64_t values) {
    return std::vector<int16_t>(v.begin() + from, v.begin() + from + values);
}

// What a sample sounds like at a gain (32767 is a clip and track at 100 %):
// half scale.
int heard(int sample, int64_t gain = 32767) { return int((int64_t(sample) * gain) >> 16); }

std::vector<int16_t> heard(const std::vector<int16_t>& values) {
    std::vector<int16_t> v;
    for (int16_t s : values) v.push_back(int16_t(heard(s)));
    return v;
}

} // namespace

TEST(PlaybackClock, FramesAndPositionsNeverDrift) {
    // 44100 / 48 is 918.75: a whole number of samples per frame drifts by
    // 2.4 frames a minute; the clock must not.
    for (int fps : {24, 25, 30, 48, 60}) {
        SCOPED_TRACE(fps);
        EXPECT_EQ(TimeLinePlayback::frameAtPlayed(0, uint64_t(60) * 44100, fps), 60 * fps);
        EXPECT_EQ(TimeLinePlayback::frameAtPlayed(7, uint64_t(3) * 3600 * 44100, fps), 7 + 3 * 3600 * fps);
        for (int64_t f = 0; f < 5000; f += 7) {
            const int64_t position = TimeLinePlayback::positionOfFrame(f, fps);
            EXPECT_EQ(position % 2, 0);
            // A position is rounded to a whole stereo frame and can land just before the exact
            // start, hence the + 1. At 48 fps frame 7 starts at 6431.25: after 6431 frames the
            // clock still shows 6 (6.9997), after 6432 it shows 7.
            EXPECT_EQ(TimeLinePlayback::frameAtPlayed(0, uint64_t(position / 2) + 1, fps), f) << f;
        }
    }
    EXPECT_EQ(TimeLinePlayback::positionOfFrame(48, 48), 88200);
    EXPECT_EQ(TimeLinePlayback::positionOfFrame(1, 48), 1838) << "918.75 rounds to 919 frames";
}

TEST(PlaybackWithSound, MixesFromTheCurrentFrameAndFollowsThePlayedAudio) {
    LogCapture log;
    Story story(24);
    const auto samples = ramp(88200 * 4);
    story.addClip("/a.wav", std::make_shared<TestClipData>(samples));
    story.project.settings()->setCurrentFrame(10);
    story.playback.play(&story.project);
    ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
    // Frame 10 at 24 fps starts at 10 x 44100 / 24 = 18375 stereo frames, which is value 36750 of
    // the ramp.
    const int64_t start = TimeLinePlayback::positionOfFrame(10, 24);
    EXPECT_EQ(story.device.pump(512), heard(slice(samples, start, 1024)));
    EXPECT_EQ(story.device.pump(512), heard(slice(samples, start + 1024, 1024))) << "buffers follow each other";
    for (int i = 0; i < 8; ++i) story.device.pump(512);
    // 5120 frames played: 10 + floor(5120 x 24 / 44100) = 12.
    EXPECT_TRUE(waitUntil([&] { return story.project.settings()->currentFrame() == 12; }));
    story.playback.stop();
    EXPECT_FALSE(story.playback.isPlaying());
    EXPECT_FALSE(story.device.running());
    // Read without waiting: stop() must have released the stream before it returns. The pump below
    // then finds no current stream and gives an empty buffer.
    EXPECT_EQ(story.device.destroyed(), 1);
    EXPECT_TRUE(story.device.pump().empty());
}

TEST(PlaybackWithSound, EndsAtTheEndOrWrapsToTheStartOnAFreshStream) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "loop" : "no loop");
        LogCapture log;
        Story story(25);
        const auto samples = ramp(88200 * 2);
        story.addClip("/a.wav", std::make_shared<TestClipData>(samples));
        story.playback.setLoop(loop);
        story.playback.setDuration(int64_t(4) * 40000); // frames 0..4
        story.playback.play(&story.project);
        ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
        // 512 frames a buffer, 1764 a frame at 25 fps: frame 5 after 18.
        for (int i = 0; i < 18; ++i) story.device.pump(512);
        // Frame 5 starts at 5 x 1764 = 8820 frames. 17 buffers make 8704 and fall short, 18 make
        // 9216, so the end can be noticed only after the last pump, and no buffer of a second
        // stream is used up by the loop above.
        if (!loop) {
            EXPECT_TRUE(waitUntil([&] { return !story.playback.isPlaying(); }));
            EXPECT_EQ(story.project.settings()->currentFrame(), 4) << "the last frame inside the sequence";
            EXPECT_EQ(story.device.destroyed(), 1);
            continue;
        }
        // running() alone could still be answered by the first stream; the count of opened streams
        // tells the two apart.
        ASSERT_TRUE(waitUntil([&] { return story.device.opened() == 2 && story.device.running(); }));
        EXPECT_EQ(story.project.settings()->currentFrame(), 0);
        EXPECT_EQ(story.device.pump(512), heard(slice(samples, 0, 1024))) << "the mix restarts at 0";
        EXPECT_TRUE(story.playback.isPlaying());
        story.playback.stop();
        EXPECT_EQ(story.device.destroyed(), 2);
    }
}

// A stop asked on the playback thread itself cannot wait for the thread:
// the request stands, and the thread ends at its next look.
TEST(PlaybackWithSound, AStopFromThePlaybackThreadEndsIt) {
    LogCapture log;
    Story story(25);
    story.addClip("/a.wav", std::make_shared<TestClipData>(ramp(88200 * 2)));
    // The observer is how the test gets stop() called from the playback thread. Without sound
    // being pumped past the first frame, the wait below would depend on when the observer is first
    // called.
    story.playback.setFrameObserver([&](int64_t, uint64_t) { story.playback.stop(); });
    story.playback.play(&story.project);
    ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
    // Past the first frame's 1764 samples.
    for (int i = 0; i < 4; ++i) story.device.pump(512);
    EXPECT_TRUE(waitUntil([&] { return !story.playback.isPlaying(); }));
    story.playback.setFrameObserver(nullptr);
    // This call comes from the test's own thread after playback has ended, so stopping again must
    // do no harm.
    story.playback.stop();
}

TEST(PlaybackWithSound, OnlyEnabledAudibleClipsWithMediaAreMixed) {
    const auto base = ramp(88200);
    // A constant 1000 would add heard(1000) = 499 to each value if the clip were mixed, so a
    // buffer equal to the base ramp alone proves that it was left out.
    const std::vector<int16_t> loud(88200, 1000);
    // Each case switches off exactly one condition and leaves the other three on, so a failure
    // points at one check.
    const struct {
        const char* what;
        bool clipEnabled, trackEnabled, hasMedia;
        float volume;
    } cases[] = {
        {"disabled clip", false, true, true, 1.0f},
        {"clip on a disabled track", true, false, true, 1.0f},
        {"muted clip", true, true, true, 0.0f},
        {"clip without media", true, true, false, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Story story(24);
        story.addClip("/base.wav", std::make_shared<TestClipData>(base));
        auto other = std::make_shared<Track>("A2");
        story.project.addTrack(other, -1);
        auto clip = story.addClip("/other.wav", std::make_shared<TestClipData>(loud), 0, other);
        clip->setEnabled(c.clipEnabled);
        clip->setVolume(c.volume);
        other->setEnabled(c.trackEnabled);
        // The media goes after the clip was added, so the clip stays on its track and merely finds
        // no data for its path.
        if (!c.hasMedia) story.project.removeClipData("/other.wav");
        story.playback.play(&story.project);
        ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
        EXPECT_EQ(story.device.pump(256), heard(slice(base, 0, 512)));
        story.playback.stop();
    }
}

TEST(PlaybackWithSound, SwitchesAndVolumesChangedWhilePlayingAreHeardFromTheNextBuffer) {
    LogCapture log;
    Story story(24);
    const auto base = ramp(88200);
    const std::vector<int16_t> loud(88200, 1000);
    auto first = story.addClip("/base.wav", std::make_shared<TestClipData>(base));
    auto other = std::make_shared<Track>("A2");
    story.project.addTrack(other, -1);
    auto second = story.addClip("/other.wav", std::make_shared<TestClipData>(loud), 0, other);
    story.playback.play(&story.project);
    ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
    // Each step changes the project while the stream runs; the very next
    // buffer carries base at gain b plus 1000 at gain o, at the following
    // position.
    const struct {
        const char* what;
        std::function<void()> change;
        // Total gains of clip and track together, where 32767 is 100 %. The steps add up: by the
        // fifth, the second clip is at half volume on a half-volume track, so its gain is a
        // quarter, 8191.
        int64_t b, o;
    } steps[] = {
        {"as started", [] {}, 32767, 32767},
        {"second track disabled", [&] { other->setEnabled(false); }, 32767, 0},
        {"enabled again at half volume",
         [&] {
             other->setEnabled(true);
             second->setVolume(0.5f);
         },
         32767, 16383},
        {"first clip at 200 %", [&] { first->setVolume(2.0f); }, 65534, 16383},
        {"second track at 50 %", [&] { other->setVolume(0.5f); }, 65534, 8191},
        {"first clip disabled", [&] { first->setEnabled(false); }, 0, 8191},
    };
    int64_t position = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const std::vector<int16_t> got = story.device.pump(256);
        ASSERT_EQ(got.size(), 512u);
        // An odd stride visits left and right values in turn.
        for (size_t i = 0; i < got.size(); i += 37) {
            // Each clip is scaled and rounded down before the sum. In the third step value 1024
            // gives 511 and the constant gives 249, together 760; rounding once after adding would
            // give 761.
            const int want = heard(base[size_t(position) + i], step.b) + heard(1000, step.o);
            EXPECT_EQ(got[i], std::clamp(want, -32768, 32767)) << "value " << i;
        }
        // Moves on by the 256 frames just pumped, also while a clip is disabled, so a clip that is
        // switched off and on must resume in place with the timeline.
        position += 512;
    }
    story.playback.stop();
}

TEST(PlaybackWithSound, AClipStillBufferingIsSilentAndHoldsNothingUp) {
    LogCapture log;
    Story story(24);
    const auto samples = ramp(88200);
    auto media = std::make_shared<TestClipData>(samples, false);
    auto clip = story.addClip("/a.wav", media);
    clip->setVolume(2.0f);
    story.track->setVolume(2.0f);
    story.playback.play(&story.project);
    ASSERT_TRUE(waitUntil([&] { return story.device.running(); }));
    const auto start = std::chrono::steady_clock::now();
    // The buffer has to be full length and silent: returning fewer frames would drain the stream.
    // The media finishes loading only after this pump, so a mix that waited for it would be caught
    // here.
    EXPECT_EQ(story.device.pump(256), std::vector<int16_t>(512, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the device was held up";
    media->finishBuffering();
    auto next = story.device.pump(256);
    ASSERT_EQ(next.size(), 512u);
    // The silent buffer used up timeline, so sound starts at value 512, not 0. Two volumes of 200
    // % make four times the gain: 512 x 131068 >> 16 = 1023. Value 101 below is on the right
    // channel.
    EXPECT_EQ(next[0], std::min(32767, heard(samples[512], 4 * 32767))) << "200 % on a 200 % track";
    EXPECT_EQ(next[101], std::min(32767, heard(samples[613], 4 * 32767)));
    story.playback.stop();
}

TEST(PlaybackScrub, PlaysExactly32BuffersAndFadesOutWhatStillSounds) {
    LogCapture log;
    Story story(24);
    const std::vector<int16_t> flat(88200 * 20, 8000);
    // With constant samples, the shape of a buffer shows nothing but the gain. The 20 seconds
    // cover the scrubbed frames 24, 48 and 96, which lie at 1, 2 and 4 seconds.
    story.addClip("/a.wav", std::make_shared<TestClipData>(flat));
    story.playback.scrubStart(&story.project);
    // Checked without waiting, unlike after play(): scrubStart must have the stream running when
    // it returns.
    ASSERT_TRUE(story.device.running());
    EXPECT_EQ(story.device.pump(128), std::vector<int16_t>(256, 0)) << "silent before the first frame";

    const auto audible = [](const std::vector<int16_t>& b) {
        return std::any_of(b.begin(), b.end(), [](int16_t v) { return v != 0; });
    };
    story.playback.setScrubFrame(24);
    std::vector<std::vector<int16_t>> burst;
    // Eight pumps more than a burst has buffers. The device keeps getting full buffers after the
    // burst, but silent ones, so the stream is not drained.
    for (int i = 0; i < 40; ++i) burst.push_back(story.device.pump(128));
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(audible(burst[size_t(i)])) << i;
    for (int i = 32; i < 40; ++i) EXPECT_FALSE(audible(burst[size_t(i)])) << i;
    // Fades over 128 frames step by 32767 / 128 = 255.
    const auto fadeGain = [](int64_t steps) { return (steps * 32767 * 255) >> 16; };
    EXPECT_EQ(burst[0][0], heard(8000, fadeGain(1))) << "fades in from about 0";
    EXPECT_EQ(burst[0][254], heard(8000, fadeGain(128))) << "to about half the gain";
    EXPECT_EQ(burst[1][0], heard(8000));
    EXPECT_EQ(burst[30][254], heard(8000));
    EXPECT_EQ(burst[31][0], heard(8000, fadeGain(127))) << "the last one fades out";
    // Index 254 is the left value of frame 127, the last in the buffer, where the fade-out has
    // counted down from 127 steps to 0.
    EXPECT_EQ(burst[31][254], 0);

    // Each new frame first fades out the last buffer mixed, also after a
    // whole burst, then plays its 32.
    story.playback.setScrubFrame(48);
    EXPECT_EQ(story.device.pump(128)[0], heard(8000, fadeGain(127))) << "the last buffer once more";
    EXPECT_EQ(story.device.pump(128)[0], heard(8000, fadeGain(1))) << "then the fade-in";
    for (int i = 0; i < 5; ++i) story.device.pump(128);
    // Six of the 32 buffers have played by now: one fade-in and five more. The other 26 must be
    // dropped, as the count below allows for the new burst alone.
    story.playback.setScrubFrame(96);
    const auto tail = story.device.pump(128);
    EXPECT_EQ(tail[0], heard(8000, fadeGain(127))) << "the sounding burst fades out";
    EXPECT_EQ(tail[254], 0);
    int sounding = 0;
    for (int i = 0; i < 40; ++i) sounding += audible(story.device.pump(128));
    EXPECT_EQ(sounding, 32);
    story.playback.scrubStop();
    EXPECT_FALSE(story.device.running());
}

TEST(PlaybackScrub, WithoutAudioOpensNoStream) {
    LogCapture log;
    Story story(24);
    story.playback.setAudioEnabled(false);
    story.playback.scrubStart(&story.project);
    // Scrubbing to a frame has to work with no stream behind it.
    story.playback.setScrubFrame(3);
    EXPECT_EQ(story.device.opened(), 0);
    story.playback.scrubStop();
}

TEST(PlaybackWithSound, WithoutAnOutputTheFramesStillMove) {
    LogCapture log;
    Story story(100);
    story.device.failOpen(true);
    // 30 frames of 10000 microseconds, so playback should end by itself after about 0.3 seconds.
    // No stream exists to pump, so the frames have to advance without any played audio.
    story.playback.setDuration(int64_t(30) * 10000);
    story.playback.play(&story.project);
    EXPECT_TRUE(waitUntil([&] { return !story.playback.isPlaying(); }));
    EXPECT_EQ(story.project.settings()->currentFrame(), 30);
    const std::string text = log.text();
    size_t count = 0;
    // Counts the matches, starting each search one character past the last. Playback passes some
    // 30 frames, and a failure logged at each of them would be seen here.
    for (size_t at = text.find("Failed to start"); at != std::string::npos; at = text.find("Failed to start", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << text;
}

TEST(PlaybackWithSound, ADeviceThatCannotOpenIsToldWithItsReason) {
    Story story(100);
    story.device.failOpen(true);
    std::mutex mutex;
    std::vector<std::string> told;
    story.playback.setSoundFailureObserver([&](const std::string& why) {
        // The observer may run on another thread than the test's, so the vector is locked. The
        // test takes this lock only after playback has ended; holding it during the wait could
        // block the observer.
        std::lock_guard<std::mutex> lock(mutex);
        told.push_back(why);
    });
    story.playback.setDuration(int64_t(30) * 10000);
    story.playback.play(&story.project);
    EXPECT_TRUE(waitUntil([&] { return !story.playback.isPlaying(); }));
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("sound device"), std::string::npos) << told[0];
}

TEST(PlaybackThreads, DeviceCallbackPlayHeadAndAFrameReaderRunTogether) {
    // The device's thread mixes while the playback thread moves the frame,
    // a reader draws it, and the GUI thread scrubs and plays in turn; also
    // run under ThreadSanitizer (scripts/tsan.sh).
    LogCapture log;
    Story story(30);
    const auto samples = ramp(88200 * 30);
    auto media = std::make_shared<TestClipData>(samples, false);
    story.addClip("/a.wav", media);
    story.playback.setLoop(true);
    story.playback.setDuration(int64_t(10) * 33333);
    // The threads below use story and done by reference until they are joined. Add no ASSERT
    // before the joins: its early return would destroy a joinable std::thread, which terminates
    // the process.
    std::atomic<bool> done{false};
    std::thread device([&] {
        while (!done) {
            story.device.pump(256);
            // 256 frames last 5.8 ms in real time, so pumping at this pace runs far ahead of the
            // clock and lets the loop of a third of a second wrap within a 40 ms round.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::thread reader([&] {
        while (!done) EXPECT_LE(story.project.settings()->currentFrame(), 10);
    });
    for (int round = 0; round < 6; ++round) {
        story.playback.play(&story.project);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        // Loading completes while the device thread is mixing, so the change from silence to sound
        // happens under a live stream. Earlier rounds mix silence, later ones samples.
        if (round == 2) media->finishBuffering();
        // No stop() comes first: scrubbing has to take over from running playback, and the next
        // round's play() follows straight after scrubStop().
        story.playback.scrubStart(&story.project);
        for (int f = 0; f < 5; ++f) {
            // Reaches frame 12, beyond the reader's limit of 10, so scrubbing must not publish
            // such a frame as the current one.
            story.playback.setScrubFrame(f * 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        story.playback.scrubStop();
    }
    // Stops while the device thread still pumps, so the stream is torn down against a possibly
    // running callback. The threads are told to finish only afterwards.
    story.playback.stop();
    done = true;
    device.join();
    reader.join();
    EXPECT_FALSE(story.playback.isPlaying());
}
