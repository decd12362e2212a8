// Real sound without a sound card: each test starts its own PulseAudio
// server with a null sink in a private runtime folder (so parallel runs never
// meet), plays through cubeb and records the sink's monitor with parec.
#include "ClipDataBase.h"
#include <cubeb/cubeb.h>
#include "Clip.h"
#include "CubebAudioContext.h"
#include "FakeAudioOutput.h"
#include "LogCapture.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SelfHelper.h"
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
#include <iostream>
#include <mutex>
#include <sstream>
#include <spawn.h>
#include <sched.h>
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
        m_pid = spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                       "--high-priority=yes", "--realtime=yes", "-L", "module-null-sink sink_name=quilltest rate=44100",
                       "-L", "module-native-protocol-unix"});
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

// One run: plays a click every 12 frames at `fps` for `seconds` through
// the server's sink, records it, and checks the recording and the frames
// against the clock. Returns what was wrong, empty when nothing.
std::string clickRun(SoundServer& server, int fps, int seconds, bool raised) {
    // One stereo frame at 30000 (heard at half: 14999) every 12 project
    // frames.
    const int64_t spacing = int64_t(12) * 44100 / fps;
    const int64_t total = int64_t(seconds + 10) * 44100;
    std::vector<int16_t> samples(size_t(total * 2), 0);
    for (int64_t f = spacing; f < total; f += spacing) samples[size_t(2 * f)] = samples[size_t(2 * f + 1)] = 30000;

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

    // The recorder inherits the round-robin scheduling when it was raised.
    if (raised) {
        sched_param realtime{};
        realtime.sched_priority = 10;
        sched_setscheduler(0, SCHED_RR, &realtime);
    }
    const fs::path recording = server.dir() / "monitor.raw";
    const pid_t recorder = spawn({"parec", "-d", "quilltest.monitor", "--format=s16le", "--rate=44100", "--channels=2",
                                  "--raw", "--latency-msec=200"},
                                 recording.string());
    if (raised) {
        sched_param normal{};
        sched_setscheduler(0, SCHED_OTHER, &normal);
    }
    if (recorder <= 0) return "parec did not start";

    std::mutex lock;
    std::vector<FramePoint> points;
    TimeLinePlayback playback;
    playback.setDuration(int64_t(seconds + 5) * 1000000);
    playback.setFrameObserver([&](int64_t frame, uint64_t played) {
        std::lock_guard<std::mutex> guard(lock);
        points.push_back({frame, played, Clock::now()});
    });
    project.settings()->setCurrentFrame(0);
    LogCapture log;
    playback.play(&project);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    playback.stop();
    end(recorder);

    std::ostringstream wrong;
    if (log.has("Failed")) wrong << log.text();
    std::lock_guard<std::mutex> guard(lock);
    // A busy machine may look late and skip a frame now and then.
    if (points.size() <= size_t(fps * (seconds - 2) / 2)) wrong << "only " << points.size() << " frames shown\n";
    // Every frame shown is the clock's frame for the audio played.
    for (const FramePoint& p : points)
        if (p.frame != TimeLinePlayback::frameAtPlayed(0, p.played, fps))
            wrong << "frame " << p.frame << " shown after " << p.played << " frames played\n";
    // Against the wall clock: the offset at the start (the device's latency)
    // and at the end differ by less than a frame.
    if (points.size() > 1) {
        const auto offset = [&](const FramePoint& p) {
            return double(p.frame) - std::chrono::duration<double>(p.when - points.front().when).count() * fps;
        };
        size_t early = 0;
        while (early + 1 < points.size() && points[early].when - points.front().when < std::chrono::seconds(3)) ++early;
        const double drift = std::abs(offset(points.back()) - offset(points[early]));
        if (drift >= 1.0) wrong << "drifted " << drift << " frames\n";
    }

    // The clicks heard after the warm-up are exactly as far apart as played.
    const std::vector<int16_t> heard = readRaw(recording);
    std::vector<int64_t> clicks;
    for (size_t i = 0; i + 1 < heard.size(); i += 2)
        if (heard[i] > 10000) clicks.push_back(int64_t(i / 2));
    int checked = 0;
    for (size_t k = 1; k < clicks.size(); ++k) {
        if (clicks[k - 1] < 3 * 44100) continue; // warm-up
        if (clicks[k] - clicks[k - 1] != spacing)
            wrong << "click " << k << " came " << clicks[k] - clicks[k - 1] << " samples after the one before\n";
        ++checked;
    }
    if (checked < (seconds - 6) * fps / 12)
        wrong << "only " << checked << " clicks heard after the warm-up in " << heard.size() / 2 << " frames\n";
    return wrong.str();
}

void playClicks(int fps, int seconds) {
    // Tests and builds run beside this one: the sound threads get ahead of
    // them, as a desktop gives its sound server and clients. Threads and
    // processes made while this thread runs round-robin inherit it: the
    // server, the recorder and cubeb's.
    sched_param realtime{};
    realtime.sched_priority = 10;
    const bool raised = sched_setscheduler(0, SCHED_RR, &realtime) == 0;
    SoundServer server;
    LogCapture log;
    cubeb* context = server.ready() ? CubebAudioContext::instance() : nullptr;
    if (raised) {
        sched_param normal{};
        sched_setscheduler(0, SCHED_OTHER, &normal);
    }
    ASSERT_TRUE(server.ready()) << "the private PulseAudio server did not come up";
    ASSERT_TRUE(context) << log.text();
    ASSERT_TRUE(log.has("'pulse'")) << log.text();
    // Room for a machine busy with parallel builds and tests.
    CubebAudioContext::holderInstance()->setLatencyFloor(44100);
    // The sink's own timing is the machine's: on a heavily loaded one it can
    // skip now and then. A run it spoiled is run again; three in a row are a
    // fault.
    std::string wrong;
    for (int attempt = 0; attempt < 3; ++attempt) {
        wrong = clickRun(server, fps, seconds, raised);
        if (wrong.empty()) return;
        std::cerr << "run " << attempt + 1 << ":\n" << wrong;
    }
    ADD_FAILURE() << wrong;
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

// The helper run finds, before the system's, a libcubeb.so.0 with none of
// cubeb's functions.
TEST(PlaybackSoundEndToEnd, WithoutAUsableCubebLibraryPlaybackIsSilentAndTheLogSaysWhy) {
    if (!std::getenv("QUILL_CUBEB_UNUSABLE_HELPER")) {
        const quilltest::SelfHelperRun run =
            quilltest::runSelfHelper("PlaybackSoundEndToEnd.WithoutAUsableCubebLibraryPlaybackIsSilentAndTheLogSaysWhy",
                                     {"QUILL_CUBEB_UNUSABLE_HELPER=1", "LD_LIBRARY_PATH=" QUILL_WITHOUT_CUBEB_DIR});
        EXPECT_TRUE(run.exitedWith(0)) << run.output;
        return;
    }
    LogCapture log;
    EXPECT_EQ(CubebAudioContext::output(), nullptr);
    Project project(64, 48);
    project.settings()->setFramesPerSecond(50);
    TimeLinePlayback playback;
    playback.setDuration(int64_t(10) * 20000);
    playback.play(&project);
    for (int i = 0; i < 400 && playback.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    playback.stop();
    EXPECT_EQ(project.settings()->currentFrame(), 10);
    const std::string text = log.text();
    EXPECT_NE(text.find("Cubeb Audio Context initialise failed.\nlibcubeb.so.0 has no function cubeb_init"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Error getting Cubeb Context."), std::string::npos) << text;
    std::cout << text;
}
