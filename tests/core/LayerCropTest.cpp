#include "Layer.h"
#include "TileUtils.h"
#include <gtest/gtest.h>

// A fill that runs past the last tile a key can name must stop there, not
// wrap round into the tiles at the other end of the canvas.
TEST(LayerFill, StopsAtTheKeyRange) {
    constexpr int edge = 32768 * TileUtils::tileSize;
    struct Case {
        int x0, x1;
        int inside, farSide;
    } cases[] = {
        {edge - TileUtils::tileSize, edge + TileUtils::tileSize, edge - 1, -edge},
        {-edge - TileUtils::tileSize, -edge + TileUtils::tileSize, -edge, edge - 1},
    };
    for (const Case& c : cases) {
        Layer l;
        l.fillColorLayer(c.x0, 0, c.x1, 1, 10, 20, 30, 255);
        EXPECT_EQ(l.tileCount(), 1) << c.x0;
        const unsigned char* in = l.getPixel(c.inside, 0);
        ASSERT_NE(in, nullptr) << c.x0;
        EXPECT_EQ(in[3], 255) << c.x0;
        const unsigned char* far = l.getPixel(c.farSide, 0);
        EXPECT_TRUE(far == nullptr || far[3] == 0) << c.x0;
    }
}
