#include "DrawSkiaTimeline.h"
#include <QFontMetrics>
#include "AudioWaveform.h"
#include "Clip.h"
#include "ClipTimeRules.h"
#include "ClipDataBase.h"
#include "DrawSkiaStyle.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "Track.h"
#include <QImage>
#include <QObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

using namespace TimelineGeometry;

namespace {

const QColor cellColor(62, 62, 62);
const QColor cellEdge(DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey, DrawSkiaTimeline::cellEdgeGrey);
const QColor currentColor(255, 157, 0);
const QColor selectedColor(200, 200, 200);
const QColor clipColor(52, 84, 120);
const QColor clipDisabledColor(70, 70, 70);
const QColor clipSelectedColor(88, 130, 180);
const QColor placeholderColor(90, 90, 90);
const QColor rowColor(40, 40, 40);

// Waveform columns stay under this; longer clips get coarser columns,
// scaled when drawn.
constexpr double maximumWaveformColumns = 8192.0;

QFont font(const DrawSkiaStyle& style, int size) {
    QFont f(style.typeface());
    f.setPixelSize(size);
    return f;
}

QColor orDefault(const QColor& c, const QColor& fallback) { return c.isValid() ? c : fallback; }

} // namespace

// One image per clip, row height and zoom, made on one worker thread in the
// order asked. An entry made without pixels is a failure and is not asked
// again until the cache is cleared.
struct DrawSkiaTimeline::Waveforms {
    using Key = std::tuple<std::string, int, float>;
    struct Entry {
        std::shared_ptr<SimpleImage> image;
        bool done = false;
    };
    struct Job {
        Key key;
        std::shared_ptr<ClipDataBase> data;
        double timeStep;
        int height;
        uint64_t generation;
    };

    explicit Waveforms(std::function<void()> ready) : ready(std::move(ready)) {
        worker = std::thread([this] { run(); });
    }
    ~Waveforms() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        worker.join();
    }

    // The finished image, or null with `pending` set while it is queued.
    std::shared_ptr<SimpleImage> get(const Key& key, const std::shared_ptr<ClipDataBase>& data, double timeStep,
                                     int height, bool& pending) {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = cache.find(key);
        if (it != cache.end()) {
            if (!it->second.done) pending = true;
            return it->second.done ? it->second.image : nullptr;
        }
        // Media still buffering is asked again at a later paint.
        if (data && data->isBuffering()) {
            pending = true;
            return nullptr;
        }
        cache[key] = Entry{};
        jobs.push_back(Job{key, data, timeStep, height, generation});
        pending = true;
        wake.notify_one();
        return nullptr;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex);
        ++generation;
        jobs.clear();
        cache.clear();
    }

    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return jobs.empty() && !busy; });
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                busy = true;
            }
            std::shared_ptr<SimpleImage> image = std::make_shared<SimpleImage>();
            if (job.data && job.data->buffer(false, 0))
                AudioWaveform::generateFromClip(image, job.data, job.timeStep, job.height, 90, 140, 190, 200, 230, 255);
            {
                std::lock_guard<std::mutex> lock(mutex);
                busy = false;
                if (job.generation == generation) {
                    Entry& entry = cache[job.key];
                    entry.done = true;
                    if (image->data) entry.image = std::move(image);
                }
                if (jobs.empty()) idle.notify_all();
            }
            if (ready) ready();
        }
    }

    std::function<void()> ready;
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> jobs;
    std::map<Key, Entry> cache;
    uint64_t generation = 0;
    bool stopping = false;
    bool busy = false;
    std::thread worker;
};

DrawSkiaTimeline::DrawSkiaTimeline(std::function<void()> ready)
    : m_thumbnails(std::make_unique<PanelThumbnailLoader>(ready)), m_waveforms(std::make_unique<Waveforms>(ready)) {}

DrawSkiaTimeline::~DrawSkiaTimeline() = default;

void DrawSkiaTimeline::clearPanelThumbanailPreviews() { m_thumbnails->dropQueued(); }

void DrawSkiaTimeline::clearAudioWaveformPreviews() { m_waveforms->clear(); }

void DrawSkiaTimeline::waitIdle() {
    m_waveforms->waitIdle();
    m_thumbnails->waitIdle();
}

