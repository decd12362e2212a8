#pragma once
#include "QProgressBarThread.h"
#include <memory>
#include <vector>

class Layer;
class Panel;
class ProgressWorkspace;

// Writes panels whose model references were changed: a never saved panel
// gets a file in the panel folder, each is loaded, its stage layer rendered
// again on the GUI thread and saved, as the two flags say. Panels go in
// the order given (project order). A refused project folder stops the run
// and names the panels left unsaved; a failed save names its panel, which
// keeps the file it had.
class QUpdateReferencesProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    explicit QUpdateReferencesProgressBarThread(ProgressWorkspace* workspace);
    ~QUpdateReferencesProgressBarThread() override;

    void exec() override;

    bool regenStageLayers = false;
    bool savePanels = false;
    std::vector<std::shared_ptr<Panel>> changedPanels;

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);
    void generateLayerPreview(std::shared_ptr<Layer>* layer);
    void generatePanelStageLayer(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer);

private:
    ProgressWorkspace* m_workspace;
};
