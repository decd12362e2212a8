/*
 * Computes panel renames as two parallel lists of uuids and names, without touching the project.
 * numbersInOrder() overlays the plan so far on the current names and parses the result into one
 * PanelNumbers per panel, and the gap, shift and rename functions reason on those numbers. Changes
 * go back through put(), which replaces an entry the plan already has, so the next call builds on
 * them. renameOne() runs validate() on its result itself; advance() and closeGaps() do not.
 */
#include "PanelRenamingPlan.h"
#include "Panel.h"
#include "PanelNamingScheme.h"
#include "Project.h"
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace PanelRenamingPlan {

namespace {

int& numberAt(PanelNumbers& n, PanelIncrement level) {
    switch (level) {
        case PanelIncrement::Shot: return n.shot;
        case PanelIncrement::Scene: return n.scene;
        default: return n.panel;
    }
}

int numberAt(const PanelNumbers& n, PanelIncrement level) { return numberAt(const_cast<PanelNumbers&>(n), level); }

// Whether `other` lies in the same group as `ref` one level above `level`
// (the same shot for panels, the same scene for shots, the same episode for
// scenes).
bool sameGroup(const PanelNumbers& ref, const PanelNumbers& other, PanelIncrement level) {
    // Numbers the pattern has no code for stay -1 on both sides and so compare equal: under
    // "%sh_%pn" the numbered panels count as one scene of one episode.
    switch (level) {
        case PanelIncrement::Shot: return other.episode == ref.episode && other.scene == ref.scene;
        case PanelIncrement::Scene: return other.episode == ref.episode;
        default: return other.episode == ref.episode && other.scene == ref.scene && other.shot == ref.shot;
    }
}

// A panel planned twice would be renamed twice: a later plan replaces the
// earlier entry.
void put(std::vector<std::string>& uuids, std::vector<std::string>& names, const std::string& uuid,
         const std::string& name) {
    // Entries are paired by index, so both lists must come in with the same length.
    const auto it = std::find(uuids.begin(), uuids.end(), uuid);
    if (it != uuids.end()) {
        names[size_t(it - uuids.begin())] = name;
        return;
    }
    uuids.push_back(uuid);
    names.push_back(name);
}

std::string uuidAt(const Project& project, size_t i) {
    const std::shared_ptr<Panel>& panel = project.panels()[i];
    return panel ? panel->uuid() : std::string();
}

using ShotKey = std::tuple<int, int, int>;

ShotKey shotOf(const PanelNumbers& n) { return {n.episode, n.scene, n.shot}; }

} // namespace

std::string plannedName(const Project& project, const std::vector<std::string>& uuids,
                        const std::vector<std::string>& names, const std::string& uuid) {
    // Searched from the back so that the last entry wins for a uuid listed twice, as it does in
    // the map numbersInOrder() builds.
    for (size_t i = uuids.size(); i-- > 0;)
        if (uuids[i] == uuid && i < names.size()) return names[i];
    const std::shared_ptr<Panel> panel = project.panel(uuid);
    return panel ? panel->name() : std::string();
}

std::vector<PanelNumbers> numbersInOrder(const Project& project, const PanelNamingScheme& scheme,
                                         const std::vector<std::string>& uuids, const std::vector<std::string>& names) {
    std::map<std::string, std::string> planned;
    for (size_t i = 0; i < uuids.size() && i < names.size(); ++i) planned[uuids[i]] = names[i];
    std::vector<PanelNumbers> numbers;
    numbers.reserve(project.panels().size());
    for (const std::shared_ptr<Panel>& panel : project.panels()) {
        // A null or unnumbered panel still gets a slot, so an index into this list is also an
        // index into project.panels(). advance(), closeGaps() and renameOne() pass such indices to
        // uuidAt().
        PanelNumbers n;
        if (panel) {
            const auto it = planned.find(panel->uuid());
            if (!scheme.parse(it == planned.end() ? panel->name() : it->second, n)) n = PanelNumbers();
        }
        numbers.push_back(n);
    }
    return numbers;
}

int boundAfter(const std::vector<PanelNumbers>& numbers, size_t index, PanelIncrement level) {
    const PanelNumbers& ref = numbers[index];
    // For a reference in shot 10 followed by another panel of shot 10 and then one of shot 20, the
    // bound is 20 at shot level. An unnumbered panel ends the search like a change of group does.
    // If the next shot were 5, the result would be 10, which gap() turns into 0.
    for (size_t i = index + 1; i < numbers.size(); ++i) {
        const PanelNumbers& next = numbers[i];
        if (next.panel < 0 || !sameGroup(ref, next, level)) return -1;
        // Panels of the same shot (scene) do not bound a new shot (scene).
        if (level != PanelIncrement::Panel && numberAt(next, level) == numberAt(ref, level)) continue;
        // Numbers that run backwards leave no room.
        return std::max(numberAt(next, level), numberAt(ref, level));
    }
    return -1;
}

int gapAfter(const Project& project, const PanelNamingScheme& scheme, const std::vector<std::string>& uuids,
             const std::vector<std::string>& names, const std::string& uuid, PanelIncrement level) {
    const int index = project.panelIdx(uuid);
    // An unknown or unnumbered panel also gives -1, the same value as no limit; advance() tells
    // these cases apart by returning false.
    if (index < 0) return -1;
    const std::vector<PanelNumbers> numbers = numbersInOrder(project, scheme, uuids, names);
    const PanelNumbers& ref = numbers[size_t(index)];
    if (ref.panel < 0) return -1;
    return PanelNamingScheme::gap(numberAt(ref, level), boundAfter(numbers, size_t(index), level));
}

bool advance(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
             std::vector<std::string>& names, const std::string& referenceUuid, int count, PanelIncrement level) {
    const int index = project.panelIdx(referenceUuid);
    if (index < 0) return false;
    std::vector<PanelNumbers> numbers = numbersInOrder(project, scheme, uuids, names);
    const PanelNumbers ref = numbers[size_t(index)];
    if (ref.panel < 0) return false;
    const int gap = PanelNamingScheme::gap(numberAt(ref, level), boundAfter(numbers, size_t(index), level));
    if (gap < 0 || gap >= count) return true;
    // Whole steps keep the followers on the scheme's grid.
    const int step = scheme.step();
    // Rounds the missing room up to a multiple of the step. With step 10, panels 10, 11, 21 and a
    // count of 1, the gap is 0 and the shift (1 - 0 + 9) / 10 * 10 = 10, so the followers become
    // 21 and 31.
    const int shift = (count - gap + step - 1) / step * step;
    for (size_t i = size_t(index) + 1; i < numbers.size(); ++i) {
        PanelNumbers& n = numbers[i];
        // Stops where boundAfter() stops, at the first unnumbered panel or change of group. Panels
        // of the same group listed beyond that point keep their numbers.
        if (n.panel < 0 || !sameGroup(ref, n, level)) break;
        if (level != PanelIncrement::Panel && numberAt(n, level) == numberAt(ref, level)) continue;
        numberAt(n, level) += shift;
        put(uuids, names, uuidAt(project, i), scheme.format(n));
    }
    return true;
}

bool closeGaps(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
               std::vector<std::string>& names, const std::vector<std::pair<std::string, std::string>>& departed,
               bool stillListed) {
    // The freed numbers are collected per shot, so panels departing from several shots are closed
    // up independently. Names that do not parse free nothing.
    std::map<ShotKey, std::set<int>> freed;
    std::set<std::string> departedUuids;
    for (const auto& [uuid, name] : departed) {
        departedUuids.insert(uuid);
        PanelNumbers n;
        if (scheme.parse(name, n) && n.panel >= 0) freed[shotOf(n)].insert(n.panel);
    }
    if (freed.empty()) return false;
    const std::vector<PanelNumbers> numbers = numbersInOrder(project, scheme, uuids, names);
    for (const auto& [shot, freedNumbers] : freed) {
        std::vector<size_t> staying;
        // The places are the freed numbers together with those of the staying panels, in ascending
        // order, and are handed out in story order. If 20 departs from 10, 20, 30, 40, the places
        // are 10, 20, 30, 40 and the panels 10, 30, 40 become 10, 20, 30. Existing numbers are
        // reused, so uneven spacing is not evened out.
        std::set<int> places = freedNumbers;
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i].panel < 0 || shotOf(numbers[i]) != shot) continue;
            // In a reorder the departed panels are still found in the project; counted as staying,
            // they would take up the places they are meant to free.
            if (stillListed && departedUuids.count(uuidAt(project, i))) continue;
            staying.push_back(i);
            places.insert(numbers[i].panel);
        }
        auto place = places.begin();
        for (size_t i : staying) {
            PanelNumbers n = numbers[i];
            n.panel = *place++;
            if (n.panel != numbers[i].panel) put(uuids, names, uuidAt(project, i), scheme.format(n));
        }
    }
    return true;
}

