#include "Clip.h"
#include "Project.h"
#include "Track.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytes(std::initializer_list<std::string> parts) {
    std::vector<uint8_t> b;
    for (const std::string& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A string item of a record: its bytes and the NUL.
std::string s(const std::string& text) { return text + std::string(1, '\0'); }

std::string u32(uint32_t v) {
    std::string b;
    for (int i = 0; i < 4; ++i) b += char(v >> (8 * i));
    return b;
}

std::string i64(int64_t v) {
    std::string b;
    for (int i = 0; i < 8; ++i) b += char(uint64_t(v) >> (8 * i));
    return b;
}

const std::string one = std::string("\x00\x00\x80\x3f", 4);  // 1.0f
const std::string half = std::string("\x00\x00\x00\x3f", 4); // 0.5f

template <class T>
std::vector<uint8_t> written(const T& item) {
    G3D::BinaryOutput out("<memory>", G3D::G3D_LITTLE_ENDIAN);
    std::string error;
    EXPECT_TRUE(item.streamOut(out, error));
    EXPECT_EQ(error, "");
    return std::vector<uint8_t>(out.getCArray(), out.getCArray() + out.size());
}

template <class T>
void read(T& item, const std::vector<uint8_t>& b) {
    G3D::BinaryInput in(b.data(), int64_t(b.size()), G3D::G3D_LITTLE_ENDIAN, false, true);
    std::string error;
    EXPECT_TRUE(item.streamIn(in, error));
    EXPECT_EQ(in.remaining(), 0);
    EXPECT_EQ(error, "");
}

} // namespace

TEST(ClipTest, LabelIsTheFileNamePart) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\media\\a.wav", "a.wav"}, {"a.wav", "a.wav"},      {"d:a.wav", "a.wav"},
        {"/media/b.wav", "b.wav"},     {"x/y\\c.wav", "c.wav"}, {"x\\y/d.wav", "d.wav"},
        {"e:/f:g.wav", "f:g.wav"},     {"media/", ""},          {"", ""},
    };
    for (const auto& [path, label] : cases) {
        EXPECT_EQ(Clip("lib", path).label(), label) << path;
        EXPECT_EQ(Clip::fileNamePart(path), label) << path;
    }
    Clip clip;
    EXPECT_EQ(clip.label(), "");
    EXPECT_EQ(clip.uuid().size(), 36u);
    EXPECT_EQ(clip.duration(), 0);
    EXPECT_TRUE(clip.enabled() && clip.stereo());
    EXPECT_EQ(clip.volume(), 1.0f);
    clip.setFullFilepath("/media/music/theme.mp3");
    EXPECT_EQ(clip.label(), "theme.mp3");
    clip.setFullFilepath("/other/sting.wav");
    EXPECT_EQ(clip.label(), "theme.mp3");
    EXPECT_EQ(clip.fullFilepath(), "/other/sting.wav");
}

TEST(ClipTest, CopiesKeepOrRenewTheUuid) {
    Clip a("lib-1", "/media/a.wav");
    a.setTimelineIn(5000);
    a.setDuration(9000);
    a.setVolume(0.25f);
    a.setFullFilepath("/resolved/a.wav");
    const Clip fresh(a);
    const Clip kept(a, true);
    EXPECT_NE(fresh.uuid(), a.uuid());
    EXPECT_EQ(kept.uuid(), a.uuid());
    for (const Clip* c : {&fresh, &kept}) {
        EXPECT_EQ(c->referenceLibraryUuid(), "lib-1");
        EXPECT_EQ(c->timelineIn(), 5000);
        EXPECT_EQ(c->duration(), 9000);
        EXPECT_EQ(c->volume(), 0.25f);
        EXPECT_EQ(c->fullFilepath(), "/resolved/a.wav");
    }
    Clip b;
    b = fresh;
    EXPECT_EQ(b.uuid(), fresh.uuid());
}

