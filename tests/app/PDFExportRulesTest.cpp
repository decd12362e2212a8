// The PDF layouts' numbers on A4: where cells start, how pictures fit,
// pages per panel count, and the texts under the pictures.
#include "ExportOptions.h"
#include "PDFExportRules.h"
#include <cmath>
#include <gtest/gtest.h>

using PDFExportRules::Layout;

TEST(PDFExportRules, CellsStartWhereTheLayoutsPutThemOnA4) {
    const struct {
        Layout layout;
        // Expected cell origins in centimetres. In the first layout columns are 9.4 apart and
        // pictures 8.4 wide, which leaves a gap of 1 cm; rows are 5.9 apart for pictures 5.0 high.
        std::vector<float> columns, rows;
        QSizeF box;
    } cases[] = {
        {Layout::LandscapeGrid, {0.4f, 9.8f, 19.2f}, {1.0f, 6.9f, 12.8f}, {8.4, 5.0}},
        {Layout::LandscapeDetailedGrid, {0.4f, 7.25f, 14.1f, 20.95f}, {1.2f, 10.0f}, {6.35, 3.65}},
        {Layout::PortraitDetailed, {0.4f}, {1.7f, 10.4f, 19.1f}, {11.25, 6.5}},
        {Layout::FullPage, {0.4f}, {1.0f}, {26.9, 17.0}},
    };
    // 254 dpi: 100 pixels a cm, so pixels read as hundredths of a cm.
    for (const auto& c : cases) {
        const PDFPageMetrics m = PDFExportRules::metrics(
            c.layout, PDFExportRules::paintSizeMm(PDFExportRules::portrait(c.layout)), 254, 254);
        // Checked before the loops, so a layout that gains or loses a column or row cannot pass
        // with part of its cells untested.
        ASSERT_EQ(int(c.columns.size()), PDFExportRules::columns(c.layout));
        ASSERT_EQ(int(c.rows.size()), PDFExportRules::rows(c.layout));
        // Cell origins are in pixels, hence the factor 100. The tolerance of 1.5 pixels is 0.15 mm
        // at this resolution.
        for (size_t col = 0; col < c.columns.size(); ++col)
            EXPECT_NEAR(PDFExportRules::cellOrigin(m, int(col), 0).x(), c.columns[col] * 100, 1.5) << col;
        for (size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_NEAR(PDFExportRules::cellOrigin(m, 0, int(row)).y(), c.rows[row] * 100, 1.5) << row;
        // The picture box is in centimetres, unlike the cell origins, so it is compared without
        // the factor 100.
        const QSizeF box = PDFExportRules::pictureBox(c.layout, m);
        EXPECT_NEAR(box.width(), c.box.width(), 1e-4);
        EXPECT_NEAR(box.height(), c.box.height(), 1e-4);
    }
    // 300 dpi divided by 2.54 gives 118.11 pixels a cm. The paint area of 19.0 by 27.7 cm is A4,
    // 21.0 by 29.7, less 2 cm in each direction.
    const PDFPageMetrics portrait =
        PDFExportRules::metrics(Layout::PortraitDetailed, PDFExportRules::paintSizeMm(true), 300, 300);
    EXPECT_NEAR(portrait.pixelsPerCmX, 118.11, 0.01);
    EXPECT_NEAR(portrait.pageWidth, 19.0 * 118.11, 0.5);
    EXPECT_NEAR(portrait.pageHeight, 27.7 * 118.11, 0.5);
}

TEST(PDFExportRules, PagesResolutionAndTheChosenLayout) {
    const struct {
        Layout layout;
        // Pages are panels divided by cells per page, rounded up: 19 panels at 9 a page need 3
        // pages, while 9 fill exactly 1. No panels give no pages, and so does Layout::None
        // whatever the panel count.
        int panels, pages;
    } counts[] = {
        {Layout::LandscapeGrid, 19, 3},   {Layout::LandscapeGrid, 9, 1},     {Layout::LandscapeGrid, 10, 2},
        {Layout::LandscapeGrid, 0, 0},    {Layout::FullPage, 3, 3},          {Layout::LandscapeDetailedGrid, 8, 1},
        {Layout::PortraitDetailed, 4, 2}, {Layout::PortraitDetailed, 25, 9}, {Layout::None, 4, 0}};
    for (const auto& c : counts) EXPECT_EQ(PDFExportRules::pageCount(c.layout, c.panels), c.pages) << c.panels;

    // An index outside 0 to 4 falls back to 72, the same value as index 0.
    const std::pair<int, int> dpi[] = {{0, 72}, {1, 96}, {2, 150}, {3, 300}, {4, 600}, {5, 72}, {-1, 72}};
    for (const auto& [index, value] : dpi) EXPECT_EQ(PDFExportRules::resolution(index), value) << index;

    // The first checked button in the dialog's order wins.
    ExportOptions o;
    // With this flag cleared the result is None, which also shows that the other three start
    // unchecked.
    o.pdfLanscapeGridRadioButton = false;
    EXPECT_EQ(PDFExportRules::layout(o), Layout::None);
    // From here flags are added from the lowest priority upwards and none is cleared, so each new
    // result has to beat the ones still set.
    o.pdfFullPageRadioButton = o.pdfPortraintDetailedRadioButton = true;
    EXPECT_EQ(PDFExportRules::layout(o), Layout::PortraitDetailed);
    o.pdfLanscapeDetailedGridRadioButton = true;
    EXPECT_EQ(PDFExportRules::layout(o), Layout::LandscapeDetailedGrid);
    o.pdfLanscapeGridRadioButton = true;
    EXPECT_EQ(PDFExportRules::layout(o), Layout::LandscapeGrid);
}

TEST(PDFExportRules, PicturesFitTheirBoxByTheCanvasAspect) {
    const struct {
        float aspect;
        // The tighter side decides. At 16:9 a width of 8.4 needs a height of 4.725, which fits in
        // 5.0, so the width is kept. At 1.5 a width of 26.9 would need 17.93, more than 17.0, so
        // the height is kept and the width becomes 25.5. An aspect of 0 cannot be divided by and
        // returns the whole box.
        QSizeF box, fit;
    } cases[] = {{16.0f / 9.0f, {8.4, 5.0}, {8.4, 8.4 * 9 / 16}},
                 {1.0f, {8.4, 5.0}, {5.0, 5.0}},
                 {1.5f, {26.9, 17.0}, {25.5, 17.0}},
                 {0.0f, {6.35, 3.65}, {6.35, 3.65}}};
    for (const auto& c : cases) {
        const QSizeF fit = PDFExportRules::fitPicture(c.aspect, c.box);
        EXPECT_NEAR(fit.width(), c.fit.width(), 1e-4) << c.aspect;
        EXPECT_NEAR(fit.height(), c.fit.height(), 1e-4) << c.aspect;
    }
}

TEST(PDFExportRules, DurationAndFocalLengthTexts) {
    // Running end positions, not lengths. A panel's duration is its entry less the one before: 30
    // - 12 = 18 for the second and 30 - 30 = 0 for the third, while the first keeps its 12.
    const std::deque<int> timing = {12, 30, 30, 48};
    // "{e}" has a position beyond the timing list and "{x}" below is not in the map; both must
    // give "-" instead of reading out of range.
    const std::map<std::string, uint64_t> order = {{"{a}", 0}, {"{b}", 1}, {"{c}", 2}, {"{d}", 3}, {"{e}", 9}};
    const std::pair<const char*, const char*> durations[] = {{"{a}", "12"}, {"{b}", "18"}, {"{c}", "0"},
                                                             {"{d}", "18"}, {"{e}", "-"},  {"{x}", "-"}};
    for (const auto& [uuid, text] : durations) EXPECT_EQ(PDFExportRules::durationText(uuid, timing, order), text);

    const struct {
        float f;
        Layout layout;
        // The detailed grid prints no decimals, the other layouts here print two. The range is
        // tested on the magnitude, so -35.5 is printed while 0.009 and 20000 are replaced by
        // dashes with either sign; 10000 is still printed.
        const char* text;
    } lenses[] = {{35.0f, Layout::LandscapeGrid, "35.00mm"},
                  {35.0f, Layout::LandscapeDetailedGrid, "35mm"},
                  {50.0f, Layout::PortraitDetailed, "50.00mm"},
                  {0.0f, Layout::LandscapeGrid, " -- mm"},
                  {0.009f, Layout::LandscapeGrid, " -- mm"},
                  {-0.009f, Layout::LandscapeGrid, " -- mm"},
                  {20000.0f, Layout::LandscapeGrid, " -- mm"},
                  {-20000.0f, Layout::LandscapeGrid, " -- mm"},
                  {10000.0f, Layout::LandscapeDetailedGrid, "10000mm"},
                  {-35.5f, Layout::LandscapeGrid, "-35.50mm"},
                  // Outside no range, a NaN is printed as the format prints it.
                  {std::nanf(""), Layout::LandscapeGrid, "nanmm"}};
    for (const auto& c : lenses) EXPECT_EQ(PDFExportRules::focalLengthText(c.f, c.layout), c.text) << c.f;

    // The page index counts from 0 and the label from 1, so index 1 of 5 reads "2/5".
    EXPECT_EQ(PDFExportRules::pageLabel(1, 5).toStdString(), "Exporting PDF File, Page 2/5...");
}
