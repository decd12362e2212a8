// A panel cell: a placeholder while its thumbnail is made off the drawing
// thread, then the stored preview in the picture area; the current and the
// selected panels framed.
#include "DrawSkiaStyle.h"
#include "DrawSkiaThumbnails.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "SimpleImage.h"
#include <QFont>
#include <QFontMetrics>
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

// A cell's title too long for a narrow cell ends in "…" within the cell's
// width instead of losing letters at both edges; a cell too narrow even for
// "…" shows no title.
TEST(DrawSkiaThumbnails, ATitleTooLongForItsCellEndsInAnEllipsis) {
    QFont font;
    font.setPixelSize(11);
    const QFontMetrics m(font);
    const QString name = QStringLiteral("EP010_SC010_SH010_PN010");
    const int whole = m.horizontalAdvance(name);
    EXPECT_EQ(DrawSkiaThumbnails::lineText(m, name, whole), name);
    for (int width : {whole - 1, whole / 2, m.horizontalAdvance(QStringLiteral("E…"))}) {
        SCOPED_TRACE(width);
        const QString shown = DrawSkiaThumbnails::lineText(m, name, width);
        EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
        EXPECT_TRUE(name.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_LE(m.horizontalAdvance(shown), width);
    }
    EXPECT_EQ(DrawSkiaThumbnails::lineText(m, name, 2), QString());

    // Drawn into a cell 60 pixels wide: the title row's text keeps a clear
    // column at the cell's left edge, where the centred whole name was cut.
    DrawSkiaThumbnails renderer;
    auto panel = std::make_shared<Panel>();
    panel->setName(name.toStdString());
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter p(&image);
        DrawSkiaStyle style;
        DrawSkiaThumbnails::Settings settings;
        settings.showThumbnails = false;
        renderer.drawPanel(&p, panel, nullptr, settings, style, false, false, 1.0f, 10, 10, 60, 40, 52, 29);
    }
    renderer.loader().waitIdle();
    // The title's row: y from 18 to 34, the text box from x 13 to 67.
    int leftmost = 1000;
    for (int y = 18; y < 34; ++y)
        for (int x = 13; x < 67; ++x)
            if (qGray(image.pixel(x, y)) > 120) leftmost = std::min(leftmost, x);
    EXPECT_LT(leftmost, 1000) << "no title drawn";
    EXPECT_GT(leftmost, 14) << "the title is cut at the cell's edge";
}