TEST(ClipTest, RecordLayoutAndOlderVersion) {
    Clip clip("lib", "C:\\m\\a.wav");
    clip.setUuid("u1");
    clip.setEnabled(false);
    clip.setVolume(0.5f);
    clip.setClipIn(-2);
    clip.setTimelineIn(1000000);
    clip.setTimelineOut(3000000);
    clip.setDuration(4000000);
    clip.setFullFilepath("/not/stored.wav");
    const std::vector<uint8_t> want =
        bytes({u32(2), s("u1"), s("lib"), s("C:\\m\\a.wav"), std::string(1, '\0'), half, s("a.wav"),
               std::string(1, '\1'), i64(-2), i64(1000000), i64(3000000), i64(4000000)});
    EXPECT_EQ(written(clip), want);

    Clip back("", "");
    read(back, want);
    EXPECT_EQ(written(back), want);
    EXPECT_EQ(back.fullFilepath(), "");

    // Version 1: no label, stereo flag or duration.
    Clip old("", "");
    read(old, bytes({u32(1), s("u2"), s("lib"), s("b.wav"), std::string(1, '\1'), one, i64(1), i64(2), i64(3)}));
    EXPECT_EQ(old.uuid(), "u2");
    EXPECT_EQ(old.referenceFilename(), "b.wav");
    EXPECT_EQ(old.label(), "");
    EXPECT_TRUE(old.stereo());
    EXPECT_EQ(old.duration(), 0);
    EXPECT_EQ(old.clipIn(), 1);
    EXPECT_EQ(old.timelineIn(), 2);
    EXPECT_EQ(old.timelineOut(), 3);
}

TEST(TrackTest, ClipListsAndSelection) {
    Track track("Dialogue");
    EXPECT_EQ(track.label(), "Dialogue");
    EXPECT_EQ(track.uuid().size(), 36u);
    EXPECT_TRUE(track.enabled());
    EXPECT_FALSE(track.locked());
    for (const char* u : {"a", "b", "a", "c"}) track.addClip(u);
    track.removeClip("a");
    track.removeClip("zzz");
    EXPECT_EQ(track.clips(), (std::deque<std::string>{"b", "a", "c"}));
    track.addSelectedClip("b");
    track.addSelectedClip("c");
    track.removeSelectedClip("b");
    EXPECT_EQ(track.selectedClips(), (std::deque<std::string>{"c"}));
    track.clearSelection();
    EXPECT_TRUE(track.selectedClips().empty());
}

TEST(TrackTest, RecordLayoutSelectionAndOlderVersion) {
    Track track("Music");
    Track copy = track;
    EXPECT_EQ(copy.uuid(), track.uuid());
    track.setLocked(true);
    track.setVolume(0.5f);
    track.addClip("c1");
    track.addClip("c2");
    track.addSelectedClip("c2");
    track.addSelectedClip("c1");
    const std::vector<uint8_t> want =
        bytes({u32(2), s(track.uuid()), s("Music"), std::string("\1\1", 2), half, s("c2"), u32(2), s("c1"), s("c2")});
    EXPECT_EQ(written(track), want);

    // Only the first selected clip survives; the clip uuids are appended.
    Track back("");
    back.addClip("earlier");
    back.addSelectedClip("x");
    back.addSelectedClip("y");
    read(back, want);
    EXPECT_EQ(back.uuid(), track.uuid());
    EXPECT_EQ(back.selectedClips(), (std::deque<std::string>{"c2"}));
    EXPECT_EQ(back.clips(), (std::deque<std::string>{"earlier", "c1", "c2"}));
    EXPECT_TRUE(back.locked());

    // Version 1 has no locked byte; an empty selection keeps the one there;
    // a negative count reads no uuids.
    Track old("");
    old.setLocked(true);
    old.addSelectedClip("kept");
    read(old, bytes({u32(1), s("t9"), s("Old"), std::string(1, '\0'), one, s(""), u32(uint32_t(-3))}));
    EXPECT_EQ(old.uuid(), "t9");
    EXPECT_FALSE(old.enabled());
    EXPECT_TRUE(old.locked()); // not in the record, so as it was
    EXPECT_EQ(old.selectedClips(), (std::deque<std::string>{"kept"}));
    EXPECT_TRUE(old.clips().empty());
    Track fresh("");
    read(fresh, bytes({u32(1), s("t9"), s("Old"), std::string(1, '\1'), one, s(""), u32(0)}));
    EXPECT_FALSE(fresh.locked());

    // A short record throws the stream's text.
    std::vector<uint8_t> cut = want;
    cut.resize(cut.size() - 2);
    G3D::BinaryInput in(cut.data(), int64_t(cut.size()), G3D::G3D_LITTLE_ENDIAN, false, true);
    std::string error;
    Track broken("");
    EXPECT_THROW(broken.streamIn(in, error), const char*);
}

