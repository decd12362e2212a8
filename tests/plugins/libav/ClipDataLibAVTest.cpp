// The movie plug-in's clip decoding, opened the way the program opens it,
// against what Debian's ffmpeg decodes from the same files.
#include "ClipDataBase.h"
#include "InflatedFields.h"
#include "LogCapture.h"
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "QuillTestPaths.h"

namespace fs = std::filesystem;

namespace {

struct Plugin {
    void* handle = nullptr;
    ClipDataBase* (*allocate)() = nullptr;
    void (*release)(ClipDataBase*) = nullptr;

    Plugin() {
        handle = dlopen(QUILL_LIBAV_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        allocate = reinterpret_cast<ClipDataBase* (*)()>(dlsym(handle, "allocateClipData"));
        release = reinterpret_cast<void (*)(ClipDataBase*)>(dlsym(handle, "deleterClipData"));
    }
    std::shared_ptr<ClipDataBase> make(const std::string& path) const {
        std::shared_ptr<ClipDataBase> clip(allocate(), release);
        clip->setFilePath(path);
        return clip;
    }
};

const Plugin& plugin() {
    static Plugin p;
    return p;
}

std::string run(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, n);
    pclose(pipe);
    return text;
}

// What ffmpeg decodes: 16-bit stereo at 44100 Hz.
std::vector<int16_t> reference(const fs::path& file) {
    const std::string bytes =
        run("ffmpeg -nostdin -v error -i '" + file.string() + "' -f s16le -ac 2 -ar 44100 - 2>/dev/null");
    std::vector<int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

class Fixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("quill-libav-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string tone = " -f lavfi -i sine=frequency=440:beep_factor=3:duration=";
        const std::string picture = " -f lavfi -i testsrc=size=64x48:rate=10:duration=2";
        const struct {
            const char* name;
            std::string args;
        } files[] = {
            {"stereo.wav", tone + "1 -ac 2 -ar 44100 -c:a pcm_s16le"},
            {"mono8.wav", tone + "1.3 -ac 1 -ar 48000 -c:a pcm_u8"},
            {"tone.mp3", tone + "2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 128k"},
            {"tone.aac", tone + "2 -ac 2 -ar 44100 -c:a aac -f adts"},
            {"tone.m4a", tone + "2 -ac 2 -ar 48000 -c:a aac"},
            {"tone.flac", tone + "2 -ac 2 -ar 44100 -c:a flac"},
            {"movie.mp4", picture + tone + "2 -c:v mpeg4 -c:a aac -shortest"},
            {"silent.mp4", picture + " -c:v mpeg4"},
            {"long.wav", tone + "6 -ac 2 -ar 44100 -c:a pcm_s16le"},
            {"s24.wav", tone + "1 -ac 2 -ar 44100 -c:a pcm_s24le"},
            {"f32.wav", tone + "1 -ac 1 -ar 44100 -c:a pcm_f32le"},
            {"tone.ts", tone + "1 -ac 1 -ar 44100 -c:a aac"},
            {"mono.mp3", tone + "1 -ac 1 -ar 22050 -c:a libmp3lame -b:a 64k"},
        };
        for (const auto& f : files)
            std::system(("ffmpeg -nostdin -v error -y" + f.args + " '" + (dir / f.name).string() + "'").c_str());
        std::ofstream(dir / "empty.mp3").close();
        // MP3 frames switching from stereo at 44100 Hz to mono at 22050 Hz
        // and back, as joined files are.
        std::ofstream(dir / "switching.mp3", std::ios::binary)
            << run("cat '" + (dir / "tone.mp3").string() + "' '" + (dir / "mono.mp3").string() + "' '" +
                   (dir / "tone.mp3").string() + "'");
        // A WAV whose header declares 1127161664 samples a second (the
        // resampler's set-up would take minutes).
        std::string fast = run("cat '" + (dir / "mono8.wav").string() + "'");
        const uint32_t rate = 1127161664;
        if (fast.size() > 28) std::memcpy(fast.data() + 24, &rate, 4);
        std::ofstream(dir / "fast.wav", std::ios::binary).write(fast.data(), std::streamsize(fast.size()));
        // A WAV whose LIST chunk before the sound declares 2 GB.
        std::string listed = run("cat '" + (dir / "stereo.wav").string() + "'");
        const std::string list = std::string("LIST") + std::string("\x1a\x00\x00\x76", 4) + "INFOISFT";
        if (listed.size() > 36) listed.insert(36, list);
        std::ofstream(dir / "huge-list.wav", std::ios::binary).write(listed.data(), std::streamsize(listed.size()));
        // A FLAC whose own header (read when its decoder opens) declares
        // 4 Hz where the container says 44100.
        std::string slow = run("cat '" + (dir / "tone.flac").string() + "'");
        if (slow.size() > 20) slow[18] = slow[19] = '\0';
        std::ofstream(dir / "slow.flac", std::ios::binary).write(slow.data(), std::streamsize(slow.size()));
        // WAVs cut in the middle of a sample frame: a 24-bit half, and 16-bit
        // and float files a byte short.
        const auto cut = [](const std::string& from, const std::string& to, size_t size) {
            std::string bytes = run("cat '" + (dir / from).string() + "'");
            bytes.resize(std::min(bytes.size(), size));
            std::ofstream(dir / to, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        };
        cut("s24.wav", "s24-half.wav", size_t(fs::file_size(dir / "s24.wav") / 2 + 1));
        cut("stereo.wav", "s16-odd.wav", size_t(fs::file_size(dir / "stereo.wav") - 1));
        cut("f32.wav", "f32-odd.wav", size_t(fs::file_size(dir / "f32.wav") - 3));
        // Cut off halfway through a packet.
        const std::string mp3 = run("cat '" + (dir / "tone.mp3").string() + "'");
        std::ofstream(dir / "truncated.mp3", std::ios::binary).write(mp3.data(), std::streamsize(mp3.size() * 3 / 5));
        const std::string flac = run("cat '" + (dir / "tone.flac").string() + "'");
        std::ofstream(dir / "truncated.flac", std::ios::binary)
            .write(flac.data(), std::streamsize(flac.size() * 3 / 5));
        // A transport stream that keeps only its programme list and service
        // table: the container opens, but no stream is ever described.
        const std::string ts = run("cat '" + (dir / "tone.ts").string() + "'");
        std::string streamless;
        for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
            const int pid = (uint8_t(ts[at + 1]) & 0x1f) << 8 | uint8_t(ts[at + 2]);
            if (pid == 0x00 || pid == 0x11) streamless += ts.substr(at, 188);
        }
        std::ofstream(dir / "streamless.ts", std::ios::binary)
            .write(streamless.data(), std::streamsize(streamless.size()));
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    // Loads and buffers as the program does: load, then buffer.
    static std::shared_ptr<ClipDataBase> decode(const std::string& name, uint64_t maxBytes = 0) {
        auto clip = plugin().make((dir / name).string());
        clip->loadClip();
        clip->bufferClipMaxBytes(maxBytes);
        return clip;
    }

    static fs::path dir;
};

fs::path Fixtures::dir;

} // namespace

TEST_F(Fixtures, PluginExportsItsTwoFunctions) {
    ASSERT_TRUE(plugin().handle) << dlerror();
    EXPECT_TRUE(plugin().allocate);
    EXPECT_TRUE(plugin().release);
    plugin().release(nullptr); // nothing for null
}

TEST_F(Fixtures, DecodesLikeFFmpeg) {
    ASSERT_TRUE(plugin().allocate);
    const struct {
        const char* name;
        const char* codec;
        int maxDifference;   // per value, in LSB
        int64_t lengthSlack; // stereo frames: one codec frame
    } cases[] = {
        {"stereo.wav", "pcm_s16le", 0, 0}, {"mono8.wav", "pcm_u8", 0, 0},          {"tone.mp3", "mp3float", 2, 1152},
        {"tone.aac", "aac", 2, 1024},      {"tone.m4a", "aac", 2, 1024},           {"tone.flac", "flac", 2, 4608},
        {"movie.mp4", "aac", 2, 1024},     {"truncated.mp3", "mp3float", 2, 1152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto clip = decode(c.name);
        const std::vector<int16_t> expected = reference(dir / c.name);
        ASSERT_FALSE(expected.empty());
        ASSERT_TRUE(clip->isLoaded());
        EXPECT_FALSE(clip->isFailed());
        EXPECT_EQ(clip->codecName(), c.codec);
        const int64_t size = clip->bufferSize(true, 20);
        const int16_t* samples = clip->buffer(true, 20);
        ASSERT_TRUE(samples);
        EXPECT_EQ(size % 2, 0);
        EXPECT_LE(std::llabs(size - int64_t(expected.size())), 2 * c.lengthSlack)
            << size << " values against ffmpeg's " << expected.size();
        if (c.maxDifference == 0) {
            EXPECT_EQ(std::vector<int16_t>(samples, samples + size), expected);
            continue;
        }
        int worst = 0;
        int64_t worstAt = 0;
        for (int64_t i = 0; i < std::min<int64_t>(size, int64_t(expected.size())); ++i) {
            const int d = std::abs(int(samples[i]) - int(expected[size_t(i)]));
            if (d > worst) worst = d, worstAt = i;
        }
        EXPECT_LE(worst, c.maxDifference) << "at value " << worstAt;
    }
}

// A stream whose frames change their channels and rate is resampled frame
// by frame from what each frame holds, as ffmpeg decodes it.
TEST_F(Fixtures, FramesThatChangeChannelsAndRateAreEachResampledFromTheirOwn) {
    LogCapture log;
    const auto clip = decode("switching.mp3");
    const std::vector<int16_t> expected = reference(dir / "switching.mp3");
    ASSERT_TRUE(clip->isLoaded()) << log.text();
    EXPECT_FALSE(clip->isFailed());
    const int64_t size = clip->bufferSize(true, 20);
    const int16_t* samples = clip->buffer(true, 20);
    ASSERT_TRUE(samples);
    // Five seconds; each switch may cost or add a codec frame.
    EXPECT_LE(std::llabs(size - int64_t(expected.size())), 2 * 3 * 1152) << size << " against " << expected.size();
    // The mono stretch is heard on both sides.
    const int64_t middle = 2 * 44100 * 5 / 2;
    ASSERT_GT(size, middle + 2 * 4410);
    int loudest = 0;
    for (int64_t i = middle; i < middle + 2 * 4410; i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]) << "at value " << i;
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    EXPECT_GT(loudest, 1000);
}

// A PCM file cut in the middle of a sample frame keeps every whole frame
// before the cut, as ffmpeg decodes it, and says it is cut short.
TEST_F(Fixtures, WavsCutMidFrameKeepTheirWholeFrames) {
    ASSERT_TRUE(plugin().allocate);
    for (const char* name : {"s24-half.wav", "s16-odd.wav", "f32-odd.wav"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        const auto clip = decode(name);
        const std::vector<int16_t> expected = reference(dir / name);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(clip->isLoaded());
        EXPECT_FALSE(clip->isFailed());
        const int64_t size = clip->bufferSize(true, 20);
        const int16_t* samples = clip->buffer(true, 20);
        ASSERT_TRUE(samples);
        ASSERT_EQ(size, int64_t(expected.size()));
        int worst = 0;
        for (int64_t i = 0; i < size; ++i)
            worst = std::max(worst, std::abs(int(samples[i]) - int(expected[size_t(i)])));
        EXPECT_LE(worst, 1);
        EXPECT_TRUE(
            log.has("LIBAV: The file is cut short: its sound ends with the last whole frame before the damage: "))
            << log.text();
    }
    // A whole file says nothing of the kind.
    LogCapture log;
    decode("stereo.wav");
    EXPECT_FALSE(log.has("cut short")) << log.text();
}

TEST_F(Fixtures, FailuresAreLoggedAndLeaveASilentClip) {
    ASSERT_TRUE(plugin().allocate);
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"silent.mp4", "LIBAV: Expected audio input stream in "},
        {"empty.mp3", "LIBAV: Could not open input file."},
        {"missing.wav", "LIBAV: Could not open input file."},
        {"fast.wav", "LIBAV: Sample rate 1127161664 Hz is outside 1000 to 768000 Hz: "},
        {"slow.flac", "LIBAV: Sample rate 4 Hz is outside 1000 to 768000 Hz: "},
        {"streamless.ts", "LIBAV: Could not find file info."},
        {"huge-list.wav", "LIBAV: The file is damaged: a part of it declares more bytes than the file holds: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto clip = decode(c.name);
        EXPECT_TRUE(log.has(c.line)) << log.text();
        EXPECT_TRUE(log.has("LIBAV: Invalid Clip Source.")) << "buffering a failed clip is refused";
        EXPECT_TRUE(clip->isFailed());
        EXPECT_FALSE(clip->isLoading());
        EXPECT_EQ(clip->duration(), 0);
        EXPECT_EQ(clip->buffer(true, 20), nullptr);
        EXPECT_EQ(clip->bufferSize(true, 20), 0);
        EXPECT_FALSE(clip->samples());
    }
    LogCapture log;
    auto unnamed = plugin().make("");
    unnamed->loadClip();
    EXPECT_TRUE(unnamed->isFailed());
}

TEST_F(Fixtures, OneSecondHoldsExactlyOneSecond) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    const auto clip = decode("stereo.wav");
    EXPECT_EQ(clip->duration(), 1000000);
    EXPECT_EQ(clip->bufferSize(false, 0), 88200);
}

