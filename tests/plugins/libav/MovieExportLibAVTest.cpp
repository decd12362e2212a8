// The movie plug-in's writer, opened as the program opens it, drawing the
// panels of a saved project under a stand-in application; what it writes is
// read back by ffprobe and ffmpeg.
#include "Application.h"
#include "CanvasGLSettings.h"
#include "Canvas.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "FakeApplication.h"
#include "FakeWorkspace.h"
#include "MovieExportBase.h"
#include "Panel.h"
#include "ProgressIndicator.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include "TestProject.h"
#include "Track.h"
#include "Workspace.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include "QuillTestPaths.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Opens the plug-in at run time and looks up its two movie functions by name. The library is not
// closed again, so both pointers, and the deleters made from them, stay valid until the process
// ends. After a failed load all three members are null, which SetUp() checks before a test uses
// them.
struct MoviePlugin {
    void* handle = nullptr;
    MovieExportBase* (*allocate)() = nullptr;
    void (*release)(MovieExportBase*) = nullptr;

    MoviePlugin() {
        // RTLD_NOW resolves the library's symbols at once, so a missing one shows here as a null
        // handle and not later, at the first call in the middle of an export.
        handle = dlopen(QUILL_LIBAV_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        allocate = reinterpret_cast<MovieExportBase* (*)()>(dlsym(handle, "allocateMovieExport"));
        release = reinterpret_cast<void (*)(MovieExportBase*)>(dlsym(handle, "deleterMovieExport"));
    }
    // The plug-in's own function becomes the deleter, so an exporter is destroyed by the library
    // that created it, whichever way the caller lets go of it.
    std::shared_ptr<MovieExportBase> make() const {
        if (!allocate || !release) return nullptr;
        return std::shared_ptr<MovieExportBase>(allocate(), release);
    }
};

// The static is built on the first call, so the tests of this file share one opened library.
const MoviePlugin& plugin() {
    static MoviePlugin p;
    return p;
}

// Clip media with samples of the test's choosing: complete at once, or only
// after `delay` on a thread that first takes the FFmpeg lock, as the
// program's clip preparation does.
class TestMedia : public ClipDataBase {
public:
    TestMedia(const std::string& path, std::vector<int16_t> values, std::chrono::milliseconds delay = 0ms)
        : m_values(std::move(values)) {
        // The path is what ties clips to these samples: addClip() registers the media under it,
        // and no file needs to exist there.
        setFilePath(path);
        if (delay == 0ms) {
            publish();
            return;
        }
        // Set before the thread starts. Set afterwards, it could overwrite the false that
        // publish() has already stored.
        m_buffering = true;
        m_thread = std::thread([this, delay] {
            std::this_thread::sleep_for(delay);
            // An exporter that kept this lock while it waited for the samples would hold up
            // publish() until its wait ran out, and the clip's sound would be missing from the
            // movie.
            std::lock_guard<std::mutex> lock(Application::current()->libAVMutex());
            publish();
        });
    }
    // The thread writes to this object, so it has to end before the members go. Destroying a
    // std::thread that is still joinable would also terminate the program.
    ~TestMedia() override {
        if (m_thread.joinable()) m_thread.join();
    }
    // Waits first and looks at m_loaded afterwards, so a wait that ran out gives null and not a
    // half-set pointer. The pointer leads into m_values and is valid as long as this object lives.
    int16_t* buffer(bool wait, int seconds) const override {
        waitLoaded(wait, seconds);
        return m_loaded ? m_buffer : nullptr;
    }
    // Counts 16-bit values, not sample frames: 90000 stereo frames give 180000. It is 0 until the
    // samples are published.
    int64_t bufferSize(bool wait, int seconds) const override {
        waitLoaded(wait, seconds);
        return m_loaded ? m_bufferSize : 0;
    }

private:
    // m_loaded comes last because buffer() and bufferSize() test it alone before they hand out the
    // pointer and the size.
    void publish() {
        m_buffer = m_values.data();
        m_bufferSize = int64_t(m_values.size());
        m_buffering = false;
        m_loaded = true;
    }
    // Returns at once without `wait`; otherwise it polls every 5 ms until the samples are there or
    // the time is up. It does not tell which of the two happened, so callers look at m_loaded
    // again. The steady clock keeps a change of the system time from stretching or cutting the
    // wait.
    void waitLoaded(bool wait, int seconds) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (wait && !m_loaded && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    }
    // Must not change size once published, as m_buffer points straight into it.
    std::vector<int16_t> m_values;
    std::thread m_thread;
};

// Keeps the last label and value it was given and ignores the range. The tests read `value` after
// an export and expect the number of panels, so a test that exports several times sets it back to
// 0 in between.
class Progress : public ProgressIndicator {
public:
    void setLabel(const std::string& text) override { label = text; }
    void setProgress(int v) override { value = v; }
    void setProgressMin(int) override {}
    void setProgressMax(int) override {}
    int progress() override { return value; }
    int progressMin() override { return 0; }
    int progressMax() override { return 0; }
    void setSuccess(bool) override {}
    void appendError(const std::string&) override {}
    std::string label;
    int value = 0;
};

// Runs a program without a shell, so arguments need no shell quoting. The text returned is
// standard output followed by the error stream, which lets a caller compare it with "" to see that
// nothing was reported. The wait ends after 300000 ms, five minutes.
QString tool(const QString& program, const QStringList& args, QByteArray* output = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(300000);
    // Reading empties the process's buffer, so the bytes are kept once and used both for `output`
    // and for the returned text.
    const QByteArray out = p.readAllStandardOutput();
    if (output) *output = out;
    return QString::fromUtf8(out + p.readAllStandardError());
}

// With -count_frames ffprobe decodes the streams and reports the frames it really got as
// nb_read_frames, not a number taken from the header. Output that is not JSON gives an empty
// object, whose fields then read as "" or 0 and fail the comparisons.
QJsonObject probe(const std::string& file) {
    QByteArray json;
    tool("ffprobe",
         {"-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json", QString::fromStdString(file)},
         &json);
    return QJsonDocument::fromJson(json).object();
}

// The first stream of the type, or an empty object when the movie has none.
QJsonObject streamOf(const QJsonObject& probed, const QString& type) {
    for (const auto& s : probed["streams"].toArray())
        if (s.toObject()["codec_type"].toString() == type) return s.toObject();
    return {};
}

// Frame `index` of the movie's video as packed RGB.
std::vector<uint8_t> decodedFrame(const std::string& file, int index) {
    // `index` counts from 0. The backslash in the filter is for ffmpeg, where a bare comma would
    // end the filter. The result holds width * height * 3 bytes, and nothing if the movie has no
    // such frame.
    QByteArray bytes;
    tool("ffmpeg",
         {"-nostdin", "-v", "error", "-i", QString::fromStdString(file), "-vf", QString("select=eq(n\\,%1)").arg(index),
          "-frames:v", "1",
          // Exact conversion back to RGB: the reader's shortcuts are
          // no fault of the movie.
          "-sws_flags", "bicubic+accurate_rnd+full_chroma_int", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
         &bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The movie's sound as ffmpeg decodes it: 16-bit stereo at 44100 Hz.
std::vector<int16_t> decodedSound(const std::string& file) {
    // Left and right values alternate, so sample frame n is at 2n and 2n + 1.
    QByteArray bytes;
    tool(
        "ffmpeg",
        {"-nostdin", "-v", "error", "-i", QString::fromStdString(file), "-f", "s16le", "-ac", "2", "-ar", "44100", "-"},
        &bytes);
    std::vector<int16_t> values(size_t(bytes.size()) / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

// Peak signal-to-noise ratio in dB; higher means more alike. Every byte off by one is a mean
// square error of 1 and gives 10 * log10(65025), about 48 dB; 35 dB allows an error of about 20.6.
// Pictures of different sizes, or empty ones, give 0, so a frame that could not be decoded fails a
// lower bound.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference does not wrap
    // round.
    for (size_t i = 0; i < a.size(); ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
    // Equal pictures would divide by zero below; 99 stands for their endless ratio.
    if (sum == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

// Each test gets its own application, project and output folder. The usual order is panels first,
// then tracks and clips, then exportMovie(), because makePanels() and makeFlatPanels() also create
// the manager through which the export finds the project.
class MovieExport : public testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp() keeps the test's body from running, so the tests can call
        // the plug-in without checking it again.
        ASSERT_TRUE(plugin().handle) << dlerror();
        ASSERT_TRUE(plugin().allocate && plugin().release);
        Project& p = project.project();
        while (!p.tracks().empty()) p.removeTrack(p.tracks().front()->uuid());
        p.settings()->setFramesPerSecond(24);
        p.settings()->setCanvasBackgroundColor(G3D::Color3(0.2f, 0.4f, 0.6f));
    }
    // The application must let go of the manager before the fixture's members, the manager among
    // them, are destroyed.
    void TearDown() override { app.setProjectPanelManager(nullptr, true); }

    // Panels "Shot 1" ... of the given custom lengths, each with colour
    // patches of its own; all saved, only the first left loaded.
    void makePanels(const std::vector<int>& frames) {
        // `frames` holds one length per panel, in movie frames, and 0 is allowed. Panel 2, with
        // seed 2, gets patches of (190, 100, 90) and (20, 200, 120), and the first patch moves by
        // four from panel to panel, so one panel's picture cannot pass for another's. With more
        // than four panels the colour sums leave the range of a byte and wrap.
        Project& p = project.project();
        p.settings()->setPlaybackType(ProjectPlaybackType::Custom);
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto seed = uint8_t(i + 1);
            std::shared_ptr<Panel> panel = project.addPanel("Shot " + std::to_string(i + 1), false, seed);
            Canvas& canvas = *panel->canvas(false);
            TestProject::fill(canvas, 0, 30, 10 + int(i) * 4, 40, 30, uint8_t(250 - seed * 30), uint8_t(seed * 50), 90);
            TestProject::fill(canvas, 0, 60, 40, 30, 20, 20, 200, uint8_t(seed * 60));
            // Saved because finishProject() closes the canvases of all panels but the first: from
            // then on the drawing exists in the panel's file.
            save(*panel);
            p.settings()->setCustomTimingPanelDuration(panel->uuid(), frames[i]);
        }
        finishProject();
    }

    // Panels of one flat colour each.
    void makeFlatPanels(int count, const std::function<uint8_t(int)>& grey) {
        // `grey` gets the panel's index from 0 and its result fills the whole 96 by 64 canvas. The
        // panels get no lengths here, so the caller sets the project's timing itself.
        for (int i = 0; i < count; ++i) {
            std::shared_ptr<Panel> panel = project.addPanel("Shot " + std::to_string(i + 1), false, 1);
            const uint8_t g = grey(i);
            TestProject::fill(*panel->canvas(false), 0, 0, 0, 96, 64, g, g, g);
            save(*panel);
        }
        finishProject();
    }

    // A failed assertion returns from this helper alone; the test is marked as failed but its next
    // lines still run. Being void is what allows ASSERT_TRUE here.
    static void save(Panel& panel) {
        std::string error;
        ASSERT_TRUE(panel.save(error, false, false)) << error;
    }

    // Needs at least one panel, as the first is made the current one. The manager is created last,
    // over a project that is already complete and saved, and replaces one from an earlier call.
    void finishProject() {
        Project& p = project.project();
        p.setCurrentPanelUuid(p.panels()[0]->uuid(), true, false);
        project.save();
        for (size_t i = 1; i < p.panels().size(); ++i) p.panels()[i]->closeCanvas();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &p);
        app.setProjectPanelManager(manager.get(), false);
    }

    // A clip of `media` on `track`, from `in` to `out` on the timeline
    // (microseconds), starting `clipIn` into the media.
    std::shared_ptr<Clip> addClip(const std::shared_ptr<Track>& track, const std::shared_ptr<ClipDataBase>& media,
                                  int64_t in, int64_t out, int64_t clipIn = 0, float volume = 1.0f) {
        // The project owns the list of clips and the track refers to a clip by its uuid, so a clip
        // has to be added to both.
        auto clip = std::make_shared<Clip>("local", fs::path(media->filePath()).filename().string());
        clip->setFullFilepath(media->filePath());
        clip->setTimelineIn(in);
        clip->setTimelineOut(out);
        clip->setClipIn(clipIn);
        clip->setVolume(volume);
        project.project().addClip(clip);
        track->addClip(clip->uuid());
        std::shared_ptr<ClipDataBase> data = media;
        // Several clips may share one media, as the two loud ones in the mix test do; its samples
        // are registered once per path.
        if (!project.project().clipData(media->filePath())) project.project().addClipData(data);
        return clip;
    }

    std::shared_ptr<Track> addTrack() {
        auto track = std::make_shared<Track>("Audio " + std::to_string(project.project().tracks().size() + 1));
        project.project().addTrack(track, -1);
        return track;
    }

    // Export and panelPicture() both take their settings from here, so a movie frame and the
    // picture it is compared with are drawn alike.
    CanvasGLSettings canvasSettings(int width, int height) const {
        CanvasGLSettings s;
        s.resetSettings();
        s.setWidth(width);
        s.setHeight(height);
        return s;
    }

    // Writes the movie "<folder>/<name>" plus the format's extension.
    bool exportMovie(MovieVideoFormat video, MovieAudioFormat audio, int width, int height, std::string& error,
                     const std::string& name = "movie", bool currentOnly = false, bool selectedOnly = false) {
        // A true result does not mean an empty `error`: a movie that was written can still come
        // with lines naming a panel or a clip that is not in it as it should be.
        MovieExportBaseSettings s;
        s.videoFormat = int32_t(video);
        s.audioFormat = int32_t(audio);
        s.videoBitrate = 4096;
        s.audioBitrate = 192;
        s.currentPanelOnly = currentOnly;
        s.selectedPanelsOnly = selectedOnly;
        std::shared_ptr<MovieExportBase> exporter = plugin().make();
        const bool written =
            exporter->exportVideoAudio(out.path() + "/" + name, s, canvasSettings(width, height), error, &progress);
        // No load may still be running when the test goes on to change the project. This uses the
        // fixture's own manager, which exists even while the application has been told that there
        // is none.
        manager->waitForLoads();
        return written;
    }

    // A panel's picture as the movie should show it.
    std::vector<uint8_t> panelPicture(int index, int width, int height) {
        // Loads the panel through the manager, since its canvas may be closed, and draws it at the
        // movie's size. Without an image the result is empty, which psnr() rates 0.
        Project& p = project.project();
        std::string ignored;
        std::shared_ptr<Panel> panel = manager->loadPanel(p.panels()[size_t(index)]->uuid(), true, false, ignored);
        std::shared_ptr<SimpleImage> image = Workspace::generatePanelImage(canvasSettings(width, height), &p, panel);
        if (!image) return {};
        return std::vector<uint8_t>(image->data, image->data + size_t(width) * size_t(height) * 3);
    }

    // Members are destroyed in reverse order. The application comes first and so outlives the
    // rest, and the manager comes after the project and the workspace because it is given pointers
    // to both.
    FakeApplication app;
    TestProject project{96, 64};
    FakeWorkspace workspace;
    std::unique_ptr<ProjectPanelManager> manager;
    quilltest::TempDir out{"quill-movie"};
    Progress progress;
};

} // namespace

TEST_F(MovieExport, EveryChoiceIsTheStreamsAndFramesThatFFprobeReads) {
    // 2 + 3 + 0 + 1 frames; the empty panel still counts in the progress.
    makePanels({2, 3, 0, 1});
    // One format choice and what the tools must read from it. A null profile is not checked, a
    // null audio codec means a movie without a sound stream, and a minimum of 0 leaves the picture
    // uncompared.
    const struct Row {
        const char* what;
        MovieVideoFormat video;
        MovieAudioFormat audio;
        int width, height;
        const char* file;
        const char* codec;
        const char* profile;
        const char* pixels;
        int frameWidth, frameHeight;
        const char* audioCodec;
        double minimumPsnr;
    } rows[] = {
        {"MP4", MovieVideoFormat::H264, MovieAudioFormat::Aac, 1920, 1080, "movie.mp4", "h264", "High", "yuv420p", 1920,
         1080, "aac", 35},
        {"ProRes", MovieVideoFormat::ProRes422, MovieAudioFormat::Pcm16, 320, 240, "movie.mov", "prores", "Standard",
         "yuv422p10le", 320, 240, "pcm_s16le", 45},
        {"QuickTime Animation", MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 320, 240, "movie.mov",
         "qtrle", nullptr, "rgb24", 320, 240, "pcm_s16le", 99},
        {"audio off", MovieVideoFormat::H264, MovieAudioFormat::NoAudio, 320, 240, "movie.mp4", "h264", "High",
         "yuv420p", 320, 240, nullptr, 35},
        // An odd size gets a column and a row of background.
        {"H.265", MovieVideoFormat::H265, MovieAudioFormat::Aac, 161, 121, "movie.mp4", "hevc", nullptr, "yuv420p", 162,
         122, "aac", 0},
        {"MPEG-2", MovieVideoFormat::Mpeg2, MovieAudioFormat::Mp2, 320, 240, "movie.mpg", "mpeg2video", nullptr,
         "yuv420p", 320, 240, "mp2", 0},
        {"MPEG-4", MovieVideoFormat::Mpeg4, MovieAudioFormat::Mp3, 320, 240, "movie.mp4", "h264", nullptr, "yuv420p",
         320, 240, "mp3", 0},
        // Decoded at 12 bits, whatever went in.
        {"ProRes 4444", MovieVideoFormat::ProRes4444, MovieAudioFormat::Pcm16, 320, 240, "movie.mov", "prores", "4444",
         "yuv444p12le", 320, 240, "pcm_s16le", 45},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        progress.value = 0;
        std::string error;
        ASSERT_TRUE(exportMovie(r.video, r.audio, r.width, r.height, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(progress.value, 4);
        const std::string file = out.path() + "/" + r.file;
        ASSERT_TRUE(fs::exists(file));
        EXPECT_FALSE(fs::exists(file + ".temp"));
        const QJsonObject probed = probe(file);
        const QJsonObject video = streamOf(probed, "video");
        EXPECT_EQ(video["codec_name"].toString(), r.codec);
        if (r.profile) {
            EXPECT_EQ(video["profile"].toString(), r.profile);
        }
        EXPECT_EQ(video["pix_fmt"].toString(), r.pixels);
        // The odd row, 161 by 121, becomes 162 by 122: in yuv420p a colour sample is shared by two
        // columns and two rows.
        EXPECT_EQ(video["width"].toInt(), r.frameWidth);
        EXPECT_EQ(video["height"].toInt(), r.frameHeight);
        EXPECT_EQ(video["r_frame_rate"].toString(), "24/1");
        // Every frame, also those the encoder held back at the end.
        EXPECT_EQ(video["nb_read_frames"].toString(), "6");
        const QJsonObject audio = streamOf(probed, "audio");
        // The count also catches a stream nobody asked for, such as an empty sound track when
        // audio is off.
        EXPECT_EQ(probed["streams"].toArray().size(), r.audioCodec ? 2 : 1);
        if (r.audioCodec) {
            EXPECT_EQ(audio["codec_name"].toString(), r.audioCodec);
            EXPECT_EQ(audio["sample_rate"].toString(), "44100");
            EXPECT_EQ(audio["channels"].toInt(), 2);
        }
        // Decodes the whole movie and throws the result away. At this log level ffmpeg prints
        // errors alone, so any text means damaged data.
        EXPECT_EQ(tool("ffmpeg", {"-nostdin", "-v", "error", "-i", QString::fromStdString(file), "-f", "null", "-"}),
                  "");
        // The panels take frames 0 to 1, 2 to 4 and 5, so frame 3 has a frame of its own panel on
        // either side.
        if (r.minimumPsnr > 0) {
            // Frame 3 is the second frame of the second panel.
            const double quality = psnr(decodedFrame(file, 3), panelPicture(1, r.width, r.height));
            EXPECT_GE(quality, r.minimumPsnr);
            // The frame must also resemble the first panel less. A high ratio alone could come
            // from the background that the panels share.
            EXPECT_LT(psnr(decodedFrame(file, 3), panelPicture(0, r.width, r.height)), quality);
        }
        // Several rows write the same file name; a movie left behind would let the next row's
        // check for the file pass.
        fs::remove(file);
    }
}

TEST_F(MovieExport, UncompressedSoundIsTheTimelinesMixSampleForSample) {
    // 48 frames at 24 fps: two seconds, 88200 sample frames.
    makePanels({12, 12, 12, 12});
    constexpr int64_t total = 88200;
    // Builds interleaved samples by asking `value` for each sample frame and channel, 0 for left
    // and 1 for right.
    const auto stereo = [](int64_t frames, const std::function<int16_t(int64_t, int)>& value) {
        std::vector<int16_t> v(size_t(frames) * 2);
        for (int64_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) v[size_t(i * 2 + c)] = value(i, c);
        return v;
    };
    const std::string dir = out.path() + "/media/";
    // A ramp that tells every sample from its neighbours; it arrives late,
    // from a thread that needs the FFmpeg lock to deliver it.
    auto ramp = std::make_shared<TestMedia>(
        dir + "ramp.wav", stereo(90000, [](int64_t i, int c) { return int16_t(i % 20000 - 10000 + c * 7); }), 400ms);
    // A level found nowhere else in the mix, so this clip would show wherever it was let in.
    auto other = std::make_shared<TestMedia>(dir + "other.wav", stereo(90000, [](int64_t, int) { return 777; }));
    // Opposite signs reveal swapped channels, and the odd level shows the rounding: half of 1001
    // is 500.5, expected as 500 on the left and -500 on the right, so towards zero.
    auto thousand =
        std::make_shared<TestMedia>(dir + "1001.wav", stereo(90000, [](int64_t, int c) { return c ? -1001 : 1001; }));
    auto loud =
        std::make_shared<TestMedia>(dir + "loud.wav", stereo(90000, [](int64_t, int c) { return c ? -32768 : 32000; }));
    auto first = addTrack(), second = addTrack(), third = addTrack();
    // 0.25 s to 1 s, from 0.1 s into the ramp.
    addClip(first, ramp, 250'000, 1'000'000, 100'000);
    // Starts while the ramp still plays on the same track: left out.
    addClip(first, other, 750'000, 1'200'000);
    // Half volume from 1.5 s on, past the movie's end.
    addClip(first, thousand, 1'500'000, 2'500'000, 0, 0.5f);
    addClip(second, loud, 1'000'000, 1'250'000);
    addClip(third, loud, 1'100'000, 1'300'000);

    // The mix as the rules say it, sample frame by sample frame.
    std::vector<int16_t> expected(size_t(total) * 2, 0);
    // Times become sample frames at 44100 a second: 0.25 s is 11025, 1 s is 44100 and 1.5 s is
    // 66150. The ramp's first value is taken 4410 frames in, giving -5590 on the left and -5583 on
    // the right. The clip at level 777 has no line here, not even for the part after the ramp
    // ends.
    for (int64_t n = 0; n < total; ++n) {
        for (int c = 0; c < 2; ++c) {
            int64_t sum = 0;
            if (n >= 11025 && n < 44100) sum += int64_t((n - 11025 + 4410) % 20000 - 10000 + c * 7);
            if (n >= 66150) sum += c ? -500 : 500;
            if (n >= 44100 && n < 55125) sum += c ? -32768 : 32000;
            if (n >= 48510 && n < 57330) sum += c ? -32768 : 32000;
            // The sum is limited once, after all tracks are added. Where both loud clips play,
            // from 48510 to 55125, 64000 becomes 32767 and -65536 becomes -32767. The lower limit
            // is -32767, so a single loud clip's -32768 changes too.
            expected[size_t(n * 2 + c)] = int16_t(std::clamp<int64_t>(sum, -32767, 32767));
        }
    }
    std::string error;
    // PCM is stored without loss, so the samples can be compared exactly; the tiny picture keeps
    // the export short.
    ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 16, 16, error)) << error;
    EXPECT_EQ(error, "");
    const std::vector<int16_t> sound = decodedSound(out.path() + "/movie.mov");
    ASSERT_EQ(sound.size(), expected.size());
    // Looks for the first difference, so a failure gives one line with its place and not one for
    // every wrong sample. The message is built on a mismatch alone, when `wrong` is still a valid
    // index.
    size_t wrong = 0;
    while (wrong < sound.size() && sound[wrong] == expected[wrong]) ++wrong;
    EXPECT_EQ(wrong, sound.size()) << "sample frame " << wrong / 2 << ": " << sound[wrong] << " instead of "
                                   << expected[wrong];
}

TEST_F(MovieExport, PartsOfTheStoryCarryTheirOwnStretchOfSound) {
    makePanels({12, 12, 12, 12});
    // Each panel's half second of the timeline has a level of its own.
    std::vector<int16_t> levels(size_t(88200) * 2);
    // i / 2 is the sample frame and 22050 frames are half a second, so the four panels lie over
    // levels 1000, 2000, 3000 and 4000.
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = int16_t(1000 * (i / 2 / 22050 + 1));
    auto track = addTrack();
    addClip(track, std::make_shared<TestMedia>(out.path() + "/levels.wav", levels), 0, 2'000'000);
    Project& p = project.project();
    p.setCurrentPanelUuid(p.panels()[2]->uuid(), true, false);
    p.currentSelectedPanelsUuids().clear();
    // Panels 2 and 4 are not neighbours: the movie must join their stretches directly, going from
    // 2000 to 4000 at sample frame 22050 with none of panel 3's 3000 between them.
    p.currentSelectedPanelsUuids()[p.panels()[1]->uuid()] = true;
    p.currentSelectedPanelsUuids()[p.panels()[3]->uuid()] = true;
    const struct {
        const char* what;
        bool current, selected;
        std::vector<int16_t> halves;
    } rows[] = {{"current", true, false, {3000}}, {"selected", false, true, {2000, 4000}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::string error;
        ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 16, 16, error, r.what,
                                r.current, r.selected))
            << error;
        const std::string file = out.path() + "/" + r.what + ".mov";
        EXPECT_EQ(streamOf(probe(file), "video")["nb_read_frames"].toString(), QString::number(12 * r.halves.size()));
        const std::vector<int16_t> sound = decodedSound(file);
        ASSERT_EQ(sound.size(), r.halves.size() * 22050 * 2);
        for (size_t i = 0; i < sound.size(); ++i)
            ASSERT_EQ(sound[i], r.halves[i / 2 / 22050]) << "sample frame " << i / 2;
    }
}

// A track turned down on the timeline is as quiet in the movie as it plays:
// its volume scales its clips' own, and a silenced track adds nothing.
TEST_F(MovieExport, ATracksVolumeScalesItsClipsInTheMoviesSound) {
    makePanels({12, 12});
    const std::string dir = out.path() + "/media/";
    std::vector<int16_t> values(size_t(44100) * 2);
    for (size_t i = 0; i < values.size(); ++i) values[i] = i % 2 ? -1001 : 1001;
    auto media = std::make_shared<TestMedia>(dir + "1001.wav", values);
    auto half = addTrack(), silenced = addTrack(), full = addTrack();
    half->setVolume(0.5f);
    // The silenced clip covers the whole second, so a leak would show in every sample.
    silenced->setVolume(0.0f);
    addClip(half, media, 0, 500'000);
    addClip(silenced, media, 0, 1'000'000);
    // Half volume on a half-volume track.
    auto quarter = addTrack();
    quarter->setVolume(0.5f);
    addClip(quarter, media, 500'000, 1'000'000, 0, 0.5f);
    addClip(full, media, 900'000, 1'000'000);
    std::string error;
    ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 16, 16, error)) << error;
    const std::vector<int16_t> sound = decodedSound(out.path() + "/movie.mov");
    ASSERT_EQ(sound.size(), size_t(44100) * 2);
    for (size_t i = 0; i < sound.size(); ++i) {
        const int64_t frame = int64_t(i / 2);
        // Half of 1001 gives 500 up to 0.5 s (frame 22050). Then track and clip volume multiply,
        // 0.5 * 0.5 * 1001 = 250.25, giving 250. From 0.9 s (frame 39690) the full track adds its
        // 1001, for 1251.
        const int level = frame < 22050 ? 500 : frame < 39690 ? 250 : 250 + 1001;
        ASSERT_EQ(sound[i], i % 2 ? -level : level) << "sample frame " << frame;
    }
}

// A clip whose sound cannot go into the movie is named: the movie is
// written, but not silently without it.
TEST_F(MovieExport, AClipWhoseSoundIsMissingIsNamed) {
    makePanels({12});
    const std::string dir = out.path() + "/media/";
    auto track = addTrack();
    addClip(track, std::make_shared<TestMedia>(dir + "tone.wav", std::vector<int16_t>(size_t(44100), 300)), 0, 250'000);
    // A clip of a file the project does not hold open.
    auto lost = std::make_shared<Clip>("local", "gone.wav");
    lost->setFullFilepath(dir + "gone.wav");
    lost->setLabel("Thunder");
    lost->setTimelineIn(250'000);
    lost->setTimelineOut(500'000);
    // Added by hand because addClip() would also register media for the path, and the clip would
    // no longer be missing.
    project.project().addClip(lost);
    track->addClip(lost->uuid());
    std::string error;
    ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 16, 16, error)) << error;
    EXPECT_NE(error.find("The sound of clip \"Thunder\" is not in the movie"), std::string::npos) << error;
    // The clip whose sound did go in must not be named.
    EXPECT_EQ(error.find("tone.wav"), std::string::npos) << error;
}

TEST_F(MovieExport, APanelThatCannotBeLoadedKeepsItsFramesAndIsNamed) {
    // The second panel is the one to break: finishProject() closed its canvas, so the export has
    // to read the file, while the first panel is still loaded.
    makePanels({2, 3, 2});
    // Not a panel file any more.
    std::ofstream(project.project().panels()[1]->currentFilePath(), std::ios::trunc) << "broken";
    std::string error;
    ASSERT_TRUE(exportMovie(MovieVideoFormat::H264, MovieAudioFormat::Aac, 64, 48, error)) << error;
    EXPECT_NE(error.find("Panel \"Shot 2\" could not be loaded"), std::string::npos) << error;
    const std::string file = out.path() + "/movie.mp4";
    EXPECT_EQ(streamOf(probe(file), "video")["nb_read_frames"].toString(), "7");
    // The panel that failed to load counts in the progress as well.
    EXPECT_EQ(progress.value, 3);
}

// Wider than any picture the program draws, though the encoder takes it:
// the panels keep their frames, as background, and are named.
TEST_F(MovieExport, APanelThatCannotBeDrawnKeepsItsFramesAndIsNamed) {
    makePanels({2, 3});
    std::string error;
    // Two pixels over the limit keeps the width even, and a height of 2 keeps so wide a picture
    // small in memory.
    ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::NoAudio,
                            Workspace::maxImageSide + 2, 2, error))
        << error;
    EXPECT_NE(error.find("Panel \"Shot 1\" could not be drawn; its frames in the movie show the background.\n"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("Panel \"Shot 2\" could not be drawn"), std::string::npos) << error;
    EXPECT_EQ(streamOf(probe(out.path() + "/movie.mov"), "video")["nb_read_frames"].toString(), "5");
    EXPECT_EQ(progress.value, 2);
}

TEST_F(MovieExport, AFailedExportKeepsTheEarlierMovieAndSaysWhy) {
    makePanels({2, 2});
    const std::string mpg = out.path() + "/movie.mpg", mov = out.path() + "/movie.mov";
    std::ofstream(mpg) << "an earlier movie";
    std::ofstream(mov) << "an earlier movie";
    // The video format is a plain number here so that 7, which the writer has no format for, can
    // be passed. `error` is the start of the expected message; what follows it may vary.
    const struct {
        const char* what;
        int32_t video;
        MovieAudioFormat audio;
        int width;
        std::string error;
    } failures[] = {
        // The MPEG program stream takes no little-endian PCM.
        {"sound the container refuses", int32_t(MovieVideoFormat::Mpeg2), MovieAudioFormat::Pcm16, 64,
         "Could not write the movie's header"},
        {"no such format", 7, MovieAudioFormat::Pcm16, 64, "Could not find suitable Video output format\n"},
        {"no size", int32_t(MovieVideoFormat::QuickTimeAnimation), MovieAudioFormat::Pcm16, 0,
         "Could not open Video codec\n"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        MovieExportBaseSettings s;
        s.videoFormat = f.video;
        s.audioFormat = int32_t(f.audio);
        std::string error;
        EXPECT_FALSE(
            plugin().make()->exportVideoAudio(out.path() + "/movie", s, canvasSettings(f.width, 48), error, &progress));
        // rfind() from position 0 can match at the very start alone, so this asks whether the
        // message begins with the expected text.
        EXPECT_EQ(error.rfind(f.error, 0), 0u) << error;
        for (const std::string& file : {mpg, mov}) {
            std::ifstream in(file);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "an earlier movie");
        }
    }
    // A frame rate the encoder cannot take, and no project at all.
    for (int fps : {0, -24}) {
        SCOPED_TRACE(fps);
        project.project().settings()->setFramesPerSecond(fps);
        std::string error;
        EXPECT_FALSE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 64, 48, error));
        EXPECT_EQ(error.rfind("Could not open Video codec\n", 0), 0u) << error;
    }
    // The last export in this test must succeed, so the frame rate is put back.
    project.project().settings()->setFramesPerSecond(24);
    app.setProjectPanelManager(nullptr, true);
    {
        std::string error;
        EXPECT_FALSE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 64, 48, error));
        EXPECT_EQ(error.rfind("No project is open to make a movie of.\n", 0), 0u) << error;
    }
    app.setProjectPanelManager(manager.get(), false);
    // The two earlier movies are all the folder holds: none of the six failed exports left a
    // partial or temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 2);
    // A movie that is written replaces the earlier one.
    std::string error;
    ASSERT_TRUE(exportMovie(MovieVideoFormat::QuickTimeAnimation, MovieAudioFormat::Pcm16, 64, 48, error)) << error;
    // The file held plain text until now, so a readable video stream shows that it was replaced.
    EXPECT_EQ(streamOf(probe(mov), "video")["codec_name"].toString(), "qtrle");
}

