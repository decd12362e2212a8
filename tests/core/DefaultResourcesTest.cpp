// The brush library and colour swatches a first start begins with, as the
// program reads them from its resources folder, and what each brush paints.
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushRendering.h"
#include "BrushTestSupport.h"
#include "BrushTextures.h"
#include "ColorSwatch.h"
#include "ColorSwatches.h"
#include "Layer.h"
#include "Shellkit.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
#include <map>

namespace {

std::string resource(const char* name) {
    std::string folder;
    Shellkit::getResourcePath(folder);
    return folder + "/" + name;
}

struct DefaultBrushesTest : ::testing::Test {
    DefaultBrushesTest() {
        std::string error;
        loaded = library.load(resource("DefaultBrushPresets.qmb"), error, BrushPresetsLoadMode::Replace);
        EXPECT_TRUE(loaded) << error;
        for (const auto& node : library.rootFolder()->children())
            if (auto b = std::dynamic_pointer_cast<BrushPreset>(node)) byName[b->label()] = b;
    }

    // One stroke along y = 64 from x = 20 to 236 at full pressure, dabs
    // spaced as the brush asks. An erasing stroke paints its coverage, which
    // the stroke command takes out of the layer.
    std::shared_ptr<Layer> stroke(const std::string& name, bool erase = false) {
        auto layer = std::make_shared<Layer>();
        auto brush = std::make_shared<BrushPreset>(*byName.at(name), false);
        const float step = std::max(1.0f, brush->spacing() * brush->radius() * 2);
        std::vector<G3D::Vector2> points;
        std::vector<float> pressures;
        for (float x = 20; x <= 236; x += step) {
            points.emplace_back(x, 64);
            pressures.push_back(1.0f);
        }
        std::unordered_set<int> tiles;
        BrushRendering::brushRender(layer, tiles, points, pressures, {}, points.front() - G3D::Vector2(1, 0),
                                    G3D::Vector2(1, 0), nullptr, erase, G3D::Color3(0, 0, 0), G3D::Color3(0, 0, 0),
                                    brush, 7);
        return layer;
    }
    static int alpha(const Layer& layer, int x, int y) {
        const unsigned char* p = layer.getPixel(x, y);
        return p ? p[3] : 0;
    }

    LogCapture log;
    BrushPresets library{std::make_shared<BrushTextures>()};
    bool loaded = false;
    std::map<std::string, std::shared_ptr<BrushPreset>> byName;
};

TEST_F(DefaultBrushesTest, TheLibraryHoldsTheStoryboardBrushesInOrder) {
    std::vector<std::string> names;
    for (const auto& node : library.rootFolder()->children()) names.push_back(node->label());
    EXPECT_EQ(names, (std::vector<std::string>{"Pencil", "Ink Pen", "Marker", "Soft Tone Brush", "Airbrush", "Chalk",
                                               "Hard Eraser", "Soft Eraser"}));
    EXPECT_EQ(library.brushes().size(), 8u);
    // The chalk's grain and the pencil's tooth came with the library.
    for (const char* textured : {"Chalk", "Pencil"}) {
        const auto pattern = byName.at(textured)->patternTexture();
        ASSERT_TRUE(pattern && pattern->data) << textured;
        EXPECT_GE(pattern->width, 64) << textured;
    }
    EXPECT_EQ(byName.at("Ink Pen")->patternTexture(), nullptr);
    EXPECT_EQ(byName.at("Pencil")->radiusDynamics(), BrushDynamicsMode::PenPressure);
}

TEST_F(DefaultBrushesTest, EachBrushPaintsWhatItsNameSays) {
    const auto ink = stroke("Ink Pen");
    EXPECT_GE(alpha(*ink, 128, 64), 250) << "ink is solid";
    EXPECT_EQ(alpha(*ink, 128, 64 + 6), 0) << "and thin";

    const auto pencil = stroke("Pencil");
    EXPECT_GT(alpha(*pencil, 128, 64), 0);
    EXPECT_EQ(alpha(*pencil, 128, 64 + 4), 0);

    // Chalk leaves gaps where the grain holds the colour off.
    const auto chalk = stroke("Chalk");
    int covered = 0, band = 0;
    for (int y = 60; y <= 68; ++y)
        for (int x = 40; x < 216; ++x, ++band) covered += alpha(*chalk, x, y) > 32;
    EXPECT_GT(covered, band / 5) << "chalk paints";
    EXPECT_LT(covered, band * 9 / 10) << "with broken edges";

    // The soft brushes fade towards their rims and reach far.
    const auto air = stroke("Airbrush");
    EXPECT_GT(alpha(*air, 128, 64 + 30), 0);
    EXPECT_GT(alpha(*air, 128, 64), alpha(*air, 128, 64 + 30));
    EXPECT_LT(alpha(*air, 128, 64), 250) << "a spray builds up";
    const auto tone = stroke("Soft Tone Brush");
    EXPECT_GT(alpha(*tone, 128, 64), alpha(*tone, 128, 64 + 20));

    const auto marker = stroke("Marker");
    EXPECT_GT(alpha(*marker, 128, 64), 0);

    // Erasers: the hard one takes all out along a sharp edge, the soft one
    // part, fading out.
    const auto hard = stroke("Hard Eraser", true);
    EXPECT_GE(alpha(*hard, 128, 64), 250);
    EXPECT_GE(alpha(*hard, 128, 64 + 8), 200);
    EXPECT_EQ(alpha(*hard, 128, 64 + 11), 0);
    const auto soft = stroke("Soft Eraser", true);
    EXPECT_LT(alpha(*soft, 128, 64), 250);
    EXPECT_GT(alpha(*soft, 128, 64), alpha(*soft, 128, 64 + 15));
}

TEST(DefaultSwatches, GreysThenAFewColoursForBoards) {
    ColorSwatches swatches;
    std::string error;
    ASSERT_TRUE(swatches.load(resource("DefaultColourSwatches.aco"), error, false)) << error;
    std::vector<std::string> labels;
    for (const auto& s : swatches.colors()) labels.push_back(s->label());
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels.front(), "Black");
    EXPECT_EQ(labels[1], "Grey 90%");
    EXPECT_EQ(labels[9], "Grey 10%");
    EXPECT_EQ(labels[10], "White");
    // The greys step evenly from black to white.
    for (int i = 0; i <= 10; ++i) {
        const G3D::Color3 c = swatches.colors()[size_t(i)]->color();
        EXPECT_NEAR(c.r, i / 10.0f, 0.01f) << labels[size_t(i)];
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.g, c.b);
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Roughs Blue"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Note Red"), labels.end());
}

} // namespace
