#include "AssetEntry.h"
#include "AssetsDirectory.h"
#include <gtest/gtest.h>

TEST(AssetEntry, TypeTexts) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "Unknown"}, {8, "Unknown"}, {-1, "Unknown"}, {5, "Layered Image"}, {7, "Audio"}, {1, "Library"}};
    for (const Case& c : cases) {
        std::string s = "previous";
        AssetEntry::typeToString(AssetEntryType(c.value), s);
        EXPECT_EQ(s, c.text) << c.value;
    }
    struct Back {
        const char* text;
        AssetEntryType type;
    } back[] = {{"Layered Image", AssetEntryType::LayeredImage},
                {"LayeredImage", AssetEntryType::LayeredImage},
                {"audio", AssetEntryType::Unknown},
                {"Unknown", AssetEntryType::Unknown},
                {"Geometry", AssetEntryType::Geometry}};
    for (const Back& b : back) EXPECT_EQ(AssetEntry::stringToType(b.text), b.type) << b.text;
}

TEST(AssetEntry, CopySharesChildrenAndOwnsItsTexts) {
    AssetEntry src;
    src.name = "tree";
    src.extension = "png";
    src.libraryId = "lib";
    src.children.push_back(std::make_shared<AssetEntry>());
    AssetEntry copy(src);
    src.name = "changed";
    EXPECT_EQ(copy.name, "tree");
    EXPECT_EQ(copy.extension, "png");
    EXPECT_EQ(copy.libraryId, "lib");
    ASSERT_EQ(copy.children.size(), 1u);
    EXPECT_EQ(copy.children[0], src.children[0]);
    EXPECT_TRUE(copy.lock.try_lock());
    copy.lock.unlock();
}

TEST(AssetsDirectory, MemSizeCountsTextsAndExpandedKeys) {
    AssetsDirectory d;
    d.uuid = std::string(36, 'a');
    d.label = "Props";
    d.path = std::string(20, 'p');
    d.expandedDirectories["abc"] = true;
    d.expandedDirectories["defg"] = false;
    EXPECT_EQ(d.memSize(), sizeof(AssetsDirectory) + 61 + 9);
    AssetsDirectory copy;
    copy.expandedDirectories["old"] = true;
    copy = d;
    EXPECT_EQ(copy.expandedDirectories.size(), 2u);
    EXPECT_EQ(copy.memSize(), d.memSize());
}
