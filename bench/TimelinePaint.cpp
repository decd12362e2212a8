// The timeline's whole picture (cells, clips, ruler, side bar) at 1600 x 300
// for 1000 panels over 8 tracks of 50 clips each: one paint with every
// thumbnail and waveform cached, at several zooms and scroll places, and the
// first paint of a fresh renderer, whose thumbnails and waveforms are made
// on its workers while the paint goes on.
#include "Clip.h"
#include "ClipDataBase.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaTimeline.h"
#include "OffscreenGuiMain.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "Track.h"
#include <QImage>
#include <QPainter>
#include <memory>
#include <sstream>
#include <vector>

namespace {

struct QuietLog {
    std::ostringstream sink;
    std::ostream* saved = out;
    QuietLog() { out = &sink; }
    ~QuietLog() { out = saved; }
};

// Ten seconds of a tone, shared by every clip.
class ToneData : public ClipDataBase {
public:
    ToneData() {
        m_duration = 10000000;
        m_loaded = true;
        m_samples.resize(441000 * 2);
        for (size_t i = 0; i < m_samples.size(); ++i) m_samples[i] = int16_t((i * 37) % 20000 - 10000);
    }
    int16_t* buffer(bool, int) const override { return const_cast<int16_t*>(m_samples.data()); }
    int64_t bufferSize(bool, int) const override { return int64_t(m_samples.size()); }

private:
    std::vector<int16_t> m_samples;
};

struct Sequence {
    QuietLog quiet;
    Project project{1280, 720};
    std::shared_ptr<SimpleImage> preview;

    Sequence() {
        SimpleImage rgba(320, 180, 4);
        for (size_t i = 0; i < size_t(rgba.size); ++i) rgba.data[i] = uint8_t(i * 7 / 5);
        preview = rgba.compressJPEG(85);
        ProjectSettings& settings = *project.settings();
        settings.setFramesPerSecond(24);
        settings.setPlaybackType(ProjectPlaybackType::Custom);
        for (int i = 0; i < 1000; ++i) {
            auto panel = std::make_shared<Panel>("P" + std::to_string(i), 1280, 720, project.defaults());
            panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*preview));
            project.panelPushBack(panel);
            settings.setCustomTimingPanelDuration(panel->uuid(), 12 + i % 37);
        }
        settings.updateTimingPanelDurationsList();
        std::shared_ptr<ClipDataBase> tone = std::make_shared<ToneData>();
        tone->setFilePath("/media/tone.wav");
        project.addClipData(tone);
        // 8 tracks of 50 clips spread over the sequence (about 21 minutes).
        const int64_t length = int64_t(settings.timingPanelDurationsList().back()) * 1000000 / 24;
        while (project.tracks().size() < 8) {
            auto track = std::make_shared<Track>("Track");
            project.addTrack(track, -1);
        }
        for (const auto& track : project.tracks())
            for (int c = 0; c < 50; ++c) {
                auto clip = std::make_shared<Clip>();
                clip->setFullFilepath("/media/tone.wav");
                clip->setLabel("tone " + std::to_string(c));
                clip->setTimelineIn(length * c / 50);
                clip->setTimelineOut(length * c / 50 + 8000000);
                project.addClip(clip);
                track->addClip(clip->uuid());
            }
    }

    bool paint(DrawSkiaTimeline& renderer, QImage& image, int offsetX, float zoom) {
        const DrawSkiaStyle style;
        QPainter p(&image);
        const bool pending =
            renderer.draw(style, &p, &project, image.width(), image.height(), offsetX, 10, zoom, 1.0f, true);
        renderer.drawHeader(style, &p, &project, image.width(), offsetX, zoom, 0);
        renderer.drawSideBar(style, &p, &project, image.width(), 10, 1.0f, true);
        renderer.drawCorner(style, &p, 0, 24);
        return pending;
    }
};

Sequence& sequence() {
    static Sequence s;
    return s;
}

// Offsets a person scrolls to: the start, the middle and the end at zoom z.
int offsetAt(int place, float zoom) {
    const int width = int(float(sequence().project.settings()->timingPanelDurationsList().back()) * zoom);
    return place == 0 ? 10 : place == 1 ? -width / 2 : -(width - 1400);
}

void TimelineCachedPaint(benchmark::State& state) {
    const float zoom = float(state.range(0)) / 100.0f;
    DrawSkiaTimeline renderer;
    QImage image(1600, 300, QImage::Format_ARGB32_Premultiplied);
    // Every place visited first, until nothing is left to make.
    for (int place = 0; place < 3; ++place)
        for (int round = 0; round < 200 && sequence().paint(renderer, image, offsetAt(place, zoom), zoom); ++round)
            renderer.waitIdle();
    int place = 0;
    for (auto _ : state) {
        const bool pending = sequence().paint(renderer, image, offsetAt(place, zoom), zoom);
        benchmark::DoNotOptimize(pending);
        place = (place + 1) % 3;
    }
    state.counters["zoom"] = zoom;
}
BENCHMARK(TimelineCachedPaint)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A new renderer's first paint: nothing cached, everything queued.
void TimelineFirstPaint(benchmark::State& state) {
    QImage image(1600, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& panel : sequence().project.panels())
            panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*sequence().preview));
        auto renderer = std::make_unique<DrawSkiaTimeline>();
        state.ResumeTiming();
        const bool pending = sequence().paint(*renderer, image, 10, 2.0f);
        benchmark::DoNotOptimize(pending);
        state.PauseTiming();
        renderer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(TimelineFirstPaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) { return runOffscreenGuiBenchmarks(argc, argv); }
