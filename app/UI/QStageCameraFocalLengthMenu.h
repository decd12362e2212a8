#pragma once
#include "Command.h"
#include "UI/Palettes/Stage/StagePaletteContext.h"
#include <QMenu>
#include <memory>
#include <string>

class QAction;
class StageEntryCamera;

// The focal-length presets of a stage view's camera. Resting on a preset
// applies it at once; the first change after any other undo step records
// one undo point, so one undo gives back the length before the menu opened.
// The menu keeps the camera's panel and uuid, never the camera itself.
class QStageCameraFocalLengthMenu : public QMenu {
    Q_OBJECT
public:
    QStageCameraFocalLengthMenu(QWidget* parent, const StagePaletteContext& context);

    // The camera of the current panel's stage that the menu edits next.
    void setCamera(const std::shared_ptr<StageEntryCamera>& camera);
    std::shared_ptr<StageEntryCamera> camera() const;

public slots:
    void menuShow();
    void menuhovered(QAction* action);

private:
    void addFocalLengthUndoPoint();

    StagePaletteContext m_context;
    std::string m_panelUuid, m_cameraUuid;
};

// The undo point of the focal-length menu: the camera's length before and
// after, written back into that camera of that panel and, for the panel
// camera, into the panel's own focal length.
class SetStageCameraFocalLengthMenuCommand : public Command {
public:
    SetStageCameraFocalLengthMenuCommand(const StagePaletteContext& context, const std::string& panelUuid,
                                         const std::string& cameraUuid);
    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Set Stage Camera Focal Length"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    void restore(float length);

    StagePaletteContext m_context;
    std::string m_panelUuid, m_cameraUuid;
    float m_undoFocalLength = 0, m_redoFocalLength = 0;
};

// Finds a camera (a stage camera or a camera entry) of a panel's loaded
// stage; null when the panel, its stage or the camera is gone.
std::shared_ptr<StageEntryCamera> stageCamera(const StagePaletteContext& context, const std::string& panelUuid,
                                              const std::string& cameraUuid);
// Stores a new focal length of the panel's own camera in the panel, whose
// focal-length overlays show it; other cameras leave the panel alone.
void followPanelCameraFocalLength(const StagePaletteContext& context, const std::string& panelUuid,
                                  const StageEntryCamera& camera);
