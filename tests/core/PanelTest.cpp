// The panel model: construction, copies, change flags, picture size, memory
// estimate, preview and thumbnails.
#include "PanelTestSupport.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include <gtest/gtest.h>
#include <functional>

using namespace panels;

namespace {
// GoogleTest builds a new fixture for each test, so the log streams are swapped at the start of a
// test, restored at its end, and the captured text starts out empty.
class PanelTest : public ::testing::Test {
protected:
    QuietLog log;
};
} // namespace

TEST_F(PanelTest, ShellAndNewPanels) {
    // A default-constructed panel has neither canvas nor stage. It reports that both are needed
    // and already counts as changed since the last save.
    Panel shell;
    EXPECT_FALSE(shell.canvasLoaded());
    EXPECT_TRUE(shell.needCanvas());
    EXPECT_TRUE(shell.needStage());
    EXPECT_TRUE(shell.changedSinceSave());
    // Nothing to load from yet: no load and no backtrace.
    EXPECT_EQ(shell.canvas(true), nullptr);
    // The stage follows the same rule as the canvas: with no file path to read from, the request
    // gives null, and the empty log below shows that nothing was reported.
    EXPECT_EQ(shell.stage(true), nullptr);
    EXPECT_EQ(log.text(), "");

    Panel empty("Empty", nullptr);
    EXPECT_TRUE(empty.canvasLoaded());
    EXPECT_TRUE(empty.stageLoaded());
    EXPECT_EQ(empty.canvasWidth(), 0u);
    // The uuid is kept in its braced text form: 32 hex digits, 4 hyphens and 2 braces make 38
    // characters.
    EXPECT_EQ(empty.uuid().size(), 38u);
    EXPECT_EQ(empty.uuid().front(), '{');

    auto defaults = std::make_shared<ProjectDefaults>();
    // The value must reach the stage's camera through the constructor, so 85 is set before the
    // panel is built.
    defaults->setCameraFocalLength(85.0f);
    Panel sized("Sized", 320, 200, defaults);
    EXPECT_EQ(sized.canvasWidth(), 320u);
    EXPECT_EQ(sized.canvasHeight(), 200u);
    EXPECT_EQ(sized.canvas(false)->width(), 320);
    EXPECT_FLOAT_EQ(sized.stage(false)->panelCamera()->cameraFocalLength(), 85.0f);
    EXPECT_NE(sized.uuid(), empty.uuid());
}

TEST_F(PanelTest, SettersAndChangeFlags) {
    struct Case {
        const char* what;
        std::function<void(Panel&)> set;
        bool marks;
    };
    // The last column says whether the setter must raise changedSinceSave. Writing the same name
    // again still counts as a change, while uuid, file path, preview data, picture bounds and the
    // preview flags leave it alone.
    const std::vector<Case> cases = {
        {"name, same text", [](Panel& p) { p.setName(p.name()); }, true},
        {"action", [](Panel& p) { p.setActionText("a"); }, true},
        {"dialogue", [](Panel& p) { p.setDialogueText("d"); }, true},
        {"camera", [](Panel& p) { p.setCameraText("c"); }, true},
        {"notes", [](Panel& p) { p.setNotesText("n"); }, true},
        {"focal length", [](Panel& p) { p.setStageCameraFocalLength(12.0f); }, true},
        {"new uuid", [](Panel& p) { p.generateNewUuid(); }, true},
        {"uuid", [](Panel& p) { p.setUuid("{x}"); }, false},
        {"file path", [](Panel& p) { p.setCurrentFilePath("/x.qmn"); }, false},
        {"preview", [](Panel& p) { p.setPreviewImageCompressed(makePreview(8, 8)); }, false},
        {"picture bounds", [](Panel& p) { p.setCanvasSize(64, 32); }, false},
        {"preview flags",
         [](Panel& p) {
             p.setStagePreviewChanged(true);
             p.setCanvasPreviewChanged(true);
         },
         false},
    };
    // Each case gets its own panel, so a flag raised by one setter cannot hide a setter that fails
    // to raise it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p("P", 32, 32, nullptr);
        // New panels can start out marked as changed, so the flag is cleared here; whatever is set
        // after this line comes from the setter under test.
        p.setChangedSinceSave(false);
        c.set(p);
        EXPECT_EQ(p.changedSinceSave(), c.marks);
    }
}

