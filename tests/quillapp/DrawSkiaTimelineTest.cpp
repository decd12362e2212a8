// The timeline renderer: cells where the geometry puts them, a clip's
// waveform made off the drawing thread and cached per zoom, media without
// samples drawn as a placeholder that counts as done, and the time labels.
#include "Clip.h"
#include "ClipDataBase.h"
#include "DrawSkiaStyle.h"
#include "DrawSkiaTimeline.h"
#include "TimelineGeometry.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Track.h"
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Two seconds of a full-scale square wave, or no samples at all.
class SampleClipData : public ClipDataBase {
public:
    explicit SampleClipData(bool withSamples) {
        m_duration = 2000000;
        m_loaded = true;
        if (withSamples) {
            m_samples.resize(44100 * 2 * 2);
            for (size_t i = 0; i < m_samples.size(); ++i) m_samples[i] = (i / 200) % 2 ? 30000 : -30000;
        }
    }
    int16_t* buffer(bool, int) const override {
        return m_samples.empty() ? nullptr : const_cast<int16_t*>(m_samples.data());
    }
    int64_t bufferSize(bool, int) const override { return int64_t(m_samples.size()); }

private:
    std::vector<int16_t> m_samples;
};

struct Timeline {
    Timeline() {
        project.settings()->setFramesPerSecond(24);
        project.settings()->setPlaybackType(ProjectPlaybackType::Custom);
        for (int frames : {24, 0, 48}) {
            auto panel = std::make_shared<Panel>("P" + std::to_string(frames), 64, 48, project.defaults());
            project.panelPushBack(panel);
            project.settings()->setCustomTimingPanelDuration(panel->uuid(), frames);
        }
        project.settings()->updateTimingPanelDurationsList();
        auto track = std::make_shared<Track>("Voice");
        project.addTrack(track, -1);
        for (bool samples : {true, false}) {
            auto clip = std::make_shared<Clip>();
            const std::string path = samples ? "/media/voice.wav" : "/media/broken.wav";
            clip->setFullFilepath(path);
            clip->setLabel(samples ? "voice" : "broken");
            clip->setTimelineIn(samples ? 0 : 2000000);
            clip->setTimelineOut(samples ? 2000000 : 4000000);
            project.addClip(clip);
            track->addClip(clip->uuid());
            std::shared_ptr<ClipDataBase> data = std::make_shared<SampleClipData>(samples);
            data->setFilePath(path);
            project.addClipData(data);
        }
    }
    bool draw(DrawSkiaTimeline& renderer, float zoom) {
        image.fill(Qt::black);
        QPainter p(&image);
        return renderer.draw(style, &p, &project, image.width(), image.height(), 10, 10, zoom, 1.0f, true);
    }
    Project project{64, 48};
    DrawSkiaStyle style;
    QImage image{400, 300, QImage::Format_ARGB32_Premultiplied};
};

// The brightest pixel of a column inside a clip's waveform band.
int brightest(const QImage& image, int x, int top, int bottom) {
    int best = 0;
    for (int y = top; y < bottom; ++y) best = std::max(best, qBlue(image.pixel(x, y)));
    return best;
}

} // namespace

TEST(DrawSkiaTimeline, CellsStartWhereTheGeometrySaysAndZeroDurationsHaveNone) {
    Timeline t;
    DrawSkiaTimeline renderer;
    t.draw(renderer, 2.0f);
    const int y = 25 + 10 + 10 + 30;
    std::vector<int> edges;
    for (int x = 100; x < 400; ++x)
        if (t.image.pixelColor(x, y) ==
            QColor(DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey))
            edges.push_back(x);
    // Frames 0 and 24 at zoom 2 with X = 10 and S = 100; the 0-frame panel has none.
    EXPECT_EQ(edges, (std::vector<int>{110, 158}));
}

TEST(DrawSkiaTimeline, AbuttingClipsOffWholePixelsLeaveNoGap) {
    Timeline t;
    // Frame 1 as stored (truncated microseconds) to 2.1 s, then on to 4 s:
    // at zoom 2 the first clip spans 112 to 211, the second 211 to 302.
    const std::deque<std::string> clips = t.project.tracks().back()->clips();
    t.project.clip(clips[0])->setTimelineIn(41666);
    t.project.clip(clips[0])->setTimelineOut(2100000);
    t.project.clip(clips[1])->setTimelineIn(2100000);
    DrawSkiaTimeline renderer;
    t.draw(renderer, 2.0f);
    renderer.waitIdle();
    // The clip row's bottom lines, below the label and the waveform.
    const int row = TimelineGeometry::trackRowTop(int(t.project.tracks().size()) - 1, TimelineGeometry::Layout{});
    const QColor background(40, 40, 40);
    const QColor edge(DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey);
    for (int y : {row + 48, row + 49}) {
        std::vector<int> edges, gaps;
        for (int x = 112; x < 302; ++x) {
            const QColor c = t.image.pixelColor(x, y);
            if (c == edge) edges.push_back(x);
            if (c == background) gaps.push_back(x);
        }
        EXPECT_EQ(edges, (std::vector<int>{112, 211})) << y;
        EXPECT_TRUE(gaps.empty()) << "row background at x = " << gaps.front() << ", y = " << y;
        EXPECT_EQ(t.image.pixelColor(111, y), background);
        EXPECT_EQ(t.image.pixelColor(302, y), background);
    }
}

