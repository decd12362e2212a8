/*
 * Holds the project dialogs' logic as plain functions without widgets, in three groups: the
 * entries of the naming boxes, find and replace on panel names, and the conversions between
 * slider, spin box and stored value. A rename is first planned in full by planReplace, which
 * either gives a refusal or a complete list; refusalText, renameListing and renameCountLine turn
 * that plan into text. The view setting conversions all read one table indexed by the setting.
 * Nothing here changes a project, so callers apply the results themselves.
 */
#include "UI/Dialogs/ProjectDialogRules.h"
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace ProjectDialogRules {

// A stored 5 gives 0, 1, 10, 5, while a stored 10 gives just 0, 1, 10.
std::vector<int> startValues(int stored) { return valuesWith({0, 1, 10}, stored); }

std::vector<int> valuesWith(const std::vector<int>& values, int stored) {
    std::vector<int> all = values;
    // The stored value goes to the end and only when missing, so the preset values keep their
    // positions and no value is listed twice on its account.
    if (indexOf(all, stored) < 0) all.push_back(stored);
    return all;
}

int indexOf(const std::vector<int>& values, int value) {
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : int(it - values.begin());
}

const std::vector<int>& incrementValues() {
    static const std::vector<int> values{1, 10, 100};
    return values;
}

const std::vector<int>& paddingValues() {
    static const std::vector<int> values{1, 2, 3, 4};
    return values;
}

bool inbetweenAvailable(int step) { return step != 1; }

int valueOrStored(const std::vector<int>& values, int index, int stored) {
    // A combo box with no current entry reports -1, which fails the range test and so yields the
    // stored value, as does an index equal to the size.
    return index >= 0 && index < int(values.size()) ? values[size_t(index)] : stored;
}

// ---- Find and replace --------------------------------------------------------

namespace {

// Qt's wildcard conversion treats '/' as a path separator that '*' and '?'
// do not cross; panel names are no paths, so the slash is swapped for a
// private character on both sides first.
constexpr char16_t slashStandIn = 0xE000;

QString withoutSlashes(QString text) { return text.replace(QLatin1Char('/'), QChar(slashStandIn)); }

} // namespace

bool findMatches(const QString& name, const QString& find, const MatchOptions& options) {
    // Every string contains the empty string, so without this test an empty search would match
    // every panel.
    if (find.isEmpty()) return false;
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!options.wildcards) return name.contains(find, cs);
    QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(withoutSlashes(find)));
    // The converted pattern carries no case rule of its own, so the option is set on it here. A
    // pattern that is not valid matches nothing.
    if (!options.caseSensitive) pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    return pattern.isValid() && pattern.match(withoutSlashes(name)).hasMatch();
}

QString replaced(const QString& name, const QString& find, const QString& replacement, bool caseSensitive) {
    if (find.isEmpty()) return name;
    // QString::replace edits in place, so it works on a copy and the caller's name stays as it
    // was.
    QString result = name;
    return result.replace(find, replacement, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Tests the inputs, collects the renames, then checks the new names against each other and against
// the names that stay. The first problem found ends the plan. A plan refused with EmptyResult or
// NameTaken still holds its renames, so a caller must look at the refusal before using the list.
ReplacePlan planReplace(const QStringList& allNames, const std::vector<int>& candidates, const QString& find,
                        const QString& replacement, bool caseSensitive) {
    ReplacePlan plan;
    if (find.isEmpty()) {
        plan.refusal = Refusal::EmptyFind;
        return plan;
    }
    if (replacement.isEmpty()) {
        plan.refusal = Refusal::EmptyReplacement;
        return plan;
    }
    // The comparison is exact even when case is ignored, so finding "sc" and replacing it with
    // "SC" is allowed and can be used to change case.
    if (find == replacement) {
        plan.refusal = Refusal::SameText;
        return plan;
    }
    if (allNames.isEmpty() || candidates.empty()) {
        plan.refusal = Refusal::NoPanels;
        return plan;
    }
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QSet<int> renamed;
    for (int index : candidates) {
        // Indices outside the name list are passed over, so the lookup below stays in range.
        if (index < 0 || index >= allNames.size()) continue;
        const QString& name = allNames[index];
        if (!name.contains(find, cs)) continue;
        const QString newName = replaced(name, find, replacement, caseSensitive);
        // A match may still change nothing: ignoring case, "sc" replaced by "SC" leaves "SC01" as
        // it is. Such a name is no rename and counts among the names that stay.
        if (newName == name) continue;
        plan.renames.push_back({index, name, newName});
        renamed.insert(index);
    }
    if (plan.renames.empty()) {
        plan.refusal = Refusal::NoMatch;
        return plan;
    }
    // The names that stay, then each new name in turn.
    QSet<QString> taken;
    // Names about to be given up are left out, so another rename may take them. With "aa" and "a"
    // both renamed by "a" to "aa", the results are "aaaa" and "aa", and the old "aa" is no clash.
    for (int i = 0; i < allNames.size(); ++i)
        if (!renamed.contains(i)) taken.insert(allNames[i]);
    for (const Rename& r : plan.renames) {
        // A name of spaces counts as empty. The old name is reported because the new one would
        // show as nothing.
        if (r.newName.trimmed().isEmpty()) {
            plan.refusal = Refusal::EmptyResult;
            plan.offendingName = r.oldName;
            return plan;
        }
        // The test is case-sensitive whatever the search was. With names "A1", "A2" and "B1" and
        // only the first a candidate, "A" to "B" gives "B1", which is kept by the third panel, so
        // the plan is refused.
        if (taken.contains(r.newName)) {
            plan.refusal = Refusal::NameTaken;
            plan.offendingName = r.newName;
            return plan;
        }
        taken.insert(r.newName);
    }
    return plan;
}

QString refusalText(Refusal refusal, const QString& offendingName, bool selectedOnly) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("QFindReplacePanelsNameDialog", text); };
    switch (refusal) {
        case Refusal::None: return {};
        case Refusal::EmptyFind: return tr("Enter the text to find.");
        case Refusal::EmptyReplacement: return tr("Enter the replacement text: text cannot be replaced by nothing.");
        case Refusal::SameText: return tr("The find and replacement texts are the same.");
        case Refusal::NoMatch:
            return selectedOnly ? tr("Text not found in any selected Panel.") : tr("Text not found in any Panel.");
        case Refusal::EmptyResult:
            return tr("Renaming \"%1\" would leave it without a name.\n\nNo Panel was renamed.").arg(offendingName);
        case Refusal::NameTaken:
            return tr("The name \"%1\" would be given to two Panels.\n\nNo Panel was renamed; choose another "
                      "replacement text.")
                .arg(offendingName);
        case Refusal::NoPanels: return tr("The project has no Panels to rename.");
    }
    return {};
}

