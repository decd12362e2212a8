// Killing the program while it saves a project never damages a file: each
// file is afterwards either what it was or what the save wrote. A helper
// process (this test binary, re-run on the helper test below) loads the
// project and saves it over and over, each round a new generation; it is
// killed with SIGKILL at a random moment, and the project is then opened and
// every panel read in full.
#include "Canvas.h"
#include "Layer.h"
#include "KilledHelper.h"
#include "ProjectTestSupport.h"
#include <chrono>
#include <cstdlib>
#include <random>
#include <unistd.h>

using namespace projects;

namespace {

constexpr int panelCount = 50;
const char* const projectEnv = "QUILL_SAVE_LOOP_PROJECT";
const char* const readyFdEnv = "QUILL_SAVE_LOOP_READY_FD";

std::shared_ptr<Layer> firstBitmap(Canvas& canvas) {
    for (const std::shared_ptr<Layer>& l : canvas.getLayers())
        if (l && l->type() == LayerType::Bitmap && l->editable()) return l;
    return {};
}

int generationOf(const std::string& text) { return text.rfind("gen ", 0) == 0 ? std::atoi(text.c_str() + 4) : -1000; }

// One round of the program's save-all: the project file first, then every
// panel, each holding generation g in its texts and its pixels.
bool saveAll(Project& project, int g, std::string& error) {
    project.setNamingScheme("gen " + std::to_string(g));
    if (!project.save(error, false, true)) return false;
    for (const auto& panel : project.panels()) {
        panel->setDialogueText("gen " + std::to_string(g));
        Canvas* canvas = panel->canvas(true);
        if (!canvas) return false;
        std::shared_ptr<Layer> layer = firstBitmap(*canvas);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                unsigned char* p = layer->getPixel(x, y, true, true);
                p[0] = uint8_t(g);
                p[1] = uint8_t(g >> 8);
                p[2] = 7;
                p[3] = 255;
            }
        if (!panel->save(error, false, false)) return false;
    }
    return true;
}

// Opens the project and reads every panel completely. Each file must hold
// what it held before the helper ran (its generation in `before`) or one of
// the generations the helper wrote (after `beforeProject`, up to the project
// file's own, which is written first).
void checkProject(const std::string& path, std::map<std::string, int>& before, int& beforeProject) {
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    EXPECT_TRUE(project.load(error, nullptr)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(project.panelCount(), uint64_t(panelCount));
    const int g = generationOf(project.namingScheme());
    EXPECT_GE(g, beforeProject);
    for (const auto& panel : project.panels()) {
        std::string panelError;
        const int pg = generationOf(panel->dialogueText());
        EXPECT_TRUE(pg == before[panel->name()] || (pg > beforeProject && pg <= g))
            << panel->name() << " of generation " << pg << ", was " << before[panel->name()] << ", project " << g;
        before[panel->name()] = pg;
        ASSERT_TRUE(panel->loadCanvas(panelError) && panel->loadStage(panelError)) << panelError;
        std::shared_ptr<Layer> layer = firstBitmap(*panel->canvas(false));
        const unsigned char* p = layer->getPixel(5, 5, false, false);
        ASSERT_NE(p, nullptr);
        // Texts and pixels come from one and the same save.
        if (pg >= 0) {
            EXPECT_EQ(int(p[0]) | int(p[1]) << 8, pg & 0xFFFF) << panel->name();
        }
    }
    beforeProject = g;
}

TEST(ProjectSaveKill, HelperSaveLoop) {
    const char* path = std::getenv(projectEnv);
    const char* readyFd = std::getenv(readyFdEnv);
    if (!path || !readyFd) GTEST_SKIP() << "runs only as the helper process of ProjectSaveKill.EveryFileOldOrNew";
    QuietLog quiet;
    Project project;
    project.setCurrentFilePath(path);
    std::string error;
    if (!project.load(error, nullptr)) std::_Exit(3);
    int g = generationOf(project.namingScheme());
    const char ready = 'r';
    if (::write(std::atoi(readyFd), &ready, 1) != 1) std::_Exit(4);
    for (;;) {
        std::string e;
        if (!saveAll(project, ++g, e)) std::_Exit(5);
    }
}

// Memory-backed scratch when the system has one: a kill cannot lose what
// reached the page cache, so syncing to a disk only slows the test down.
struct MemoryTemp {
    std::string saved;
    bool had = false;
    MemoryTemp() {
        if (const char* t = std::getenv("TMPDIR")) {
            had = true;
            saved = t;
        }
        std::error_code ec;
        if (std::filesystem::is_directory("/dev/shm", ec)) ::setenv("TMPDIR", "/dev/shm", 1);
    }
    ~MemoryTemp() {
        if (had)
            ::setenv("TMPDIR", saved.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
};

TEST(ProjectSaveKill, EveryFileOldOrNew) {
    QuietLog quiet;
    MemoryTemp memory;
    quilltest::TempDir scratch("projkill");
    std::vector<std::string> names;
    for (int i = 0; i < panelCount; ++i) names.push_back("Shot " + std::to_string(i));
    ProjectOnDisk disk(scratch, names);
    std::string error;
    ASSERT_TRUE(saveAll(*disk.project, 0, error)) << error;
    // One save-all, timed, sets the range of the kill moments.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveAll(*disk.project, 0, error)) << error;
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    disk.project.reset();

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> moment(0, long(saveTime) * 3 / 2);
    std::map<std::string, int> generations;
    for (const std::string& name : names) generations[name] = 0;
    int projectGeneration = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const quilltest::KilledHelper helper = quilltest::killHelperWhenReady(
            "ProjectSaveKill.HelperSaveLoop", {std::string(projectEnv) + "=" + disk.path}, readyFdEnv,
            [&] { return moment(random); });
        ASSERT_TRUE(helper.started) << "helper ended early with status " << helper.status;
        ASSERT_TRUE(helper.killed()) << "helper ended with status " << helper.status;

        checkProject(disk.path, generations, projectGeneration);
        if (::testing::Test::HasFailure()) break;
    }
    // The kills landed at different moments of the saves.
    EXPECT_GT(projectGeneration, 10);
}

} // namespace