// A FLAC or MP3 file cut short announces its first length in its header:
// the clip's length is what it holds, known before it is decoded, within
// the codec frame the cut damaged.
TEST_F(Fixtures, FilesCutShortHaveTheLengthTheyHold) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    for (const auto& [name, frame] : {std::pair{"truncated.mp3", 1152}, {"truncated.flac", 4608}}) {
        SCOPED_TRACE(name);
        auto clip = plugin().make((dir / name).string());
        clip->loadClipInfo();
        const int64_t announced = clip->duration();
        clip->loadClip();
        ASSERT_TRUE(clip->bufferClipMaxBytes(0));
        const int64_t decoded = clip->bufferSize(false, 0) / 2 * 1000000 / 44100;
        EXPECT_LT(announced, 1900000) << "the whole file's two seconds";
        EXPECT_EQ(clip->duration(), announced);
        EXPECT_NEAR(double(announced), double(decoded), double(frame) * 1000000 / 44100 + 1000);
    }
    // Whole files keep their length, and decode as before from the start.
    const auto whole = decode("tone.flac");
    EXPECT_NEAR(double(whole->duration()), 2000000.0, 1000.0);
    EXPECT_NEAR(double(whole->bufferSize(false, 0)), 2 * 88200.0, 2 * 4608.0);
}

