#pragma once
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

// The rules of the project dialogs, apart from their widgets: which entry of
// the naming dialog shows a stored value, how panel names are matched and
// rewritten by find and replace, and how the view settings' sliders and spin
// boxes map onto each other and onto the stored values.
namespace ProjectDialogRules {

// ---- Panel naming ------------------------------------------------------------

// The preset pattern, also a new project's pattern.
inline constexpr const char* presetNamingScheme = "EP%ep_SC%sc_SH%sh_PN%pn";

// The values of the first-number box: 0, 1 and 10, followed by the stored
// number when it is none of them, so that it is shown and kept.
std::vector<int> startValues(int stored);
// The same for any box: its values, then the stored one when missing.
std::vector<int> valuesWith(const std::vector<int>& values, int stored);
// The entry of `value` in a list of values, or -1.
int indexOf(const std::vector<int>& values, int value);
// The step box: 1, 10, 100. The padding box: 1 to 4 digits.
const std::vector<int>& incrementValues();
const std::vector<int>& paddingValues();
// In-between numbers need room between two steps: not with a step of 1.
bool inbetweenAvailable(int step);
// The value of a box's entry, or the stored value when no entry is current,
// so that a missing entry never writes a fallback.
int valueOrStored(const std::vector<int>& values, int index, int stored);

// ---- Find and replace in panel names -----------------------------------------

struct MatchOptions {
    bool caseSensitive = false;
    bool wildcards = false;
};

// Finding: with wildcards the text is a whole-name pattern (* any run, ? one
// character, [...] a set); without, the name contains the text.
bool findMatches(const QString& name, const QString& find, const MatchOptions& options);
// Replacing ignores wildcards: every occurrence of the text, left to right.
QString replaced(const QString& name, const QString& find, const QString& replacement, bool caseSensitive);

enum class Refusal {
    None,
    // Every action: nothing to look for.
    EmptyFind,
    // The replace actions: text would be replaced by nothing.
    EmptyReplacement,
    SameText,
    NoMatch,
    // A rename would leave a name empty, or give one that another panel
    // keeps or that two renames share.
    EmptyResult,
    NameTaken,
    // Nothing to work on.
    NoPanels,
};

struct Rename {
    int index = 0; // in the candidate list
    QString oldName;
    QString newName;
};

struct ReplacePlan {
    Refusal refusal = Refusal::None;
    std::vector<Rename> renames;
    // The name a refused rename would give.
    QString offendingName;
};

// The renames of the candidates (indices into `allNames`, story order) whose
// names contain the text; `allNames` are every panel's names, checked for
// clashes with the names that stay.
ReplacePlan planReplace(const QStringList& allNames, const std::vector<int>& candidates, const QString& find,
                        const QString& replacement, bool caseSensitive);

// Why an action did nothing, for its message box; empty for None.
QString refusalText(Refusal refusal, const QString& offendingName, bool selectedOnly);
// The confirmation listing: one line per rename.
QString renameListing(const std::vector<Rename>& renames);
QString renameCountLine(size_t count);
// From this many renames the listing moves into the box's details.
inline constexpr size_t detailedListingFrom = 20;

// ---- View settings sliders -----------------------------------------------------

enum class ViewSetting {
    GridSize,
    GammaCorrection,
    Sensitivity,
    CameraLight,
    EnvironmentLight,
    AmbientOcclusionIntensity,
    AmbientOcclusionRadius,
    AmbientOcclusionBias,
    Bloom,
    LayerBrightness,
    LayerContrast,
};
inline constexpr int viewSettingCount = 11;

// Slider position for a spin box value (truncated toward zero).
int sliderFromSpin(ViewSetting setting, double value);
// Spin box value for a slider position.
double spinFromSlider(ViewSetting setting, int position);
// Stored value for a spin box value, and back (the intensities are shown in
// percent and stored as factors).
double storedFromSpin(ViewSetting setting, double value);
double spinFromStored(ViewSetting setting, double stored);
// The merge key of the setting's undo point: its setter's name.
const char* mergeKey(ViewSetting setting);

// A preview resolution of 0 (or less) makes no picture: refused.
inline bool previewResolutionAccepted(double value) { return value > 0.0; }

} // namespace ProjectDialogRules
