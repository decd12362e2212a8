// Paste image, rasterise text layers and the text tool's edit.
#include "Canvas.h"
#include "CharacterStyleSheet.h"
#include "CommandHarness.h"
#include "DrawSkiaCanvasLayerText.h"
#include "Layer.h"
#include "LayerText.h"
#include "Panel.h"
#include "PasteImageAndTextCommands.h"
#include "SimpleImage.h"
#include "Tile.h"
#include "TileUtils.h"
#include <QFontDatabase>
#include <gtest/gtest.h>
#include <cstring>
#include <set>

using namespace commandtest;

namespace {

// w x h RGBA; the left `clearColumns` columns transparent, the rest opaque.
std::shared_ptr<SimpleImage> image(int w, int h, int clearColumns) {
    // Red holds the column and green the row, so a pixel read back from the canvas tells which
    // source pixel landed there. Both are cut to 8 bits, so they stay unambiguous only up to 256
    // pixels a side.
    auto out = std::make_shared<SimpleImage>(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are packed without padding, four bytes to a pixel: in a picture 4 wide, pixel
            // (3, 1) starts at byte (1 * 4 + 3) * 4 = 28.
            unsigned char* p = out->data + (size_t(y) * size_t(w) + size_t(x)) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = 7;
            p[3] = x < clearColumns ? 0 : 255;
        }
    return out;
}

// Unpacks each tile key into an (x, y) pair counted in tiles, not pixels. The sorted set lets a
// test compare against a literal list whatever order the layer holds its tiles in.
std::set<std::pair<int, int>> tilePositions(const Layer& layer) {
    std::set<std::pair<int, int>> out;
    for (const auto& [key, tile] : layer.tiles()) out.insert({TileUtils::keyX(key), TileUtils::keyY(key)});
    return out;
}

// Runs the paste through the workspace, then looks the new layer up by the uuid the command
// reports, so the lookup has to come after the run. Callers check the result before using the
// layer.
std::shared_ptr<Layer> paste(CommandFixture& f, std::shared_ptr<SimpleImage> picture, int x, int y) {
    auto command = std::make_shared<PasteImageAsLayerCommand>(f.uuid("A"), std::move(picture), x, y);
    f.workspace.runCommand(command, "");
    return f.canvas("A").getLayer(command->layerUuid());
}

class TextLayers : public testing::Test {
protected:
    // Runs once, ahead of the first test's SetUp, because SetUp asks for this font by name.
    static void SetUpTestSuite() {
        QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    }
    void SetUp() override {
        f.buildScene("A");
        LayerText& text = *f.layer("A", "Title")->layerText();
        // The sheet is copied, changed and put back at index 0, so the one the layer already held
        // is not edited in place.
        auto sheet = std::make_shared<LayerTextTypes::CharacterStyleSheet>(*text.characterStyleSheets().front());
        sheet->setFontIndex(text.fontSetGetOrCreateFont("DejaVuSans"));
        sheet->setFontSize(20.0f);
        text.setCharacterStyleSheet(0, sheet);
    }
    CommandFixture f;
};

} // namespace

TEST(PasteImage, TransparentPixelsMakeNoTiles) {
    CommandFixture f;
    // Drops the notices from building the fixture, since the list below must match exactly, order
    // included.
    f.workspace.clearNotices();
    std::shared_ptr<Layer> layer = paste(f, image(256, 256, 128), 0, 0);
    ASSERT_TRUE(layer);
    const std::vector<std::string> announced = {"updateCanvasLayer " + layer->uuid(), "generatePanelPreview",
                                                "generateLayerPreview " + layer->uuid()};
    EXPECT_EQ(pictureNotices(f.workspace), announced);
    // Tiles are 128 pixels a side. The opaque columns 128 to 255 fill tile column 1 and the rows 0
    // to 255 span tile rows 0 and 1; tile column 0 would hold only transparent pixels, so it must
    // not exist.
    EXPECT_EQ(tilePositions(*layer), (std::set<std::pair<int, int>>{{1, 0}, {1, 1}}));
    EXPECT_EQ(layer->getPixel(200, 100)[0], 200);
    EXPECT_EQ(layer->getPixel(200, 100)[1], 100);
    EXPECT_EQ(layer->label(), "Layer 2");
    EXPECT_EQ(f.canvas("A").getCurrentLayerUuid(), layer->uuid());
}

TEST(PasteImage, ANegativePositionReachesTilesLeftOfAndAboveTheOrigin) {
    CommandFixture f;
    std::shared_ptr<Layer> layer = paste(f, image(60, 60, 0), -100, -50);
    ASSERT_TRUE(layer);
    // The picture covers x -100 to -41 and y -50 to 9. Tile coordinates must round down: -100 /
    // 128 has to give -1, where plain integer division would give 0 and put the pixels in the
    // wrong tile.
    EXPECT_EQ(tilePositions(*layer), (std::set<std::pair<int, int>>{{-1, -1}, {-1, 0}}));
    EXPECT_EQ(layer->getPixel(-100, -50)[3], 255);
    // The picture's last pixel, (59, 59), lands at (-100 + 59, -50 + 59) = (-41, 9).
    EXPECT_EQ(layer->getPixel(-41, 9)[0], 59);
    const G3D::Rect2D box = layer->boundingBox();
    // The box has to contain the picture but may be larger, so these are inequalities rather than
    // exact edges.
    EXPECT_LE(box.x0(), -100);
    EXPECT_LE(box.y0(), -50);
    EXPECT_GE(box.x1(), -41);
    EXPECT_GE(box.y1(), 9);
}

