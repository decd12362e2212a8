#pragma once
#include "QProgressBarThread.h"
#include "UI/Workspaces/StageLayerPixels.h"
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Layer;
class Panel;
class ProgressWorkspace;

// Renders the stage layers of a list of panels again: each panel is loaded
// here, its layer is rendered on the GUI thread (the blocking queued request
// below), and in save mode the panel is written at once. Load and save
// errors collect in errorText; success is false once a save failed.
class QGenerateStageLayerProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QGenerateStageLayerProgressBarThread(ProgressWorkspace* workspace,
                                         const std::vector<std::shared_ptr<Panel>>& panels, bool savePanels);
    ~QGenerateStageLayerProgressBarThread() override;

    void exec() override;

    bool success = true;
    QString errorText;
    ProgressWorkspace* workspace;
    std::vector<std::shared_ptr<Panel>> panels;
    bool savePanels;
    // Set by a workspace that renders frames alone (renderPanelStageFrame):
    // each panel's CPU half then runs here, on workers, while the GUI thread
    // renders the next. The panel shown on the canvas is drawn whole on the
    // GUI thread, which paints from its layer.
    std::function<bool(const std::shared_ptr<Panel>&, const std::shared_ptr<Layer>&, StageLayerPixels::Frame&)>
        finishStageLayer;
    // How many panels' CPU halves may wait or run at once.
    size_t inFlight = 0;

signals:
    void generatePanelStageLayer(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer);
    void renderPanelStageFrame(std::shared_ptr<Panel>* panel, StageLayerPixels::Frame* frame);
};
