#pragma once
#include "StageTweenTrackRules.h"
#include <string>

class Stage;
class StageEntry;

// Puts a pose on a live entry: its transform, a camera's look-at point and
// optics; its engine objects, its descendants' and a decal follow.
void applyStagePose(Stage& stage, StageEntry& entry, const StageTweenTrackRules::Pose& pose);

// One entry a run across panels changed, with its pose before and after.
struct StagePoseChange {
    std::string panelUuid;
    std::string entryUuid;
    StageTweenTrackRules::Pose before;
    StageTweenTrackRules::Pose after;
};
