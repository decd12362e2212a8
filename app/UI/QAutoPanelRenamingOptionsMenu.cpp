/*
 * Builds a menu tree over the auto renaming preferences and writes each choice straight back to
 * them. Two tables of getter and setter pairs link preferences to entries: the constructor makes
 * the entries in table order, menuShow fills their marks through the getters, and the slots change
 * the preferences through fixed table indexes. The menu keeps no copy of the settings; toggle,
 * setAll, setWarning and menuShow fetch the preferences anew and do nothing when there are none.
 * Marks are refreshed when the menu is about to show, so a change made elsewhere appears at the
 * next opening.
 */
#include "QAutoPanelRenamingOptionsMenu.h"
#include "ApplicationPreferences.h"
#include "UI/OptionMenuRules.h"
#include "UI/OptionMenuSupport.h"
#include "UI/QWidgetUtils.h"

namespace {

using Getter = bool (ApplicationPreferences::*)() const;
using Setter = void (ApplicationPreferences::*)(bool);

// The preferences behind the target and action entries, in menu order.
constexpr std::array<std::pair<Getter, Setter>, 4> targets{{
    {&ApplicationPreferences::autoRenamingPanels, &ApplicationPreferences::setAutoRenamingPanels},
    {&ApplicationPreferences::autoRenamingShots, &ApplicationPreferences::setAutoRenamingShots},
    {&ApplicationPreferences::autoRenamingScenes, &ApplicationPreferences::setAutoRenamingScenes},
    {&ApplicationPreferences::autoRenamingEpisodes, &ApplicationPreferences::setAutoRenamingEpisodes},
}};
// Row order ties three places together: menuShow reads edits[i] for entry i, editEntries labels
// entry i, and the slots name fixed indexes, as edits[3] for Reorder Panels. Moving a row alone
// would make a mark show one preference while the click changes another.
constexpr std::array<std::pair<Getter, Setter>, 6> edits{{
    {&ApplicationPreferences::autoRenamingActionsNew, &ApplicationPreferences::setAutoRenamingActionsNew},
    {&ApplicationPreferences::autoRenamingActionsDuplication,
     &ApplicationPreferences::setAutoRenamingActionsDuplication},
    {&ApplicationPreferences::autoRenamingActionsAdd, &ApplicationPreferences::setAutoRenamingActionsAdd},
    {&ApplicationPreferences::autoRenamingActionsReorder, &ApplicationPreferences::setAutoRenamingActionsReorder},
    {&ApplicationPreferences::autoRenamingActionsRename, &ApplicationPreferences::setAutoRenamingActionsRename},
    {&ApplicationPreferences::autoRenamingActionsDelete, &ApplicationPreferences::setAutoRenamingActionsDelete},
}};

// Flips the stored value instead of copying the mark of the clicked entry: a preference that is
// true becomes false whatever the menu shows. Both members of the pair must belong to the same
// preference.
void toggle(const std::pair<Getter, Setter>& pref) {
    if (ApplicationPreferences* p = optionmenu::preferences()) (p->*pref.second)(!(p->*pref.first)());
}

// N is deduced from the table, so one function serves the four targets and the six edits. It only
// switches on: with two of four already true, all four end up true, and calling it again leaves
// them so.
template <size_t N>
void setAll(const std::array<std::pair<Getter, Setter>, N>& prefs) {
    if (ApplicationPreferences* p = optionmenu::preferences())
        for (const auto& pref : prefs) (p->*pref.second)(true);
}

} // namespace

QAutoPanelRenamingOptionsMenu::QAutoPanelRenamingOptionsMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent) {
    using optionmenu::addCheckable;
    using M = QAutoPanelRenamingOptionsMenu;
    m_activeAction = addCheckable(this, tr("Activate Auto Renaming"), this, &M::setAutoRenamingActiveAction);
    addSeparator();

    m_targetsMenu = addMenu(tr("Auto Renaming Targets"));
    // Activate All is a plain action without a mark, so no member keeps it and menuShow has
    // nothing to refresh for it.
    connect(m_targetsMenu->addAction(tr("Activate All")), &QAction::triggered, this, &M::setAutoRenamingAllAction);
    m_targetsMenu->addSeparator();
    // Label and slot of each target, in the order of the targets table. The loop below takes its
    // bound from m_targetActions, so this list must have a row for each of its four elements.
    const std::pair<QString, void (M::*)()> targetEntries[] = {
        {tr("Panel Number Auto Renaming"), &M::setAutoRenamingPanelsAction},
        {tr("Shot Number Auto Renaming"), &M::setAutoRenamingShotsAction},
        {tr("Scene Number Auto Renaming"), &M::setAutoRenamingScenesAction},
        {tr("Episode Number Auto Renaming"), &M::setAutoRenamingEpisodesAction},
    };
    for (size_t i = 0; i < m_targetActions.size(); ++i)
        m_targetActions[i] = addCheckable(m_targetsMenu, targetEntries[i].first, this, targetEntries[i].second);

    m_actionsMenu = addMenu(tr("Auto Renaming Actions"));
    connect(m_actionsMenu->addAction(tr("Activate All")), &QAction::triggered, this, &M::setActionsRenamingAllAction);
    m_actionsMenu->addSeparator();
    // Same pairing for the edits, six rows in the order of the edits table. A doubled ampersand
    // shows as a single one; a lone one would turn the next character into a keyboard mnemonic.
    const std::pair<QString, void (M::*)()> editEntries[] = {
        {tr("New Panel"), &M::setActionsRenamingNewAction},
        {tr("Duplicate Panels"), &M::setActionsRenamingDuplicationAction},
        {tr("Add && Import Panels"), &M::setActionsRenamingAddAction},
        {tr("Reorder Panels"), &M::setActionsRenamingReorderAction},
        {tr("Rename Panels"), &M::setActionsRenamingRenameAction},
        {tr("Delete Panels"), &M::setActionsRenamingDeleteAction},
    };
    for (size_t i = 0; i < m_actionActions.size(); ++i)
        m_actionActions[i] = addCheckable(m_actionsMenu, editEntries[i].first, this, editEntries[i].second);

    m_settingsMenu = addMenu(tr("Auto Renaming Settings"));
    m_prefixSuffixAction = addCheckable(m_settingsMenu, tr("Retain Custom Panel Prefix && Suffix Name Text"), this,
                                        &M::setSettingsRenamingPrefixSuffixAction);
    addSeparator();

    m_warningMenu = addMenu(tr("Adjustment Warning"));
    // Row order must follow renamingWarningThresholds, because menuShow picks the marked entry by
    // its position.
    const std::pair<QString, void (M::*)()> warningEntries[] = {
        {tr("Off"), &M::setAutoRenamingWarning0Action},
        {tr("2+ Panels"), &M::setAutoRenamingWarning2Action},
        {tr("5+ Panels"), &M::setAutoRenamingWarning5Action},
        {tr("10+ Panels"), &M::setAutoRenamingWarning10Action},
        {tr("20+ Panels"), &M::setAutoRenamingWarning20Action},
        {tr("50+ Panels"), &M::setAutoRenamingWarning50Action},
        {tr("100+ Panels"), &M::setAutoRenamingWarning100Action},
    };
    for (size_t i = 0; i < m_warningActions.size(); ++i) {
        m_warningActions[i] = addCheckable(m_warningMenu, warningEntries[i].first, this, warningEntries[i].second);
        // Sets Off apart from the panel counts.
        if (i == 0) m_warningMenu->addSeparator();
    }
    // Connected for this menu only, not for the submenus: they show what was read when this menu
    // opened.
    connect(this, &QMenu::aboutToShow, this, &M::menuShow);
}

