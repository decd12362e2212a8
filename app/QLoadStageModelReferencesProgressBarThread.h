#pragma once
#include "QProgressBarThread.h"
#include <atomic>
#include <memory>
#include <vector>

class StageEntryModel;

// Loads the reference files of a stage's models in parallel (one model per
// distinct file) under a progress dialog; progress counts finished models.
class QLoadStageModelReferencesProgressBarThread : public QProgressBarThread {
    Q_OBJECT
public:
    explicit QLoadStageModelReferencesProgressBarThread(std::vector<std::shared_ptr<StageEntryModel>>* models);
    ~QLoadStageModelReferencesProgressBarThread() override;

    void exec() override;

    // Not owned.
    std::vector<std::shared_ptr<StageEntryModel>>* models;

    // Models finished by the current run; one run at a time (its dialog is modal).
    static std::atomic<int> loadCount;
};
