#pragma once
#include "QProgressBarThread.h"
#include "StagePoseApply.h"
#include "StageTweenTrackRules.h"
#include <QString>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Layer;
class Panel;
class ProgressWorkspace;

// The run shared by the tween and the track. It first works out every
// panel's result on the thread, from copies of what the stages hold; a
// missing stage or label, or a result that has no sound value, refuses the
// whole run with a text naming the panel, before anything changed. Then,
// panel by panel, the GUI thread puts the worked-out pose on the entry (so
// no entry changes while a view paints it), the stage layer is rendered on
// the GUI thread, and the thread saves the panel file.
class QStageAcrossPanelsProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    QStageAcrossPanelsProgressBarThread();
    ~QStageAcrossPanelsProgressBarThread() override;

    void exec() override;

    std::string objectLabel;
    std::deque<std::shared_ptr<Panel>> targetPanels;
    // Paces the GUI-thread requests; without it a semaphore of the run's own.
    ProgressWorkspace* workspace = nullptr;

    // After the run: why nothing was changed, empty when the run went ahead.
    QString refusal;
    // The panels changed, in order, with the entry's pose before and after.
    std::vector<StagePoseChange> applied;
    // Poses put on an entry off the GUI thread (none, by design).
    std::atomic<int> appliedOffGuiThread{0};

signals:
    void generatePanelPreview(std::shared_ptr<Panel>* panel);
    void generateLayerPreview(std::shared_ptr<Layer>* layer);
    void generatePanelStageLayer(std::shared_ptr<Panel>* panel, std::shared_ptr<Layer>* layer);

protected:
    struct Planned {
        std::shared_ptr<Panel> panel;
        std::string entryUuid;
        StageTweenTrackRules::Pose before;
        StageTweenTrackRules::Pose after;
    };
    // Every panel's result, or the refusal's text.
    virtual QString plan(std::vector<Planned>& planned) = 0;
    // The line the run starts the log with.
    virtual const char* execLogLine() const = 0;

    // Loads the panel's stage through the panel manager; null without one.
    static Stage* loadedStage(const std::shared_ptr<Panel>& panel);
    static QString panelName(const std::shared_ptr<Panel>& panel);
    static QString noStage(const std::shared_ptr<Panel>& panel);
    static QString noObject(const std::shared_ptr<Panel>& panel, const std::string& label);
    static QString refused(StageTweenTrackRules::Refusal why, const std::shared_ptr<Panel>& panel,
                           const std::string& object, const std::string& target);
};
