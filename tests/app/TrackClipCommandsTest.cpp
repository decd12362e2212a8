// Track and clip commands on a project with fake clip media: each changes
// what it names, undo gives back the former state exactly, redo repeats it.
#include "Clip.h"
#include "PanelCommandFixture.h"
#include "Project.h"
#include "TempDir.h"
#include "Track.h"
#include "TrackClipCommands.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <sstream>

using namespace paneltest;
using commandtest::nameOf;

namespace {

// Tracks, their clips and selections, and every clip's values, as text.
std::string timeline(Project& project) {
    // The undo tests compare this text, so they notice only what is printed here. A new value on
    // Track or Clip that commands can change has to be added for its undo to be checked.
    std::ostringstream text;
    // Tracks and their clips are written in list order, so a wrong position shows up even when the
    // contents are right.
    for (const auto& track : project.tracks()) {
        text << "track " << track->uuid() << " " << track->label() << " e" << track->enabled() << " l"
             << track->locked() << " clips";
        for (const auto& clip : track->clips()) text << " " << clip;
        text << " selected";
        // The brackets keep an empty uuid in the selection visible as "[]", which a plain list
        // would hide.
        for (const auto& clip : track->selectedClips()) text << " [" << clip << "]";
        text << "\n";
    }
    // Goes through the project's clips and not the tracks' lists, so a clip that an undo took off
    // its track but left in the project still shows.
    for (const auto& [uuid, clip] : project.clips())
        text << "clip " << uuid << " " << clip->label() << " e" << clip->enabled() << " v" << clip->volume() << " ref "
             << clip->referenceLibraryUuid() << ":" << clip->referenceFilename() << " in " << clip->timelineIn()
             << " media " << clip->clipIn() << " out " << clip->timelineOut() << " d" << clip->duration() << "\n";
    return text.str();
}

// A project with tracks A, B and C and three clips. Clips 1 and 2 are on A with clip 2 selected,
// clip 3 is on B, and C is empty. The expected values in the tests rest on this layout.
class Timeline {
public:
    Timeline() : f(1) {
        // A new project comes with a track of its own.
        std::vector<std::string> existing;
        // The uuids are collected first so that the removal loop doesn't walk the list that
        // removeTrack changes.
        for (const auto& track : project().tracks()) existing.push_back(track->uuid());
        for (const auto& uuid : existing) project().removeTrack(uuid);
        for (const char* label : {"A", "B", "C"}) {
            auto track = std::make_shared<Track>(label);
            // An index of -1 adds at the end, which gives the order A, B, C.
            project().addTrack(track, -1);
        }
        // Clips 1 and 2 on track A (starting at 10 and 40), 3 on track B.
        int start = 10;
        // Starts are 10, 40 and 70 and ends 30, 60 and 90, so no two clips overlap. The file name
        // also becomes the clip's label.
        for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
            auto clip = std::make_shared<Clip>("", name);
            clip->setTimelineIn(start);
            clip->setTimelineOut(start + 20);
            start += 30;
            project().addClip(clip);
            clips.push_back(clip->uuid());
        }
        track(0)->addClip(clips[0]);
        track(0)->addClip(clips[1]);
        track(1)->addClip(clips[2]);
        track(0)->addSelectedClip(clips[1]);
    }
    Project& project() { return f.project(); }
    // Looks up by present position, so after a remove or reorder the same index can mean another
    // track. Take the uuid beforehand when a test must keep hold of one.
    std::shared_ptr<Track> track(int i) { return project().tracks()[size_t(i)]; }
    // Goes by the order of creation, whichever track the clip is on now. The result is null once
    // the clip has left the project.
    std::shared_ptr<Clip> clip(int i) { return project().clip(clips[size_t(i)]); }
    std::string state() { return timeline(project()); }
    // A file that exists, for media.
    std::string mediaFile(const std::string& name) {
        const std::string path = dir.file(name);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the path is returned. Four bytes are enough because the media objects are fakes.
        std::ofstream(path) << "RIFF";
        return path;
    }

    PanelProject f;
    std::vector<std::string> clips;
    quilltest::TempDir dir{"quill-media"};
};

// Both states are handed back because roundTrip alone would also pass for a command that does
// nothing; the caller compares the two.
struct Trip {
    std::string before, executed;
};

