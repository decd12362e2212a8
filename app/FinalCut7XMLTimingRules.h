#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The pure rules of re-timing a project from an editor's Final Cut Pro 7
// cut: which panel each clip stands for, where the gaps are, how long each
// panel lasts, what the panels and their files are called, and where an
// imported still sits on its canvas.
namespace FinalCut7XMLTimingRules {

// How a clip found its panel; the values are the matching dialog's kinds.
enum MatchType : int {
    UuidMatch = 0,
    NameMatch = 1,
    FileNameMatch = 2,
    ChosenMatch = 3,
    ImageImport = 4,
    NoMatch = 5,
};

// A panel of the project before the import, in story order.
struct PanelEntry {
    std::string uuid;
    std::string name;
};

// What a clip says about itself.
struct ClipFacts {
    std::vector<std::string> uuids;
    std::string pathurl;
    std::string name;
};

struct Match {
    int type = NoMatch;
    std::string panelUuid;
    std::string imagePath;
};

// The file name of a media path cut before its last ".".
std::string mediaBaseName(const std::string& pathurl);

// The first rule that ties the clip to a panel: one of its uuids, lower
// case in braces, as a panel's uuid; the panel named exactly as its media
// file's base name, else the first name in byte order that contains it or
// is contained in it; the same with the clip's name; else an image panel
// when it has media, else nothing. Empty names (of clips, media or panels)
// match nothing. Where panel names repeat, the later panel holds the name.
Match matchClip(const ClipFacts& clip, const std::vector<PanelEntry>& panels);

// One entry of the re-timed sequence: clip `item` (by its position in the
// input) or a gap (item -1) numbered `gap` from 1, with its frames.
struct SequenceEntry {
    int item = -1;
    int gap = 0;
    int64_t start = 0;
    int64_t end = 0;
};
// The clips' (start, end) frames in track order, -1 marking an edge inside a
// transition, become the sequence: a missing end is the next clip's start,
// or the previous end when the clip's own start is missing too, or its own
// start when the next end is missing, else the middle of its start and the
// next end; a last clip without end lasts nothing. A missing start is the
// previous end. A start other than the previous end makes a gap from that
// end to it (an overlap gives a gap that ends before it starts). Times
// beyond 2^40 frames either way are held there.
std::vector<SequenceEntry> sequenceClips(const std::vector<std::pair<int64_t, int64_t>>& times);

// A panel's length from its frames: never below 0; `clamped` when it was.
struct Duration {
    int frames = 0;
    bool clamped = false;
};
Duration durationOf(int64_t start, int64_t end);

// The project's timing after the import: custom durations at the
// sequence's frame rate, two seconds for everything else.
struct Timing {
    int framesPerSecond = 0;
    int fixedFrameInterval = 0;
    int customDefaultDuration = 0;
};
Timing timingFor(int timebase);

// A clip name without its ".xyz" or, failing that, ".wxyz" ending
// (shot1.png and shot1.tiff give shot1).
std::string stripClipNameExtension(const std::string& name);

// The panel file name made from a panel name: of its first 100000 bytes,
// ASCII letters, digits and "(", ")", "+", "-", "=" stay, every other byte
// becomes "_".
std::string panelFileName(const std::string& name);
// A final panel file path in `folder` (which ends in a separator) for a
// name: the file name plus ".qmn", numbered "_2", "_3" ... while the path
// is in `taken` (the name's file name cut to maximumPanelFileNameBytes;
// compared without regard to case, as some file systems do).
// The result is added to `taken`.
std::string distinctPanelFilePath(const std::string& folder, const std::string& name, std::set<std::string>& taken);
// The longest file name made from a panel name there, before its number
// and endings: one that every file system takes.
constexpr size_t maximumPanelFileNameBytes = 200;
// The temporary path a panel file is written to before it is moved into
// place.
std::string temporaryPanelFilePath(const std::string& finalPath);

// Kept panels that no clip uses are renamed so.
std::string unusedPanelName(const std::string& name);

// Where a w x h still lies on a W x H canvas: moved by (dx, dy) to the
// middle (integer halves, the odd pixel dropped), then, when `scaled`,
// scaled by `factor` about the canvas centre. The scale text is a percent;
// empty, 0 or no number leaves the still at its size.
struct ImagePlacement {
    float dx = 0.0f;
    float dy = 0.0f;
    bool scaled = false;
    float factor = 1.0f;
};
ImagePlacement placeImage(int canvasWidth, int canvasHeight, int imageWidth, int imageHeight,
                          const std::string& scaleText);

} // namespace FinalCut7XMLTimingRules
