/*
 * Blends one object's pose between the first and the last selected panel, in two passes. The first
 * pass reads the pose and the entry's uuid from each panel and returns a refusal text when a stage
 * or the object is missing. The second builds the keys from both ends and plans one pose per
 * panel.
 */
#include "QTweenObjectProgressBarThread.h"
#include "Panel.h"
#include "Stage.h"
#include "StageEntry.h"

using namespace StageTweenTrackRules;

QString QTweenObjectProgressBarThread::plan(std::vector<Planned>& planned) {
    const int n = int(targetPanels.size());
    if (n < 3)
        return tr("Tween Object needs at least three selected panels, and %1 of the selected panels exist.\nSelect "
                  "three or more panels and try again.")
            .arg(n);
    // Poses are gathered up front because the blend for the second panel already needs the last
    // panel's pose as a key.
    std::vector<Pose> poses(static_cast<size_t>(n));
    std::vector<std::string> uuids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::shared_ptr<Panel>& panel = targetPanels[size_t(i)];
        Stage* stage = loadedStage(panel);
        if (!stage) return noStage(panel);
        std::shared_ptr<StageEntry> entry = stage->stageEntryFromlabel(objectLabel, true);
        if (!entry) return noObject(panel, objectLabel);
        poses[size_t(i)] = poseOf(*entry);
        uuids[size_t(i)] = entry->uuid();
    }
    TweenOptions options;
    options.translate = translate;
    options.rotationMode = rotationMode;
    options.scale = scale;
    options.removeRoll = removeRoll;
    options.retainLookAtOffset = retainLookAtOffset;
    options.cameraAttributes = cameraAttributes;
    const TweenKeys keys = tweenKeys(poses.front(), poses.back());
    // With five panels, indexes 1 to 4 are planned, the closing key's panel included; index 0 only
    // serves as a key.
    for (int i = 1; i < n; ++i) {
        Pose after = poses[size_t(i)];
        if (Refusal why = tweenPose(after, keys, options, tweenParameter(i, n)); why != Refusal::None)
            return refused(why, targetPanels[size_t(i)], objectLabel, std::string());
        planned.push_back({targetPanels[size_t(i)], uuids[size_t(i)], poses[size_t(i)], after});
    }
    return QString();
}