TEST_F(MovieExport, FFmpegsLogShowsTheMoviesLayoutEvenAfterASoundWasOpened) {
    makePanels({2});
    // The sound decoder of the same plug-in, made first, leaves FFmpeg's
    // log as it found it.
    using Allocate = ClipDataBase* (*)();
    using Release = void (*)(ClipDataBase*);
    const auto allocate = reinterpret_cast<Allocate>(dlsym(plugin().handle, "allocateClipData"));
    const auto release = reinterpret_cast<Release>(dlsym(plugin().handle, "deleterClipData"));
    ASSERT_TRUE(allocate && release);
    // Creating and destroying one decoder object is enough to run whatever it does to FFmpeg's
    // process-wide log settings.
    release(allocate());
    // FFmpeg logs to the standard error stream: catch it in a file.
    const std::string logPath = out.path() + "/ffmpeg.log";
    // Text still buffered goes to the real stream before descriptor 2 is pointed at the file.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Checked before the redirection, so a failure here returns with the error stream untouched.
    ASSERT_GE(file, 0);
    dup2(file, 2);
    std::string error;
    const bool written = exportMovie(MovieVideoFormat::H264, MovieAudioFormat::Aac, 64, 48, error);
    // Flushed again while descriptor 2 still leads to the file, so that late lines land in it.
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    ::close(file);
    // Asserted after the stream is restored: returning earlier would leave the error output of
    // later tests going into the file.
    ASSERT_TRUE(written) << error;
    std::ifstream in(logPath);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    // FFmpeg prints a movie's layout at its info level, so this line is missing if something has
    // made the log quieter.
    EXPECT_NE(log.find("Output #0, mp4"), std::string::npos) << log;
}

