#pragma once
#include "QuillAppExport.h"
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CanvasBaseSettings;
class Clip;
class ClipDataBase;
class ProgressIndicator;
class Project;

// The values of MovieExportBaseSettings::videoFormat: the movie plug-in's
// container and video codec.
enum class MovieVideoFormat : int32_t {
    QuickTimeAnimation = 0,
    Mpeg2 = 1,
    Mpeg4 = 2,
    H264 = 3,
    H265 = 4,
    ProRes422 = 5,
    ProRes4444 = 6,
};

// The values of MovieExportBaseSettings::audioFormat.
enum class MovieAudioFormat : int32_t { Pcm16 = 0, Mp2 = 1, Mp3 = 2, Aac = 3, NoAudio = 4 };

// What a movie export is asked to write. Formats and bitrates are those of
// the export dialog's video page; the two flags narrow the panels.
class QUILLAPP_API MovieExportBaseSettings {
public:
    MovieExportBaseSettings();
    virtual ~MovieExportBaseSettings();
    int32_t videoFormat = 0;
    int32_t audioFormat = 0;
    // kbit/s.
    int32_t videoBitrate = 4096;
    int32_t audioBitrate = 192;
    bool currentPanelOnly = false;
    bool selectedPanelsOnly = false;
};

// A movie writer: the movie plug-in's exporter and the program's MP4 writer
// derive from it. cacheClips gathers the timeline's audio for the mixer.
class QUILLAPP_API MovieExportBase {
public:
    MovieExportBase();
    MovieExportBase(const MovieExportBase&);
    MovieExportBase(MovieExportBase&&) noexcept;
    MovieExportBase& operator=(const MovieExportBase&);
    MovieExportBase& operator=(MovieExportBase&&) noexcept;
    // Virtual: objects made by a plug-in may be let go through this class.
    virtual ~MovieExportBase();

    // Writes the movie to `path`; false with a line in `error`.
    virtual bool exportVideoAudio(const std::string& path, const MovieExportBaseSettings& settings,
                                  const CanvasBaseSettings& canvasSettings, std::string& error,
                                  ProgressIndicator* progress);

    // One cursor per audio track, for the mixer's walk along the timeline.
    std::vector<size_t> clipCursors;
    // Per audio track, its clips in timeline order.
    std::vector<std::vector<std::shared_ptr<Clip>>> trackClips;
    // The same shape: the k-th media object belongs to the k-th clip. A clip
    // whose media the project does not hold has a null entry, so the job can
    // name it instead of dropping its sound silently.
    std::vector<std::vector<std::shared_ptr<ClipDataBase>>> trackClipData;

protected:
    // Fills the three lists from the open project (Application::current()).
    void cacheClips();
    // The same from a given project: the enabled tracks with a volume above
    // 0, in timeline order; on each, the enabled clips with a volume above 0
    // sorted by their start, a clip that starts before the one kept before it
    // ends left out (the mixer walks a track as one line); media looked up
    // by the clip's file path; every cursor at 0.
    void cacheClips(const Project* project);
};
