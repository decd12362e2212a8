// A panel cell: a placeholder while its thumbnail is made off the drawing
// thread, then the stored preview in the picture area; the current and the
// selected panels framed.
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnails.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "SimpleImage.h"
#include <QImage>
#include <QPainter>
#include <atomic>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<Panel> greenPanel() {
    SimpleImage rgba(160, 90, 4);
    for (int i = 0; i < 160 * 90; ++i) {
        rgba.data[i * 4] = 20;
        rgba.data[i * 4 + 1] = 210;
        rgba.data[i * 4 + 2] = 20;
        rgba.data[i * 4 + 3] = 255;
    }
    auto panel = std::make_shared<Panel>();
    panel->setName("SC001_P002");
    panel->setPreviewImageCompressed(rgba.compressJPEG(95));
    return panel;
}

struct Cell {
    QImage image{200, 160, QImage::Format_ARGB32_Premultiplied};
    bool draw(DrawSkiaThumbnails& renderer, const std::shared_ptr<Panel>& panel, bool current, bool selected) {
        image.fill(Qt::black);
        QPainter p(&image);
        DrawSkiaStyle style;
        return renderer.drawPanel(&p, panel, nullptr, DrawSkiaThumbnails::Settings{}, style, current, selected, 1.0f,
                                  10, 10, 180, 130, 160, 90);
    }
};

} // namespace

TEST(DrawSkiaThumbnails, PlaceholderFirstThenThePreview) {
    std::atomic<int> readies{0};
    DrawSkiaThumbnails renderer([&readies] { ++readies; });
    const auto panel = greenPanel();
    Cell cell;
    EXPECT_TRUE(cell.draw(renderer, panel, false, false)) << "the first paint does not wait for the thumbnail";
    const QColor waiting = cell.image.pixelColor(100, 60);
    EXPECT_LT(waiting.green(), 150) << "a placeholder, not the picture";
    renderer.loader().waitIdle();
    EXPECT_EQ(readies.load(), 1);
    EXPECT_FALSE(cell.draw(renderer, panel, false, false));
    const QColor shown = cell.image.pixelColor(100, 60);
    EXPECT_NEAR(shown.green(), 210, 6);
    EXPECT_NEAR(shown.red(), 20, 6);
    EXPECT_EQ(cell.image.pixelColor(5, 5), QColor(Qt::black)) << "nothing drawn outside the cell";
}

TEST(DrawSkiaThumbnails, CurrentAndSelectedCellsAreFramed) {
    DrawSkiaThumbnails renderer;
    const auto panel = greenPanel();
    Cell cell;
    const struct {
        bool current, selected;
        QColor frame;
    } cases[] = {
        {true, false, QColor(255, 157, 0)}, {false, true, QColor(200, 200, 200)}, {false, false, QColor(58, 58, 58)}};
    for (const auto& c : cases) {
        cell.draw(renderer, panel, c.current, c.selected);
        EXPECT_EQ(cell.image.pixelColor(11, 70), c.frame) << c.current << c.selected;
    }
}