// Exec, undo, redo, undo through the workspace: undo gives back `before`
// exactly, redo `executed`.
Trip roundTrip(Timeline& t, const std::shared_ptr<Command>& command) {
    // Ends with the command undone, so the same Timeline can take another command afterwards. The
    // second undo checks that redo recorded again what undo needs.
    Trip trip{t.state(), {}};
    t.f.workspace.runCommand(command, "");
    trip.executed = t.state();
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.state(), trip.before) << "undo of " << nameOf(*command);
    t.f.workspace.redoCommand();
    EXPECT_EQ(t.state(), trip.executed) << "redo of " << nameOf(*command);
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.state(), trip.before) << "second undo of " << nameOf(*command);
    return trip;
}

} // namespace

TEST(TrackClipCommands, ValueCommandsChangeOneValueAndUndoExactly) {
    // The commands and values are built by functions because uuids exist only once a Timeline
    // does. The last argument of SetTimingClipCommand picks the field: 0 is the start on the
    // timeline, 1 the start in the media, 2 the end on the timeline.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Command>(Timeline&)> make;
        std::function<std::string(Timeline&)> value;
        // Null where the expected text contains a uuid, which is known only at run time.
        const char* expected;
    } cases[] = {
        {"Rename Audio Track",
         [](Timeline& t) { return std::make_shared<RenameTrackCommand>(t.track(1)->uuid(), "Music"); },
         [](Timeline& t) { return t.track(1)->label(); }, "Music"},
        {"Set Enable Track",
         [](Timeline& t) { return std::make_shared<SetEnableTrackCommand>(t.track(0)->uuid(), false); },
         [](Timeline& t) { return std::to_string(t.track(0)->enabled()); }, "0"},
        {"Set Lock Track", [](Timeline& t) { return std::make_shared<SetLockTrackCommand>(t.track(2)->uuid(), true); },
         [](Timeline& t) { return std::to_string(t.track(2)->locked()); }, "1"},
        {"Rename Clip", [](Timeline& t) { return std::make_shared<RenameClipCommand>(t.clips[0], "Thunder"); },
         [](Timeline& t) { return t.clip(0)->label(); }, "Thunder"},
        {"Set Enable Clip", [](Timeline& t) { return std::make_shared<SetEnableClipCommand>(t.clips[2], false); },
         [](Timeline& t) { return std::to_string(t.clip(2)->enabled()); }, "0"},
        {"Set Volume Clip", [](Timeline& t) { return std::make_shared<SetVolumeClipCommand>(t.clips[1], 0.25f); },
         [](Timeline& t) { return std::to_string(t.clip(1)->volume()); }, "0.250000"},
        {"Set Clip Timing", [](Timeline& t) { return std::make_shared<SetTimingClipCommand>(t.clips[1], 5, 0); },
         [](Timeline& t) { return std::to_string(t.clip(1)->timelineIn()) + " first " + t.track(0)->clips()[0]; },
         nullptr},
        {"Set Clip Timing", [](Timeline& t) { return std::make_shared<SetTimingClipCommand>(t.clips[0], 7, 1); },
         [](Timeline& t) { return std::to_string(t.clip(0)->clipIn()); }, "7"},
        {"Set Clip Timing", [](Timeline& t) { return std::make_shared<SetTimingClipCommand>(t.clips[0], 99, 2); },
         [](Timeline& t) { return std::to_string(t.clip(0)->timelineOut()); }, "99"},
        {"Set Clip Reference",
         [](Timeline& t) { return std::make_shared<SetReferenceClipCommand>(t.clips[2], "local", "rain.wav"); },
         [](Timeline& t) { return t.clip(2)->referenceLibraryUuid() + ":" + t.clip(2)->referenceFilename(); },
         "local:rain.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case keeps one command's effect out of the next.
        Timeline t;
        std::shared_ptr<Command> command = c.make(t);
        EXPECT_EQ(nameOf(*command), c.name);
        t.f.workspace.runCommand(command, "");
        const std::string value = c.value(t);
        // Clip 2 moves from 40 to 5, ahead of clip 1 at 10, and must become the first on track A.
        if (c.expected)
            EXPECT_EQ(value, c.expected);
        else
            EXPECT_EQ(value, "5 first " + t.clips[1]) << "the track re-sorts by start";
        t.f.workspace.undoCommand();
        t.f.workspace.redoCommand();
        EXPECT_EQ(c.value(t), value);
        t.f.workspace.undoCommand();
        // Shows that the starting value differed from the new one, so a case that sets what was
        // already there fails. Exact restoration is left to the next test.
        EXPECT_NE(c.value(t), value);
    }
}