TEST_F(MovieExport, ClicksStayOnThePictureChangesForTwoMinutes) {
    // 240 panels of half a second, black and white in turn.
    constexpr int panels = 240, panelFrames = 12, panelSamples = 22050;
    project.project().settings()->setPlaybackType(ProjectPlaybackType::Fixed);
    // 12 frames at 24 a second are 22050 samples, so the 240 panels make 2880 frames and 120
    // seconds. makeFlatPanels() leaves this timing as it is.
    project.project().settings()->setFixedPlaybackFrameInterval(panelFrames);
    makeFlatPanels(panels, [](int i) { return uint8_t(i % 2 ? 255 : 0); });
    // A short loud click at the start of every panel, low enough in pitch
    // for AAC to keep.
    std::vector<int16_t> clicks(size_t(panels) * panelSamples * 2, 0);
    // 32 samples up and 32 down form one wave of 64 samples, about 689 Hz. The other 21986 sample
    // frames of the panel are silent.
    for (int k = 0; k < panels; ++k)
        for (int i = 0; i < 64; ++i)
            for (int c = 0; c < 2; ++c) clicks[(size_t(k) * panelSamples + i) * 2 + c] = i < 32 ? 28000 : -28000;
    auto track = addTrack();
    addClip(track, std::make_shared<TestMedia>(out.path() + "/clicks.wav", clicks), 0, 120'000'000);
    std::string error;
    ASSERT_TRUE(exportMovie(MovieVideoFormat::H264, MovieAudioFormat::Aac, 64, 48, error)) << error;
    const std::string file = out.path() + "/movie.mp4";

    // Where the picture turns, in frames.
    QByteArray grey;
    tool("ffmpeg",
         {"-nostdin", "-v", "error", "-i", QString::fromStdString(file), "-f", "rawvideo", "-pix_fmt", "gray", "-"},
         &grey);
    // One byte per pixel in this grey output, so frame f starts at f * 3072.
    const int frameBytes = 64 * 48;
    ASSERT_EQ(grey.size(), panels * panelFrames * frameBytes);
    std::vector<int> changes;
    bool white = false;
    for (int f = 0; f < panels * panelFrames; ++f) {
        // Looks at the pixel in row 24, column 32, the middle of the picture. The threshold
        // halfway between black and white leaves room for compression errors.
        const bool now = uint8_t(grey[f * frameBytes + 24 * 64 + 32]) > 128;
        if (f > 0 && now != white) changes.push_back(f);
        white = now;
    }
    ASSERT_EQ(changes.size(), size_t(panels - 1));
    // Where each click begins: the first loud sample after a quiet stretch.
    const std::vector<int16_t> sound = decodedSound(file);
    std::vector<int64_t> onsets;
    int64_t quiet = 0;
    for (size_t i = 0; i < sound.size() / 2; ++i) {
        if (std::abs(sound[i * 2]) > 8000) {
            // A click swings through zero and the codec may blur it, so short gaps do not start a
            // new one. 5000 sample frames lie well above such gaps and well below the silence
            // between clicks. The click at sample 0 has no quiet before it and is not recorded,
            // which makes onsets[k] and changes[k] belong to the same panel.
            if (quiet > 5000) onsets.push_back(int64_t(i));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    ASSERT_EQ(onsets.size(), size_t(panels - 1)) << "clicks after the first";
    int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (size_t k = 0; k < changes.size(); ++k) {
        // Multiplied before dividing, as a frame is 1837.5 samples: the first change, at frame 12,
        // is sample 22050, where 12 * 1837 would give 22044.
        const int64_t picture = int64_t(changes[k]) * 44100 / 24;
        const int64_t offset = onsets[k] - picture;
        // 1024 samples are one AAC frame, about 23 ms and less than one picture.
        EXPECT_LE(std::abs(offset), 1024) << "panel " << k + 1;
        // The range of the offsets shows drift. A steady shift within the limit above is accepted,
        // but sound and picture running at slightly different speeds would widen the range over
        // the two minutes.
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
    }
    // The same offset at the end as at the start.
    EXPECT_LE(highest - lowest, 64);
}
