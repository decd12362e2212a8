// The move and transform preview's worker without Qt: the copy it writes
// against the pixels the commands give, the keys it reports, and repeated
// previews while this thread plays the GUI, reading each reported tile as
// the tile compositor would. Also built with ThreadSanitizer (scripts/tsan.sh).
#include "LayerBytes.h"
#include "Layer.h"
#include "Tile.h"
#include "TileUtils.h"
#include "TransformPreviewTiles.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace {
using quilltest::paintedTileBytes;

using G3D::Matrix2D;
using G3D::Vector2;

std::shared_ptr<Layer> paintedLayer() {
    auto layer = std::make_shared<Layer>("Painted");
    layer->fillColorLayer(20, 10, 300, 200, 30, 90, 200, 255);
    layer->fillColorLayer(100, 60, 200, 150, 250, 20, 10, 255);
    layer->generateBoundingBox();
    return layer;
}

struct Preview {
    std::shared_ptr<Layer> copy;
    std::set<int> keys;
};

Preview preview(CanvasTransformToolState state, const std::shared_ptr<Layer>& source, std::shared_ptr<Layer> mask,
                const Vector2& offset, const Matrix2D& m, bool clone) {
    Preview p;
    p.copy = std::make_shared<Layer>(*source, true, false);
    runTransformLayerTiles(state, source, p.copy, mask, offset, m, clone,
                           [&](int key) { EXPECT_TRUE(p.keys.insert(key).second) << "key reported twice: " << key; });
    return p;
}

// Each state writes what the layer itself becomes under the same edit (the
// commands' result), and reports every tile it changed.
TEST(TransformPreviewWorker, EachStateWritesTheEditedPixelsAndReportsTheirTiles) {
    const std::shared_ptr<Layer> source = paintedLayer();
    const auto before = paintedTileBytes(*source);
    struct Case {
        const char* what;
        CanvasTransformToolState state;
        Vector2 offset;
        Matrix2D matrix;
        bool clone;
        std::function<void(Layer&)> expected;
    };
    const Matrix2D turn =
        Matrix2D::translation(Vector2(160, 105)) * Matrix2D::rotate(0.3f) * Matrix2D::translation(Vector2(-160, -105));
    Matrix2D keystone = Matrix2D::identity();
    keystone[2][0] = 0.0005f;
    const Case cases[] = {
        {"move", CanvasTransformToolState::Translate, Vector2(37, -12), Matrix2D::identity(), false,
         [](Layer& l) { l.translate(Vector2(37, -12), false); }},
        {"clone leaves the pixels in place too", CanvasTransformToolState::Translate, Vector2(130, 5),
         Matrix2D::identity(), true, [](Layer& l) { l.translate(Vector2(130, 5), true); }},
        {"free transform", CanvasTransformToolState::Transform, Vector2(0, 0), turn, false,
         [&](Layer& l) {
             auto fresh = std::make_shared<Layer>("Expected");
             Layer::TransformUpdatedTiles t;
             l.transformCopy(fresh, t, turn, nullptr, TransformFilterType::Nearest, true, false);
             l.tiles().swap(fresh->tiles());
         }},
        {"distort", CanvasTransformToolState::Distort, Vector2(0, 0), keystone, false,
         [&](Layer& l) {
             auto fresh = std::make_shared<Layer>("Expected");
             Layer::TransformUpdatedTiles t;
             l.transformCopy(fresh, t, keystone, nullptr, TransformFilterType::Nearest, false, false);
             l.tiles().swap(fresh->tiles());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Preview p = preview(c.state, source, nullptr, c.offset, c.matrix, c.clone);
        Layer expected(*source, false, false);
        c.expected(expected);
        const auto shown = paintedTileBytes(*p.copy);
        EXPECT_EQ(shown, paintedTileBytes(expected));
        // The copy held the layer before: every tile that changed is reported.
        for (const auto& [key, tile] : shown) {
            if (!before.count(key) || before.at(key) != tile) {
                EXPECT_TRUE(p.keys.count(key)) << "unreported " << key;
            }
        }
        EXPECT_EQ(paintedTileBytes(*source), before) << "the real layer is never written";
    }
}

TEST(TransformPreviewWorker, NothingPendingReportsNothingAndLeavesTheCopy) {
    const std::shared_ptr<Layer> source = paintedLayer();
    const Preview p =
        preview(CanvasTransformToolState::None, source, nullptr, Vector2(50, 50), Matrix2D::identity(), false);
    EXPECT_TRUE(p.keys.empty());
    EXPECT_EQ(paintedTileBytes(*p.copy), paintedTileBytes(*source));
}

// Under a selection only the selected pixels move; the rest stays put.
TEST(TransformPreviewWorker, AMaskMovesOnlyTheSelectedPixels) {
    const std::shared_ptr<Layer> source = paintedLayer();
    auto mask = std::make_shared<Layer>("Mask");
    mask->fillColorLayer(100, 60, 150, 150, 255, 255, 255, 255);
    mask->generateBoundingBox();
    const Preview p =
        preview(CanvasTransformToolState::Translate, source, mask, Vector2(0, 100), Matrix2D::identity(), false);
    auto at = [&](int x, int y) { return p.copy->getPixel(x, y); };
    ASSERT_TRUE(at(120, 200));
    EXPECT_EQ(at(120, 200)[0], 250) << "a selected red pixel moved down";
    ASSERT_TRUE(at(120, 100));
    EXPECT_EQ(at(120, 100)[3], 0) << "its old place is empty";
    ASSERT_TRUE(at(180, 100));
    EXPECT_EQ(at(180, 100)[0], 250) << "an unselected red pixel stays";
}

int stressSeconds() {
    const char* text = std::getenv("QUILL_STRESS_SECONDS");
    const int s = text ? std::atoi(text) : 0;
    return s > 0 ? s : 1;
}

// Previews one after another into the same copy, as a drag makes them, while
// this thread reads every reported tile as it arrives. The real layer stays
// bit-identical, and the last preview alone decides the copy.
TEST(TransformPreviewStress, RepeatedPreviewsNeverTouchTheRealLayerAndTheLastWins) {
    const std::shared_ptr<Layer> source = paintedLayer();
    const auto before = paintedTileBytes(*source);
    auto copy = std::make_shared<Layer>(*source, true, false);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> d(-150.0f, 150.0f);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(stressSeconds());
    Vector2 offset;
    CanvasTransformToolState state = CanvasTransformToolState::Translate;
    Matrix2D m = Matrix2D::identity();
    uint64_t seen = 0;
    do {
        offset = Vector2(d(random), d(random));
        state = random() % 2 ? CanvasTransformToolState::Translate : CanvasTransformToolState::Transform;
        m = Matrix2D::translation(offset) * Matrix2D::rotate(d(random) / 100.0f);
        runTransformLayerTiles(state, source, copy, nullptr, offset, m, false, [&](int key) {
            // Read the finished tile while the worker fills others.
            std::shared_ptr<Tile> tile = copy->getTile(TileUtils::keyX(key), TileUtils::keyY(key));
            ASSERT_TRUE(tile && tile->pixels);
            for (size_t i = 0; i < tile->byteCount(); i += 97) seen += tile->pixels[i];
        });
    } while (std::chrono::steady_clock::now() < end);
    EXPECT_EQ(paintedTileBytes(*source), before);
    auto fresh = std::make_shared<Layer>(*source, true, false);
    runTransformLayerTiles(state, source, fresh, nullptr, offset, m, false, [](int) {});
    EXPECT_EQ(paintedTileBytes(*copy), paintedTileBytes(*fresh));
    (void)seen;
}

} // namespace
