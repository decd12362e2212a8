// Many threads on the same panels at once, as the program's thumbnail,
// saving, export and preview threads will be: loading, reading, copying,
// saving and closing canvases and stages. Run under ThreadSanitizer by
// scripts/tsan.sh; QUILL_STRESS_SECONDS sets how long it runs.
#include "PanelTestSupport.h"
#include "Stage.h"
#include "TempDir.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

using namespace panels;

namespace {

double stressSeconds() {
    const char* text = std::getenv("QUILL_STRESS_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 2.0;
}

// The pixel paint() put at (x, y) with `seed`.
bool paintedAt(const Canvas& canvas, int x, int y, uint8_t seed) {
    unsigned char rgba[4] = {};
    canvas.getPixel(x, y, rgba);
    return rgba[0] == uint8_t(x * 7 + seed) && rgba[1] == uint8_t(y * 3 + seed) && rgba[3] == 255;
}

enum class Op { LoadFlags, ReadCanvas, ReadStage, ReadBoth, Copy, Save, SaveValidated, Close, MemSize, Count };

struct Counts {
    std::atomic<int> ops[int(Op::Count)] = {};
    std::atomic<int> failures{0};
    std::string firstFailure;
    std::mutex failureMutex;

    void fail(const std::string& what) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (failures++ == 0) firstFailure = what;
    }
};

void runOne(Panel& panel, Op op, uint8_t seed, Counts& counts) {
    switch (op) {
        case Op::LoadFlags:
            panel.loadCanvas();
            panel.loadStage();
            (void)panel.canvasLoaded();
            (void)panel.stageLoading();
            break;
        case Op::ReadCanvas:
            if (PanelSectionGuard<Canvas> canvas = panel.lockCanvas(true)) {
                if (!paintedAt(*canvas, 20, 30, seed)) counts.fail("canvas pixels of " + panel.name());
                (void)canvas->memSize();
            } else {
                counts.fail("canvas of " + panel.name() + " did not load");
            }
            break;
        case Op::ReadStage:
            if (PanelSectionGuard<Stage> stage = panel.lockStage(true)) {
                if (stage->entryCount(true) < 5) counts.fail("stage of " + panel.name());
            } else {
                counts.fail("stage of " + panel.name() + " did not load");
            }
            break;
        case Op::ReadBoth: {
            PanelSections held = panel.lockSections(true);
            if (!held.canvas || !held.stage) counts.fail("sections of " + panel.name() + " did not load");
            break;
        }
        case Op::Copy: {
            Panel copy(panel, true);
            const Canvas* canvas = copy.canvas();
            if (!canvas || !paintedAt(*canvas, 40, 25, seed) || !copy.stage()) counts.fail("copy of " + panel.name());
            break;
        }
        case Op::Save:
        case Op::SaveValidated: {
            // A save beside loads and closes of the same panel holds both.
            const PanelSections held = panel.lockSections(false);
            std::string error;
            if (!panel.save(error, op == Op::SaveValidated, false)) counts.fail("save: " + error);
            break;
        }
        case Op::Close:
            panel.closeCanvas();
            panel.closeStage();
            break;
        case Op::MemSize:
            if (panel.memSize() == 0) counts.fail("memSize");
            break;
        case Op::Count: break;
    }
    ++counts.ops[int(op)];
}

} // namespace

TEST(PanelStress, EightThreadsLoadReadCopySaveAndCloseTheSamePanels) {
    QuietLog quiet;
    quilltest::TempDir dir("quill-panel-stress");
    std::vector<std::unique_ptr<Panel>> panels;
    std::vector<uint8_t> seeds;
    for (int i = 0; i < 3; ++i) {
        auto panel = std::make_unique<Panel>("Stress " + std::to_string(i), 300, 200, nullptr);
        const uint8_t seed = uint8_t(10 + i * 40);
        paint(*panel->canvas(false), 0, 0, 200, 150, seed);
        for (StageEntryType type : {StageEntryTypeNull, StageEntryTypeLight, StageEntryTypeCamera})
            panel->stage(false)->addEntryToRoot(Stage::newEntry(type));
        panel->setPreviewImageCompressed(makePreview(32, 24));
        std::string error;
        ASSERT_TRUE(panel->saveAs(error, panel->name(), dir.file(panel->name() + ".qmn"), false, false)) << error;
        // Unloaded from the start: the first readers race to load.
        panel->closeCanvas();
        panel->closeStage();
        panels.push_back(std::move(panel));
        seeds.push_back(seed);
    }

    Counts counts;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(uint32_t(1234 + t));
            while (std::chrono::steady_clock::now() < end) {
                const size_t which = random() % panels.size();
                // Reads are the common case; saves the rarest.
                static const Op mix[] = {Op::LoadFlags, Op::ReadCanvas, Op::ReadCanvas, Op::ReadStage,
                                         Op::ReadBoth,  Op::Copy,       Op::Save,       Op::Close,
                                         Op::Close,     Op::MemSize,    Op::ReadCanvas, Op::SaveValidated};
                runOne(*panels[which], mix[random() % std::size(mix)], seeds[which], counts);
            }
        });
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(counts.failures.load(), 0) << counts.firstFailure;
    for (int op = 0; op < int(Op::Count); ++op) EXPECT_GT(counts.ops[op].load(), 0) << "operation " << op;

    // What the files hold at the end is still each panel's picture and stage.
    for (size_t i = 0; i < panels.size(); ++i) {
        Panel loaded;
        loaded.setCurrentFilePath(panels[i]->currentFilePath());
        std::string error;
        ASSERT_TRUE(loaded.loadHeader(error)) << error;
        ASSERT_TRUE(loaded.loadCanvas(error) && loaded.loadStage(error)) << error;
        EXPECT_TRUE(paintedAt(*loaded.canvas(false), 199, 149, seeds[i]));
        EXPECT_EQ(loaded.stage(false)->entryCount(true), panels[i]->lockStage(true)->entryCount(true));
    }
}

