#pragma once
#include <memory>
#include <vector>

class StageEntry;

// The entry's children in the outliner's order: by label, byte by byte
// (so "B" comes before "a"); equal labels keep their stored order.
std::vector<std::shared_ptr<StageEntry>> outlinerChildOrder(const StageEntry& parent);

enum class OutlinerMark { None, Plain, Greyed };
// The lock mark: its own lock plain, an ancestor's lock greyed.
OutlinerMark outlinerLockState(const StageEntry& entry);
// The tick mark: shown when the entry is visible itself, greyed when an
// ancestor hides it; none for a hidden entry whatever its ancestors.
OutlinerMark outlinerVisibilityState(const StageEntry& entry);
// The same from the entry's own flag and whether its ancestors all show it
// (are none of them locked), for a walk that carries those down.
OutlinerMark outlinerLockMark(bool locked, bool ancestorLocked);
OutlinerMark outlinerVisibilityMark(bool visible, bool ancestorsVisible);