TEST(PasteImage, WithoutACurrentLayerGoesOnTop) {
    CommandFixture f;
    f.buildScene("A");
    f.canvas("A").setCurrentLayer("", true);
    std::shared_ptr<Layer> layer = paste(f, image(4, 4, 0), 0, 0);
    // Index 0 is the top of the layer stack.
    EXPECT_EQ(f.canvas("A").getLayer(0), layer);
}

TEST(PasteImage, AnImageWithoutRgbaPixelsIsRefused) {
    CommandFixture f;
    const std::string before = canvasState(*f.panel("A"));
    // 40 * 40 * 3 is 4800 bytes, while reading it as RGBA would take 6400 and run 1600 bytes past
    // the end.
    auto rgb = std::make_shared<SimpleImage>(40, 40, 3); // a quarter too short for RGBA
    auto command = std::make_shared<PasteImageAsLayerCommand>(f.uuid("A"), rgb, 0, 0);
    f.workspace.runCommand(command, "");
    EXPECT_FALSE(command->execSucceeded());
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
    // The picture itself is valid here; only the position, twice the reach of the tile keys,
    // causes the refusal. The first snapshot still serves, as neither command may change the
    // canvas.
    auto far = std::make_shared<PasteImageAsLayerCommand>(f.uuid("A"), image(4, 4, 0), 1 << 23, 0);
    f.workspace.runCommand(far, "");
    EXPECT_FALSE(far->execSucceeded());
    EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
}

// A tile is keyed by 16 bits of each tile coordinate (2^22 pixels either
// way): a picture reaching past that would land on tiles at the far side
// of the canvas. It is refused whole; one just inside lands where placed.
TEST(PasteImage, APlacementPastTheTileKeysIsRefusedNotWrapped) {
    // Signed 16-bit tile coordinates run from -32768 to 32767, and 32768 * 128 is 2^22, so valid
    // pixels run from -reach to reach - 1. A picture 4 wide at reach - 4 ends exactly on reach -
    // 1; at reach - 3 its last column would need tile 32768, which wraps to -32768.
    constexpr int reach = 1 << 22;
    struct Case {
        const char* what;
        int x, y;
        bool pasted;
    } cases[] = {
        {"ending on the last column", reach - 4, 0, true},
        {"starting on the first column", -reach, 0, true},
        {"ending on the last row", 0, reach - 4, true},
        {"reaching one column past", reach - 3, 0, false},
        {"reaching one row past", 0, reach - 3, false},
        {"starting one column past the left", -reach - 1, 10, false},
        {"far past", 1 << 23, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps an accepted paste out of the next case's snapshot.
        CommandFixture f;
        const std::string before = canvasState(*f.panel("A"));
        auto command = std::make_shared<PasteImageAsLayerCommand>(f.uuid("A"), image(4, 4, 0), c.x, c.y);
        f.workspace.runCommand(command, "");
        EXPECT_EQ(command->execSucceeded(), c.pasted);
        if (!c.pasted) {
            std::string messages;
            command->appendExecMessages(messages);
            EXPECT_EQ(messages, "The pasted image lies too far outside the canvas; nothing was pasted.\n");
            EXPECT_TRUE(sameRecord(before, canvasState(*f.panel("A"))));
            continue;
        }
        std::shared_ptr<Layer> layer = f.canvas("A").getLayer(command->layerUuid());
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->getPixel(c.x + 3, c.y + 3)[0], 3);
        // Each accepted position keeps the 4 x 4 picture inside one tile, so a second tile would
        // mean that pixels had strayed.
        EXPECT_EQ(tilePositions(*layer).size(), 1u);
    }
}