TEST(TrackClipCommands, EveryCommandUndoesAndRedoesExactly) {
    Timeline t;
    // Taken before any command runs, since positions shift when tracks are removed or reordered.
    const std::string a = t.track(0)->uuid(), b = t.track(1)->uuid(), c = t.track(2)->uuid();
    const std::string existing = t.mediaFile("rain.wav");
    // Import and duplicate are given fixed uuids because the compared text contains them, and a
    // redo that made a new one would differ. AddTrackCommand gets a new uuid on redo, so it has a
    // test of its own below. The commands share one Timeline, which works because roundTrip undoes
    // them.
    const std::vector<std::shared_ptr<Command>> commands = {
        std::make_shared<RenameTrackCommand>(b, "Music"),
        std::make_shared<SetEnableTrackCommand>(a, false),
        std::make_shared<SetLockTrackCommand>(c, true),
        std::make_shared<RemoveTrackCommand>(b),
        std::make_shared<ReorderTrackCommand>(c, 0),
        std::make_shared<ImportClipTrackCommand>("", existing, c, "requested-clip"),
        std::make_shared<DuplicateClipTrackCommand>(t.clips[0], b, "copy-clip"),
        std::make_shared<MoveClipTrackCommand>(t.clips[0], c),
        std::make_shared<RemoveClipTrackCommand>(t.clips[1]),
        std::make_shared<RenameClipCommand>(t.clips[2], "Storm"),
        std::make_shared<SelectClipCommand>(t.clips[0], a, true, true),
        std::make_shared<SetEnableClipCommand>(t.clips[0], false),
        std::make_shared<SetReferenceClipCommand>(t.clips[0], "", existing),
        std::make_shared<SetTimingClipCommand>(t.clips[1], 0, 0),
        std::make_shared<SetVolumeClipCommand>(t.clips[2], 2.0f),
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(nameOf(*command));
        const Trip trip = roundTrip(t, command);
        EXPECT_NE(trip.before, trip.executed) << "changed nothing";
    }
}

TEST(TrackClipCommands, AnAddedTrackComesBackUnderANewUuidWithItsLabel) {
    Timeline t;
    auto command = std::make_shared<AddTrackCommand>("Voices");
    t.f.workspace.runCommand(command, "");
    ASSERT_EQ(t.project().tracks().size(), 4u);
    // Kept as a copy, because undo empties the command's uuid.
    const std::string first = command->trackUuid();
    EXPECT_EQ(t.project().tracks().back()->label(), "Voices");
    EXPECT_TRUE(t.project().tracks().back()->enabled());
    EXPECT_FALSE(t.project().tracks().back()->locked());
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.project().tracks().size(), 3u);
    EXPECT_TRUE(command->trackUuid().empty());
    t.f.workspace.redoCommand();
    ASSERT_EQ(t.project().tracks().size(), 4u);
    EXPECT_EQ(t.project().tracks().back()->label(), "Voices");
    EXPECT_NE(command->trackUuid(), first);
}

TEST(TrackClipCommands, ARemovedTrackReturnsToItsPlaceWithClipsAndSelection) {
    Timeline t;
    // Holding the pointer lets the test check after undo that the same object came back and not an
    // equal copy.
    std::shared_ptr<Track> second = t.track(1);
    // Track B starts without a selection, so one is made here for undo to bring back.
    second->addSelectedClip(t.clips[2]);
    t.f.workspace.runCommand(std::make_shared<RemoveTrackCommand>(second->uuid()), "");
    EXPECT_FALSE(t.project().track(second->uuid()));
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.track(1), second) << "the very track object";
    EXPECT_EQ(second->clips().front(), t.clips[2]);
    EXPECT_EQ(second->selectedClips().front(), t.clips[2]);
}

