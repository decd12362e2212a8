#pragma once
#include "Command.h"
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class Clip;
class Project;
class Track;

// The edits of the timeline's audio: tracks and the clips on them. They
// work on the open project directly (no panel manager, no files) and do
// nothing without one; none reports through the ok flags or messages.

// What the track and clip commands share: the open project, their lookups
// and the refresh that ends each step.
class TrackClipCommand : public Command {
public:
    void captureUndo(Workspace*) override {}
    void captureRedo() override {}

    // Resolves the clip's file, sets its full path and gives it media: the
    // project's for that file, or new media from the movie plug-in, loaded,
    // buffered and registered. An imported clip takes the media's duration,
    // 1 without media; a re-referenced one only when there is media. False
    // when there is none.
    // Opening a project links every clip this way too.
    static bool linkMedia(Project& project, Clip& clip, bool import);

protected:
    static Project* project();
    static std::shared_ptr<Track> findTrack(const std::string& uuid);
    static std::shared_ptr<Clip> findClip(const std::string& uuid);
    static void refresh();
};

// A value of one track or clip: exec keeps the value it replaces, undo puts
// it back, redo runs exec and refreshes once more.
template <class Target, class Value>
class TrackClipValueCommand : public TrackClipCommand {
public:
    void exec() override {
        Project* open = project();
        if (!open) return;
        std::shared_ptr<Target> target = find();
        if (target) {
            m_previous = read(*target);
            write(*target, m_value, *open);
        }
        if (target || m_refreshWhenMissing) refresh();
    }
    void undo() override {
        Project* open = project();
        if (!open) return;
        std::shared_ptr<Target> target = find();
        if (target) write(*target, m_previous, *open);
        if (target || m_refreshWhenMissing) refresh();
        afterUndo();
    }
    void redo() override {
        if (!project()) return;
        exec();
        if (!m_plainRedo) refresh();
    }

    const Value& previousValue() const { return m_previous; }

protected:
    TrackClipValueCommand(const std::string& uuid, Value value, Value previous = Value())
        : m_uuid(uuid), m_value(std::move(value)), m_previous(std::move(previous)) {}
    virtual Value read(const Target& target) const = 0;
    virtual void write(Target& target, const Value& value, Project& project) = 0;
    virtual void afterUndo() {}

    std::string m_uuid;
    Value m_value;
    Value m_previous;
    bool m_refreshWhenMissing = false;
    bool m_plainRedo = false;

private:
    std::shared_ptr<Target> find() const {
        if constexpr (std::is_same_v<Target, Track>)
            return findTrack(m_uuid);
        else
            return findClip(m_uuid);
    }
};

// ---- Tracks ----

class AddTrackCommand : public TrackClipCommand {
public:
    explicit AddTrackCommand(const std::string& label);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Add Audio Track"; }
    const std::string& trackUuid() const { return m_trackUuid; }

private:
    std::string m_label;
    std::string m_trackUuid;
};

class RemoveTrackCommand : public TrackClipCommand {
public:
    explicit RemoveTrackCommand(const std::string& trackUuid);
    ~RemoveTrackCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Remove Audio Track"; }

private:
    std::string m_trackUuid;
    int m_trackIndex = -1;
    std::shared_ptr<Track> m_removedTrack;
};

class RenameTrackCommand : public TrackClipValueCommand<Track, std::string> {
public:
    RenameTrackCommand(const std::string& trackUuid, const std::string& newLabel);
    void name(std::string& text) override { text = "Rename Audio Track"; }

protected:
    std::string read(const Track& track) const override;
    void write(Track& track, const std::string& label, Project&) override;
    void afterUndo() override { m_previous.clear(); }
};

// Moves the track to stand in front of the track at newIndex (counted
// before the move).
class ReorderTrackCommand : public TrackClipCommand {
public:
    ReorderTrackCommand(const std::string& trackUuid, int newIndex);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Reorder Audio Track"; }

private:
    std::string m_trackUuid;
    int m_newIndex;
    int m_previousIndex = -1;
};

class SetEnableTrackCommand : public TrackClipValueCommand<Track, bool> {
public:
    SetEnableTrackCommand(const std::string& trackUuid, bool enabled);
    void name(std::string& text) override { text = "Set Enable Track"; }

protected:
    bool read(const Track& track) const override;
    void write(Track& track, const bool& enabled, Project&) override;
};

class SetLockTrackCommand : public TrackClipValueCommand<Track, bool> {
public:
    SetLockTrackCommand(const std::string& trackUuid, bool locked);
    void name(std::string& text) override { text = "Set Lock Track"; }

protected:
    bool read(const Track& track) const override;
    void write(Track& track, const bool& locked, Project&) override;
};

// ---- Clips ----

