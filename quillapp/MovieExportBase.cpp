/*
 * Supplies the movie writers' shared defaults and gathers the audible clips of a project. The
 * gathering fills three lists that share one index per track, the two nested ones also one index
 * per clip, so their entries are added together.
 */
#include "MovieExportBase.h"
#include "Application.h"
#include "Clip.h"
#include "ClipDataBase.h"
#include "Project.h"
#include "Track.h"
#include <algorithm>

MovieExportBaseSettings::MovieExportBaseSettings() = default;
MovieExportBaseSettings::~MovieExportBaseSettings() = default;

MovieExportBase::MovieExportBase() = default;
MovieExportBase::MovieExportBase(const MovieExportBase&) = default;
MovieExportBase::MovieExportBase(MovieExportBase&&) noexcept = default;
MovieExportBase& MovieExportBase::operator=(const MovieExportBase&) = default;
MovieExportBase& MovieExportBase::operator=(MovieExportBase&&) noexcept = default;
MovieExportBase::~MovieExportBase() = default;

// Fallback for a writer that does not override it: appends to `error`, keeping earlier text, and
// returns false.
bool MovieExportBase::exportVideoAudio(const std::string&, const MovieExportBaseSettings&, const CanvasBaseSettings&,
                                       std::string& error, ProgressIndicator*) {
    error += "This movie writer cannot write movies.\n";
    return false;
}

void MovieExportBase::cacheClips() {
    Application* app = Application::current();
    cacheClips(app ? app->project() : nullptr);
}

void MovieExportBase::cacheClips(const Project* project) {
    clipCursors.clear();
    trackClips.clear();
    trackClipData.clear();
    if (!project) return;
    for (const std::shared_ptr<Track>& track : project->tracks()) {
        // The negated comparison also skips a NaN volume.
        if (!track || !track->enabled() || !(track->volume() > 0.0f)) continue;
        std::vector<std::shared_ptr<Clip>> clips;
        for (const std::string& uuid : track->clips()) {
            const auto it = project->clips().find(uuid);
            if (it == project->clips().end() || !it->second) continue;
            const std::shared_ptr<Clip>& clip = it->second;
            if (clip->enabled() && clip->volume() > 0.0f) clips.push_back(clip);
        }
        // The overlap test below needs start order; the sort is stable, so of clips with equal
        // starts the one earlier in the track's list comes first.
        std::stable_sort(clips.begin(), clips.end(),
                         [](const auto& a, const auto& b) { return a->timelineIn() < b->timelineIn(); });
        std::vector<std::shared_ptr<Clip>> kept;
        std::vector<std::shared_ptr<ClipDataBase>> media;
        for (const std::shared_ptr<Clip>& clip : clips) {
            // Only the last kept clip counts: with 0-10, 5-30 and 12-20 the second is dropped (5 <
            // 10) and the third stays (12 >= 10). A clip that starts just where the kept one ends
            // stays too.
            if (!kept.empty() && clip->timelineIn() < kept.back()->timelineOut()) continue;
            kept.push_back(clip);
            media.push_back(project->clipData(clip->fullFilepath()));
        }
        // A track left without clips still gets its empty entries.
        trackClips.push_back(std::move(kept));
        trackClipData.push_back(std::move(media));
        clipCursors.push_back(0);
    }
}
