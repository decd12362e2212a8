/*
 * Carries out the timeline's track and clip edits on the current application's open project, each
 * with its undo. Commands hold uuids and look their targets up again at every step; only the two
 * remove commands keep the object itself, to put it back. Commands that set one value supply just
 * read and write, and the header's template runs them in order. The others record during exec what
 * their undo needs, so undo relies on an exec before it. A clip lives in the project while tracks
 * list its uuid, so adding or removing one touches both.
 */
#include "TrackClipCommands.h"
#include "Application.h"
#include "ClipDataBase.h"
#include "ClipMediaSource.h"
#include "Clip.h"
#include "Project.h"
#include "QuillCoreFileSystem.h"
#include "QuillCoreStreams.h"
#include "Track.h"
#include <algorithm>
#include <mutex>

// ---- Shared ---------------------------------------------------------------------------

Project* TrackClipCommand::project() {
    Application* app = Application::current();
    return app ? app->project() : nullptr;
}

std::shared_ptr<Track> TrackClipCommand::findTrack(const std::string& uuid) {
    Project* open = project();
    return open ? open->track(uuid) : nullptr;
}

std::shared_ptr<Clip> TrackClipCommand::findClip(const std::string& uuid) {
    Project* open = project();
    return open ? open->clip(uuid) : nullptr;
}

void TrackClipCommand::refresh() {
    if (Application* app = Application::current()) app->updateProject();
}

bool TrackClipCommand::linkMedia(Project& project, Clip& clip, bool import) {
    Application* app = Application::current();
    std::string folder, fullPath;
    if (app) app->getAssetFilePath(clip.referenceLibraryUuid(), clip.referenceFilename(), folder, fullPath);
    // Set even when the path came out empty or the file does not exist, so that a clip given a new
    // reference does not keep the path of its old file.
    clip.setFullFilepath(fullPath);
    const bool found = !fullPath.empty() && QuillCoreFileSystem::exists(fullPath);
    std::shared_ptr<ClipDataBase> media;
    // Only the application can fill in the path, so app is not null wherever found is true; the
    // lock below relies on that.
    if (found) {
        // Media already registered for this path is used again, so clips of the same file share
        // one object and the file is loaded once.
        media = project.clipData(fullPath);
        ClipMediaSource* source = ClipMediaSource::current();
        if (!media && source) {
            media = source->createClipData(fullPath);
            if (media) {
                {
                    // The inner block holds the mutex for the loading alone; buffering and
                    // registering run after it is released.
                    std::lock_guard<std::mutex> lock(app->libAVMutex());
                    media->loadClip();
                }
                source->bufferClipData(media);
                project.addClipData(media);
            }
        }
    }
    // With neither media nor import the duration stays untouched, and the false result tells
    // SetReferenceClipCommand::write that it may put an earlier one back.
    if (media)
        clip.setDuration(media->duration());
    else if (import)
        clip.setDuration(1);
    return bool(media);
}

// ---- Tracks ----------------------------------------------------------------------------

AddTrackCommand::AddTrackCommand(const std::string& label) : m_label(label) {}

void AddTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    // Redo comes through here too and makes another Track, so the uuid is taken from the new
    // object each time for undo to find it.
    auto track = std::make_shared<Track>(m_label);
    open->addTrack(track, -1);
    m_trackUuid = track->uuid();
    refresh();
}

void AddTrackCommand::undo() {
    Project* open = project();
    if (!open) return;
    open->removeTrack(m_trackUuid);
    m_trackUuid.clear();
    refresh();
}

RemoveTrackCommand::RemoveTrackCommand(const std::string& trackUuid) : m_trackUuid(trackUuid) {}

RemoveTrackCommand::~RemoveTrackCommand() = default;

void RemoveTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    // Null entries are stepped over but counted, so m_trackIndex is a position in the real list:
    // removing B from A, B, C records 1, and undo hands 1 back to addTrack. An unknown uuid ends
    // at the list's size.
    const auto& tracks = open->tracks();
    m_trackIndex = 0;
    while (size_t(m_trackIndex) < tracks.size() &&
           !(tracks[size_t(m_trackIndex)] && tracks[size_t(m_trackIndex)]->uuid() == m_trackUuid))
        ++m_trackIndex;
    // Taken before the removal, since this pointer keeps the track, with its clip list, alive
    // until undo.
    m_removedTrack = open->track(m_trackUuid);
    if (m_removedTrack) open->removeTrack(m_trackUuid);
    refresh();
}

void RemoveTrackCommand::undo() {
    Project* open = project();
    // When exec found no track there is nothing to put back, and the step ends without a refresh.
    // The reset below makes a repeated undo end here as well.
    if (!open || !m_removedTrack) return;
    open->addTrack(m_removedTrack, m_trackIndex);
    m_trackIndex = -1;
    m_removedTrack.reset();
    refresh();
}

RenameTrackCommand::RenameTrackCommand(const std::string& trackUuid, const std::string& newLabel)
    : TrackClipValueCommand(trackUuid, newLabel) {
    // Exec and undo then refresh even if the track is gone, and redo leaves it at the one refresh
    // exec makes.
    m_refreshWhenMissing = true;
    m_plainRedo = true;
}

std::string RenameTrackCommand::read(const Track& track) const { return track.label(); }

void RenameTrackCommand::write(Track& track, const std::string& label, Project&) { track.setLabel(label); }

ReorderTrackCommand::ReorderTrackCommand(const std::string& trackUuid, int newIndex)
    : m_trackUuid(trackUuid), m_newIndex(newIndex) {}

// Taking the track out shifts the later ones down by one, so a target behind it is lowered by one.
// With A, B, C, D, moving A to 3 gives index 2 and the order B, C, A, D; moving D to 1 keeps index
// 1 and gives A, D, B, C. An index equal to the track's own place, or one more, leaves the order
// as it was.
void ReorderTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    const auto& tracks = open->tracks();
    int before = 0;
    while (size_t(before) < tracks.size() && !(tracks[size_t(before)] && tracks[size_t(before)]->uuid() == m_trackUuid))
        ++before;
    m_previousIndex = before;
    // newIndex counts the list with the track still in it.
    const int index = before < m_newIndex ? m_newIndex - 1 : m_newIndex;
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
        open->removeTrack(m_trackUuid);
        open->addTrack(track, index);
    }
    refresh();
}

// The old index needs no correction here: it was counted with the track in place, and putting the
// track back at that index of the list without it restores the order. An index of -1 means exec
// has not run.
void ReorderTrackCommand::undo() {
    Project* open = project();
    if (!open || m_previousIndex == -1) return;
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
        open->removeTrack(m_trackUuid);
        open->addTrack(track, m_previousIndex);
    }
    refresh();
}

SetEnableTrackCommand::SetEnableTrackCommand(const std::string& trackUuid, bool enabled)
    : TrackClipValueCommand(trackUuid, enabled) {}

bool SetEnableTrackCommand::read(const Track& track) const { return track.enabled(); }

void SetEnableTrackCommand::write(Track& track, const bool& enabled, Project&) { track.setEnabled(enabled); }

SetLockTrackCommand::SetLockTrackCommand(const std::string& trackUuid, bool locked)
    : TrackClipValueCommand(trackUuid, locked) {}

bool SetLockTrackCommand::read(const Track& track) const { return track.locked(); }

void SetLockTrackCommand::write(Track& track, const bool& locked, Project&) { track.setLocked(locked); }

// ---- Clips -----------------------------------------------------------------------------

ImportClipTrackCommand::ImportClipTrackCommand(const std::string& referenceLibraryUuid,
                                               const std::string& referenceFilename, const std::string& trackUuid,
                                               const std::string& requestedClipUuid)
    : m_referenceLibraryUuid(referenceLibraryUuid), m_referenceFilename(referenceFilename), m_trackUuid(trackUuid),
      m_requestedClipUuid(requestedClipUuid) {}

void ImportClipTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    auto clip = std::make_shared<Clip>(m_referenceLibraryUuid, m_referenceFilename);
    // The uuid must be final before it is copied to m_clipUuid, because the track entry and undo
    // both address the clip by that copy.
    if (!m_requestedClipUuid.empty()) clip->setUuid(m_requestedClipUuid);
    m_clipUuid = clip->uuid();
    linkMedia(*open, *clip, true);
    open->addClip(clip);
    // If the track is missing the clip still joins the project, but no track lists it. The order
    // is not updated here; SetTimingClipCommand::write does that when it places the clip.
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) track->addClip(m_clipUuid);
    refresh();
}

void ImportClipTrackCommand::undo() {
    Project* open = project();
    if (!open) return;
    // The uuid leaves the track before the clip leaves the project, so the track does not list a
    // clip that can no longer be looked up.
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) track->removeClip(m_clipUuid);
    // The media stays registered: other clips may play it.
    open->removeClip(m_clipUuid);
    refresh();
}

DuplicateClipTrackCommand::DuplicateClipTrackCommand(const std::string& sourceClipUuid, const std::string& trackUuid,
                                                     const std::string& requestedClipUuid)
    : m_sourceClipUuid(sourceClipUuid), m_trackUuid(trackUuid), m_requestedClipUuid(requestedClipUuid) {}

void DuplicateClipTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    std::shared_ptr<Clip> source = open->clip(m_sourceClipUuid);
    if (!source) return;
    auto copy = std::make_shared<Clip>(*source, false);
    if (!m_requestedClipUuid.empty()) copy->setUuid(m_requestedClipUuid);
    // The track stores only the uuid and updateClipOrder is given the project, so the copy has to
    // be registered there before the track sorts.
    open->addClip(copy);
    m_clipUuid = copy->uuid();
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
        track->addClip(m_clipUuid);
        track->updateClipOrder(open);
        *out << "DuplicateClipTrackCommand " << m_clipUuid << " " << track->uuid() << std::endl;
    }
    refresh();
}

void DuplicateClipTrackCommand::undo() {
    Project* open = project();
    // Covers an exec that found no source clip and a copy that has since been removed: nothing
    // changes and no refresh follows.
    if (!open || !open->clip(m_clipUuid)) return;
    for (const std::shared_ptr<Track>& track : open->tracks())
        if (track && track->uuid() == m_trackUuid) track->removeClip(m_clipUuid);
    open->removeClip(m_clipUuid);
    m_clipUuid.clear();
    refresh();
}

MoveClipTrackCommand::MoveClipTrackCommand(const std::string& clipUuid, const std::string& newTrackUuid)
    : m_clipUuid(clipUuid), m_newTrackUuid(newTrackUuid) {}

// Records the track the clip came from, which is the destination of undo.
void MoveClipTrackCommand::exec() { move(m_newTrackUuid, m_previousTrackUuid); }

void MoveClipTrackCommand::undo() {
    // move() takes its destination by reference and writes to left before it uses the destination.
    // Passing m_previousTrackUuid for both would go wrong: undoing a move from T1 to T2 would
    // overwrite T1 with T2 and put the clip back on T2. The track left by undo is not needed, so
    // it goes to a scratch string.
    std::string scratch;
    move(m_previousTrackUuid, scratch);
    m_previousTrackUuid.clear();
}