std::string DrawSkiaTimeline::timecode(int64_t time, int fps) {
    if (fps <= 0) fps = 1;
    const bool negative = time < 0;
    const int64_t t = negative ? -time : time;
    const int64_t all = ClipTimeRules::framesAt(t, fps);
    const int64_t seconds = all / fps, frames = all % fps;
    char text[48];
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld:%02lld", negative ? "-" : "", (long long)(seconds / 3600),
                  (long long)(seconds / 60 % 60), (long long)(seconds % 60), (long long)frames);
    return text;
}

int DrawSkiaTimeline::rulerStep(float zoom, int fps) {
    if (zoom <= 0.0f) return 1;
    fps = std::max(fps, 1);
    // Whole frames, then whole seconds, then whole minutes, at least 70 px apart.
    const int steps[] = {1, 2, 5, 10, fps, 2 * fps, 5 * fps, 10 * fps, 30 * fps, 60 * fps, 300 * fps, 600 * fps};
    for (int step : steps)
        if (float(step) * zoom >= 70.0f) return step;
    return 3600 * fps;
}

bool DrawSkiaTimeline::draw(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width, int height,
                            int offsetX, int offsetY, float zoom, float ratio, bool showThumbnails) {
    if (!canvas || !project || width <= 0 || height <= 0 || zoom <= 0.0f) return false;
    QPainter& p = *canvas;
    p.save();
    Layout layout = m_layout;
    layout.offsetX = offsetX;
    layout.offsetY = offsetY;
    layout.zoom = zoom;
    m_height = height;
    const ProjectSettings& settings = *project->settings();
    const int fps = std::max(1, settings.framesPerSecond());
    p.fillRect(QRect(0, 0, width, height), orDefault(style.timelineBackgroundColor(), QColor(34, 34, 34)));
    p.setClipRect(
        QRect(layout.sideBar, layout.header, std::max(0, width - layout.sideBar), std::max(0, height - layout.header)));
    bool pending = false;

    // Panels.
    const std::deque<int>& ends = settings.timingPanelDurationsList();
    const auto& panels = project->panels();
    const std::string& current = project->currentPanelUuid();
    const auto& selection = project->currentSelectedPanelsUuids();
    const int top = panelRowTop(layout);
    const int cellH = layout.panel;
    const int imageH = std::max(0, cellH - 18);
    const float canvasRatio = project->defaultCanvasheight() > 0
                                  ? float(project->defaultCanvasWidth()) / float(project->defaultCanvasheight())
                                  : 16.0f / 9.0f;
    const int imageW = int(float(imageH) * canvasRatio);
    // Cells right of the view are all past its edge: the scan stops there.
    const int count = std::min<int>(int(ends.size()), int(panels.size()));
    for (int i = 0; i < count; ++i) {
        const Span span = panelSpan(ends, i, layout, width);
        if (span.start >= width) break;
        if (!span.drawn) continue;
        const std::shared_ptr<Panel>& panel = panels[size_t(i)];
        if (!panel) continue;
        const QRect cell(span.start, top, span.end - span.start, cellH);
        p.fillRect(cell, cellColor);
        const int innerW = cell.width() - 4;
        if (showThumbnails && imageH > 0 && innerW > 4) {
            const int w = std::min(imageW, innerW);
            const QRect box(span.start + 2, top + 2, w, imageH);
            p.fillRect(box, placeholderColor);
            const int pixelsW = std::max(1, int(std::lround(float(imageW) * ratio)));
            const int pixelsH = std::max(1, int(std::lround(float(imageH) * ratio)));
            bool thumbPending = false;
            const std::shared_ptr<SimpleImage> thumb =
                m_thumbnails->thumbnail(panel, pixelsW, pixelsH, PanelThumbnailType::Timeline, thumbPending);
            pending |= thumbPending;
            if (thumb && thumb->data && (thumb->channels() == 4 || thumb->channels() == 3)) {
                const int channels = thumb->channels();
                const QImage image(thumb->data, thumb->width, thumb->height, thumb->width * channels,
                                   channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
                // A cell narrower than the picture shows its left part.
                const QRectF source(0, 0, double(thumb->width) * double(w) / double(imageW), thumb->height);
                p.drawImage(QRectF(box), image, source);
            }
        }
        if (cell.width() > 12) {
            p.setFont(font(style, 10));
            p.setPen(orDefault(style.textColor(), QColor(200, 200, 200)));
            const QRect text(span.visibleStart + 3, top + cellH - 16, cell.right() - span.visibleStart - 5, 14);
            const int frames = ends[size_t(i)] - (i == 0 ? 0 : ends[size_t(i - 1)]);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                       cellText(p.fontMetrics(), QString::fromStdString(panel->name()), frames, text.width()));
        }
        const auto selected = selection.find(panel->uuid());
        const bool isCurrent = panel->uuid() == current;
        if (isCurrent || (selected != selection.end() && selected->second)) {
            p.setPen(QPen(isCurrent ? currentColor : selectedColor, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(1, 1, -1, -1));
        }
        // The cell's first column marks where its frames begin.
        p.fillRect(QRect(span.start, top, 1, cellH), cellEdge);
    }

    // Tracks and their clips.
    const auto& tracks = project->tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
        const int rowTop = trackRowTop(int(k), layout);
        if (rowTop >= height) break;
        if (rowTop + layout.audio < layout.header) continue;
        p.fillRect(QRect(layout.sideBar, rowTop, width - layout.sideBar, layout.audio), rowColor);
        const std::shared_ptr<Track>& track = tracks[k];
        if (!track) continue;
        std::map<std::string, bool> selectedClips;
        for (const std::string& uuid : track->selectedClips()) selectedClips[uuid] = true;
        for (const std::string& uuid : track->clips()) {
            const std::shared_ptr<Clip> clip = project->clip(uuid);
            if (!clip) continue;
            const Span span = clipSpan(clip->timelineIn(), clip->timelineOut(), fps, layout, width);
            if (!span.drawn) continue;
            const QRect box(span.start, rowTop, std::max(1, span.end - span.start), layout.audio);
            const bool enabled = clip->enabled() && track->enabled();
            p.fillRect(box, !enabled ? clipDisabledColor : selectedClips.count(uuid) ? clipSelectedColor : clipColor);
            p.fillRect(QRect(span.start, rowTop, 1, layout.audio), cellEdge);
            const std::shared_ptr<ClipDataBase> data = project->clipData(clip->fullFilepath());
            const int waveH = layout.audio - 16;
            if (data && waveH > 0 && data->duration() > 0) {
                double step = 1000000.0 / (double(fps) * double(zoom));
                step = std::max(
                    {step, double(data->duration()) / maximumWaveformColumns, 1000000.0 / AudioWaveform::sampleRate});
                bool wavePending = false;
                const std::shared_ptr<SimpleImage> wave =
                    m_waveforms->get({clip->fullFilepath(), waveH, float(step)}, data, step, waveH, wavePending);
                pending |= wavePending;
                if (wave && wave->data && wave->channels() == 4) {
                    const QImage image(wave->data, wave->width, wave->height, wave->width * 4, QImage::Format_RGBA8888);
                    // The part of the media the clip plays.
                    const double first = double(clip->clipIn()) / step;
                    const double columns = double(clip->timelineOut() - clip->timelineIn()) / step;
                    p.drawImage(QRectF(box.left(), rowTop + 14, box.width(), waveH), image,
                                QRectF(first, 0, columns, wave->height));
                }
            }
            if (box.width() > 12) {
                p.setFont(font(style, 10));
                p.setPen(orDefault(style.textColor(), QColor(200, 200, 200)));
                const int left = std::max(box.left(), layout.sideBar) + 3;
                const QRect label(left, rowTop + 1, box.right() - left - 2, 13);
                p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                           clipText(p.fontMetrics(), QString::fromStdString(clip->label()), label.width()));
            }
        }
    }
    p.restore();
    return pending;
}