// Wherever a FLAC file is cut, the frame the cut damaged is not counted:
// the length known before decoding is the sound that decodes.
TEST_F(Fixtures, ACutFlacIsAsLongAsItDecodes) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    const std::string flac = run("cat '" + (dir / "tone.flac").string() + "'");
    // The first fifth is the header and its padding.
    for (const double fraction : {0.3, 0.37, 0.5, 0.61, 0.78, 0.93}) {
        SCOPED_TRACE(fraction);
        const fs::path path = dir / ("cut-" + std::to_string(int(fraction * 100)) + ".flac");
        std::ofstream(path, std::ios::binary).write(flac.data(), std::streamsize(double(flac.size()) * fraction));
        auto clip = plugin().make(path.string());
        clip->loadClipInfo();
        const int64_t announced = clip->duration();
        clip->loadClip();
        ASSERT_TRUE(clip->bufferClipMaxBytes(0)) << log.text();
        const int64_t frames = clip->bufferSize(false, 0) / 2;
        // Within a sample frame of what decodes, not a 4608-sample block.
        EXPECT_NEAR(double(announced), double(frames) * 1000000.0 / 44100.0, 1000000.0 / 44100.0 + 1.0);
    }
}

TEST_F(Fixtures, ALimitKeepsTheStartAndAnotherBufferingIsRefused) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    const auto clip = decode("long.wav", 1000);
    EXPECT_TRUE(clip->isLoaded());
    EXPECT_EQ(clip->bufferSize(false, 0), 500);
    const std::vector<int16_t> expected = reference(dir / "long.wav");
    const int16_t* samples = clip->buffer(false, 0);
    EXPECT_EQ(std::vector<int16_t>(samples, samples + 500),
              std::vector<int16_t>(expected.begin(), expected.begin() + 500));
    // Decoding runs to the end: the frame that fills the buffer and every
    // frame after it logs its line, each giving the capacity in bytes.
    std::istringstream lines(log.text());
    std::vector<std::vector<int64_t>> overflows;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("LIBAV: OVERFLOW! frameSize ");
        if (at == std::string::npos) continue;
        std::istringstream numbers(line.substr(at + 27));
        std::vector<int64_t> values;
        for (int64_t v; numbers >> v;) values.push_back(v);
        overflows.push_back(values);
    }
    // Six seconds in frames of at most a few thousand samples.
    ASSERT_GT(overflows.size(), 20u);
    for (const auto& values : overflows) {
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[1], 1000);
    }
    EXPECT_LT(overflows.front()[3], 1000);
    for (size_t i = 1; i < overflows.size(); ++i) {
        EXPECT_EQ(overflows[i][3], 1000) << i;
        EXPECT_EQ(overflows[i][2], 1000 + overflows[i][0]) << i;
    }
    EXPECT_FALSE(clip->bufferClip());
    EXPECT_TRUE(log.has("LIBAV: Invalid Clip Source."));
}