TEST_F(PanelTest, CopiesAreIndependent) {
    std::unique_ptr<Panel> source = makeFullPanel(128, 96);
    // The copies below are expected to be unchanged, so the source is cleared first; its text
    // setters have just marked it.
    source->setChangedSinceSave(false);
    for (bool keepUuid : {false, true}) {
        SCOPED_TRACE(keepUuid ? "keep uuid" : "new uuid");
        Panel copy(*source, keepUuid);
        // Comparing the equality with keepUuid covers both rounds: the uuids must match when it is
        // true and differ when it is false.
        EXPECT_EQ(copy.uuid() == source->uuid(), keepUuid);
        EXPECT_EQ(copy.name(), source->name());
        EXPECT_EQ(copy.dialogueText(), source->dialogueText());
        EXPECT_EQ(copy.canvasWidth(), 128u);
        EXPECT_EQ(copy.stageCameraFocalLength(), 50.0f);
        EXPECT_FALSE(copy.changedSinceSave());
        // The preview version is not carried over. The source has had a preview set, yet the copy
        // counts from 0 again.
        EXPECT_EQ(copy.previewImageVersion(), 0u);
        EXPECT_EQ(copy.stageUsedexternalAssetsFilePaths().size(), 1u);
        // Its own preview buffer and canvas, with the layers' identities.
        ASSERT_NE(copy.previewImageCompressed(), nullptr);
        // Different data pointers with equal sizes show a deep copy: changing one panel's preview
        // bytes cannot alter the other's.
        EXPECT_NE(copy.previewImageCompressed()->data, source->previewImageCompressed()->data);
        EXPECT_EQ(copy.previewImageCompressed()->size, source->previewImageCompressed()->size);
        ASSERT_NE(copy.canvas(false), source->canvas(false));
        ASSERT_EQ(copy.canvas()->layerCount(), source->canvas()->layerCount());
        // Layer uuids survive in both rounds, so a new panel uuid does not mean new layer uuids.
        // The stage's root node below keeps its identity in the same way.
        for (int i = 0; i < source->canvas()->layerCount(); ++i)
            EXPECT_EQ(copy.canvas()->getLayer(i)->uuid(), source->canvas()->getLayer(i)->uuid());
        ASSERT_NE(copy.stage(false), nullptr);
        EXPECT_NE(copy.stage(false), source->stage(false));
        EXPECT_EQ(copy.stage()->root()->uuid(), source->stage()->root()->uuid());
    }
}

TEST_F(PanelTest, CopyOfAPanelWhoseCanvasCannotLoad) {
    Panel source("Gone", 80, 60, nullptr);
    // The canvas has to be closed before the copy is made. With one still in memory the copy would
    // have something to duplicate, and the failing load would not be reached.
    source.closeCanvas();
    source.setCurrentFilePath("/nonexistent/folder/gone.qmn");
    Panel copy(source, false);
    // The source's load failed: the copy gets a new canvas of the stored size.
    EXPECT_TRUE(source.canvasLoadFailed());
    ASSERT_NE(copy.canvas(false), nullptr);
    EXPECT_EQ(copy.canvas()->width(), 80);
    EXPECT_EQ(copy.canvas()->height(), 60);
}

TEST_F(PanelTest, PictureSize) {
    Panel p("Scale", 256, 128, nullptr);
    // The whole picture becomes opaque, so any pixel found transparent after scaling must lie
    // outside the scaled area.
    paint(*p.canvas(false), 0, 0, 256, 128, 0);
    // The quick mask scales with the layers.
    const std::shared_ptr<Layer> mask = p.canvas(false)->getQuickMaskLayer();
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x) mask->getPixel(x, y, true, true)[3] = 255;
    // The mask pixels were written through raw pointers, so the bounds are recomputed before the
    // mask is scaled.
    mask->generateBoundingBox();
    p.setChangedSinceSave(false);
    p.setImageSize(128, 64);
    // (100, 50) lies inside the halved 128 x 64 area and (200, 100) lies outside it. Both were
    // opaque before, so a mask left unscaled would fail the second check.
    const unsigned char* masked = mask->getPixel(100, 50);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked[3], 255);
    const unsigned char* outside = mask->getPixel(200, 100);
    // Either answer means an empty spot: null where the layer holds no pixel, or a pixel with
    // alpha 0.
    EXPECT_TRUE(outside == nullptr || outside[3] == 0);
    EXPECT_EQ(p.canvasWidth(), 128u);
    EXPECT_EQ(p.canvas(false)->width(), 128);
    EXPECT_EQ(p.canvas(false)->height(), 64);
    // Like the canvas size in the setter table, a new image size does not mark the panel as
    // changed.
    EXPECT_FALSE(p.changedSinceSave());
    // Scaled by one half: the painted area now ends at x = 128.
    const std::shared_ptr<Layer> layer = p.canvas(false)->getCurrentLayer();
    ASSERT_NE(layer, nullptr);
    unsigned char rgba[4];
    p.canvas(false)->getPixel(100, 50, rgba);
    EXPECT_EQ(rgba[3], 255);
    p.canvas(false)->getPixel(200, 100, rgba);
    EXPECT_EQ(rgba[3], 0);

    p.setCanvasSize(300, 200);
    EXPECT_EQ(p.canvas(false)->width(), 300);
    EXPECT_EQ(p.canvasHeight(), 200u);

    // The same size again does not try to load an unloaded canvas.
    p.closeCanvas();
    // The path names no file, so any attempt to load would set canvasLoadFailed. The flag staying
    // false proves that no load was tried.
    p.setCurrentFilePath("/nonexistent/p.qmn");
    p.setCanvasSize(300, 200);
    p.setImageSize(300, 200);
    EXPECT_FALSE(p.canvasLoadFailed());
    // A new size with no canvas to load changes only the stored size.
    p.setImageSize(30, 20);
    EXPECT_TRUE(p.canvasLoadFailed());
    EXPECT_EQ(p.canvasWidth(), 30u);
}