void MoveClipTrackCommand::move(const std::string& destination, std::string& left) {
    Project* open = project();
    if (!open || !open->clip(m_clipUuid)) return;
    for (const std::shared_ptr<Track>& track : open->tracks()) {
        if (!track) continue;
        const auto& clips = track->clips();
        // A clip that no track lists leaves the left argument unwritten, and the second loop still
        // puts it on the destination.
        if (std::find(clips.begin(), clips.end(), m_clipUuid) == clips.end()) continue;
        left = track->uuid();
        *out << " " << left << std::endl;
        track->removeClip(m_clipUuid);
        track->updateClipOrder(open);
        // The clip list has just changed, so the search must not go on with it.
        break;
    }
    // A separate pass, since the destination may stand before or after the track just left. If it
    // is the same track, the clip is taken off, added again and sorted.
    for (const std::shared_ptr<Track>& track : open->tracks()) {
        if (!track || track->uuid() != destination) continue;
        track->addClip(m_clipUuid);
        track->updateClipOrder(open);
        break;
    }
    refresh();
}

RemoveClipTrackCommand::RemoveClipTrackCommand(const std::string& clipUuid) : m_clipUuid(clipUuid) {}

RemoveClipTrackCommand::~RemoveClipTrackCommand() = default;

void RemoveClipTrackCommand::exec() {
    Project* open = project();
    if (!open) return;
    for (const std::shared_ptr<Track>& track : open->tracks()) {
        if (!track) continue;
        const auto& clips = track->clips();
        if (std::find(clips.begin(), clips.end(), m_clipUuid) == clips.end()) continue;
        m_trackUuid = track->uuid();
        track->removeClip(m_clipUuid);
        track->updateClipOrder(open);
        break;
    }
    // Fetched before the removal to keep the clip alive for undo. This runs for a clip on no track
    // too: it still leaves the project, and undo returns it to the project alone.
    m_removedClip = open->clip(m_clipUuid);
    open->removeClip(m_clipUuid);
    refresh();
}

void RemoveClipTrackCommand::undo() {
    Project* open = project();
    if (!open) return;
    if (m_removedClip) {
        // Back into the project first, so that the track can sort it. Its old position in the
        // track was not recorded; updateClipOrder finds its place again.
        open->addClip(m_removedClip);
        if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
            track->addClip(m_removedClip->uuid());
            track->updateClipOrder(open);
        }
    }
    // Both are dropped so that the next exec records them afresh, and a second undo finds no clip
    // to add.
    m_trackUuid.clear();
    m_removedClip.reset();
    refresh();
}

// Unlike the track rename, this leaves both flags of the template off: a missing clip causes no
// refresh, and redo refreshes a second time after exec.
RenameClipCommand::RenameClipCommand(const std::string& clipUuid, const std::string& newLabel)
    : TrackClipValueCommand(clipUuid, newLabel) {}

std::string RenameClipCommand::read(const Clip& clip) const { return clip.label(); }

void RenameClipCommand::write(Clip& clip, const std::string& label, Project&) { clip.setLabel(label); }

SelectClipCommand::SelectClipCommand(const std::string& clipUuid, const std::string& trackUuid, bool clearOtherTracks,
                                     bool clearTrack)
    : m_clipUuid(clipUuid), m_trackUuid(trackUuid), m_clearOtherTracks(clearOtherTracks), m_clearTrack(clearTrack) {}

// Skips the command's own track, whose selection is governed by m_clearTrack instead. Exec and
// undo both call this.
void SelectClipCommand::clearOthers(Project& open) {
    if (!m_clearOtherTracks) return;
    for (const std::shared_ptr<Track>& track : open.tracks())
        if (track && track->uuid() != m_trackUuid) track->clearSelection();
}

void SelectClipCommand::exec() {
    Project* open = project();
    if (!open) return;
    for (const std::shared_ptr<Track>& track : open->tracks())
        if (track && track->uuid() == m_trackUuid && !track->selectedClips().empty()) {
            // Must be read before the clearing below, which can empty the very list it comes from.
            m_previousSelectedClip = track->selectedClips().front();
            break;
        }
    clearOthers(*open);
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
        // Without m_clearTrack the clip joins whatever is already selected on the track.
        if (m_clearTrack) track->clearSelection();
        track->addSelectedClip(m_clipUuid);
    }
    refresh();
}