TEST_F(Fixtures, BufferingPublishesNothingUntilComplete) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    auto clip = plugin().make((dir / "long.wav").string());
    clip->loadClip();
    EXPECT_EQ(clip->bufferSize(false, 0), 0);
    EXPECT_FALSE(clip->samples());
    std::thread worker([clip] { clip->bufferClip(); });
    // A waiting reader returns once loaded, with everything.
    EXPECT_EQ(clip->bufferSize(true, 20), int64_t(6 * 88200));
    worker.join();
    EXPECT_TRUE(clip->samples());
}

TEST_F(Fixtures, ClearingWaitsForHeldSamples) {
    ASSERT_TRUE(plugin().allocate);
    LogCapture log;
    const auto clip = decode("stereo.wav");
    {
        ClipSamples held = clip->samples();
        ASSERT_TRUE(held);
        const int16_t first = held.data()[0];
        clip->clearBuffer(0);
        EXPECT_TRUE(log.has("ClipData::clearBuffer timeout!")) << "a held buffer is not freed";
        EXPECT_EQ(held.data()[0], first);
        EXPECT_EQ(clip->bufferSize(false, 0), 88200);
    }
    clip->clearBuffer(1);
    EXPECT_EQ(clip->bufferSize(false, 0), 0);
    EXPECT_FALSE(clip->samples());
}

