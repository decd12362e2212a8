#pragma once
#include <QString>
#include "QuillAppExport.h"
#include "TimelineGeometry.h"
#include <cstdint>
#include <functional>
#include <memory>

class DrawSkiaStyle;
class PanelThumbnailLoader;
class Project;
class QFontMetrics;
class QPainter;

// The timeline palette's picture: one cell per panel as wide as its
// duration with its thumbnail, name and duration, a row per audio track
// with its clips, their labels and waveforms, the time ruler, the track
// side bar with enable and lock boxes, and the corner with the current
// time. Thumbnails and waveforms are made on worker threads and cached (a
// waveform per clip, height and zoom); what is not ready shows a
// placeholder, and a preview that cannot be made stays a placeholder for
// good. Everything is drawn where TimelineGeometry places it.
class QUILLAPP_API DrawSkiaTimeline {
public:
    // `ready` runs on a worker thread after each preview is made.
    explicit DrawSkiaTimeline(std::function<void()> ready = {});
    virtual ~DrawSkiaTimeline();
    DrawSkiaTimeline(const DrawSkiaTimeline&) = delete;
    DrawSkiaTimeline& operator=(const DrawSkiaTimeline&) = delete;

    void setXSiderBarSize(int size) { m_layout.sideBar = size; }
    void setYHeaderSize(int size) { m_layout.header = size; }
    void setYPanelSize(int size) { m_layout.panel = size; }
    void setYAudioSize(int size) { m_layout.audio = size; }

    // Panels and clips in a view width x height; true while previews of
    // what it drew are still being made.
    bool draw(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width, int height, int offsetX,
              int offsetY, float zoom, float ratio, bool showThumbnails);
    // The ruler over the panels, t the current time in microseconds.
    void drawHeader(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width, int offsetX, float zoom,
                    int64_t time);
    // The track headers left of the rows.
    void drawSideBar(const DrawSkiaStyle& style, QPainter* canvas, Project* project, int width, int offsetY,
                     float ratio, bool showBoxes);
    // The box above the side bar, showing the time as hours:minutes:seconds:frames.
    void drawCorner(const DrawSkiaStyle& style, QPainter* canvas, int64_t time, int fps);

    void clearPanelThumbanailPreviews();
    void clearAudioWaveformPreviews();

    // hh:mm:ss:ff of a time in microseconds.
    static std::string timecode(int64_t time, int fps);
    // How many frames one ruler tick spans so labels stay apart.
    static int rulerStep(float zoom, int fps);
    // What a panel cell `width` pixels wide writes: its name, two spaces and
    // its length in frames; a name too long for the cell ends in "…" so the
    // length stays whole, then the length alone, then nothing: no letter is
    // ever cut in half.
    static QString cellText(const QFontMetrics& metrics, const QString& name, int frames, int width);
    // A clip's label in `width` pixels: whole, ending in "…", or nothing.
    static QString clipText(const QFontMetrics& metrics, const QString& label, int width);

    // Waits until no waveform is being made (tests and benchmarks).
    void waitIdle();
    PanelThumbnailLoader& thumbnails() { return *m_thumbnails; }

    static constexpr uint8_t cellEdgeGrey = 150;

private:
    struct Waveforms;
    TimelineGeometry::Layout m_layout;
    std::unique_ptr<PanelThumbnailLoader> m_thumbnails;
    std::unique_ptr<Waveforms> m_waveforms;
    int m_height = 0;
};
