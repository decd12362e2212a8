#include "DrawSkiaThumbnailsMiniMap.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Four rows of 90-pixel cells: 10, 110, 210, 310; content 310 + 90 + 10 = 410.
const std::vector<int> kCellY = {10, 10, 110, 110, 210, 210, -1, 310};
constexpr int kCellH = 90;

TEST(DrawSkiaThumbnailsMiniMap, StripPlacesMapToViewPlacesAtOneScale) {
    const DrawSkiaThumbnailsMiniMap map;
    struct Case {
        int mapH, scroll, y;
        bool clamp;
        int viewY;
    } cases[] = {
        {205, 0, 100, true, 200},  // half scale
        {205, 50, 100, true, 150}, // view coordinates: less the scroll
        {205, 0, 300, true, 410},  // below the strip's grid: its end
        {205, 0, 300, false, 600}, {205, 0, -10, true, 0}, {820, 0, 100, true, 100}, // a short grid is never enlarged
    };
    for (const Case& c : cases)
        EXPECT_EQ(map.mapToViewY(kCellY, 400, 100, c.scroll, 0, 20, c.mapH, kCellH, c.y, c.clamp), c.viewY)
            << c.mapH << " " << c.scroll << " " << c.y;
}

TEST(DrawSkiaThumbnailsMiniMap, TheViewWindowCoversTheScrolledPartOfTheStrip) {
    const DrawSkiaThumbnailsMiniMap map;
    // Half scale, a 100-pixel view scrolled to 100: the window is strip y 50 to 100.
    for (const auto& [y, inside] :
         std::vector<std::pair<int, bool>>{{49, false}, {50, true}, {100, true}, {101, false}})
        EXPECT_EQ(map.insideViewWindowY(kCellY, 400, 100, 100, 0, 20, 205, kCellH, y), inside) << y;
}

} // namespace