TEST(TrackClipCommands, ReorderPlacesTheTrackInFrontOfTheOneAtTheIndex) {
    // The index counts positions before the track is taken out. Moving A (0) to 2 puts it in front
    // of C and gives BACD, where A ends up at position 1. Index 4 is past the last track and means
    // the end. A track placed in front of itself stays put.
    struct Case {
        int track, newIndex;
        const char* expected;
    } cases[] = {{3, 1, "ADBC"}, {0, 2, "BACD"}, {1, 4, "ACDB"}, {2, 2, "ABCD"}, {0, 0, "ABCD"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + " to " + std::to_string(c.newIndex));
        Timeline t;
        auto d = std::make_shared<Track>("D");
        // D has to be in the project before the command is made, since the first case moves track
        // 3.
        t.project().addTrack(d, -1);
        auto order = [&t] {
            std::string text;
            for (const auto& track : t.project().tracks()) text += track->label();
            return text;
        };
        auto command = std::make_shared<ReorderTrackCommand>(t.track(c.track)->uuid(), c.newIndex);
        EXPECT_EQ(nameOf(*command), "Reorder Audio Track");
        t.f.workspace.runCommand(command, "");
        EXPECT_EQ(order(), c.expected);
        t.f.workspace.undoCommand();
        EXPECT_EQ(order(), "ABCD");
    }
}

TEST(TrackClipCommands, ImportLinksMediaThatExistsAndSharesIt) {
    Timeline t;
    const std::string file = t.mediaFile("rain.wav");
    const std::string a = t.track(0)->uuid(), c = t.track(2)->uuid();
    // With no uuid requested, the command makes one, which can be asked for after it has run.
    auto first = std::make_shared<ImportClipTrackCommand>("", file, c, "");
    t.f.workspace.runCommand(first, "");
    std::shared_ptr<Clip> clip = t.project().clip(first->clipUuid());
    ASSERT_TRUE(clip);
    // The label is the bare file name, while the full path is kept separately.
    EXPECT_EQ(clip->label(), "rain.wav");
    EXPECT_EQ(clip->fullFilepath(), file);
    // The fake media's length. An import without media would give 1.
    EXPECT_EQ(clip->duration(), 250);
    EXPECT_EQ(t.track(2)->clips().back(), first->clipUuid());
    // Media is found in the project by its file path, which is how a second clip of the same file
    // comes to share it.
    std::shared_ptr<ClipDataBase> media = t.project().clipData(file);
    ASSERT_TRUE(media);
    EXPECT_EQ(static_cast<FakeClipData&>(*media).loads, 1);
    // The media is handed to the application for buffering once, and it is the very object the
    // project holds.
    ASSERT_EQ(t.f.app.buffered.size(), 1u);
    EXPECT_EQ(t.f.app.buffered[0], media);

    // A second clip of the same file shares the media; undoing it leaves
    // the media for the first.
    auto second = std::make_shared<ImportClipTrackCommand>("", file, a, "");
    t.f.workspace.runCommand(second, "");
    EXPECT_EQ(t.f.app.created.size(), 1u) << "no second media object";
    EXPECT_EQ(t.project().clip(second->clipUuid())->duration(), 250);
    t.f.workspace.undoCommand();
    EXPECT_FALSE(t.project().clip(second->clipUuid()));
    EXPECT_EQ(t.project().clipData(file), media);

    // Without a requested uuid each redo makes a clip under a new uuid.
    const std::string before = second->clipUuid();
    t.f.workspace.redoCommand();
    EXPECT_NE(second->clipUuid(), before);
    EXPECT_TRUE(t.project().clip(second->clipUuid()));
}

TEST(TrackClipCommands, ImportWithoutMediaGivesADurationOfOne) {
    // The clip is made and put on the track in both cases. They differ in how far the media gets:
    // without a file no media object is created, while without the plug-in one is created but the
    // project doesn't keep it.
    struct Case {
        const char* what;
        bool fileExists;
        bool plugin;
    } cases[] = {{"a file that does not exist", false, true}, {"no movie plug-in", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline t;
        t.f.app.pluginLoaded = c.plugin;
        // The missing file is named inside the temporary folder but not written, so nothing else
        // can have put it there.
        const std::string file = c.fileExists ? t.mediaFile("gone.wav") : t.dir.path() + "/gone.wav";
        auto command = std::make_shared<ImportClipTrackCommand>("", file, t.track(1)->uuid(), "clip-1");
        t.f.workspace.runCommand(command, "");
        std::shared_ptr<Clip> clip = t.project().clip("clip-1");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->duration(), 1);
        EXPECT_EQ(clip->fullFilepath(), file);
        EXPECT_EQ(t.track(1)->clips().back(), "clip-1");
        EXPECT_TRUE(t.project().clipDatas().empty());
        EXPECT_EQ(t.f.app.created.size(), c.fileExists ? 1u : 0u);
    }
}