bool renameOne(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
               std::vector<std::string>& names, const std::string& uuid, const std::string& newName) {
    const int index = project.panelIdx(uuid);
    if (index < 0 || newName.empty()) return false;
    // Build on copies, so that a plan validate() rejects leaves the caller's lists unchanged.
    std::vector<std::string> planUuids = uuids, planNames = names;
    const std::vector<PanelNumbers> numbers = numbersInOrder(project, scheme, planUuids, planNames);
    const PanelNumbers old = numbers[size_t(index)];
    PanelNumbers wanted;
    // A name that does not fit the pattern is still accepted; it just moves no followers.
    const bool numbered = scheme.parse(newName, wanted) && wanted.panel >= 0;
    const size_t next = size_t(index) + 1;
    if (numbered && old.panel >= 0 && sameGroup(old, wanted, PanelIncrement::Panel) && next < numbers.size() &&
        numbers[next].panel >= 0 && sameGroup(old, numbers[next], PanelIncrement::Panel) &&
        numbers[next].panel <= wanted.panel) {
        // With panels 10, 20, 30, renaming 10 to 20 gives a delta of 10 and moves the followers to
        // 30 and 40. Renaming 10 to 15 stays short of 20, so the followers are left alone.
        const int delta = wanted.panel - old.panel;
        for (size_t i = next; i < numbers.size(); ++i) {
            PanelNumbers n = numbers[i];
            if (n.panel < 0 || !sameGroup(old, n, PanelIncrement::Panel)) break;
            n.panel += delta;
            put(planUuids, planNames, uuidAt(project, i), scheme.format(n));
        }
    }
    put(planUuids, planNames, uuid, newName);
    // Checks the whole plan, earlier entries included, so a clash already in it makes this rename
    // fail too.
    if (!validate(project, planUuids, planNames)) return false;
    uuids = std::move(planUuids);
    names = std::move(planNames);
    return true;
}