TEST_F(PanelTest, MemorySizeCountsStringsAndImages) {
    Panel p;
    p.setName("abc");
    p.setNotesText("12345");
    p.setCurrentFilePath("/p.qmn");
    const uint64_t bare = p.memSize();
    // Strings count by length, not capacity: "abc", "12345" and "/p.qmn" add 3 + 5 + 6 = 14 bytes
    // to the two fixed structs.
    EXPECT_EQ(bare, sizeof(Panel) + sizeof(PanelData) + 3 + 5 + 6);
    std::shared_ptr<SimpleImage> preview = makePreview(16, 16);
    p.setPreviewImageCompressed(preview);
    // A preview adds its struct and its compressed bytes, not the 16 x 16 x 4 = 1024 bytes it
    // would take decoded.
    EXPECT_EQ(p.memSize(), bare + sizeof(SimpleImage) + preview->size);
}

TEST_F(PanelTest, ThumbnailCache) {
    Panel p("Thumbs", 32, 32, nullptr);
    p.setPreviewImageCompressed(makePreview(192, 108));
    // The version is read here instead of assumed, so the later check tests one step and not an
    // absolute count.
    const uint32_t version = p.previewImageVersion();

    // The request is exactly a quarter of the 192 x 108 preview. The last argument allows a
    // thumbnail to be made when the slot has no match.
    std::shared_ptr<SimpleImage> a = p.thumbnailRawImage(48, 27, PanelThumbnailType::Thumbnails, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 48);
    EXPECT_EQ(a->height, 27);
    EXPECT_EQ(a->channels(), 4);
    // Pointer equality is the point here: a second request of the same size returns the cached
    // object, not an equal new one.
    EXPECT_EQ(p.thumbnailRawImage(48, 27, PanelThumbnailType::Thumbnails, true), a);
    // Uncached requests never touch the slots.
    std::shared_ptr<SimpleImage> once = p.thumbnailRawImage(48, 27, PanelThumbnailType::Uncached, true);
    ASSERT_NE(once, nullptr);
    EXPECT_NE(once, a);
    EXPECT_EQ(p.thumbnailRawImage(48, 27, PanelThumbnailType::Thumbnails, false), a);
    // Another size replaces the cached one; from the cache alone a miss
    // empties the slot.
    std::shared_ptr<SimpleImage> b = p.thumbnailRawImage(24, 13, PanelThumbnailType::Thumbnails, true);
    EXPECT_NE(b, a);
    // This miss with making disallowed also clears the slot, which is why the 24 x 13 image stored
    // just before is gone on the next line.
    EXPECT_EQ(p.thumbnailRawImage(48, 27, PanelThumbnailType::Thumbnails, false), nullptr);
    EXPECT_EQ(p.thumbnailRawImage(24, 13, PanelThumbnailType::Thumbnails, false), nullptr);

    std::shared_ptr<SimpleImage> t = p.thumbnailRawImage(20, 10, PanelThumbnailType::Timeline, true);
    // Setting the same image again still counts as a new preview. The version goes up by one and
    // the Timeline thumbnail is no longer served.
    p.setPreviewImageCompressed(p.previewImageCompressed());
    EXPECT_EQ(p.previewImageVersion(), version + 1);
    EXPECT_EQ(p.thumbnailRawImage(20, 10, PanelThumbnailType::Timeline, false), nullptr);
}

