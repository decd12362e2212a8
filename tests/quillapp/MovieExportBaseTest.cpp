// What a movie writer gathers of the timeline's audio before it mixes.
#include "Clip.h"
#include "ClipDataBase.h"
#include "MovieExportBase.h"
#include "Project.h"
#include "Track.h"
#include <gtest/gtest.h>

namespace {

// The using-declaration makes `cacheClips` public, so a test can gather clips without writing a
// movie and then read the lists it leaves behind.
class Gathering : public MovieExportBase {
public:
    using MovieExportBase::cacheClips;
};

struct Timeline {
    // Takes the front track until none is left, asking for the list anew each time because a
    // removal changes it.
    Timeline() {
        // Only the tracks of the test.
        while (!project.tracks().empty()) project.removeTrack(project.tracks().front()->uuid());
    }
    Project project{64, 48};
    std::shared_ptr<Track> track(bool enabled = true, float volume = 1.0f) {
        auto t = std::make_shared<Track>("Audio");
        t->setEnabled(enabled);
        t->setVolume(volume);
        project.addTrack(t, -1);
        return t;
    }
    std::shared_ptr<Clip> clip(Track& t, const std::string& file, long long in, long long out, bool enabled = true,
                               float volume = 1.0f, bool media = true) {
        auto c = std::make_shared<Clip>("local", file);
        c->setFullFilepath("/media/" + file);
        c->setTimelineIn(in);
        c->setTimelineOut(out);
        c->setEnabled(enabled);
        c->setVolume(volume);
        project.addClip(c);
        // The project holds the clip itself and the track only its uuid, so both calls are needed.
        t.addClip(c->uuid());
        // Clip and media share nothing but the file path, so leaving this out gives a clip whose
        // media is not in the project.
        if (media) {
            std::shared_ptr<ClipDataBase> data = std::make_shared<ClipDataBase>();
            data->setFilePath("/media/" + file);
            project.addClipData(data);
        }
        return c;
    }
};

std::vector<std::string> labels(const std::vector<std::shared_ptr<Clip>>& clips) {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c->label());
    return out;
}

} // namespace

TEST(MovieExportBase, CacheClipsKeepsAudibleClipsOfAudibleTracksInTimelineOrder) {
    Timeline t;
    auto first = t.track();
    t.clip(*first, "late.wav", 5'000'000, 6'000'000);
    t.clip(*first, "early.wav", 0, 2'000'000);
    t.clip(*first, "overlapping.wav", 1'000'000, 3'000'000);
    t.clip(*first, "muted.wav", 3'000'000, 4'000'000, true, 0.0f);
    t.clip(*first, "off.wav", 4'000'000, 5'000'000, false);
    t.clip(*first, "lost.wav", 7'000'000, 8'000'000, true, 1.0f, false);
    auto disabled = t.track(false);
    t.clip(*disabled, "unheard.wav", 0, 1'000'000);
    auto silent = t.track(true, 0.0f);
    t.clip(*silent, "silent.wav", 0, 1'000'000);
    auto second = t.track();
    t.clip(*second, "b.wav", 0, 1'000'000);

    Gathering g;
    // A leftover cursor shows that gathering starts afresh: afterwards there is one 0 for each
    // track kept.
    g.clipCursors = {7};
    g.cacheClips(&t.project);
    ASSERT_EQ(g.trackClips.size(), 2u);
    EXPECT_EQ(labels(g.trackClips[0]), (std::vector<std::string>{"early.wav", "late.wav", "lost.wav"}));
    EXPECT_EQ(labels(g.trackClips[1]), (std::vector<std::string>{"b.wav"}));
    // The media lists run parallel to the clip lists, with the same track and clip indexes.
    ASSERT_EQ(g.trackClipData.size(), 2u);
    ASSERT_EQ(g.trackClipData[0].size(), 3u);
    EXPECT_EQ(g.trackClipData[0][0]->filePath(), "/media/early.wav");
    EXPECT_EQ(g.trackClipData[0][1]->filePath(), "/media/late.wav");
    // Media the project does not hold stays a gap the job can name.
    EXPECT_EQ(g.trackClipData[0][2], nullptr);
    EXPECT_EQ(g.clipCursors, (std::vector<size_t>{0, 0}));

    // Without a project nothing is left of an earlier gathering.
    g.cacheClips(nullptr);
    EXPECT_TRUE(g.trackClips.empty());
    EXPECT_TRUE(g.trackClipData.empty());
    EXPECT_TRUE(g.clipCursors.empty());
}
