// The live effect preview's tile work without Qt: which tiles a view shows,
// and a stress of preview runs interrupted at random while a "GUI" thread
// copies finished tiles into the replacement layer and reads it as the
// canvas would. Also built with ThreadSanitizer (scripts/tsan.sh).
#include "LayerBytes.h"
#include "EffectGaussianBlur.h"
#include "EffectLevels.h"
#include "EffectThreadTiles.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <thread>

namespace {
using quilltest::tileBytes;

constexpr int makeKey(int x, int y) { return TileUtils::makeKey(x, y); }

std::shared_ptr<Layer> paintedLayer() {
    auto layer = std::make_shared<Layer>("Painted");
    layer->fillColorLayer(0, 0, 384, 256, 30, 90, 200, 255);
    layer->fillColorLayer(100, 60, 300, 200, 250, 20, 10, 180);
    layer->fillColorLayer(200, 150, 370, 250, 10, 240, 60, 90);
    layer->generateBoundingBox();
    return layer;
}

TEST(EffectPreviewTiles, OnlyTilesTouchingTheViewArePreviewedTopRowFirst) {
    struct Case {
        const char* what;
        G3D::Rect2D area;
        std::vector<int> expected;
    };
    const std::unordered_set<int> keys = {makeKey(0, 0), makeKey(1, 0),  makeKey(2, 0), makeKey(0, 1),
                                          makeKey(1, 1), makeKey(-1, 0), makeKey(0, -1)};
    const Case cases[] = {
        {"inside one tile", G3D::Rect2D::xyxy(10, 10, 100, 100), {makeKey(0, 0)}},
        // Touching the shared edge counts for the tiles on both sides.
        {"on the edge between two columns", G3D::Rect2D::xyxy(128, 10, 128, 20), {makeKey(0, 0), makeKey(1, 0)}},
        {"touching a corner from outside",
         G3D::Rect2D::xyxy(-20, -20, 0, 0),
         {makeKey(0, -1), makeKey(-1, 0), makeKey(0, 0)}},
        {"the whole canvas and more",
         G3D::Rect2D::xyxy(-500, -500, 1000, 1000),
         {makeKey(0, -1), makeKey(-1, 0), makeKey(0, 0), makeKey(1, 0), makeKey(2, 0), makeKey(0, 1), makeKey(1, 1)}},
        {"far away", G3D::Rect2D::xyxy(2000, 2000, 2100, 2100), {}},
        {"empty", G3D::Rect2D::empty(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(visiblePreviewKeys(keys, c.area), c.expected) << c.what;
}

// A preview run prepared as the GUI thread prepares it.
EffectPreviewLayer prepare(const std::shared_ptr<Layer>& real, const std::shared_ptr<Layer>& replacement,
                           const G3D::Rect2D& visible, const std::shared_ptr<Layer>& mask = nullptr) {
    EffectPreviewLayer l;
    l.uuid = real->uuid();
    l.source = shareTiles(real);
    l.mask = shareTiles(mask);
    l.result = std::make_shared<Layer>(real->label());
    l.replacement = replacement;
    for (const auto& [key, tile] : replacement->tiles())
        if (tile && tile->pixels && !tile->empty) l.replacementKeys.push_back(key);
    l.visible = visible;
    return l;
}

// What the effect command writes: the effect over the whole layer.
std::map<int, std::vector<uint8_t>> commandResult(const std::shared_ptr<Layer>& real, float radius) {
    auto result = std::make_shared<Layer>("Result");
    EffectGaussianBlur(radius, real, result, nullptr).process();
    return tileBytes(*result);
}

TEST(EffectPreviewTiles, AFinishedRunShowsTheCommandsPixelsOnVisibleTilesOnly) {
    std::shared_ptr<Layer> real = paintedLayer();
    const auto before = tileBytes(*real);
    auto replacement = std::make_shared<Layer>(*real, true, false);
    EffectPreviewLayer l = prepare(real, replacement, G3D::Rect2D::xyxy(0, 0, 200, 200));
    std::shared_ptr<Effect> effect = std::make_shared<EffectGaussianBlur>(6.0f, nullptr, nullptr, nullptr);
    int passes = 0;
    std::vector<int> handed;
    EXPECT_TRUE(previewEffectLayer(
        effect, l, [] { return false; },
        [&](const std::vector<int>& keys) {
            ++passes;
            handed.insert(handed.end(), keys.begin(), keys.end());
            applyPreviewTiles(l, keys);
        }));
    EXPECT_GE(passes, 1);
    std::sort(handed.begin(), handed.end());
    // Columns and rows 0 and 1 are in view, and the ring the blur spills
    // into before them; column 2 and row 2 start past the view.
    std::vector<int> expected;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) expected.push_back(makeKey(x, y));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(handed, expected);

    const auto wanted = commandResult(real, 6.0f);
    const auto shown = tileBytes(*replacement);
    for (int key : expected) EXPECT_EQ(shown.at(key), wanted.at(key)) << "tile " << key;
    // Off-screen tiles keep the unprocessed copy, and the real layer is untouched.
    EXPECT_EQ(shown.at(makeKey(2, 1)), before.at(makeKey(2, 1)));
    EXPECT_EQ(tileBytes(*real), before);
}

TEST(EffectPreviewTiles, AnInterruptBeforeTheFirstTileComputesNothing) {
    std::shared_ptr<Layer> real = paintedLayer();
    auto replacement = std::make_shared<Layer>(*real, true, false);
    const auto shownBefore = tileBytes(*replacement);
    EffectPreviewLayer l = prepare(real, replacement, G3D::Rect2D::xyxy(0, 0, 384, 256));
    std::shared_ptr<Effect> effect =
        std::make_shared<EffectLevels>(0.2f, 0.5f, 0.8f, 0.f, 1.f, nullptr, nullptr, nullptr);
    int handOvers = 0;
    EXPECT_FALSE(previewEffectLayer(
        effect, l, [] { return true; }, [&](const std::vector<int>&) { ++handOvers; }));
    EXPECT_EQ(handOvers, 0);
    EXPECT_EQ(tileBytes(*replacement), shownBefore);
}

TEST(EffectPreviewTiles, UnderAMaskTilesOutsideItShowTheSource) {
    std::shared_ptr<Layer> real = paintedLayer();
    auto mask = std::make_shared<Layer>("Mask");
    mask->fillColorLayer(0, 0, 100, 100, 255, 255, 255, 255);
    mask->generateBoundingBox();
    auto replacement = std::make_shared<Layer>(*real, true, false);
    EffectPreviewLayer l = prepare(real, replacement, G3D::Rect2D::xyxy(0, 0, 384, 256), mask);
    std::shared_ptr<Effect> effect =
        std::make_shared<EffectLevels>(0.f, 0.5f, 0.5f, 0.f, 1.f, nullptr, nullptr, nullptr);
    ASSERT_TRUE(previewEffectLayer(
        effect, l, [] { return false; }, [&](const std::vector<int>& keys) { applyPreviewTiles(l, keys); }));
    const auto shown = tileBytes(*replacement), source = tileBytes(*real);
    EXPECT_NE(shown.at(makeKey(0, 0)), source.at(makeKey(0, 0)));
    EXPECT_EQ(shown.at(makeKey(1, 1)), source.at(makeKey(1, 1)));
    EXPECT_EQ(shown.at(makeKey(2, 1)), source.at(makeKey(2, 1)));
}

int stressSeconds() {
    const char* text = std::getenv("QUILL_STRESS_SECONDS");
    const int s = text ? std::atoi(text) : 0;
    return s > 0 ? s : 1;
}

// Runs restarted and interrupted at random, as a slider dragged over the
// dialog does, while this thread plays the GUI: it applies finished tiles
// as queued events would and reads the replacement as the canvas draws it.
// The real layer stays bit-identical throughout, and a last full run shows
// exactly the command's pixels.
TEST(EffectPreviewStress, InterruptedRunsNeverTouchTheRealLayerAndTheLastRunWins) {
    std::shared_ptr<Layer> real = paintedLayer();
    const auto before = tileBytes(*real);
    auto replacement = std::make_shared<Layer>(*real, true, false);
    const G3D::Rect2D visible = G3D::Rect2D::xyxy(40, 40, 300, 200);
    std::mt19937 random(43);

    struct Queue {
        std::mutex mutex;
        std::deque<std::pair<std::shared_ptr<EffectPreviewLayer>, std::vector<int>>> items;
    } queue;
    auto drain = [&] {
        std::deque<std::pair<std::shared_ptr<EffectPreviewLayer>, std::vector<int>>> items;
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            items.swap(queue.items);
        }
        for (auto& [layer, keys] : items) applyPreviewTiles(*layer, keys);
        // The canvas reads what it draws.
        unsigned sum = 0;
        for (const auto& [key, tile] : replacement->tiles())
            if (tile && tile->pixels) sum += tile->pixels[size_t(random() % tile->byteCount())];
        return sum;
    };

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(stressSeconds());
    int runs = 0;
    while (std::chrono::steady_clock::now() < end || runs < 4) {
        // Levels keep each run cheap under ThreadSanitizer; the threads' work
        // is the same for every effect.
        const float shadow = float(random() % 40) / 100.0f;
        auto layer = std::make_shared<EffectPreviewLayer>(prepare(real, replacement, visible));
        std::atomic<bool> stop{false};
        std::thread run([&, layer] {
            std::shared_ptr<Effect> effect =
                std::make_shared<EffectLevels>(shadow, 0.5f, 1.0f, 0.0f, 1.0f, nullptr, nullptr, nullptr);
            previewEffectLayer(
                effect, *layer, [&] { return stop.load(); },
                [&](const std::vector<int>& keys) {
                    std::lock_guard<std::mutex> lock(queue.mutex);
                    queue.items.emplace_back(layer, keys);
                });
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 3000);
        while (std::chrono::steady_clock::now() < until) drain();
        stop = true;
        run.join();
        drain();
        ++runs;
    }
    EXPECT_EQ(tileBytes(*real), before);

    auto layer = std::make_shared<EffectPreviewLayer>(prepare(real, replacement, visible));
    std::shared_ptr<Effect> effect = std::make_shared<EffectGaussianBlur>(3.0f, nullptr, nullptr, nullptr);
    std::vector<int> handed;
    std::thread last([&] {
        previewEffectLayer(
            effect, *layer, [] { return false; },
            [&](const std::vector<int>& keys) {
                std::lock_guard<std::mutex> lock(queue.mutex);
                queue.items.emplace_back(layer, keys);
                handed.insert(handed.end(), keys.begin(), keys.end());
            });
    });
    last.join();
    drain();
    const auto wanted = commandResult(real, 3.0f);
    const auto shown = tileBytes(*replacement);
    ASSERT_FALSE(handed.empty());
    for (int key : handed) EXPECT_EQ(shown.at(key), wanted.at(key)) << "tile " << key;
    EXPECT_EQ(tileBytes(*real), before);
}

} // namespace