TEST(TrackClipCommands, SetReferenceTakesTheMediaDurationOnlyWhenThereIsMedia) {
    Timeline t;
    // A value that is neither the 1 of an import without media nor the 250 of the fake media, so
    // an unwanted overwrite would show.
    t.clip(0)->setDuration(42);
    t.f.workspace.runCommand(std::make_shared<SetReferenceClipCommand>(t.clips[0], "", t.dir.path() + "/none.wav"), "");
    EXPECT_EQ(t.clip(0)->duration(), 42);
    t.f.workspace.runCommand(std::make_shared<SetReferenceClipCommand>(t.clips[0], "", t.mediaFile("real.wav")), "");
    EXPECT_EQ(t.clip(0)->duration(), 250);
    // Takes back only the second command, so the clip refers to none.wav again and not to its
    // first file.
    t.f.workspace.undoCommand();
    EXPECT_EQ(t.clip(0)->referenceFilename(), t.dir.path() + "/none.wav");
    // Back on a file without media the clip is as long as it was on it, not
    // as long as the file it left.
    EXPECT_EQ(t.clip(0)->duration(), 42);
    t.f.workspace.redoCommand();
    EXPECT_EQ(t.clip(0)->duration(), 250);
}

TEST(TrackClipCommands, MovingAClipToNoTrackLeavesItOnNone) {
    Timeline t;
    t.f.workspace.runCommand(std::make_shared<MoveClipTrackCommand>(t.clips[0], ""), "");
    // Looks through every track, so a clip that was merely moved to another one would be found.
    for (const auto& track : t.project().tracks())
        EXPECT_EQ(std::count(track->clips().begin(), track->clips().end(), t.clips[0]), 0);
    t.f.workspace.undoCommand();
    // The clip starts at 10 and its neighbour at 40, so its place is the front.
    EXPECT_EQ(t.track(0)->clips().front(), t.clips[0]);
}

TEST(TrackClipCommands, DuplicateIsSortedIntoTheTrackAndLogged) {
    Timeline t;
    // Puts the source between the clips on track A, which start at 10 and 40. The copy takes over
    // the start of 25, so it has to land in the middle and not at the end.
    t.clip(2)->setTimelineIn(25);
    auto command = std::make_shared<DuplicateClipTrackCommand>(t.clips[2], t.track(0)->uuid(), "copy");
    t.f.workspace.runCommand(command, "");
    EXPECT_EQ(command->clipUuid(), "copy");
    EXPECT_EQ(t.track(0)->clips(), (std::deque<std::string>{t.clips[0], "copy", t.clips[1]}));
    EXPECT_TRUE(t.f.log.contains("DuplicateClipTrackCommand copy " + t.track(0)->uuid()));
    t.f.workspace.undoCommand();
    EXPECT_FALSE(t.project().clip("copy"));
    // The command forgets the copy's uuid on undo, even though it was requested by the caller.
    EXPECT_TRUE(command->clipUuid().empty());
}

