/*
 * Sorts an entry's children for display and picks the marks for its lock and visibility. The State
 * functions read the entry's own and world flags and pass them to the Mark functions, which hold
 * the whole decision, so a walk that carries ancestor flags down follows the same rules.
 */
#include "UI/Palettes/Stage/StageOutlinerRules.h"
#include "StageEntry.h"
#include <algorithm>

std::vector<std::shared_ptr<StageEntry>> outlinerChildOrder(const StageEntry& parent) {
    std::vector<std::shared_ptr<StageEntry>> children;
    children.reserve(parent.children().size());
    // Null children are dropped because the comparison below dereferences both sides.
    for (const std::shared_ptr<StageEntry>& child : parent.children())
        if (child) children.push_back(child);
    // std::string compares as unsigned bytes.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a->label() < b->label(); });
    return children;
}

OutlinerMark outlinerLockMark(bool locked, bool ancestorLocked) {
    if (locked) return OutlinerMark::Plain;
    return ancestorLocked ? OutlinerMark::Greyed : OutlinerMark::None;
}

OutlinerMark outlinerVisibilityMark(bool visible, bool ancestorsVisible) {
    if (!visible) return OutlinerMark::None;
    return ancestorsVisible ? OutlinerMark::Plain : OutlinerMark::Greyed;
}

OutlinerMark outlinerLockState(const StageEntry& entry) {
    // The own lock is tested first, so it does not matter whether the world flag counts it too.
    return outlinerLockMark(entry.locked(), entry.worldLocked());
}

OutlinerMark outlinerVisibilityState(const StageEntry& entry) {
    return outlinerVisibilityMark(entry.visibility(), entry.worldVisibility());
}