TEST(DrawSkiaTimeline, WaveformsComeFromAWorkerAndMissingSamplesCountAsDone) {
    Timeline t;
    std::atomic<int> readies{0};
    DrawSkiaTimeline renderer([&readies] { ++readies; });
    EXPECT_TRUE(t.draw(renderer, 2.0f)) << "the first paint does not wait for the waveforms";
    renderer.waitIdle();
    // Each made waveform is announced, after it is stored.
    for (int i = 0; i < 200 && readies.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(readies.load(), 2);
    EXPECT_FALSE(t.draw(renderer, 2.0f)) << "a clip without samples is not waited for again";
    // The clip row of the test's track (after the project's own), waveform
    // below the label.
    const int row = TimelineGeometry::trackRowTop(int(t.project.tracks().size()) - 1, TimelineGeometry::Layout{});
    const int top = row + 14, bottom = row + 50;
    const int inVoice = 110 + 20;  // the voice clip spans 110 to 206
    const int inBroken = 206 + 20; // the broken clip spans 206 to 302
    EXPECT_GT(brightest(t.image, inVoice, top, bottom), 180);
    EXPECT_LT(brightest(t.image, inBroken, top, bottom), 180);
    // Another zoom is another waveform, made again; the first stays cached.
    readies = 0;
    EXPECT_TRUE(t.draw(renderer, 4.0f));
    renderer.waitIdle();
    EXPECT_FALSE(t.draw(renderer, 4.0f));
    EXPECT_FALSE(t.draw(renderer, 2.0f));
    renderer.clearAudioWaveformPreviews();
    EXPECT_TRUE(t.draw(renderer, 2.0f));
    renderer.waitIdle();
}

// Frame 122 at 24 fps starts at 5083333.3 us, stored as 5083333.
TEST(DrawSkiaTimeline, TimecodesAndRulerSteps) {
    struct Case {
        int64_t time;
        int fps;
        const char* text;
    } codes[] = {{0, 24, "00:00:00:00"},        {1500000, 24, "00:00:01:12"}, {3723000000LL, 25, "01:02:03:00"},
                 {-500000, 24, "-00:00:00:12"}, {5083333, 24, "00:00:05:02"}, {5083332, 24, "00:00:05:01"},
                 {999999, 24, "00:00:00:23"},   {999999, 0, "00:00:00:00"}};
    for (const Case& c : codes) EXPECT_EQ(DrawSkiaTimeline::timecode(c.time, c.fps), c.text) << c.time;
    struct Step {
        float zoom;
        int fps, frames;
    } steps[] = {{100.0f, 24, 1}, {16.0f, 24, 5}, {2.0f, 24, 48}, {0.5f, 24, 240}, {0.03f, 24, 7200}};
    for (const Step& s : steps) EXPECT_EQ(DrawSkiaTimeline::rulerStep(s.zoom, s.fps), s.frames) << s.zoom;
}

// A cell's text is its name, two spaces and its length; a cell too narrow
// for it ends the name in "…" and keeps the length whole, then shows the
// length alone, then nothing: never half a letter. Clip labels likewise.
TEST(DrawSkiaTimeline, CellTextsShortenByWholeLettersAndKeepTheLength) {
    QFont font;
    font.setPixelSize(10);
    const QFontMetrics m(font);
    const QString name = QStringLiteral("EP010_SC010_SH010_PN010");
    const int whole = m.horizontalAdvance(name + QStringLiteral("  48"));
    const int length = m.horizontalAdvance(QStringLiteral("48"));
    const int withDots = m.horizontalAdvance(QStringLiteral("EP…  48"));
    EXPECT_EQ(DrawSkiaTimeline::cellText(m, name, 48, whole), name + QStringLiteral("  48"));
    for (int width : {whole - 1, (whole + withDots) / 2, withDots}) {
        SCOPED_TRACE(width);
        const QString text = DrawSkiaTimeline::cellText(m, name, 48, width);
        EXPECT_LE(m.horizontalAdvance(text), width);
        EXPECT_TRUE(text.endsWith(QStringLiteral("…  48"))) << text.toStdString();
        EXPECT_TRUE(name.startsWith(text.left(text.indexOf(QStringLiteral("…"))))) << text.toStdString();
    }
    EXPECT_EQ(DrawSkiaTimeline::cellText(m, name, 48, length), QStringLiteral("48"));
    EXPECT_EQ(DrawSkiaTimeline::cellText(m, name, 48, length - 1), QString());
    EXPECT_EQ(DrawSkiaTimeline::cellText(m, QString(), 7, 100), QStringLiteral("  7"));

    const QString label = QStringLiteral("dialogue take two");
    EXPECT_EQ(DrawSkiaTimeline::clipText(m, label, m.horizontalAdvance(label)), label);
    const QString shorter = DrawSkiaTimeline::clipText(m, label, m.horizontalAdvance(label) / 2);
    EXPECT_TRUE(shorter.endsWith(QStringLiteral("…")));
    EXPECT_LE(m.horizontalAdvance(shorter), m.horizontalAdvance(label) / 2);
    EXPECT_EQ(DrawSkiaTimeline::clipText(m, label, 2), QString());
}
