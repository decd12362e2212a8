// Panel thumbnails made off the drawing thread: a request returns at once
// and the thumbnail appears in the panel's cache later; panels without a
// usable preview are not waited for, nor tried again until it changes.
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "SimpleImage.h"
#include <gtest/gtest.h>
// Qt's precompiled headers define `emit`, a name oneTBB uses.
#pragma push_macro("emit")
#undef emit
#include <tbb/global_control.h>
#pragma pop_macro("emit")
#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::shared_ptr<SimpleImage> preview(uint8_t green) {
    SimpleImage rgba(64, 36, 4);
    for (int i = 0; i < 64 * 36; ++i) {
        rgba.data[i * 4] = 10;
        rgba.data[i * 4 + 1] = green;
        rgba.data[i * 4 + 2] = 10;
        rgba.data[i * 4 + 3] = 255;
    }
    return rgba.compressJPEG(90);
}

std::vector<std::shared_ptr<Panel>> panelsWithPreviews(int count) {
    const std::shared_ptr<SimpleImage> shared = preview(200);
    std::vector<std::shared_ptr<Panel>> panels;
    for (int i = 0; i < count; ++i) {
        auto panel = std::make_shared<Panel>();
        panel->setPreviewImageCompressed(std::make_shared<SimpleImage>(*shared));
        panels.push_back(panel);
    }
    return panels;
}

} // namespace

TEST(PanelThumbnailLoader, RequestsReturnAtOnceAndThumbnailsArriveLater) {
    std::atomic<int> readies{0};
    PanelThumbnailLoader loader([&readies] { ++readies; });
    const auto panels = panelsWithPreviews(200);
    for (const auto& panel : panels) {
        bool pending = false;
        EXPECT_FALSE(loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending));
        EXPECT_TRUE(pending);
    }
    // Asking again while queued or running queues nothing twice.
    bool pending = false;
    loader.thumbnail(panels.back(), 32, 18, PanelThumbnailType::Thumbnails, pending);
    EXPECT_TRUE(pending);
    loader.waitIdle();
    EXPECT_EQ(loader.queuedCount(), 0);
    EXPECT_EQ(readies.load(), 200) << "one ready call per made thumbnail";
    for (const auto& panel : panels) {
        const auto image = loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending);
        ASSERT_TRUE(image);
        EXPECT_FALSE(pending);
        EXPECT_EQ(image->width, 32);
        EXPECT_EQ(image->height, 18);
    }
    // Another size is another thumbnail.
    EXPECT_FALSE(loader.thumbnail(panels[0], 48, 27, PanelThumbnailType::Thumbnails, pending));
    EXPECT_TRUE(pending);
    loader.waitIdle();
    EXPECT_TRUE(loader.thumbnail(panels[0], 48, 27, PanelThumbnailType::Thumbnails, pending));
}

TEST(PanelThumbnailLoader, NothingToWaitForWithoutAUsablePreview) {
    PanelThumbnailLoader loader;
    bool pending = true;
    auto bare = std::make_shared<Panel>();
    EXPECT_FALSE(loader.thumbnail(bare, 32, 18, PanelThumbnailType::Thumbnails, pending));
    EXPECT_FALSE(pending);
    EXPECT_FALSE(loader.thumbnail(nullptr, 32, 18, PanelThumbnailType::Thumbnails, pending));
    EXPECT_FALSE(pending);

    auto damaged = std::make_shared<Panel>();
    auto junk = std::make_shared<SimpleImage>(*preview(100));
    std::fill(junk->data, junk->data + junk->size, uint8_t(0x5a));
    damaged->setPreviewImageCompressed(junk);
    loader.thumbnail(damaged, 32, 18, PanelThumbnailType::Thumbnails, pending);
    EXPECT_TRUE(pending);
    loader.waitIdle();
    EXPECT_FALSE(loader.thumbnail(damaged, 32, 18, PanelThumbnailType::Thumbnails, pending));
    EXPECT_FALSE(pending) << "a preview that did not decode is not tried on every paint";
    EXPECT_EQ(loader.queuedCount(), 0);

    damaged->setPreviewImageCompressed(preview(120));
    loader.thumbnail(damaged, 32, 18, PanelThumbnailType::Thumbnails, pending);
    EXPECT_TRUE(pending) << "a new preview is tried";
    loader.waitIdle();
    EXPECT_TRUE(loader.thumbnail(damaged, 32, 18, PanelThumbnailType::Thumbnails, pending));
}

TEST(PanelThumbnailLoader, PanelsReleasedOrDroppedBeforeTheirTurnAreSkipped) {
    std::atomic<int> readies{0};
    {
        PanelThumbnailLoader loader([&readies] { ++readies; });
        auto panels = panelsWithPreviews(300);
        bool pending = false;
        for (const auto& panel : panels) loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending);
        loader.dropQueued();
        panels.clear();
        loader.waitIdle();
        EXPECT_EQ(loader.queuedCount(), 0);
        // The loader is destroyed with requests possibly still running.
        auto more = panelsWithPreviews(50);
        for (const auto& panel : more) loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending);
    }
    SUCCEED();
}

// A machine (or an affinity mask) of one core gives TBB no worker threads:
// the thumbnails must still come without anyone waiting for them, or the
// panel views show grey cells for good.
TEST(PanelThumbnailLoader, ThumbnailsArriveWhenTbbHasNoWorkers) {
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    std::atomic<int> readies{0};
    PanelThumbnailLoader loader([&readies] { ++readies; });
    const auto panels = panelsWithPreviews(3);
    bool pending = false;
    for (const auto& panel : panels) loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending);
    // A hang guard only: the thumbnails take milliseconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readies.load() < 3 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(readies.load(), 3);
    for (const auto& panel : panels)
        EXPECT_TRUE(loader.thumbnail(panel, 32, 18, PanelThumbnailType::Thumbnails, pending));
}