namespace {

class PanelSectionGuards : public ::testing::Test {
protected:
    void SetUp() override {
        auto panel = makeFullPanel(160, 120);
        std::string error;
        ASSERT_TRUE(panel->saveAs(error, "Guarded", dir.file("g.qmn"), false, false)) << error;
        shell.setCurrentFilePath(dir.file("g.qmn"));
        ASSERT_TRUE(shell.loadHeader(error)) << error;
    }
    QuietLog quiet;
    quilltest::TempDir dir{"quill-guards"};
    Panel shell;
};

} // namespace

TEST_F(PanelSectionGuards, LoadOnlyWhenAsked) {
    EXPECT_FALSE(shell.lockCanvas(false));
    EXPECT_FALSE(shell.canvasLoaded());
    {
        PanelSectionGuard<Canvas> canvas = shell.lockCanvas(true);
        ASSERT_TRUE(canvas);
        EXPECT_EQ(canvas->width(), 160);
        EXPECT_TRUE(PanelSectionLock::heldByThisThread(shell.canvasIOMutex()));
        EXPECT_FALSE(PanelSectionLock::heldByThisThread(shell.stageIOMutex()));
    }
    EXPECT_FALSE(PanelSectionLock::heldByThisThread(shell.canvasIOMutex()));
    PanelSections both = shell.lockSections(true);
    EXPECT_TRUE(both.canvas && both.stage);
    const Panel& constant = shell;
    // Held already on this thread: the const guard nests.
    EXPECT_EQ(constant.lockStage().get(), both.stage.get());
}

// The panel's own operations run under a guard held on the same thread
// instead of waiting for it, and the guard sees what they did.
TEST_F(PanelSectionGuards, PanelOperationsNestUnderAGuard) {
    PanelSections held = shell.lockSections(true);
    ASSERT_TRUE(held.canvas);
    const Panel copy(shell);
    EXPECT_TRUE(copy.canvasLoaded());
    EXPECT_GT(shell.memSize(), copy.memSize() / 2);
    shell.closeCanvas();
    EXPECT_FALSE(held.canvas);
    EXPECT_TRUE(shell.loadCanvas());
    EXPECT_TRUE(held.canvas);
    std::string error;
    EXPECT_TRUE(shell.save(error, true, false)) << error;
    shell.closeStage();
    EXPECT_FALSE(held.stage);
}

// A close from another thread waits until the reader lets go.
TEST_F(PanelSectionGuards, CloseWaitsForTheReader) {
    std::atomic<bool> closed{false};
    std::thread closer;
    {
        PanelSectionGuard<Canvas> canvas = shell.lockCanvas(true);
        ASSERT_TRUE(canvas);
        closer = std::thread([&] {
            shell.closeCanvas();
            closed = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(closed);
        EXPECT_EQ(canvas->width(), 160);
    }
    closer.join();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(shell.canvasLoaded());
}

// A copy holds the source's sections while it reads them: one started while
// another thread holds the canvas waits, so a close or reload can never
// swap the objects out from under it.
TEST_F(PanelSectionGuards, CopyWaitsForTheHolderOfTheSource) {
    std::atomic<bool> copied{false};
    std::thread copier;
    {
        PanelSectionGuard<Canvas> canvas = shell.lockCanvas(true);
        ASSERT_TRUE(canvas);
        copier = std::thread([&] {
            Panel copy(shell);
            copied = true;
            EXPECT_TRUE(copy.canvasLoaded());
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(copied);
    }
    copier.join();
    EXPECT_TRUE(copied);
}
