#include "QRenameFastPanelsProgressBarThread.h"
#include "Panel.h"
#include "PanelListTransaction.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "ProjectPanelManagerUtils.h"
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
    std::vector<std::string> uuids, names;
    std::unique_ptr<PanelListTransaction> transaction;
    bool sound = true;
    // A name list shorter than the uuid list leaves the rest unnamed.
    const size_t count = std::min(m_panelUuids.size(), m_newNames.size());
    runOnMainThread(semaphore(), [&] {
        for (size_t i = 0; i < count; ++i) {
            panels.push_back(project->panel(m_panelUuids[i]));
            if (!panels.back()) continue;
            uuids.push_back(m_panelUuids[i]);
            names.push_back(m_newNames[i]);
        }
        // Half a plan would leave two panels one name: it runs whole or not.
        sound = manager->utils()->validateRenaming(uuids, names);
        if (sound) transaction = std::make_unique<PanelListTransaction>(*project, manager);
    });
    if (!sound) {
        m_succeeded = false;
        m_messages = "The panels were not renamed: the new names would give two panels the same name.\n";
        return;
    }
    if (!uuids.empty()) {
        const float step = 100.0f / float(uuids.size() * 2);
        int counter = 0;
        for (const char* suffix : {"_temp", ""}) {
            for (size_t i = 0; i < panels.size() && m_succeeded; ++i) {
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
    // A failure midway puts every name and file back, temporary ones too.
    runOnMainThread(semaphore(), [&] {
        if (!transaction->finish(m_succeeded, error)) m_succeeded = false;
        transaction.reset();
    });
    m_messages = QString::fromStdString(error);
}