QAutoPanelRenamingOptionsMenu::QAutoPanelRenamingOptionsMenu(QWidget* parent)
    : QAutoPanelRenamingOptionsMenu(QString(), parent) {}

void QAutoPanelRenamingOptionsMenu::menuShow() {
    const ApplicationPreferences* p = optionmenu::preferences();
    // Marks and enabled states stay as they were when there are no preferences to read.
    if (!p) return;
    setWidgetValue(m_activeAction, p->autoRenamingActive(), true);
    for (size_t i = 0; i < m_targetActions.size(); ++i) {
        setWidgetValue(m_targetActions[i], (p->*targets[i].first)(), true);
        // Only panel numbers are chosen here; shots, scenes and episodes
        // show their state and are set with Activate All.
        m_targetActions[i]->setEnabled(i == 0);
    }
    for (size_t i = 0; i < m_actionActions.size(); ++i)
        setWidgetValue(m_actionActions[i], (p->*edits[i].first)(), true);
    setWidgetValue(m_prefixSuffixAction, p->autoRenamingSettingsPrefixSuffix(), true);
    // At most one warning entry ends up marked. With index 2 only 5+ Panels gets the mark, and an
    // index outside 0 to 6 would leave all seven unmarked.
    const int checked = renamingWarningIndex(p->autoRenamingWarningThreshold());
    for (int i = 0; i < int(m_warningActions.size()); ++i)
        setWidgetValue(m_warningActions[size_t(i)], i == checked, true);
}

void QAutoPanelRenamingOptionsMenu::setAutoRenamingActiveAction() {
    // This preference is in neither table, so its pair is built in place; the temporary lives
    // until toggle returns.
    toggle({&ApplicationPreferences::autoRenamingActive, &ApplicationPreferences::setAutoRenamingActive});
}
void QAutoPanelRenamingOptionsMenu::setAutoRenamingAllAction() { setAll(targets); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingPanelsAction() { toggle(targets[0]); }
// A disabled action does not trigger, so once menuShow has disabled the entries for shots, scenes
// and episodes, these three slots run only when called directly.
void QAutoPanelRenamingOptionsMenu::setAutoRenamingShotsAction() { toggle(targets[1]); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingScenesAction() { toggle(targets[2]); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingEpisodesAction() { toggle(targets[3]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingAllAction() { setAll(edits); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingNewAction() { toggle(edits[0]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingDuplicationAction() { toggle(edits[1]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingAddAction() { toggle(edits[2]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingReorderAction() { toggle(edits[3]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingRenameAction() { toggle(edits[4]); }
void QAutoPanelRenamingOptionsMenu::setActionsRenamingDeleteAction() { toggle(edits[5]); }
void QAutoPanelRenamingOptionsMenu::setSettingsRenamingPrefixSuffixAction() {
    toggle({&ApplicationPreferences::autoRenamingSettingsPrefixSuffix,
            &ApplicationPreferences::setAutoRenamingSettingsPrefixSuffix});
}

// Stores the threshold without touching the marks; menuShow works them out again from the stored
// number.
void QAutoPanelRenamingOptionsMenu::setWarning(int threshold) {
    if (ApplicationPreferences* p = optionmenu::preferences()) p->setAutoRenamingWarningThreshold(threshold);
}

// Off takes its value from the shared table, while the slots below pass the number in their label.
// Each number must stay equal to the table's value for its row, or menuShow could not find the
// entry that was chosen.
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning0Action() { setWarning(renamingWarningThresholds[0]); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning2Action() { setWarning(2); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning5Action() { setWarning(5); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning10Action() { setWarning(10); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning20Action() { setWarning(20); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning50Action() { setWarning(50); }
void QAutoPanelRenamingOptionsMenu::setAutoRenamingWarning100Action() { setWarning(100); }
