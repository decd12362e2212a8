#pragma once
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QString;
class QPanelTimelineArea;
class Track;

// What reaches the timeline area by drag and drop: panels dragged from the
// panel views (moved between panels) or the waste bin (restored there),
// panel assets (new panels there), layers and image assets (added to a
// panel), tracks (reordered), clips and sound assets (placed on a track at
// the drop frame, trimming what they land on) and audio files from the
// desktop (imported at the drop frame). While a drag moves the target under
// the pointer is highlighted; the drop runs one undoable command.
class QPanelTimelineAreaDragAndDrop {
public:
    explicit QPanelTimelineAreaDragAndDrop(QPanelTimelineArea* area);
    virtual ~QPanelTimelineAreaDragAndDrop();

    virtual void dragEnterEvent(QDragEnterEvent* event);
    virtual void dragLeaveEvent(QDragLeaveEvent* event);
    virtual void dragMoveEvent(QDragMoveEvent* event);
    virtual void dropEvent(QDropEvent* event);

    // The length of an audio file in microseconds, 0 when it has no sound
    // the program can read; the media plug-in's unless a test set one.
    void setDurationReader(std::function<int64_t(const std::string&)> reader) { m_durationReader = std::move(reader); }
    // Imports an audio file onto a track from a time; importAudioFile unless
    // a test set one.
    void setAudioImporter(std::function<void(const std::string&, int64_t, const std::string&)> importer) {
        m_audioImporter = std::move(importer);
    }
    // How often the duration reader ran (once per drag and file).
    int durationReads() const { return m_durationReads; }

private:
    bool panelsDropped(QDropEvent* event, const QPoint& pos);
    bool wastePanelsDropped(QDropEvent* event, const QPoint& pos);
    bool assetPanelsDropped(QDropEvent* event, const QPoint& pos);
    bool layersDropped(QDropEvent* event, const QPoint& pos);
    bool assetImagesDropped(QDropEvent* event, const QPoint& pos);
    bool trackDropped(QDropEvent* event, const QPoint& pos);
    bool clipsDropped(QDropEvent* event, const QPoint& pos);
    bool audioFileDropped(QDropEvent* event, const QPoint& pos);
    // The first unlocked track whose row holds pos, and its row's top.
    std::pair<std::shared_ptr<Track>, int> trackAt(const QPoint& pos) const;
    // The first URL's local path when it names an audio file.
    static std::string audioFilePath(const QMimeData* mime);
    int64_t audioDuration(const std::string& path);
    // The sound asset's length: the one its preview found, else the file's.
    int64_t assetAudioDuration(const std::string& key);
    // A warning box with the text.
    void warn(const QString& text);
    void clearTargets();

    QPanelTimelineArea* m_area;
    std::function<int64_t(const std::string&)> m_durationReader;
    std::function<void(const std::string&, int64_t, const std::string&)> m_audioImporter;
    std::string m_durationPath;
    int64_t m_duration = 0;
    int m_durationReads = 0;
};