TEST(TrackTest, UpdateClipOrderSortsByStartAndDropsUnknownClips) {
    Project project;
    Track track("A");
    const std::pair<const char*, int64_t> clips[] = {{"late", 5000}, {"first", 1000}, {"second", 1000}};
    for (const auto& [name, start] : clips) {
        auto clip = std::make_shared<Clip>("", std::string(name) + ".wav");
        clip->setUuid(name);
        clip->setTimelineIn(start);
        project.addClip(clip);
        track.addClip(name);
    }
    track.addClip("gone");
    track.updateClipOrder(&project);
    EXPECT_EQ(track.clips(), (std::deque<std::string>{"first", "second", "late"}));
    track.updateClipOrder(nullptr);
    EXPECT_EQ(track.clips().size(), 3u);
}

// Every edit the user would want saved marks the owning project; setting a
// value that is already there, and selecting, do not.
TEST(TrackTest, EditsMarkTheProjectChanged) {
    Project project;
    auto track = std::make_shared<Track>("T");
    auto clip = std::make_shared<Clip>("lib", "a.wav");
    track->addClip(clip->uuid());
    track->setProject(&project);
    clip->setProject(&project);
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"track label", [&] { track->setLabel("New"); }},
        {"track enabled", [&] { track->setEnabled(false); }},
        {"track locked", [&] { track->setLocked(true); }},
        {"track volume", [&] { track->setVolume(0.3f); }},
        {"track add clip", [&] { track->addClip("x"); }},
        {"track remove clip", [&] { track->removeClip("x"); }},
        {"clip uuid", [&] { clip->setUuid("renamed"); }},
        {"clip library", [&] { clip->setReferenceLibraryUuid("lib2"); }},
        {"clip file", [&] { clip->setReferenceFilename("b.wav"); }},
        {"clip label", [&] { clip->setLabel("B"); }},
        {"clip enabled", [&] { clip->setEnabled(false); }},
        {"clip volume", [&] { clip->setVolume(0.5f); }},
        {"clip in", [&] { clip->setClipIn(10); }},
        {"clip timeline in", [&] { clip->setTimelineIn(20); }},
        {"clip timeline out", [&] { clip->setTimelineOut(30); }},
        {"clip duration", [&] { clip->setDuration(40); }},
    };
    for (const auto& [what, edit] : edits) {
        project.setChangedSinceSave(false);
        edit();
        EXPECT_TRUE(project.changedSinceSave()) << what;
        project.setChangedSinceSave(false);
        // Once more with the same value: nothing changes.
        if (std::string(what) != "track add clip") {
            edit();
            EXPECT_FALSE(project.changedSinceSave()) << what << " again";
        }
    }
    project.setChangedSinceSave(false);
    track->addSelectedClip("renamed");
    track->removeSelectedClip("renamed");
    track->clearSelection();
    track->removeClip("not there");
    clip->setFullFilepath("/media/b.wav");
    track->updateClipOrder(&project);
    EXPECT_FALSE(project.changedSinceSave());

    // Without a project nothing is marked, and nothing breaks.
    Track loose("L");
    loose.setLabel("M");
    Clip looseClip;
    looseClip.setDuration(5);
}
