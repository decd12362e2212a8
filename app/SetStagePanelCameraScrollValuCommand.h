#pragma once
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <memory>
#include <string>

class StageEntryCamera;
class Workspace;

// The undo step of a run of wheel zooms of a panel camera. The zoom has
// already happened when the step is recorded: it only remembers the camera
// before (undo) and, once undone, as it was (redo). It names the panel and
// the camera by uuid, so it still finds them after the panel was unloaded
// and loaded again.
class SetStagePanelCameraScrollValuCommand : public StageCommand {
public:
    SetStagePanelCameraScrollValuCommand(const std::string& panelUuid, const std::string& cameraUuid);
    ~SetStagePanelCameraScrollValuCommand() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Set Stage Panel Camera Scroll"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    struct Values {
        float width = 0.0f;
        G3D::Vector3 translation;
        G3D::Vector3 rotation;
    };
    std::shared_ptr<StageEntryCamera> camera();
    bool capture(Values& values);
    void restore(const Values& values);

    std::string m_cameraUuid;
    Values m_undo, m_redo;
};

// Records a scroll undo step for `camera` of the workspace's current panel,
// unless the newest undo step carries the same non-empty merge key: a run of
// zooms with nothing recorded between them is one step.
void addSetStagePanelCameraScrollValueUndoPoint(Workspace& workspace, const std::shared_ptr<StageEntryCamera>& camera,
                                                const std::string& mergeKey);
