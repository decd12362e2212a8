#pragma once
// A saved project of named panels with texts, a panel manager over it and
// an export run on the worker thread, for the tests of the export kinds that
// outside tools read back.
#include "ExportJob.h"
#include "FakeWorkspace.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectPanelManager.h"
#include "QExportProgressBarThread.h"
#include "TempDir.h"
#include "TestProject.h"
#include "WorkerWait.h"
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

class ExportRunFixture : public testing::Test {
protected:
    // `count` panels "Shot 1" ... with texts of their number; odd panels
    // note their camera's 35 mm lens, even ones note none (as before their
    // stage is first shown). Only the first stays loaded.
    void makePanels(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            std::shared_ptr<Panel> panel = project.addPanel("Shot " + n, false, uint8_t(i));
            panel->setDialogueText("Line " + n);
            panel->setActionText("Runs " + n);
            panel->setCameraText("Pan " + n);
            panel->setNotesText("Note " + n);
            panel->setStageCameraFocalLength(i % 2 ? 35.0f : 0.0f);
            std::string error;
            if (!panel->save(error, false, false)) throw std::runtime_error(error);
        }
        Project& p = project.project();
        p.setCurrentPanelUuid(p.panels()[0]->uuid(), true, false);
        project.save();
        for (size_t i = 1; i < p.panels().size(); ++i) p.panels()[i]->closeCanvas();
        manager = std::make_unique<ProjectPanelManager>(&workspace, &p);
        options.exportParentDirectoryLineEdit = QString::fromStdString(out.path());
        options.exportDirectoryLineEdit.clear();
    }

    // Exports the first `count` panels (all when negative) with the chosen
    // kinds; the worker keeps its error text.
    std::unique_ptr<QExportProgressBarThread> exportPanels(int count = -1) {
        Project& p = project.project();
        if (count >= 0) {
            options.selectedPanelsRadioButton = true;
            options.allPanelsRadioButton = options.currentPanelRadioButton = false;
            p.currentSelectedPanelsUuids().clear();
            for (int i = 0; i < count; ++i) p.currentSelectedPanelsUuids()[p.panels()[size_t(i)]->uuid()] = true;
        } else {
            options.allPanelsRadioButton = true;
            options.selectedPanelsRadioButton = options.currentPanelRadioButton = false;
        }
        ExportContext c;
        c.options = options;
        c.project = &p;
        c.manager = manager.get();
        auto worker = std::make_unique<QExportProgressBarThread>(std::move(c));
        worker->start();
        quilltest::finishWorker(*worker, std::chrono::seconds(300));
        manager->waitForLoads();
        return worker;
    }

    // A context for calling a job directly, without the worker's checks.
    ExportContext directContext() {
        ExportContext c;
        c.options = options;
        c.project = &project.project();
        c.manager = manager.get();
        for (const auto& panel : project.project().panels()) c.panelUuids.push_back(panel->uuid());
        return c;
    }

    std::vector<std::string> filesIn(const std::string& folder) const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Standard output and error of an outside tool.
    static QString tool(const QString& program, const QStringList& args, int* code = nullptr) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(120000);
        if (code) *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    TestProject project{96, 64};
    FakeWorkspace workspace;
    std::unique_ptr<ProjectPanelManager> manager;
    quilltest::TempDir out{"quill-export"};
    ExportOptions options;
};
