/*
 * Checks how a Project keeps its tracks, clips and cached media, and when it counts as changed.
 * Tracks hold clip uuids while the project maps uuids to clips, so the two can disagree and
 * lookups must cope with that. The tests clear the changed flag just before a step, so that a set
 * flag can come from that step alone. The last test destroys the project while its tracks and
 * clips live on.
 */
#include "Clip.h"
#include "ClipDataBase.h"
#include "Project.h"
#include "Track.h"
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

std::shared_ptr<Track> newTrack(const std::string& label) { return std::make_shared<Track>(label); }

std::vector<std::string> labels(const Project& p) {
    std::vector<std::string> out;
    for (const auto& t : p.tracks()) out.push_back(t->label());
    return out;
}

TEST(ProjectTracks, NewProjectHasOneAudioTrack) {
    Project p;
    EXPECT_EQ(labels(p), std::vector<std::string>{"Audio Track 1"});
    EXPECT_TRUE(p.clips().empty());
}

TEST(ProjectTracks, AddInsertsOrAppendsAndMarksChanged) {
    Project p;
    struct Case {
        int index;
        const char* label;
    };
    // Out-of-range positions append.
    for (const Case& c :
         {Case{-1, "minus"}, Case{2, "at count"}, Case{99, "beyond"}, Case{0, "front"}, Case{1, "second"}}) {
        p.setChangedSinceSave(false);
        auto t = newTrack(c.label);
        p.addTrack(t, c.index);
        EXPECT_TRUE(p.changedSinceSave()) << c.label;
    }
    // The positions are judged against the list as it is at each call. Two is the count when "at
    // count" is added, so it goes last, and "second" lands behind "front", which was inserted just
    // before it.
    EXPECT_EQ(labels(p), (std::vector<std::string>{"front", "second", "Audio Track 1", "minus", "at count", "beyond"}));
    const std::string uuid = p.tracks()[2]->uuid();
    EXPECT_EQ(p.track(uuid)->label(), "Audio Track 1");
    p.setChangedSinceSave(false);
    EXPECT_FALSE(p.removeTrack("unknown"));
    EXPECT_FALSE(p.changedSinceSave());
    EXPECT_TRUE(p.removeTrack(uuid));
    EXPECT_TRUE(p.changedSinceSave());
    EXPECT_FALSE(p.track(uuid));
}

TEST(ProjectClips, MapAndTrackLists) {
    Project p;
    auto a = std::make_shared<Clip>("lib", "a.wav");
    auto b = std::make_shared<Clip>("lib", "b.wav");
    p.setChangedSinceSave(false);
    p.addClip(a);
    EXPECT_TRUE(p.changedSinceSave());
    std::shared_ptr<Clip> none;
    // A null clip is ignored: the map still holds one entry.
    p.addClip(none);
    EXPECT_EQ(p.clips().size(), 1u);
    // A clip with the same uuid replaces the stored one.
    auto twin = std::make_shared<Clip>("lib", "twin.wav");
    twin->setUuid(a->uuid());
    p.addClip(twin);
    EXPECT_EQ(p.clip(a->uuid()), twin);
    p.addClip(b);

    auto second = newTrack("Two");
    p.addTrack(second, -1);
    Track& first = *p.tracks().front();
    first.addClip(a->uuid());
    second->addClip(b->uuid());
    // A track accepts a uuid that the project has no clip for.
    second->addClip("{not in map}");
    second->addSelectedClip("{not in map}");
    first.addSelectedClip(a->uuid());
    // The order is that of the tracks, then of the clips within each track.
    EXPECT_EQ(p.allClipsUuids(), (std::vector<std::string>{a->uuid(), b->uuid(), "{not in map}"}));
    std::set<std::string> set;
    p.allClipsUuids(set);
    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(p.selectedClipsUuids(), (std::vector<std::string>{a->uuid(), "{not in map}"}));
    // A selected uuid without a clip gives a null entry instead of being left out, so callers must
    // check each pointer. The first entry is the twin because it took over the uuid of the first
    // clip.
    EXPECT_EQ(p.selectedClips(), (std::vector<std::shared_ptr<Clip>>{twin, nullptr}));
    EXPECT_EQ(p.allClips().size(), 3u);

    p.setChangedSinceSave(false);
    p.removeClip("{unknown}");
    EXPECT_FALSE(p.changedSinceSave());
    EXPECT_EQ(p.clips().size(), 2u);
    p.removeClip(b->uuid());
    EXPECT_TRUE(p.changedSinceSave());
    EXPECT_FALSE(p.clip(b->uuid()));
}

TEST(ProjectClips, MediaCleanupKeepsEntriesButLetsGo) {
    Project p;
    auto used = std::make_shared<ClipDataBase>();
    used->setFilePath("/media/used.wav");
    auto unused = std::make_shared<ClipDataBase>();
    unused->setFilePath("/media/unused.wav");
    std::weak_ptr<ClipDataBase> watch = unused;
    p.setChangedSinceSave(false);
    p.addClipData(used);
    p.addClipData(unused);
    // Gives up the test's own reference, so that the project's is the last one and the weak
    // pointer can tell when it is released.
    unused.reset();
    auto clip = std::make_shared<Clip>("lib", "used.wav");
    // The full path ties the clip to its media and is what makes that entry count as used.
    clip->setFullFilepath("/media/used.wav");
    p.addClip(clip);
    p.setChangedSinceSave(false);
    p.cleanupUnusedClipData();
    // Cleanup leaves the path in the map with a null pointer, so the size stays two. The removal
    // by path further down takes the entry itself out.
    EXPECT_EQ(p.clipDatas().size(), 2u);
    EXPECT_EQ(p.clipData("/media/used.wav"), used);
    EXPECT_FALSE(p.clipData("/media/unused.wav"));
    EXPECT_TRUE(watch.expired());
    p.removeClipData("/media/used.wav");
    EXPECT_EQ(p.clipDatas().size(), 1u);
    // Media are a cache, not part of the saved project.
    EXPECT_FALSE(p.changedSinceSave());
}

} // namespace

namespace {

TEST(ProjectClips, TracksAndClipsMarkTheirProjectAndNeverADeadOne) {
    // Held by a pointer so that the project can be destroyed before its tracks and clips.
    auto project = std::make_unique<Project>();
    std::shared_ptr<Track> first = project->tracks().front();
    auto clip = std::make_shared<Clip>("lib", "a.wav");
    project->addClip(clip);
    auto removed = std::make_shared<Track>("Removed");
    project->addTrack(removed, -1);
    ASSERT_TRUE(project->removeTrack(removed->uuid()));

    project->setChangedSinceSave(false);
    first->setVolume(0.5f);
    EXPECT_TRUE(project->changedSinceSave());
    project->setChangedSinceSave(false);
    clip->setVolume(0.5f);
    EXPECT_TRUE(project->changedSinceSave());
    // A removed track no longer points to the project, although the test still holds it.
    EXPECT_EQ(removed->project(), nullptr);

    project.reset();
    EXPECT_EQ(first->project(), nullptr);
    EXPECT_EQ(clip->project(), nullptr);
    // These setters would mark the project as changed, so they must cope with having none.
    first->setLabel("still fine");
    clip->setVolume(0.25f);
}

} // namespace
