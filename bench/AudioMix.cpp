// The playback callback mixing 32 clips into one device buffer of 512
// frames, as the sound device calls it; the budget is 5 % of the buffer's
// 11.6 ms. A counting allocator shows the callback allocates nothing.
#include "AudioOutput.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "TimeLinePlayback.h"
#include "Track.h"
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

namespace {
std::atomic<int64_t> allocations{0};
}

// GCC cannot see that this operator new is the malloc these free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Holds on to the callback instead of running a device.
class CapturedOutput : public AudioOutput {
public:
    class Stream : public AudioStream {
    public:
        bool start() override { return true; }
        bool stop() override { return true; }
        bool position(uint64_t& frames) override {
            frames = 0;
            return true;
        }
    };
    std::unique_ptr<AudioStream> openStream(AudioDataCallback callback, void* user) override {
        m_callback = callback;
        m_user = user;
        return std::make_unique<Stream>();
    }
    AudioDataCallback m_callback = nullptr;
    void* m_user = nullptr;
};

class Media : public ClipDataBase {
public:
    explicit Media(std::vector<int16_t> samples) : m_samples(std::move(samples)) {
        m_buffer = m_samples.data();
        m_bufferSize = int64_t(m_samples.size());
        m_loaded = true;
    }

private:
    std::vector<int16_t> m_samples;
};

void BM_PlaybackCallback32Clips(benchmark::State& state) {
    out = nullptr; // playback's log lines would drown the table
    const int clips = int(state.range(0));
    const long frames = 512;
    Project project(64, 48);
    project.settings()->setFramesPerSecond(24);
    for (int c = 0; c < clips; ++c) {
        auto track = std::make_shared<Track>("A" + std::to_string(c));
        project.addTrack(track, -1);
        const std::string path = "/clip" + std::to_string(c) + ".wav";
        auto clip = std::make_shared<Clip>("", path);
        clip->setFullFilepath(path);
        clip->setTimelineOut(int64_t(600) * 1000000);
        clip->setVolume(0.7f);
        project.addClip(clip);
        track->addClip(clip->uuid());
        std::vector<int16_t> samples(size_t(44100 * 2 * 20));
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 37 + size_t(c) * 101) % 20000 - 10000);
        std::shared_ptr<ClipDataBase> media = std::make_shared<Media>(std::move(samples));
        media->setFilePath(path);
        project.addClipData(media);
    }
    CapturedOutput output;
    TimeLinePlayback playback;
    playback.setAudioOutput(&output);
    playback.setDuration(int64_t(600) * 1000000);
    playback.play(&project);
    while (!output.m_callback) std::this_thread::yield();
    std::vector<int16_t> buffer(size_t(frames) * 2);
    int64_t calls = 0, allocated = 0;
    for (auto _ : state) {
        // Starts again before the clips' samples run out.
        if (++calls % 1500 == 0) {
            state.PauseTiming();
            output.m_callback = nullptr;
            playback.play(&project);
            while (!output.m_callback) std::this_thread::yield();
            state.ResumeTiming();
        }
        const int64_t before = allocations.load(std::memory_order_relaxed);
        benchmark::DoNotOptimize(output.m_callback(output.m_user, buffer.data(), frames));
        allocated += allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    playback.stop();
    // Time per callback over the 11.6 ms a 512-frame buffer plays for.
    state.counters["share_of_period"] = benchmark::Counter(double(state.iterations()) * (512.0 / 44100.0),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = double(allocated);
    if (allocated) state.SkipWithError("the callback allocated");
    state.SetItemsProcessed(state.iterations() * frames);
}

} // namespace

BENCHMARK(BM_PlaybackCallback32Clips)->Arg(32)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
