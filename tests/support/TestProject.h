#pragma once
#include "TempDir.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Canvas;
class Panel;
class Project;

// A saved project in a temporary folder of its own: "Story.qmz" beside its
// "Panels" folder, one panel file per panel. Removed with the object.
class TestProject {
public:
    explicit TestProject(int canvasWidth = 64, int canvasHeight = 48);
    ~TestProject();

    Project& project() { return *m_project; }
    std::string folder() const;
    std::string path() const;

    // A panel of the default size with a patch of colour made from `seed`
    // on its first layer, appended to the project; saved unless told not to.
    std::shared_ptr<Panel> addPanel(const std::string& name, bool save = true, uint8_t seed = 1);
    // Saves the project file (and the waste-bin restore file).
    void save();
    std::vector<std::string> panelNames() const;
    std::vector<std::string> panelUuids() const;

    // Fills a rectangle of the canvas's layer at `position` (0 is the top).
    static void fill(Canvas& canvas, int position, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t a = 255);

private:
    quilltest::TempDir m_dir{"quill-project"};
    std::unique_ptr<Project> m_project;
};

// Polls `done` until it holds or the time runs out (a safety net against a
// hang, never a speed target).
bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000);
