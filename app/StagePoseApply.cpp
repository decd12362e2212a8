#include "StagePoseApply.h"
#include "Stage.h"
#include "StageCommand.h"
#include "StageEntry.h"
#include "StageEntryCamera.h"

void applyStagePose(Stage& stage, StageEntry& entry, const StageTweenTrackRules::Pose& pose) {
    *entry.entryTransform() = pose.transform;
    if (auto* camera = dynamic_cast<StageEntryCamera*>(&entry); camera && pose.camera) {
        camera->setCameraLookAtPos(pose.lookAt, false, true, G3D::Vector3(0, 1, 0));
        camera->setCameraFocalLength(pose.focalLength);
        camera->setCameraAperture(pose.aperture);
    }
    entry.updateEntryFrame();
    entry.updateChildrenDisplayTransforms();
    std::shared_ptr<StageEntry> found = StageCommand::findEntry(stage, entry.uuid());
    if (found.get() == &entry) StageCommand::refreshDecal(stage, found);
}
