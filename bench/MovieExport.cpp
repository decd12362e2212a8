// A movie of 100 saved panels of 12 frames each at 1920 x 1080, 24 fps,
// with 50 s of sound on the timeline, written by the movie plug-in as the
// export worker drives it: H.264 at 4096 kbit/s with AAC at 192 kbit/s, and
// ProRes 422 with uncompressed sound. Beside it, ffmpeg encodes the same
// pictures from the image sequence's PNG files (a concat list holding each
// for 0.5 s) with the same libx264 settings, and AAC from a WAV of the same
// mix. `ratio` is our time over ffmpeg's, `fps` frames written per second.
#include "Application.h"
#include "Canvas.h"
#include "CanvasGLSettings.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "Layer.h"
#include "MovieExportBase.h"
#include "OffscreenGuiMain.h"
#include "Panel.h"
#include "ProgressIndicator.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Track.h"
#include "Workspace.h"
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int panels = 100, frames = 12, fps = 24, width = 1920, height = 1080;
// Stereo sample pairs lasting exactly as long as the pictures: 1200 movie frames at 24 fps are 50
// s, so 100 * 12 * 44100 / 24 = 2205000. The division comes last because 44100 / 24 alone is
// 1837.5 and would lose its half.
constexpr int64_t soundFrames = int64_t(panels) * frames * 44100 / fps;

// The application the plug-in asks for the project and its panel manager.
class BenchApplication : public Application {
public:
    // No window stands behind the run, so the workspace is null and the update calls do nothing.
    // The panel manager is set through the base class, in the fixture.
    Workspace* workspace() override { return nullptr; }
    void updateProject() override {}
    void updateAssets() override {}
    void updateCanvas() override {}
    void updateCurrentLayer() override {}
    void updateStage() override {}
    void updateStageSelection() override {}
    void updateColor() override {}
    void updateTools() override {}
    bool shiftModifier() override { return false; }
    bool altModifier() override { return false; }
    bool controlModifier() override { return false; }
    bool metaModifier() override { return false; }
    std::shared_ptr<CustomCursors> customCursors() override { return nullptr; }
    QObject* qObject() override { return nullptr; }
};

// Decoded clip media: a slow sweep, as a long take would be.
class Sound : public ClipDataBase {
public:
    // Two interleaved 16-bit values per sound frame, 4410000 in all.
    explicit Sound(const std::string& path) : values(size_t(soundFrames) * 2) {
        // The remainder is 0 to 19999, and the subtraction is done unsigned, so small values wrap
        // and the cast to int16_t brings them back to -10000 to 9999. Each value rises by 31, with
        // a further 997 every 4410 values (50 ms of stereo). For i = 4410: 136710 + 997 = 137707,
        // remainder 17707, stored as 7707.
        for (size_t i = 0; i < values.size(); ++i) values[i] = int16_t((i * 31 + i / 4410 * 997) % 20000 - 10000);
        setFilePath(path);
        // The base class gets a bare pointer into `values`, so the vector must not be resized or
        // reassigned after this. The size counts single int16_t values, neither bytes nor stereo
        // pairs.
        m_buffer = values.data();
        m_bufferSize = int64_t(values.size());
        m_loaded = true;
    }
    std::vector<int16_t> values;
};

// Remembers the last value set and drops labels, ranges and errors; a failed export is reported
// through the error string of writeMovie instead.
class Progress : public ProgressIndicator {
public:
    void setLabel(const std::string&) override {}
    void setProgress(int v) override { value = v; }
    void setProgressMin(int) override {}
    void setProgressMax(int) override {}
    int progress() override { return value; }
    int progressMin() override { return 0; }
    int progressMax() override { return 0; }
    void setSuccess(bool) override {}
    void appendError(const std::string&) override {}
    int value = 0;
};

