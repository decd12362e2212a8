#include "UI/Palettes/Stage/StageOutlinerRules.h"
#include "StageEntry.h"
#include <algorithm>

std::vector<std::shared_ptr<StageEntry>> outlinerChildOrder(const StageEntry& parent) {
    std::vector<std::shared_ptr<StageEntry>> children;
    children.reserve(parent.children().size());
    for (const std::shared_ptr<StageEntry>& child : parent.children())
        if (child) children.push_back(child);
    // std::string compares as unsigned bytes.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a->label() < b->label(); });
    return children;
}

OutlinerMark outlinerLockState(const StageEntry& entry) {
    if (entry.locked()) return OutlinerMark::Plain;
    return entry.worldLocked() ? OutlinerMark::Greyed : OutlinerMark::None;
}

OutlinerMark outlinerVisibilityState(const StageEntry& entry) {
    if (!entry.visibility()) return OutlinerMark::None;
    return entry.worldVisibility() ? OutlinerMark::Plain : OutlinerMark::Greyed;
}
