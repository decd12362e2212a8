#pragma once
#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The pure rules of the Final Cut Pro 7 XML ("xmeml") export and imports:
// media links, frame and microsecond times, element ids, and how a track of
// clip items becomes a row of panels.
namespace FinalCut7XMLRules {

// "file://localhost" and the absolute path (a path without a leading slash,
// such as C:/Edit, gets one), every byte of its UTF-8 form other than ASCII
// letters, digits, "-", ".", "_", "~", "/", "\" and ":" as "%" and two
// upper-case hexadecimal digits.
QString pathUrl(const std::string& absolutePath);

// A time in microseconds as whole frames (ClipTimeRules::framesAt).
int64_t framesOf(int64_t microseconds, int fps);
// Whole frames as microseconds, truncated toward zero; 0 for a time base
// that is not positive.
int64_t microsecondsOf(int64_t frames, int timebase);

// The text after the last "/" or "\", after the last ":" with neither, else
// the whole text.
std::string fileNameOf(const std::string& path);
// The text up to and including the last "/" or "\" (a slash at the very end
// does not count), up to and including the last ":" with neither, else empty.
std::string parentFolderOf(const std::string& path);

// Element ids that are unique in one document: `base` itself when it is
// still free, else `base` followed by " (2)", " (3)" ...
class UniqueIds {
public:
    std::string take(const std::string& base);
    // The first of base + separator + n (n = first, first + 1 ...) still free.
    std::string takeNumbered(const std::string& base, const std::string& separator, int first);
    bool taken(const std::string& id) const { return m_taken.count(id) > 0; }

private:
    std::set<std::string> m_taken;
};

// Where a still lies on the video track and which part of its source it
// shows; out - in always equals end - start, so an editor that trusts the
// source range times the still as the track does.
struct StillFrames {
    int64_t start = 0, end = 0, in = 0, out = 0, duration = 0;
};
// The exported panels' spans in frames, in story order, placed one after
// the other from frame 0.
std::vector<StillFrames> stillFrames(const std::vector<int64_t>& spans);
// A source range starts at this frame of a still's media.
constexpr int64_t stillSourceIn = 1500;

// An audio clip's frames: start, end and in are each truncated, out is in
// plus end minus start.
struct AudioFrames {
    int64_t start = 0, end = 0, in = 0, out = 0, duration = 0;
};
AudioFrames audioFrames(int64_t timelineIn, int64_t timelineOut, int64_t clipIn, int64_t duration, int fps);

// ---- Sequence import

// One clip item of the chosen track: its times in frames as the file gives
// them (-1 marks an edge inside a transition); nothing for a uuid the file
// does not describe.
struct TrackItem {
    bool present = false;
    int64_t start = 0, end = 0;
};

// One panel of the new project: a blank one for a gap, or the image panel of
// item `item`, lasting `frames` (never negative).
struct PlannedSequencePanel {
    bool blank = false;
    int item = -1;
    int64_t frames = 0;
};
// The panels of a track: an item whose end is -1 lasts until the next
// item's start, or to the middle of the next item's end when that start is
// -1 too; the last item with end -1 lasts 0 frames. An item whose start is
// -1 starts where the previous ended. A start other than the previous end
// makes a blank panel; an overlap's lasts nothing.
std::vector<PlannedSequencePanel> planSequencePanels(const std::vector<TrackItem>& items);

// A panel name from a clip name: ".xyz" then ".wxyz" endings dropped (take.jpeg
// gives take, x.b.png gives x.b).
std::string panelNameFromClipName(const std::string& clipName);
// `name`, with "_copy" appended while the result is in `used`; the result
// is added to `used`.
std::string distinctName(const std::string& name, std::set<std::string>& used);

// Whether a file name is a still image by its extension.
bool isStillImagePath(const QString& path);

// The first file directly in `folder` whose name equals the file name of
// `path`, compared as text without regard to case (never as a pattern);
// true with `found` set to that bare name, else false and `found` unchanged.
bool findFileNameInDirectory(const std::string& folder, const std::string& path, std::string& found);

// The local path a decoded media path names: "file://localhost" or
// "file://" taken off, and the slash before a drive letter ("/C:/")
// dropped; empty for a path of another scheme or host.
std::string localMediaPath(const std::string& pathurl);

} // namespace FinalCut7XMLRules
