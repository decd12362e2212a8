#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The workspace widget's rules that need no widget: names, titles, ranges.

// The recent-files label of a path: its file name (after the last "/", "\"
// or ":"), without the extension unless `withExtension`. A leading full
// stop does not start an extension.
std::string recentFileLabel(const std::string& path, bool withExtension);
// Puts (label, path) at the front, dropping an entry of the same label and,
// past ten entries, the oldest.
void addRecentFileEntry(std::deque<std::pair<std::string, std::string>>& files, const std::string& path,
                        bool withExtension);

struct WindowTitleState {
    bool welcome = false;
    bool projectOpen = false;
    bool imageProduct = false;
    bool hasPanel = false;
    std::string panelName;
    bool panelChanged = false;
    std::string panelFilePath;
    std::string projectFilePath;
    bool projectChanged = false;
};
// `welcomePrefix` and `noProjectPrefix` are the translated "Welcome - " and
// "No Project Found - ".
std::string workspaceWindowTitle(const WindowTitleState& state, const std::string& product,
                                 const std::string& welcomePrefix, const std::string& noProjectPrefix);

// A typed project name as one folder and file name: letters, digits and
// "()+-=" kept, every other byte "_", at most maxProjectNameBytes bytes, and
// never empty or made only of full stops.
std::string legalProjectName(const std::string& name);
constexpr size_t maxProjectNameBytes = 100;

// Frames per second as the project stores them, and the two-second default
// panel length.
struct ProjectTiming {
    int framesPerSecond;
    int framesPerPanel;
};
ProjectTiming projectTiming(double framesPerSecond);

// Numbers `name` so that no panel of `names` has it: unchanged without
// `force` when none has it; else its stem (without trailing digits when a
// blank precedes them) + " " + one above the highest number following the
// stem in `names` (at least 1).
void uniquePanelName(std::string& name, bool force, const std::vector<std::string>& names);

// The panels a split view shows: [first, end) in story order.
std::pair<int, int> splitPanelRange(int offset, int splitCount, int panelCount);

// Onion-skin neighbours of position `index` in visiting order: one previous,
// then one next, farthest first, `previous` and `next` of each; positions
// outside [0, panelCount) are left out. `second` is true for a next one.
std::vector<std::pair<int, bool>> onionSkinNeighbours(int index, int previous, int next, int panelCount);

// Restriction 0 any, 1 same episode, scene and shot, 2 same episode and
// scene; numbers are (episode, scene, shot, panel).
bool onionSkinMatches(int restriction, const int current[4], const int neighbour[4]);

// The save prompt of saveAll: text, informative and detailed texts.
struct SavePromptTexts {
    std::string text;
    std::string informative;
    std::string detailed;
};
SavePromptTexts saveAllPromptTexts(bool projectChanged, const std::vector<std::string>& changedPanels,
                                   bool offerDiscard);

// A load report: up to 19 lines the whole text is the informative text;
// from 20 on the informative text is the count + `countSuffix` and the text
// goes to the details.
SavePromptTexts loadReportTexts(const std::string& errors, const std::string& countSuffix);

// Why a write failed, as far as a person can act on it.
enum class WriteFailureKind { Other, NoSpace, NotWritable };

// The kind of the first system reason found in a saver's text.
WriteFailureKind writeFailureKind(const std::string& errors);

// The box of a save whose project folder has gone: which folder, that
// nothing was written, and what Save As... and re-creating the folder can
// bring back: only panels held whole in memory; `lostPanels` names the rest.
SavePromptTexts missingProjectFolderTexts(const std::string& folder, const std::vector<std::string>& lostPanels,
                                          size_t panelCount);

// The box after a save that wrote everything it could but the panels whose
// files went before they were held whole in memory: how many, that the
// project file no longer names them, and their names in the details.
SavePromptTexts lostPanelsTexts(const std::vector<std::string>& lostPanels, size_t panelCount);

// A panel preview's size for a canvas of width x height: its longer side at
// most `longestSide` pixels (`percent`: that percentage of the canvas's
// longer side; the paint-only product always 1024), never larger than the
// canvas, the shorter side in proportion, truncated.
struct PreviewSize {
    int width = 0, height = 0;
    bool operator==(const PreviewSize&) const = default;
};
PreviewSize panelPreviewSize(int width, int height, float previewSize, bool percent, bool paintOnly);
