/*
 * Loads the stage's models on tbb worker threads, called from the progress thread, which stays in
 * exec until the parallel loop is done. The workers share the atomic loadCount, from which each
 * derives the progress it reports.
 */
#include "QLoadStageModelReferencesProgressBarThread.h"
#include "Application.h"
#include "StageEntryModel.h"
#include "UI/Workspaces/StageElementsUpdate.h"
#include "UI/Workspaces/StageLayerRules.h"
// tbb names a member "emit", which Qt defines away.
#pragma push_macro("emit")
#undef emit
#include <tbb/parallel_for.h>
#pragma pop_macro("emit")

std::atomic<int> QLoadStageModelReferencesProgressBarThread::loadCount{0};

QLoadStageModelReferencesProgressBarThread::QLoadStageModelReferencesProgressBarThread(
    std::vector<std::shared_ptr<StageEntryModel>>* models)
    : models(models) {}

QLoadStageModelReferencesProgressBarThread::~QLoadStageModelReferencesProgressBarThread() = default;

void QLoadStageModelReferencesProgressBarThread::exec() {
    Application* app = Application::current();
    Workspace* workspace = app ? app->workspace() : nullptr;
    if (!workspace || !app->preferences() || !app->project() || !models) return;
    const int count = int(models->size());
    // The counter is static and keeps the last run's total, so it starts over here.
    loadCount = 0;
    tbb::parallel_for(0, count, [&](int i) {
        StageElementsUpdate::loadModel(*workspace, *app, (*models)[size_t(i)]);
        // The value of the increment itself is used: reading loadCount again could give two
        // workers the same number.
        const int finished = ++loadCount;
        Q_EMIT updateProgress(stageLoadProgress(finished, count));
    });
}
