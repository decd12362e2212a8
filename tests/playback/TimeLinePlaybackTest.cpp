// The timeline playback's timer thread without Qt: it moves the project's
// frame while this thread plays the GUI, reading and clearing the project's
// changed flag as a save does. Also built with ThreadSanitizer
// (scripts/tsan.sh), where a plain flag shows as a data race.
#include "Project.h"
#include "ProjectSettings.h"
#include "TimeLinePlayback.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Polls until `done` or about ten seconds pass.
template <class F>
bool waitUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

} // namespace

TEST(TimeLinePlaybackThread, MovesTheFrameWhileTheGuiThreadReadsAndClearsTheChangedFlag) {
    Project project(64, 48);
    ProjectSettings& settings = *project.settings();
    settings.setFramesPerSecond(1000);
    settings.setCurrentFrame(0);
    TimeLinePlayback playback;
    playback.setAudioEnabled(false);
    playback.setLoop(true);
    playback.setDuration(50 * 1000);
    playback.play(&project);
    ASSERT_TRUE(playback.isPlaying());

    // As the GUI thread does: a save clears the flag, the title reads it.
    int seenChanged = 0;
    for (int i = 0; i < 400; ++i) {
        project.setChangedSinceSave(false);
        std::this_thread::sleep_for(std::chrono::microseconds(250));
        if (project.changedSinceSave()) ++seenChanged;
        EXPECT_LE(settings.currentFrame(), 50);
    }
    EXPECT_TRUE(playback.isPlaying()) << "a loop only ends when stopped";
    playback.stop();
    EXPECT_FALSE(playback.isPlaying());
    EXPECT_GT(seenChanged, 0) << "moving the frame marks the project changed";

    // Stopped means stopped: the frame no longer moves.
    const int stoppedAt = settings.currentFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(settings.currentFrame(), stoppedAt);
}

TEST(TimeLinePlaybackThread, EndsByItselfAtTheEndOrAtOnceWithoutFramesToPlay) {
    const struct {
        const char* what;
        bool withProject;
        int fps, from, frames;
        int endFrame;
    } cases[] = {
        {"to the end", true, 500, 2, 6, 6},
        {"already at the end", true, 500, 6, 6, 6},
        {"no frame rate", true, 0, 3, 6, 3},
        {"no project", false, 500, 0, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project project(64, 48);
        project.settings()->setFramesPerSecond(c.fps);
        project.settings()->setCurrentFrame(c.from);
        TimeLinePlayback playback;
        playback.setAudioEnabled(c.withProject);
        playback.setLoop(false);
        playback.setDuration(int64_t(c.frames) * (c.fps > 0 ? 1000000 / c.fps : 1));
        playback.play(c.withProject ? &project : nullptr);
        EXPECT_TRUE(waitUntil([&] { return !playback.isPlaying(); }));
        playback.stop();
        EXPECT_EQ(project.settings()->currentFrame(), c.endFrame);
    }
}
