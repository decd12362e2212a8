/*
 * Works out, as a list of planned poses, how one object follows a target across the selected
 * panels. The first panel only supplies the reference, built from the object's pose and the
 * target's world matrix. Later panels with a stage have their own pose adjusted by trackPose
 * against that reference. A non-empty return text ends the planning at once, even when earlier
 * panels are already in the list.
 */
#include "QTrackObjectProgressBarThread.h"
#include "Panel.h"
#include "Stage.h"
#include "StageEntry.h"
#include <ostream>

using namespace StageTweenTrackRules;

QString QTrackObjectProgressBarThread::plan(std::vector<Planned>& planned) {
    const int n = int(targetPanels.size());
    if (n < 2)
        return tr("Track Object needs at least two selected panels, and %1 of the selected panels exist.\nSelect two "
                  "or more panels and try again.")
            .arg(n);
    if (objectLabel == targetLabel)
        return tr("\"%1\" cannot track itself, so no panel was changed.\nChoose another target object and try again.")
            .arg(QString::fromStdString(objectLabel));
    const std::shared_ptr<Panel>& first = targetPanels.front();
    Stage* stage = loadedStage(first);
    if (!stage) return noStage(first);
    std::shared_ptr<StageEntry> object = stage->stageEntryFromlabel(objectLabel, true);
    if (!object) return noObject(first, objectLabel);
    std::shared_ptr<StageEntry> target = stage->stageEntryFromlabel(targetLabel, true);
    if (!target) return noObject(first, targetLabel);
    const TrackReference reference = trackReference(poseOf(*object), target->worldMatrix());
    // A number outside 0 to 3, say 7, becomes None instead of being cast to a mode that has no
    // enumerator.
    const TrackMode mode = trackMode >= 0 && trackMode <= 3 ? TrackMode(trackMode) : TrackMode::None;
    for (int i = 1; i < n; ++i) {
        const std::shared_ptr<Panel>& panel = targetPanels[size_t(i)];
        stage = loadedStage(panel);
        // A later panel without a stage is passed over.
        if (!stage) continue;
        object = stage->stageEntryFromlabel(objectLabel, true);
        if (!object) return noObject(panel, objectLabel);
        target = stage->stageEntryFromlabel(targetLabel, true);
        if (!target) return noObject(panel, targetLabel);
        const Pose before = poseOf(*object);
        // trackPose edits its argument in place, so it works on a copy and the planned entry can
        // carry the pose from both before and after.
        Pose after = before;
        if (Refusal why = trackPose(after, target->worldMatrix(), reference, mode, removeRoll); why != Refusal::None)
            return refused(why, panel, objectLabel, targetLabel);
        planned.push_back({panel, object->uuid(), before, after});
    }
    return QString();
}