TEST_F(TextLayers, RasteriseDrawsTheTextIntoTheSameLayer) {
    std::shared_ptr<Layer> title = f.layer("A", "Title");
    // What the renderer draws for the text, on its own.
    auto expected = std::make_shared<Layer>("expected");
    {
        DrawSkiaCanvasLayerText renderer;
        // The reference is drawn from a copy of the text, taken before the command turns the layer
        // into a bitmap.
        std::shared_ptr<LayerText> text = std::make_shared<LayerText>(*title->layerText());
        ASSERT_TRUE(renderer.rasterizeToLayer(text, renderer.generateParagraphs(text, -1, -1), expected));
    }
    // With no tiles expected, the comparison loop below would pass without checking anything.
    ASSERT_GT(expected->tileCount(), 0);
    const std::string uuid = title->uuid();
    // Only the first of the three can be rasterised. The other two must each log their own failure
    // without stopping the text layer from being converted.
    f.workspace.runCommand(std::make_shared<RasterizeLayerCommand>(
                               f.uuid("A"), std::vector<std::string>{uuid, f.layer("A", "Ink")->uuid(), "{gone}"}),
                           "");
    std::shared_ptr<Layer> layer = f.canvas("A").getLayer(uuid);
    EXPECT_EQ(layer->type(), LayerType::Bitmap);
    EXPECT_FALSE(layer->layerText());
    EXPECT_EQ(layer->label(), "Title");
    ASSERT_EQ(layer->tileCount(), expected->tileCount());
    for (const auto& [key, tile] : expected->tiles()) {
        // Equal tile counts, plus at() throwing on a missing key, prove that both layers hold the
        // same set of tiles.
        std::shared_ptr<Tile> mine = layer->tiles().at(key);
        EXPECT_EQ(std::memcmp(mine->pixels, tile->pixels, size_t(tile->byteCount())), 0) << key;
    }
    EXPECT_TRUE(f.log.has("FAIL: layer can't be rasterised\n"));
    EXPECT_TRUE(f.log.has("FAIL: no layer\n"));

    f.workspace.undoCommand();
    std::shared_ptr<Layer> back = f.canvas("A").getLayer(uuid);
    EXPECT_EQ(back->type(), LayerType::Text);
    ASSERT_TRUE(back->layerText());
    EXPECT_EQ(back->layerText()->text(), "Hi");
}

TEST_F(TextLayers, TextEditSwapsTheWholeLayerBothWays) {
    std::shared_ptr<Layer> title = f.layer("A", "Title");
    auto edited = std::make_shared<Layer>(*title, true, false);
    // Inserts at offset 2, the end of "Hi"; 6 is the length of " there".
    edited->layerText()->insertText(" there", 2, 6, 1);
    // The matrix is given row by row, so the translation (30, 25) sits in the third column, which
    // is where the check after the undo reads x.
    edited->layerText()->setTransform(G3D::Matrix2D(1, 0, 30, 0, 1, 25, 0, 0, 1));
    f.workspace.runCommand(std::make_shared<ApplyTextEditCommand>(f.uuid("A"), title->uuid(), edited), "");
    std::shared_ptr<Layer> now = f.canvas("A").getLayer(title->uuid());
    EXPECT_EQ(now->layerText()->text(), "Hi there");
    EXPECT_NE(now, edited); // a copy: later edits of the canvas do not reach the command
    EXPECT_EQ(f.app.notifications("updateCurrentLayer"), 1);
    f.workspace.undoCommand();
    now = f.canvas("A").getLayer(title->uuid());
    EXPECT_EQ(now->layerText()->text(), "Hi");
    // The old offset must return along with the old text, which shows that the undo restores the
    // layer and not just its string.
    EXPECT_FLOAT_EQ(now->layerText()->transform()[0][2], 10.0f);
    f.workspace.redoCommand();
    EXPECT_EQ(f.canvas("A").getLayer(title->uuid())->layerText()->text(), "Hi there");
}

// An undo that skipped an unloaded canvas would leave the edit in the file
// while the history calls it undone, and the next redo would keep the
// edited layer as the one to go back to: the old text would be lost.
TEST_F(TextLayers, TextEditUndoAndRedoReachAPanelUnloadedMeanwhile) {
    std::shared_ptr<Layer> title = f.layer("A", "Title");
    const std::string uuid = title->uuid();
    auto edited = std::make_shared<Layer>(*title, true, false);
    edited->layerText()->insertText(" there", 2, 6, 1);
    f.workspace.runCommand(std::make_shared<ApplyTextEditCommand>(f.uuid("A"), uuid, edited), "");
    // Unloading before each step makes every undo and redo start from a canvas that is not in
    // memory.
    f.unload("A");
    f.workspace.undoCommand();
    EXPECT_EQ(f.canvas("A").getLayer(uuid)->layerText()->text(), "Hi");
    f.unload("A");
    f.workspace.redoCommand();
    EXPECT_EQ(f.canvas("A").getLayer(uuid)->layerText()->text(), "Hi there");
    f.unload("A");
    // This second undo shows that the redo still kept the original layer, not the edited one, as
    // the state to return to.
    f.workspace.undoCommand();
    EXPECT_EQ(f.canvas("A").getLayer(uuid)->layerText()->text(), "Hi");
}

TEST_F(TextLayers, TextEditOfAPanelNoLongerOpenChangesNothingAndSaysSo) {
    std::shared_ptr<Layer> title = f.layer("A", "Title");
    auto edited = std::make_shared<Layer>(*title, true, false);
    edited->layerText()->insertText("!", 2, 1, 1);
    // Unlike undo and redo, a first run must not load the canvas itself. The title pointer held
    // here keeps the layer alive, so its uuid can still be read.
    f.unload("A");
    auto command = std::make_shared<ApplyTextEditCommand>(f.uuid("A"), title->uuid(), edited);
    f.workspace.runCommand(command, "");
    // Checked before the title is read again below, since that read needs the canvas.
    EXPECT_FALSE(f.panel("A")->canvasLoaded()); // never loaded for the edit
    EXPECT_FALSE(command->execSucceeded());
    EXPECT_EQ(f.layer("A", "Title")->layerText()->text(), "Hi");
}
