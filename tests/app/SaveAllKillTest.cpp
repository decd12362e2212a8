// Killing the program while its save-all thread writes a 100-panel project
// never damages a file: the project opens, and each panel is either what it
// was or what a save wrote, its texts and pixels from the same save. A
// helper process (this test binary, re-run on the helper test below, under
// the same display) saves over and over through QSaveAllProgressBarThread
// and its dialog; it is killed with SIGKILL at a random moment.
#include "Canvas.h"
#include "DebugLog.h"
#include "KilledHelper.h"
#include "Layer.h"
#include "Panel.h"
#include "ProgressTestSupport.h"
#include "Project.h"
#include "QSaveAllProgressBarThread.h"
#include "QuillCoreStreams.h"
#include "TestProject.h"
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <optional>
#include <unistd.h>

extern char** environ;

using namespace progresstest;

namespace {

constexpr int panelCount = 100;
const std::string projectEnv = "QUILL_SAVE_ALL_KILL_PROJECT";
const std::string readyFdEnv = "QUILL_SAVE_ALL_KILL_READY_FD";

int generationOf(const std::string& text) { return text.rfind("gen ", 0) == 0 ? std::atoi(text.c_str() + 4) : -1; }

// Generation g into every panel (text and pixels) and the project, then one
// save-all through the thread and its dialog.
bool saveRound(Project& project, int g) {
    project.setNamingScheme("gen " + std::to_string(g));
    project.setChangedSinceSave(true);
    for (const auto& panel : project.panels()) {
        panel->setDialogueText("gen " + std::to_string(g));
        Canvas* canvas = panel->canvas(true);
        if (!canvas) return false;
        std::shared_ptr<Layer> layer = canvas->getLayer(0);
        layer->fillColorLayer(0, 0, 16, 16, uint8_t(g), uint8_t(g >> 8), 7, 255);
        panel->setChangedSinceSave(true);
    }
    QSaveAllProgressBarThread thread(ProgressWorkspace::current());
    runWithDialog(thread, "Save All...");
    return thread.succeeded();
}

TEST(SaveAllKill, HelperSaveLoop) {
    const char* path = std::getenv(projectEnv.c_str());
    const char* readyFd = std::getenv(readyFdEnv.c_str());
    if (!path || !readyFd) GTEST_SKIP() << "runs only as the helper process of SaveAllKill.EveryPanelOldOrNew";
    QuietDebugLog quiet;
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) std::_Exit(3);
    ProgressApp app(project);
    // Canvases in memory before the kill clock starts, so the kills fall
    // into the saves rather than into loading.
    for (const auto& panel : project.panels())
        if (!panel->canvas(true)) std::_Exit(6);
    int g = generationOf(project.namingScheme());
    const char ready = 'r';
    if (::write(std::atoi(readyFd), &ready, 1) != 1) std::_Exit(4);
    for (;;) {
        if (!saveRound(project, ++g)) std::_Exit(5);
    }
}

// Opens the project and reads every panel in full. Panels are written
// before the project file, so a panel may be one round ahead of it.
void checkProject(const std::string& path, std::map<std::string, int>& before, int& beforeProject) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    ASSERT_TRUE(project.load(error, nullptr)) << error;
    EXPECT_EQ(project.panelCount(), uint64_t(panelCount));
    const int g = generationOf(project.namingScheme());
    EXPECT_GE(g, beforeProject);
    for (const auto& panel : project.panels()) {
        const int pg = generationOf(panel->dialogueText());
        EXPECT_GE(pg, before[panel->name()]) << panel->name();
        EXPECT_LE(pg, g + 1) << panel->name() << " ahead of project generation " << g;
        before[panel->name()] = pg;
        std::string panelError;
        ASSERT_TRUE(panel->loadCanvas(panelError) && panel->loadStage(panelError)) << panelError;
        const unsigned char* p = panel->canvas(false)->getLayer(0)->getPixel(5, 5);
        ASSERT_NE(p, nullptr) << panel->name();
        EXPECT_EQ(int(p[0]) | int(p[1]) << 8, pg & 0xFFFF) << panel->name(); // texts and pixels of one save
    }
    beforeProject = g;
}

TEST(SaveAllKill, EveryPanelOldOrNew) {
    std::optional<QuietDebugLog> quiet(std::in_place);
    TestProject disk;
    for (int i = 0; i < panelCount; ++i) disk.addPanel("Shot " + std::to_string(i + 1), true, uint8_t(i));
    disk.save();
    long saveTime = 0;
    {
        ProgressApp app(disk.project());
        ASSERT_TRUE(saveRound(disk.project(), 0));
        // One save-all, timed, sets the range of the kill moments.
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(saveRound(disk.project(), 0));
        saveTime = long(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    }
    quiet.reset();

    // The helper runs under the same display and settings folders.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QUILL_SAVE_ALL_KILL_", 20) != 0) env.push_back(*e);
    env.push_back(projectEnv + ("=" + disk.path()));
    std::mt19937 random(4242);
    std::uniform_int_distribution<long> moment(0, saveTime * 3);
    std::map<std::string, int> generations;
    int projectGeneration = 0;
    for (int kill = 0; kill < 50; ++kill) {
        const quilltest::KilledHelper helper = quilltest::killHelperWhenReady(
            "SaveAllKill.HelperSaveLoop", env, readyFdEnv, [&] { return moment(random); });
        ASSERT_TRUE(helper.started) << "helper ended early with status " << helper.status;
        ASSERT_TRUE(helper.killed()) << "helper ended with status " << helper.status;
        checkProject(disk.path(), generations, projectGeneration);
        if (::testing::Test::HasFailure()) break;
    }
    // The kills landed at different moments of the saves.
    EXPECT_GT(projectGeneration, 3) << "the kills came before any save finished";
}

} // namespace