// A clip of a media file appended to a track. Its timeline place is set by
// SetTimingClipCommands run with it; a requested uuid makes every redo
// address the same clip.
class ImportClipTrackCommand : public TrackClipCommand {
public:
    ImportClipTrackCommand(const std::string& referenceLibraryUuid, const std::string& referenceFilename,
                           const std::string& trackUuid, const std::string& requestedClipUuid);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Import Clip File"; }
    const std::string& clipUuid() const { return m_clipUuid; }

private:
    std::string m_referenceLibraryUuid, m_referenceFilename, m_trackUuid, m_requestedClipUuid, m_clipUuid;
};

class DuplicateClipTrackCommand : public TrackClipCommand {
public:
    DuplicateClipTrackCommand(const std::string& sourceClipUuid, const std::string& trackUuid,
                              const std::string& requestedClipUuid);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Duplicate Clip"; }
    const std::string& clipUuid() const { return m_clipUuid; }

private:
    std::string m_sourceClipUuid, m_trackUuid, m_requestedClipUuid, m_clipUuid;
};

class MoveClipTrackCommand : public TrackClipCommand {
public:
    MoveClipTrackCommand(const std::string& clipUuid, const std::string& newTrackUuid);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Change Clip's Track"; }

private:
    // Off the first track that holds the clip (recorded in `left`) and onto
    // the destination; on no track when none matches.
    void move(const std::string& destination, std::string& left);

    std::string m_clipUuid, m_newTrackUuid, m_previousTrackUuid;
};

class RemoveClipTrackCommand : public TrackClipCommand {
public:
    explicit RemoveClipTrackCommand(const std::string& clipUuid);
    ~RemoveClipTrackCommand() override;
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Remove Clip From Track"; }

private:
    std::string m_clipUuid, m_trackUuid;
    std::shared_ptr<Clip> m_removedClip;
};

class RenameClipCommand : public TrackClipValueCommand<Clip, std::string> {
public:
    RenameClipCommand(const std::string& clipUuid, const std::string& newLabel);
    void name(std::string& text) override { text = "Rename Clip"; }

protected:
    std::string read(const Clip& clip) const override;
    void write(Clip& clip, const std::string& label, Project&) override;
    void afterUndo() override { m_previous.clear(); }
};

class SelectClipCommand : public TrackClipCommand {
public:
    SelectClipCommand(const std::string& clipUuid, const std::string& trackUuid, bool clearOtherTracks,
                      bool clearTrack);
    void exec() override;
    void undo() override;
    void redo() override { exec(); }
    void name(std::string& text) override { text = "Select Clip Track"; }

private:
    void clearOthers(Project& project);

    std::string m_clipUuid, m_trackUuid;
    bool m_clearOtherTracks, m_clearTrack;
    std::string m_previousSelectedClip;
};

class SetEnableClipCommand : public TrackClipValueCommand<Clip, bool> {
public:
    SetEnableClipCommand(const std::string& clipUuid, bool enabled);
    void name(std::string& text) override { text = "Set Enable Clip"; }

protected:
    bool read(const Clip& clip) const override;
    void write(Clip& clip, const bool& enabled, Project&) override;
};

// The clip's file reference (library uuid, file name, and the duration it
// had); the clip is linked to its media again after each change.
struct ClipReference {
    std::string libraryUuid, filename;
    // Kept where the file gives no media; -1 for "as the media says".
    int64_t duration = -1;
};

class SetReferenceClipCommand : public TrackClipValueCommand<Clip, ClipReference> {
public:
    SetReferenceClipCommand(const std::string& clipUuid, const std::string& referenceLibraryUuid,
                            const std::string& referenceFilename);
    void name(std::string& text) override { text = "Set Clip Reference"; }

protected:
    ClipReference read(const Clip& clip) const override;
    void write(Clip& clip, const ClipReference& reference, Project& project) override;
};

// One time of the clip by field: 0 its start on the timeline, 1 its start
// within the media, 2 its end on the timeline; other fields change nothing.
// Every track re-sorts its clips afterwards.
class SetTimingClipCommand : public TrackClipValueCommand<Clip, int64_t> {
public:
    SetTimingClipCommand(const std::string& clipUuid, int64_t frame, int timingField);
    void name(std::string& text) override { text = "Set Clip Timing"; }

protected:
    int64_t read(const Clip& clip) const override;
    void write(Clip& clip, const int64_t& frame, Project& project) override;

private:
    int m_timingField;
};

class SetVolumeClipCommand : public TrackClipValueCommand<Clip, float> {
public:
    SetVolumeClipCommand(const std::string& clipUuid, float volume);
    void name(std::string& text) override { text = "Set Volume Clip"; }

protected:
    float read(const Clip& clip) const override;
    void write(Clip& clip, const float& volume, Project&) override;
    void afterUndo() override { m_previous = 1.0f; }
};
