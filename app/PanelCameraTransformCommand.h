#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "StageCommand.h"
#include <string>

// Sets one camera of a panel's stage (a built-in camera or a camera entry)
// to a new position, rotation and look-at point in one step; with `aim` the
// camera then turns towards the point. Undo gives back exactly where the
// camera stood and looked.
class PanelCameraTransformCommand : public StagePlacementCommand {
public:
    PanelCameraTransformCommand(const std::string& panelUuid, const std::string& cameraUuid,
                                const G3D::Vector3& lookAtPoint, const G3D::Vector3& translation,
                                const G3D::Matrix3& rotation, bool aim, bool keepRoll, const G3D::Vector3& up);
    ~PanelCameraTransformCommand() override;

    void exec() override;
    void name(std::string& text) override { text = "Panel Camera Transform"; }

protected:
    bool accepts(const StageEntry& entry) const override;
    void notifyUndone() override;

private:
    G3D::Vector3 m_lookAtPoint;
    G3D::Vector3 m_translation;
    G3D::Matrix3 m_rotation;
    bool m_aim;
    bool m_keepRoll;
    G3D::Vector3 m_up;
};
