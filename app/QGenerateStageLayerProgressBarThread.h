#pragma once
#include "QProgressBarThread.h"
#include <QString>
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

signals:
    void generatePanelStageLayer(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer);
};