void SelectClipCommand::undo() {
    Project* open = project();
    if (!open) return;
    clearOthers(*open);
    if (std::shared_ptr<Track> track = open->track(m_trackUuid)) {
        if (m_clearTrack) track->clearSelection();
        track->addSelectedClip(m_previousSelectedClip);
    }
    refresh();
    m_previousSelectedClip.clear();
}

SetEnableClipCommand::SetEnableClipCommand(const std::string& clipUuid, bool enabled)
    : TrackClipValueCommand(clipUuid, enabled) {}

bool SetEnableClipCommand::read(const Clip& clip) const { return clip.enabled(); }

void SetEnableClipCommand::write(Clip& clip, const bool& enabled, Project&) { clip.setEnabled(enabled); }

// The new reference leaves its duration at -1, so exec does not force one on the clip; only the
// value that read() keeps for undo carries a real duration.
SetReferenceClipCommand::SetReferenceClipCommand(const std::string& clipUuid, const std::string& referenceLibraryUuid,
                                                 const std::string& referenceFilename)
    : TrackClipValueCommand(clipUuid, ClipReference{referenceLibraryUuid, referenceFilename}) {}

ClipReference SetReferenceClipCommand::read(const Clip& clip) const {
    return {clip.referenceLibraryUuid(), clip.referenceFilename(), clip.duration()};
}

// Say a clip of 240 refers to a file without media and is pointed at one whose media gives 100.
// Exec keeps 240 through read() and linkMedia sets 100. On undo linkMedia returns false and leaves
// the 100, so 240 is set again here. If the old file does have media, the media's duration wins.
void SetReferenceClipCommand::write(Clip& clip, const ClipReference& reference, Project& project) {
    // Both parts of the reference must be set before linkMedia, which resolves the path from the
    // clip's own fields.
    clip.setReferenceLibraryUuid(reference.libraryUuid);
    clip.setReferenceFilename(reference.filename);
    // Undo to a file without media gives back the duration the clip had,
    // not the one the other file gave it.
    if (!linkMedia(project, clip, false) && reference.duration >= 0) clip.setDuration(reference.duration);
}

SetTimingClipCommand::SetTimingClipCommand(const std::string& clipUuid, int64_t frame, int timingField)
    : TrackClipValueCommand(clipUuid, frame), m_timingField(timingField) {}

int64_t SetTimingClipCommand::read(const Clip& clip) const {
    switch (m_timingField) {
        case 0: return clip.timelineIn();
        case 1: return clip.clipIn();
        case 2: return clip.timelineOut();
        // For an unknown field the kept value is assigned to itself, and write() in turn sets no
        // time.
        default: return m_previous;
    }
}

void SetTimingClipCommand::write(Clip& clip, const int64_t& frame, Project& project) {
    switch (m_timingField) {
        case 0: clip.setTimelineIn(frame); break;
        case 1: clip.setClipIn(frame); break;
        case 2: clip.setTimelineOut(frame); break;
        default: break;
    }
    // The command knows the clip's uuid but not its track, so all tracks are sorted. Undo goes
    // through here as well, so the order follows the restored time.
    for (const std::shared_ptr<Track>& track : project.tracks())
        if (track) track->updateClipOrder(&project);
}

// The kept value starts at 1 rather than at float's default of 0, so an undo with no exec before
// it does not mute the clip. After an undo it is set to 1 again.
SetVolumeClipCommand::SetVolumeClipCommand(const std::string& clipUuid, float volume)
    : TrackClipValueCommand(clipUuid, volume, 1.0f) {}

float SetVolumeClipCommand::read(const Clip& clip) const { return clip.volume(); }

void SetVolumeClipCommand::write(Clip& clip, const float& volume, Project&) { clip.setVolume(volume); }