void DrawSkiaTimeline::drawHeader(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width,
                                  int offsetX, float zoom, int64_t) {
    if (!canvas || !project || zoom <= 0.0f) return;
    QPainter& p = *canvas;
    p.save();
    Layout layout = m_layout;
    layout.offsetX = offsetX;
    layout.zoom = zoom;
    const int fps = std::max(1, project->settings()->framesPerSecond());
    p.fillRect(QRect(0, 0, width, layout.header), orDefault(style.timelineHeaderColor(), QColor(50, 50, 50)));
    p.setClipRect(QRect(layout.sideBar, 0, std::max(0, width - layout.sideBar), layout.header));
    const int step = rulerStep(zoom, fps);
    // The first tick at or left of the side bar's edge.
    int frame = std::max(0, int(float(-offsetX) / zoom) / step * step);
    p.setFont(font(style, 9));
    const QColor text = orDefault(style.textColor(), QColor(200, 200, 200));
    for (; frameX(frame, layout) < float(width); frame += step) {
        const int x = int(frameX(frame, layout));
        p.setPen(text);
        p.drawLine(x, layout.header - 8, x, layout.header - 1);
        p.drawText(QPoint(x + 3, layout.header - 10),
                   QString::fromStdString(timecode(int64_t(frame) * 1000000 / fps, fps)));
        // Minor ticks between labels.
        const int minor = step >= 10 ? step / 5 : 1;
        p.setPen(QColor(120, 120, 120));
        for (int m = frame + minor; m < frame + step && minor < step; m += minor) {
            const int mx = int(frameX(m, layout));
            p.drawLine(mx, layout.header - 4, mx, layout.header - 1);
        }
    }
    p.restore();
}

