#include "TestProject.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "Project.h"
#include "ProjectDefaults.h"
#include <chrono>
#include <stdexcept>
#include <thread>

TestProject::TestProject(int canvasWidth, int canvasHeight)
    : m_project(std::make_unique<Project>(canvasWidth, canvasHeight)) {
    m_project->setCurrentFilePath(path());
    m_project->setPanelFilePath("Panels");
}

TestProject::~TestProject() = default;

std::string TestProject::folder() const { return m_dir.path(); }

std::string TestProject::path() const { return folder() + "/Story.qmz"; }

std::shared_ptr<Panel> TestProject::addPanel(const std::string& name, bool save, uint8_t seed) {
    auto panel = std::make_shared<Panel>(name, m_project->defaultCanvasWidth(), m_project->defaultCanvasheight(),
                                         m_project->defaults());
    if (Canvas* canvas = panel->canvas(false))
        fill(*canvas, 0, 2, 2, 8 + seed % 16, 6, uint8_t(seed * 40), uint8_t(255 - seed * 20), uint8_t(seed * 7));
    panel->setCurrentFilePath(m_project->panelFolderPath() + "/" + name + ".qmn");
    if (save) {
        std::string error;
        if (!panel->save(error, false, false)) throw std::runtime_error("panel not saved: " + error);
    }
    m_project->panelPushBack(panel);
    return panel;
}

void TestProject::save() {
    std::string error;
    if (!m_project->save(error, false, true)) throw std::runtime_error("project not saved: " + error);
}

std::vector<std::string> TestProject::panelNames() const {
    std::vector<std::string> names;
    for (const auto& panel : m_project->panels()) names.push_back(panel ? panel->name() : "<null>");
    return names;
}

std::vector<std::string> TestProject::panelUuids() const {
    std::vector<std::string> uuids;
    for (const auto& panel : m_project->panels()) uuids.push_back(panel ? panel->uuid() : std::string());
    return uuids;
}

void TestProject::fill(Canvas& canvas, int position, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t a) {
    std::shared_ptr<Layer> layer = canvas.getLayer(position);
    if (layer) layer->fillColorLayer(x, y, x + w, y + h, r, g, b, a);
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