struct Fixture {
    Fixture() {
        root = fs::temp_directory_path() / "quill-bench-movie";
        // The folder name is the same in every run, so whatever an interrupted run left behind is
        // cleared before the project is built.
        fs::remove_all(root);
        fs::create_directories(root / "Story" / "Panels");
        project = std::make_unique<Project>(width, height);
        // Both paths have to be set before panelFolderPath() is used for the panels below, and
        // "Panels" must match the folder created above.
        project->setCurrentFilePath((root / "Story" / "Story.qmz").string());
        project->setPanelFilePath("Panels");
        project->settings()->setFramesPerSecond(fps);
        // 12 frames at 24 fps hold each panel for 0.5 s, the duration that the concat list spells
        // out for ffmpeg.
        project->settings()->setFixedPlaybackFrameInterval(frames);
        while (!project->tracks().empty()) project->removeTrack(project->tracks().front()->uuid());
        // One RGBA block of 600 x 300, refilled for each panel.
        std::vector<unsigned char> block(size_t(600) * 300 * 4);
        for (int i = 0; i < panels; ++i) {
            auto panel = std::make_shared<Panel>("Shot " + std::to_string(i), width, height, project->defaults());
            for (size_t p = 0; p < block.size() / 4; ++p) {
                // The colours depend on the panel index and wrap at 256, so neighbouring panels
                // differ and no picture simply repeats the one before it.
                block[p * 4 + 0] = uint8_t(p * 7 + i);
                block[p * 4 + 1] = uint8_t(p / 600 + i * 3);
                block[p * 4 + 2] = uint8_t(200 - i);
                block[p * 4 + 3] = 255;
            }
            // The block moves with the index but stays inside the picture: for the last panel it
            // starts at (595, 397) and ends at (1195, 697).
            panel->canvas(false)->getLayer(0)->setPixels(block.data(), 100 + i * 5, 100 + i * 3, 600, 300);
            panel->canvas(false)->getLayer(0)->generateBoundingBox();
            panel->setCurrentFilePath(project->panelFolderPath() + "/" + std::to_string(i) + ".qmn");
            std::string error;
            panel->save(error, false, false);
            project->panelPushBack(panel);
        }
        // The sound, on one track from the start.
        auto track = std::make_shared<Track>("Audio 1");
        project->addTrack(track, -1);
        std::shared_ptr<ClipDataBase> sound = std::make_shared<Sound>((root / "take.wav").string());
        project->addClipData(sound);
        auto clip = std::make_shared<Clip>("local", "take.wav");
        // The clip carries the same path as the clip data added above; keep the two equal.
        clip->setFullFilepath(sound->filePath());
        // The end of the clip in microseconds: 2205000 * 1000000 / 44100 = 50000000. The product
        // needs the 64 bits of soundFrames.
        clip->setTimelineOut(soundFrames * 1000000 / 44100);
        project->addClip(clip);
        track->addClip(clip->uuid());
        std::string error;
        project->save(error, false, true);

        // ffmpeg's input: the image sequence, its concat list, the mix.
        fs::create_directories(root / "Sequence");
        std::ofstream list(root / "Sequence" / "list.txt");
        for (int i = 0; i < panels; ++i) {
            std::shared_ptr<Panel>& p = project->panels()[size_t(i)];
            CanvasGLSettings s;
            s.resetSettings();
            s.setWidth(width);
            s.setHeight(height);
            std::shared_ptr<SimpleImage> picture = Workspace::generatePanelImage(s, project.get(), p);
            const std::string png = (root / "Sequence" / (std::to_string(i) + ".png")).string();
            // QImage wraps the pixels without copying them, so `picture` must live until save
            // returns. The explicit stride of width * 3 says that rows are packed, without
            // padding.
            QImage(picture->data, width, height, width * 3, QImage::Format_RGB888).save(QString::fromStdString(png));
            // The 0.5 is 12 / 24 written out; a change to `frames` or `fps` has to be repeated
            // here.
            list << "file '" << png << "'\nduration 0.5\n";
            // The concat demuxer needs the last picture named once more, without a duration, for
            // the last 0.5 s to be held.
            if (i + 1 == panels) list << "file '" << png << "'\n";
            p->closeCanvas();
        }
        // The downcast holds because `sound` was created as a Sound above. Both encoders thus get
        // the same samples.
        writeWav((root / "Sequence" / "mix.wav").string(), static_cast<Sound&>(*sound).values);
        manager = std::make_unique<ProjectPanelManager>(nullptr, project.get());
        application.setProjectPanelManager(manager.get(), false);
        // If the library or one of its symbols can't be found, the function pointers stay null,
        // and the benchmarks test them before calling writeMovie.
        plugin = dlopen(QUILL_LIBAV_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (plugin) {
            allocate = reinterpret_cast<MovieExportBase* (*)()>(dlsym(plugin, "allocateMovieExport"));
            release = reinterpret_cast<void (*)(MovieExportBase*)>(dlsym(plugin, "deleterMovieExport"));
        }
    }
    ~Fixture() {
        // The application outlives the manager, so its pointer is cleared before the members are
        // destroyed.
        application.setProjectPanelManager(nullptr, true);
        fs::remove_all(root);
    }

    // Writes a 44-byte header and then the samples as 16-bit stereo PCM at 44100 Hz. Numbers go
    // out in the host's byte order, which has to be little-endian for WAV.
    static void writeWav(const std::string& path, const std::vector<int16_t>& values) {
        std::ofstream wav(path, std::ios::binary);
        const auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        const uint32_t bytes = uint32_t(values.size() * 2);
        wav.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: 8820000 bytes of sound give 8820036.
        u32(36 + bytes);
        wav.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        // Bytes per second: each stereo frame takes 4 bytes, the block size written next.
        u32(44100 * 4);
        u16(4);
        u16(16);
        wav.write("data", 4);
        u32(bytes);
        wav.write(reinterpret_cast<const char*>(values.data()), bytes);
    }

    // One movie through the plug-in; false with the reason in `error`.
    bool writeMovie(MovieVideoFormat video, MovieAudioFormat audio, std::string& error) {
        // The plug-in's own release function is the deleter, so the object is freed by the module
        // that allocated it. Both pointers must be non-null here.
        std::shared_ptr<MovieExportBase> exporter(allocate(), release);
        MovieExportBaseSettings s;
        s.videoFormat = int32_t(video);
        s.audioFormat = int32_t(audio);
        s.videoBitrate = 4096;
        s.audioBitrate = 192;
        CanvasGLSettings canvas;
        canvas.resetSettings();
        canvas.setWidth(width);
        canvas.setHeight(height);
        Progress progress;
        const bool written = exporter->exportVideoAudio((root / "ours").string(), s, canvas, error, &progress);
        // Waits for panel loads still running, after a failure too, so none reaches into the next
        // run. The wait counts towards our time.
        manager->waitForLoads();
        return written;
    }

    bool ffmpeg() const {
        // The rate, bit rates and key frame distance are literals that must follow the constants
        // and the settings in writeMovie. `-safe 0` is needed because the list holds absolute
        // paths.
        const std::string command = "ffmpeg -nostdin -v error -y -f concat -safe 0 -i '" +
                                    (root / "Sequence" / "list.txt").string() + "' -i '" +
                                    (root / "Sequence" / "mix.wav").string() +
                                    "' -r 24 -c:v libx264 -profile:v high -pix_fmt yuv420p -g 12 -b:v 4096k "
                                    "-c:a aac -b:a 192k -shortest '" +
                                    (root / "theirs.mp4").string() + "'";
        return std::system(command.c_str()) == 0;
    }

    // Members are destroyed in reverse order: the manager goes before the project it points to,
    // and the application after both.
    BenchApplication application;
    fs::path root;
    std::unique_ptr<Project> project;
    std::unique_ptr<ProjectPanelManager> manager;
    void* plugin = nullptr;
    MovieExportBase* (*allocate)() = nullptr;
    void (*release)(MovieExportBase*) = nullptr;
};

Fixture& fixture() {
    // Built on the first call, which the benchmarks make before their timed loop, when the GUI
    // application already exists. Both benchmarks share it.
    static Fixture f;
    return f;
}

double seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Ours and ffmpeg's in turn, each timed on its own.
void BM_H264AacBesideFFmpeg(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.allocate || !f.release) return state.SkipWithError("the movie plug-in is missing");
    // The benchmark's own time covers both encoders together, so each side is summed separately
    // and reported as a counter.
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        std::string error;
        auto start = std::chrono::steady_clock::now();
        if (!f.writeMovie(MovieVideoFormat::H264, MovieAudioFormat::Aac, error))
            return state.SkipWithError(error.c_str());
        ours += seconds(start);
        start = std::chrono::steady_clock::now();
        if (!f.ffmpeg()) return state.SkipWithError("ffmpeg failed");
        theirs += seconds(start);
    }
    const double n = double(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["ffmpeg_s"] = theirs / n;
    // Below 1 means the plug-in was faster than ffmpeg.
    state.counters["ratio"] = ours / theirs;
    // 1200 frames per movie: one movie in 10 s gives 120.
    state.counters["fps"] = panels * frames * n / ours;
}

void BM_ProRes422Pcm(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.allocate || !f.release) return state.SkipWithError("the movie plug-in is missing");
    for (auto _ : state) {
        std::string error;
        if (!f.writeMovie(MovieVideoFormat::ProRes422, MovieAudioFormat::Pcm16, error))
            return state.SkipWithError(error.c_str());
    }
    // kIsRate divides the frame total by the elapsed time, which is wall clock because of
    // UseRealTime below.
    state.counters["fps"] =
        benchmark::Counter(double(panels * frames) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Wall clock is needed because ffmpeg works in a child process, whose CPU time would not show up
// in this one's.
BENCHMARK(BM_H264AacBesideFFmpeg)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ProRes422Pcm)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