TEST(TrackClipCommands, SelectClipUndoRestoresTheTracksFirstSelectedClip) {
    // In the expected texts the number is the clip's place in Timeline::clips counted from 1. "A:"
    // means an empty selection, while "[]" is an entry with an empty uuid. Replacing on track A,
    // for example, goes from "[2]" to "[1]" and back to "[2]".
    struct Case {
        const char* what;
        int track;
        bool clearOthers, clearTrack;
        const char* afterExec;
        const char* afterUndo;
    } cases[] = {
        // Track A has clip 2 selected; B has none.
        {"clearing a track that had no selection", 1, false, true, "B:[3] A:[2]", "B:[] A:[2]"},
        {"adding to a selection", 0, false, false, "A:[2][1]", "A:[2][1][2]"},
        {"replacing a selection", 0, false, true, "A:[1]", "A:[2]"},
        {"clearing the other tracks", 1, true, true, "B:[3] A:", "B:[] A:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Timeline t;
        // The clip selected is one that lies on the tested track: clip 1 for A, clip 3 for B.
        const std::string clip = c.track == 0 ? t.clips[0] : t.clips[2];
        auto selection = [&t, &c] {
            // The position found plus one gives the number, so clips[1] prints as "[2]". A uuid
            // that is none of the three would print as "[4]" and fail the comparison.
            auto list = [&t](int i) {
                std::string text;
                for (const auto& uuid : t.track(i)->selectedClips())
                    text +=
                        "[" +
                        (uuid.empty()
                             ? std::string()
                             : std::to_string(1 + std::find(t.clips.begin(), t.clips.end(), uuid) - t.clips.begin())) +
                        "]";
                return text;
            };
            std::string text = std::string(c.track ? "B:" : "A:") + list(c.track);
            // When the command is for B, track A is printed too, which shows whether the selection
            // there was cleared or left alone.
            if (c.track) text += " A:" + list(0);
            return text;
        };
        t.f.workspace.runCommand(
            std::make_shared<SelectClipCommand>(clip, t.track(c.track)->uuid(), c.clearOthers, c.clearTrack), "");
        EXPECT_EQ(selection(), c.afterExec);
        t.f.workspace.undoCommand();
        EXPECT_EQ(selection(), c.afterUndo);
    }
}

TEST(TrackClipCommands, UndoResetsWhatTheValueCommandsRecorded) {
    Timeline t;
    auto volume = std::make_shared<SetVolumeClipCommand>(t.clips[0], 0.5f);
    // Before the command runs this is a default and not a value read from a clip.
    EXPECT_FLOAT_EQ(volume->previousValue(), 1.0f);
    // Changed after the command was made, to show that the old value is read when the command
    // runs. A value read in the constructor would be 1.0.
    t.clip(0)->setVolume(0.8f);
    t.f.workspace.runCommand(volume, "");
    EXPECT_FLOAT_EQ(volume->previousValue(), 0.8f);
    t.f.workspace.undoCommand();
    EXPECT_FLOAT_EQ(t.clip(0)->volume(), 0.8f);
    // Undo puts the default back in the command while the clip keeps its 0.8.
    EXPECT_FLOAT_EQ(volume->previousValue(), 1.0f);

    auto rename = std::make_shared<RenameClipCommand>(t.clips[0], "x");
    t.f.workspace.runCommand(rename, "");
    EXPECT_EQ(rename->previousValue(), "one.wav");
    t.f.workspace.undoCommand();
    EXPECT_EQ(rename->previousValue(), "");
}

TEST(TrackClipCommands, TimingOfAnUnknownFieldOnlyResortsTheTracks) {
    Timeline t;
    // Out of order behind the command's back.
    t.clip(0)->setTimelineIn(100);
    const std::string before = t.state();
    // Field 3 matches none of the three timing values, so the 5 must not be stored anywhere. The
    // tracks are sorted all the same: clip 1 now starts at 100 and goes behind clip 2 at 40.
    t.f.workspace.runCommand(std::make_shared<SetTimingClipCommand>(t.clips[0], 5, 3), "");
    EXPECT_EQ(t.track(0)->clips(), (std::deque<std::string>{t.clips[1], t.clips[0]}));
    EXPECT_EQ(t.clip(0)->timelineIn(), 100);
    EXPECT_EQ(t.clip(0)->clipIn(), 0);
    // Still the end from the fixture, 10 + 20.
    EXPECT_EQ(t.clip(0)->timelineOut(), 30);
    // The start of 100 was already in the earlier text, so the difference comes from the new order
    // alone.
    EXPECT_NE(t.state(), before);
}

TEST(TrackClipCommands, WithoutAProjectNothingHappens) {
    Timeline t;
    // Read while the project is still attached, as are the state below and the reference for the
    // comparison at the end.
    const std::string a = t.track(0)->uuid();
    const std::string before = t.state();
    t.f.app.setProjectPanelManager(nullptr, true);
    // Drops whatever taking the project away has reported, so that the count below covers the
    // commands alone.
    t.f.app.clearNotifications();
    // Made after the project is gone, so the constructors have to cope without one too.
    const std::vector<std::shared_ptr<Command>> commands = {
        std::make_shared<AddTrackCommand>("x"), std::make_shared<RemoveTrackCommand>(a),
        std::make_shared<RenameTrackCommand>(a, "x"), std::make_shared<ImportClipTrackCommand>("", "f", a, ""),
        std::make_shared<SetVolumeClipCommand>(t.clips[0], 0.1f)};
    for (const auto& command : commands) {
        // Called directly and not through the workspace, so the commands' own checks are what is
        // tested. Undo and redo must also cope with an exec that recorded nothing.
        command->exec();
        command->undo();
        command->redo();
    }
    EXPECT_EQ(t.f.app.notifications("updateProject"), 0);
    // The project is attached again before its state is read, to show that the commands left it as
    // it was.
    t.f.app.setProjectPanelManager(t.f.manager.get(), false);
    EXPECT_EQ(t.state(), before);
}