void DrawSkiaTimeline::drawSideBar(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width,
                                   int offsetY, float, bool showBoxes) {
    if (!canvas || !project) return;
    QPainter& p = *canvas;
    p.save();
    Layout layout = m_layout;
    layout.offsetY = offsetY;
    const int height = std::max(m_height, layout.header);
    p.fillRect(QRect(0, layout.header, layout.sideBar, height - layout.header), QColor(45, 45, 45));
    p.setClipRect(QRect(0, layout.header, layout.sideBar, height - layout.header));
    const QColor text = orDefault(style.textColor(), QColor(200, 200, 200));
    p.setFont(font(style, 10));
    p.setPen(text);
    p.drawText(QRect(5, panelRowTop(layout), layout.sideBar - 10, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QObject::tr("Panels"));
    const auto& tracks = project->tracks();
    for (size_t k = 0; k < tracks.size(); ++k) {
        const int rowTop = trackRowTop(int(k), layout);
        if (rowTop >= height) break;
        const std::shared_ptr<Track>& track = tracks[k];
        if (!track) continue;
        p.fillRect(QRect(0, rowTop, layout.sideBar, layout.audio), QColor(56, 56, 56));
        p.setPen(text);
        p.drawText(QRect(5, rowTop + 10, layout.sideBar - 10, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(track->label()));
        if (!showBoxes) continue;
        const QRect boxes[2] = {QRect(9, rowTop + 25, 16, 16), QRect(30, rowTop + 25, 16, 16)};
        const bool on[2] = {track->enabled(), track->locked()};
        for (int b = 0; b < 2; ++b) {
            p.setPen(QPen(QColor(150, 150, 150), 1));
            p.setBrush(on[b] ? QColor(b == 0 ? QColor(90, 170, 90) : QColor(200, 120, 60)) : QColor(30, 30, 30));
            p.drawRect(boxes[b].adjusted(0, 0, -1, -1));
        }
        p.setBrush(Qt::NoBrush);
    }
    (void)width;
    p.restore();
}

void DrawSkiaTimeline::drawCorner(const DrawSkiaStyle& style, QPainter* canvas, int64_t time, int fps) {
    if (!canvas) return;
    QPainter& p = *canvas;
    p.save();
    const QRect box(0, 0, m_layout.sideBar, m_layout.header);
    p.fillRect(box, orDefault(style.timelineHeaderColor(), QColor(50, 50, 50)).darker(130));
    p.setFont(font(style, 11));
    p.setPen(QColor(230, 230, 230));
    p.drawText(box, Qt::AlignCenter, QString::fromStdString(timecode(time, fps)));
    p.restore();
}

QString DrawSkiaTimeline::cellText(const QFontMetrics& metrics, const QString& name, int frames, int width) {
    QString length = QString::number(frames);
    QString whole = name + QStringLiteral("  ") + length;
    if (metrics.horizontalAdvance(whole) <= width) return whole;
    const int room = width - metrics.horizontalAdvance(QStringLiteral("  ") + length);
    const QString elided = metrics.elidedText(name, Qt::ElideRight, room);
    // Qt gives the ellipsis alone when nothing of the name fits beside it.
    if (room > 0 && !elided.isEmpty() && elided != QStringLiteral("\u2026"))
        return elided + QStringLiteral("  ") + length;
    if (metrics.horizontalAdvance(length) <= width) return length;
    return {};
}

QString DrawSkiaTimeline::clipText(const QFontMetrics& metrics, const QString& label, int width) {
    if (metrics.horizontalAdvance(label) <= width) return label;
    const QString elided = metrics.elidedText(label, Qt::ElideRight, width);
    return elided == QStringLiteral("\u2026") ? QString() : elided;
}
