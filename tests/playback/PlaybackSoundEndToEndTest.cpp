// Real sound without a sound card: each test starts its own PulseAudio
// server with a null sink in a private runtime folder (so parallel runs never
// meet), plays through cubeb and records the sink's monitor with parec.
#include "ClipDataBase.h"
#include "Clip.h"
#include "CubebAudioContext.h"
#include "FakeAudioOutput.h"
#include "LogCapture.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "TimeLinePlayback.h"
#include "Track.h"
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

pid_t spawn(const std::vector<std::string>& args, const std::string& output = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void end(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// A private PulseAudio server with the null sink "quilltest".
class SoundServer {
public:
    SoundServer() {
        m_dir = fs::temp_directory_path() / ("quill-pulse-" + std::to_string(getpid()));
        fs::create_directories(m_dir / "run");
        fs::create_directories(m_dir / "home");
        fs::permissions(m_dir / "run", fs::perms::owner_all, fs::perm_options::replace);
        setenv("XDG_RUNTIME_DIR", (m_dir / "run").c_str(), 1);
        setenv("HOME", (m_dir / "home").c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + (m_dir / "run" / "pulse" / "native").string()).c_str(), 1);
        m_pid = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "-L",
                       "module-null-sink sink_name=quilltest rate=44100", "-L", "module-native-protocol-unix"});
        // Ready once the sink answers.
        for (int i = 0; i < 200 && !m_ready; ++i) {
            m_ready = std::system("pactl list short sinks 2>/dev/null | grep -q quilltest") == 0;
            if (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~SoundServer() {
        end(m_pid);
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    bool ready() const { return m_ready; }
    fs::path dir() const { return m_dir; }

private:
    fs::path m_dir;
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Reads a recording of raw 16-bit stereo.
std::vector<int16_t> readRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

struct FramePoint {
    int64_t frame;
    uint64_t played;
    Clock::time_point when;
};

// Plays a click every 12 frames at `fps` for `seconds` and checks the
// recording and the frames against the clock.
void playClicks(int fps, int seconds) {
    SoundServer server;
    ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";
    LogCapture log;
    ASSERT_TRUE(CubebAudioContext::instance()) << log.text();
    ASSERT_TRUE(log.has("'pulse'")) << log.text();
    // Room for a machine busy with parallel builds and tests: a late
    // callback must not leave a gap in what the sink plays.
    CubebAudioContext::holderInstance()->setLatencyFloor(16384);

    // One stereo frame at 20000 every 12 project frames (exact in samples
    // only where 12 frames are whole samples; the check uses the spacing).
    const int64_t spacing = int64_t(12) * 44100 / fps;
    const int64_t total = int64_t(seconds + 10) * 44100;
    std::vector<int16_t> samples(size_t(total * 2), 0);
    for (int64_t f = spacing; f < total; f += spacing) samples[size_t(2 * f)] = samples[size_t(2 * f + 1)] = 20000;

    Project project(64, 48);
    project.settings()->setFramesPerSecond(fps);
    auto track = std::make_shared<Track>("A1");
    project.addTrack(track, -1);
    auto clip = std::make_shared<Clip>("", "/clicks.wav");
    clip->setFullFilepath("/clicks.wav");
    clip->setTimelineOut(int64_t(seconds + 10) * 1000000);
    project.addClip(clip);
    track->addClip(clip->uuid());
    std::shared_ptr<ClipDataBase> media = std::make_shared<TestClipData>(samples);
    media->setFilePath("/clicks.wav");
    project.addClipData(media);

    const fs::path recording = server.dir() / "monitor.raw";
    const pid_t recorder = spawn({"parec", "-d", "quilltest.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                                  "--raw", "--latency-msec=200"},
                                 recording.string());
    ASSERT_GT(recorder, 0);

    std::mutex lock;
    std::vector<FramePoint> points;
    TimeLinePlayback playback;
    playback.setDuration(int64_t(seconds + 5) * 1000000);
    playback.setFrameObserver([&](int64_t frame, uint64_t played) {
        std::lock_guard<std::mutex> guard(lock);
        points.push_back({frame, played, Clock::now()});
    });
    project.settings()->setCurrentFrame(0);
    playback.play(&project);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    playback.stop();
    end(recorder);
    EXPECT_EQ(log.text().find("Failed"), std::string::npos) << log.text();

    // Every frame shown is the clock's frame for the audio played.
    std::lock_guard<std::mutex> guard(lock);
    // A busy machine may look late and skip a frame now and then.
    ASSERT_GT(points.size(), size_t(fps * (seconds - 2) / 2));
    for (const FramePoint& p : points) ASSERT_EQ(p.frame, TimeLinePlayback::frameAtPlayed(0, p.played, fps));
    // Against the wall clock: the offset at the start (the device's latency)
    // and at the end differ by less than a frame.
    const auto offset = [&](const FramePoint& p) {
        return double(p.frame) - std::chrono::duration<double>(p.when - points.front().when).count() * fps;
    };
    size_t early = 0;
    while (early + 1 < points.size() && points[early].when - points.front().when < std::chrono::seconds(3)) ++early;
    EXPECT_LT(std::abs(offset(points.back()) - offset(points[early])), 1.0)
        << "drifted over " << std::chrono::duration<double>(points.back().when - points[early].when).count() << " s";

    // The clicks heard after the warm-up are exactly as far apart as played.
    const std::vector<int16_t> heard = readRaw(recording);
    std::vector<int64_t> clicks;
    for (size_t i = 0; i + 1 < heard.size(); i += 2)
        if (heard[i] > 10000) clicks.push_back(int64_t(i / 2));
    ASSERT_GT(clicks.size(), size_t(seconds * fps / 12 / 2)) << heard.size() / 2 << " frames recorded";
    int checked = 0;
    for (size_t k = 1; k < clicks.size(); ++k) {
        if (clicks[k - 1] < 3 * 44100) continue; // warm-up
        EXPECT_EQ(clicks[k] - clicks[k - 1], spacing) << "click " << k;
        ++checked;
    }
    EXPECT_GE(checked, (seconds - 6) * fps / 12);
}

} // namespace

TEST(PlaybackSoundEndToEnd, ClicksAt24FpsStayExactFor65Seconds) { playClicks(24, 65); }
TEST(PlaybackSoundEndToEnd, ClicksAt25Fps) { playClicks(25, 20); }
TEST(PlaybackSoundEndToEnd, ClicksAt30Fps) { playClicks(30, 20); }
TEST(PlaybackSoundEndToEnd, ClicksAt48Fps) { playClicks(48, 20); }

TEST(PlaybackSoundEndToEnd, WithoutASoundServerTheFramesStillMove) {
    const fs::path dir = fs::temp_directory_path() / ("quill-nopulse-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + (dir / "none").string()).c_str(), 1);
    // No other back end may reach a real device either.
    setenv("ALSA_CONFIG_PATH", (dir / "none.conf").c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    std::ofstream(dir / "none.conf").close();
    LogCapture log;
    Project project(64, 48);
    project.settings()->setFramesPerSecond(50);
    TimeLinePlayback playback;
    playback.setDuration(int64_t(25) * 20000);
    const auto start = Clock::now();
    playback.play(&project);
    for (int i = 0; i < 400 && playback.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    playback.stop();
    EXPECT_EQ(project.settings()->currentFrame(), 25);
    EXPECT_GT(took, 0.4) << "frames move at the frame rate, not at once";
    const std::string text = log.text();
    const bool noContext = text.find("  Error getting Cubeb Context.") != std::string::npos;
    const bool noStream = text.find("  Failed to start Cubeb Audio Stream.") != std::string::npos;
    EXPECT_TRUE(noContext != noStream) << text;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
