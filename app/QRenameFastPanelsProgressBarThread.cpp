/*
 * Renames a list of panels, with each rename carried out on the main thread while exec waits for
 * its result. exec looks the uuids up once, then walks the resulting panels twice, adding "_temp"
 * in the first pass and nothing in the second. Both passes share one error string, which becomes
 * m_messages at the end.
 */
#include "QRenameFastPanelsProgressBarThread.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QuillCoreStreams.h"
#include <ostream>

QRenameFastPanelsProgressBarThread::QRenameFastPanelsProgressBarThread(ProgressWorkspace* workspace,
                                                                       const std::vector<std::string>& panelUuids,
                                                                       const std::vector<std::string>& newNames)
    : QProjectProgressBarThread(workspace), m_panelUuids(panelUuids), m_newNames(newNames) {}

QRenameFastPanelsProgressBarThread::~QRenameFastPanelsProgressBarThread() = default;

void QRenameFastPanelsProgressBarThread::exec() {
    *out << "QRenameFastPanelsProgressBarThread::exec " << std::endl;
    Project* project = openProject();
    ProjectPanelManager* manager = panelManager();
    if (!project || !manager) return;
    std::string error;
    std::vector<std::shared_ptr<Panel>> panels;
    int found = 0;
    // A name list shorter than the uuid list leaves the rest unnamed.
    const size_t count = std::min(m_panelUuids.size(), m_newNames.size());
    for (size_t i = 0; i < count; ++i) {
        // An unknown uuid stays in the list as null, so that index i still points at the matching
        // entry of m_newNames.
        panels.push_back(project->panel(m_panelUuids[i]));
        if (panels.back()) ++found;
    }
    if (found > 0) {
        // Each found panel is renamed twice: 4 found panels make 8 steps of 12.5 percent. The test
        // above keeps this from dividing by zero.
        const float step = 100.0f / float(found + found);
        int counter = 0;
        // To swap A and B, the first pass makes them B_temp and A_temp, which frees both names for
        // the second.
        for (const char* suffix : {"_temp", ""}) {
            for (size_t i = 0; i < panels.size(); ++i) {
                if (panels[i]) {
                    // Renames change the panel list and files, which the
                    // panel manager keeps to the GUI thread.
                    bool ok = false;
                    const std::string uuid = panels[i]->uuid();
                    runOnMainThread(semaphore(),
                                    [&] { ok = manager->renamePanel(uuid, m_newNames[i] + suffix, error); });
                    m_succeeded = m_succeeded && ok;
                    emitStep(counter, step);
                }
                ++counter;
            }
        }
    }
    m_messages = QString::fromStdString(error);
}
