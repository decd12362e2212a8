// The current-panel export's names, paths and writer options.
#include "G3D/Color3.h"
#include "PanelImageExportRules.h"
#include <gtest/gtest.h>

namespace R = PanelImageExportRules;

TEST(PanelImageExportRules, ProposedPath) {
    // A slash is added even after a folder that ends in one, hence the double slash.
    EXPECT_EQ(R::proposedPath("C:/Boards/", "/home/a/Documents", "Shot 3", PanelImageFormat::PNG),
              "C:/Boards//Shot 3.png");
    // An empty first folder falls back to the second.
    EXPECT_EQ(R::proposedPath("", "/home/a/Documents", "Shot 3", PanelImageFormat::JPEG),
              "/home/a/Documents/Shot 3.jpg");
    // A slash in the name is kept, so "a/b" reaches into a subfolder.
    EXPECT_EQ(R::proposedPath("/out", "/d", "a/b", PanelImageFormat::PSD), "/out/a/b.psd");
}

TEST(PanelImageExportRules, JpegFlags) {
    const struct {
        // A quality between the listed steps, such as 0.6, sets no quality bit; chroma adds
        // 0x10000 either way.
        double quality;
        bool chroma;
        int flags;
    } cases[] = {
        {1.0, false, 0x80},   {0.75, false, 0x100}, {0.5, false, 0x200},  {0.25, false, 0x400},
        {0.1, true, 0x10800}, {0.6, false, 0},      {0.6, true, 0x10000},
    };
    for (const auto& c : cases) EXPECT_EQ(R::jpegSaveFlags(c.quality, c.chroma), c.flags) << c.quality;
}

TEST(PanelImageExportRules, PsdBackgroundTruncates) {
    // 0.5 * 255 is 127.5, which is cut to 127 where rounding would give 128.
    const auto bg = R::psdBackground(G3D::Color3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(bg[0], 255);
    EXPECT_EQ(bg[1], 127);
    EXPECT_EQ(bg[2], 0);
    EXPECT_EQ(R::extension(PanelImageFormat::PSD), "psd");
    EXPECT_EQ(R::description(PanelImageFormat::PSD), "PSD Layered Image");
}