void copyBackPrefixSuffix(const Project& project, const PanelNamingScheme& scheme,
                          const std::vector<std::string>& uuids, std::vector<std::string>& names) {
    // With pattern "%pn" and padding 3, a panel now called "A010_rough" and planned as "020" ends
    // up as "A020_rough". Prefix and suffix come from the current name; any text around the
    // numbers in the planned name is dropped. The names change here, so an earlier validate() says
    // nothing about the result.
    for (size_t i = 0; i < uuids.size() && i < names.size(); ++i) {
        const std::shared_ptr<Panel> panel = project.panel(uuids[i]);
        if (!panel) continue;
        PanelNumbers own, planned;
        std::string prefix, suffix;
        if (!scheme.parse(panel->name(), own, &prefix, &suffix) || !scheme.parse(names[i], planned)) continue;
        names[i] = prefix + scheme.format(planned) + suffix;
    }
}

bool validate(const Project& project, const std::vector<std::string>& uuids, const std::vector<std::string>& names) {
    if (uuids.size() != names.size()) return false;
    std::map<std::string, std::string> planned;
    for (size_t i = 0; i < uuids.size(); ++i) {
        if (names[i].empty() || !project.panel(uuids[i])) return false;
        // emplace() refuses a uuid it already holds, which is how a panel listed twice is caught.
        if (!planned.emplace(uuids[i], names[i]).second) return false;
    }
    // Only clashes the plan makes count: a project may already hold two
    // panels of one name, and a plan leaving them alone is still sound.
    std::map<std::string, int> bearers;
    std::set<std::string> plannedNames;
    for (const std::shared_ptr<Panel>& panel : project.panels()) {
        if (!panel) continue;
        const auto it = planned.find(panel->uuid());
        const std::string& name = it == planned.end() ? panel->name() : it->second;
        // Names are counted as they stand after the plan, so two panels may swap names: each name
        // still has one bearer. A panel taking the name of one that keeps it makes two and fails.
        ++bearers[name];
        if (it != planned.end()) plannedNames.insert(name);
    }
    return std::none_of(plannedNames.begin(), plannedNames.end(),
                        [&](const std::string& name) { return bearers[name] > 1; });
}

} // namespace PanelRenamingPlan