QString renameListing(const std::vector<Rename>& renames) {
    QString text;
    // Giving both names to one arg call fills the places in a single pass, so a panel name that
    // itself contains "%2" is shown as typed.
    for (const Rename& r : renames) text += QStringLiteral("\"%1\" to \"%2\".\n").arg(r.oldName, r.newName);
    return text;
}

QString renameCountLine(size_t count) {
    return QString::number(qulonglong(count)) +
           QCoreApplication::translate("QFindReplacePanelsNameDialog",
                                       " panels will be renamed. Are you sure you wish to make these changes?");
}

// ---- View settings -----------------------------------------------------------------

namespace {

// One row per view setting. A row of 1 and 100 shows 75 on the spin box, puts the slider at 75 and
// stores 0.75; a row of 100 and 1 shows 1.5, puts the slider at 150 and stores 1.5.
struct Mapping {
    // Spin value times this gives the slider position; the stored value is
    // the spin value divided by `storeDivisor`.
    double sliderScale;
    double storeDivisor;
    const char* key;
};

const Mapping& mapping(ViewSetting setting) {
    // The rows are found by the enum's number, so their order must be that of ViewSetting and a
    // new setting needs its row at the same place. The grid row's slider scale is not used, as
    // both slider functions treat the grid size apart.
    static const Mapping table[viewSettingCount] = {
        {1, 1, "setStageGridSize"},
        {100, 1, "setStageCameraGamma"},
        {100, 1, "setStageCameraSensitivity"},
        {1, 100, "setStageCameraLightColor"},
        {1, 100, "setStageEnvironmentLight"},
        {1, 100, "setStageAmbientOcclusionIntensity"},
        {2, 1, "setStageAmbientOcclusionRadius"},
        {500, 1, "setStageAmbientOcclusionBias"},
        {100, 1, "setStageBloom"},
        {1, 1, "setStageLayerBrightness"},
        {1, 1, "setStageLayerContrast"},
    };
    return table[std::clamp(int(setting), 0, viewSettingCount - 1)];
}

} // namespace

int sliderFromSpin(ViewSetting setting, double value) {
    if (setting == ViewSetting::GridSize) {
        // Decades: up to 1, 10, 100, 1000, 10000, beyond.
        int position = 0;
        // For 50 the limits 1 and 10 are passed and 100 is not, giving position 2. A value equal
        // to a limit stays below it, so 10 gives position 1.
        for (double limit = 1; position < 5 && value > limit; limit *= 10) ++position;
        return position;
    }
    // A small epsilon keeps 0.29 * 100 from truncating to 28.
    const double scaled = value * mapping(setting).sliderScale;
    // The epsilon follows the sign, so negative values also end at the nearer whole number: -0.29
    // at scale 100 gives -29.
    return int(std::trunc(scaled + (scaled >= 0 ? 1e-9 : -1e-9)));
}

double spinFromSlider(ViewSetting setting, int position) {
    // The position is a power of ten, clamped to 1 through 100000. It does not undo sliderFromSpin
    // exactly: 50 gives position 2, and position 2 gives 100.
    if (setting == ViewSetting::GridSize) return std::pow(10.0, std::clamp(position, 0, 5));
    return position / mapping(setting).sliderScale;
}

double storedFromSpin(ViewSetting setting, double value) { return value / mapping(setting).storeDivisor; }

double spinFromStored(ViewSetting setting, double stored) { return stored * mapping(setting).storeDivisor; }

const char* mergeKey(ViewSetting setting) { return mapping(setting).key; }

} // namespace ProjectDialogRules