TEST_F(PanelTest, ThumbnailAspectRatio) {
    Panel p("Aspect", 32, 32, nullptr);
    p.setPreviewImageCompressed(makePreview(1920, 1080));
    std::shared_ptr<SimpleImage> w = p.thumbnailRawImageWithWidth(160, PanelThumbnailType::Timeline, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->width, 160);
    // The height follows the preview's ratio: 160 * 1080 / 1920 = 90.
    EXPECT_EQ(w->height, 90);
    std::shared_ptr<SimpleImage> h = p.thumbnailRawImageWithHeight(100, PanelThumbnailType::Extra, true);
    ASSERT_NE(h, nullptr);
    // The result is cut, not rounded: 100 * 1920 / 1080 = 177.8 gives 177.
    EXPECT_EQ(h->width, 177);
    EXPECT_EQ(h->height, 100);

    auto target = std::make_shared<SimpleImage>(4, 4, 4);
    // The flag is set before the call to show that refilling the target changes its size and
    // buffer but keeps its row padding setting.
    target->rowsPadded = true;
    p.thumbnailRawImageWithWidth(target, 64);
    EXPECT_EQ(target->width, 64);
    EXPECT_EQ(target->height, 36);
    EXPECT_EQ(target->size, 64u * 36u * 4u);
    EXPECT_TRUE(target->rowsPadded);
    std::shared_ptr<SimpleImage> decoded = p.previewImageDecompressed();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 1920);
    EXPECT_EQ(decoded->size, 1920u * 1080u * 4u);
}

// A stored preview whose side is 0 has no aspect ratio: no thumbnail is
// made from it and a target is left as it was.
TEST_F(PanelTest, ThumbnailOfAPreviewWithoutASide) {
    for (bool noWidth : {true, false}) {
        Panel p("Flat", 32, 32, nullptr);
        // The JPEG bytes stay intact and one stored side is zeroed afterwards, so it is the size
        // fields that must stop the thumbnail, not a decoding error.
        std::shared_ptr<SimpleImage> preview = makePreview(64, 36);
        (noWidth ? preview->width : preview->height) = 0;
        p.setPreviewImageCompressed(preview);
        EXPECT_EQ(p.thumbnailRawImageWithWidth(160, PanelThumbnailType::Timeline, true), nullptr) << noWidth;
        EXPECT_EQ(p.thumbnailRawImageWithHeight(100, PanelThumbnailType::Extra, true), nullptr) << noWidth;
        auto target = std::make_shared<SimpleImage>(4, 4, 4);
        p.thumbnailRawImageWithWidth(target, 64);
        p.thumbnailRawImageWithHeight(target, 64);
        EXPECT_EQ(target->width, 4) << noWidth;
        EXPECT_EQ(target->height, 4) << noWidth;
        // 4 x 4 pixels of 4 bytes are 64 bytes, the size the target was created with.
        EXPECT_EQ(target->size, 64u) << noWidth;
    }
}

TEST_F(PanelTest, NoOrDamagedPreviewGivesNoThumbnails) {
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged JPEG" : "no preview");
        Panel p("None", 32, 32, nullptr);
        if (damaged) {
            std::shared_ptr<SimpleImage> preview = makePreview(64, 64);
            // The first two bytes, the JPEG start marker, are kept, so the data still begins like
            // a JPEG and fails further in.
            for (uint64_t i = 2; i < preview->size; ++i) preview->data[i] = uint8_t(i * 13);
            p.setPreviewImageCompressed(preview);
        }
        EXPECT_EQ(p.previewImageDecompressed(), nullptr);
        EXPECT_EQ(p.thumbnailRawImage(10, 10, PanelThumbnailType::Timeline, true), nullptr);
        EXPECT_EQ(p.thumbnailRawImageWithWidth(10, PanelThumbnailType::Uncached, true), nullptr);
        EXPECT_EQ(p.thumbnailRawImageWithHeight(10, PanelThumbnailType::Extra, true), nullptr);
        auto target = std::make_shared<SimpleImage>(4, 4, 4);
        // The buffer address is remembered because a failed request must not even reallocate the
        // target; an unchanged width alone would not show that.
        unsigned char* before = target->data;
        p.thumbnailRawImage(target, 10, 10);
        p.thumbnailRawImageWithHeight(target, 10);
        EXPECT_EQ(target->data, before);
        EXPECT_EQ(target->width, 4);
    }
}