// Decoded bytes per byte of the file being swept, measured on its valid form.
double g_decodedPerFileByte = 0;

// Every field of an audio file's headers in turn declaring a huge size, count
// or rate, with the rest of the file as it was: the decoder refuses or keeps
// what the bytes hold. Its sound is resampled to 44100 Hz, and a header may
// declare a rate as low as 1000 Hz, so a file may decode to 44.1 times what
// its valid form does (twice that while it is resampled), and no more.
TEST_F(Fixtures, HeadersDeclaringHugeSizesCostWhatTheFileHolds) {
    ASSERT_TRUE(plugin().allocate);
    const std::string hostile = (dir / "hostile.bin").string();
    for (const char* name : {"stereo.wav", "s24.wav", "f32.wav", "mono8.wav", "tone.flac"}) {
        SCOPED_TRACE(name);
        const std::string valid = run("cat '" + (dir / name).string() + "'");
        ASSERT_GT(valid.size(), 64u);
        const auto whole = decode(name);
        ASSERT_GT(whole->bufferSize(false, 0), 0);
        g_decodedPerFileByte = double(whole->bufferSize(false, 0)) * 2 / double(valid.size());
        const int copies = inflateEveryField(
            name, valid,
            [&](const std::string& bytes) {
                std::ofstream(hostile, std::ios::binary | std::ios::trunc)
                    .write(bytes.data(), std::streamsize(bytes.size()));
                LogCapture quiet;
                auto clip = plugin().make(hostile);
                clip->loadClip();
                clip->bufferClip();
            },
            0, 48, true, valid.size(),
            [](const std::string& bytes) {
                return (uint64_t(16) << 20) + uint64_t(2 * 44.1 * g_decodedPerFileByte * double(bytes.size()));
            });
        EXPECT_GT(copies, 0);
    }
}
