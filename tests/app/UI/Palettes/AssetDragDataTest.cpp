// The asset drags' payloads, byte for byte, and read back by the canvas
// view's reader.
#include "AssetEntry.h"
#include "UI/Palettes/AssetDragData.h"
#include "UI/Workspaces/AssetsDragPayload.h"
#include <QMimeData>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixes the byte layout of dragged assets by building payloads from small in-memory entries and
// reading them back with the canvas view's reader. A single asset is its bare path, with the kind
// carried by the MIME type; several assets are a counted list that names each kind. The entries
// have only a type and a path, and no file is opened for them here.
std::shared_ptr<AssetEntry> entry(AssetEntryType type, const std::string& path) {
    auto e = std::make_shared<AssetEntry>();
    e->type = type;
    e->path = path;
    return e;
}

} // namespace

TEST(AssetDragData, EachSingleAssetTravelsAsItsPathUnderTheMimeTypeOfItsKind) {
    const struct {
        AssetEntryType kind;
        const char* mime;
    } cases[] = {
        {AssetEntryType::Image, "application/x-quillmere-asset-image"},
        {AssetEntryType::LayeredImage, "application/x-quillmere-asset-layeredimage"},
        {AssetEntryType::Panel, "application/x-quillmere-asset-panel"},
        {AssetEntryType::Folder, "application/x-quillmere-asset-group"},
        {AssetEntryType::Geometry, "application/x-quillmere-asset-geometry"},
        {AssetEntryType::Audio, "application/x-quillmere-asset-audio"},
    };
    // The two accented letters take two bytes each in UTF-8, so 18 characters become 20 bytes, and
    // a length counted in characters would cut the path short.
    const std::string path = "/lib/Ünï/chair 2.x";
    for (const auto& c : cases) {
        // The caller owns the returned data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(AssetDragData::singleAsset(*entry(c.kind, path)));
        ASSERT_TRUE(data) << c.mime;
        EXPECT_EQ(data->formats(), QStringList{c.mime});
        const QByteArray bytes = data->data(c.mime);
        EXPECT_EQ(bytes, QByteArray(path.data(), qsizetype(path.size()))) << "UTF-8, no terminator";
        EXPECT_EQ(AssetsDragPayload::readKey(bytes.constData(), size_t(bytes.size())), path);
    }
    // These kinds have no single form and give null, though a library may still travel in the list
    // below.
    EXPECT_FALSE(AssetDragData::singleAsset(*entry(AssetEntryType::Library, path)));
    EXPECT_FALSE(AssetDragData::singleAsset(*entry(AssetEntryType::Unknown, path)));
}

TEST(AssetDragData, SeveralAssetsTravelAsTheCountedList) {
    std::unique_ptr<QMimeData> data(
        AssetDragData::assets({entry(AssetEntryType::Image, "/a.png"), entry(AssetEntryType::Library, "/lib"),
                               entry(AssetEntryType::LayeredImage, "/b.psd")}));
    const QByteArray bytes = data->data("application/x-quillmere-assets");
    // The count 3 comes first as four bytes, lowest first, then a type name and a path per asset,
    // each ended by a zero byte.
    const char golden[] = "\x03\x00\x00\x00"
                          "Image\0/a.png\0"
                          "Library\0/lib\0"
                          "Layered Image\0/b.psd\0";
    // The length is passed because the data holds zero bytes; minus one drops the terminator the
    // compiler adds but keeps the last path's own.
    EXPECT_EQ(bytes, QByteArray(golden, sizeof golden - 1));
    std::vector<AssetsDragPayload::Record> records;
    std::string error;
    ASSERT_TRUE(AssetsDragPayload::read(bytes.toStdString(), records, error)) << error;
    EXPECT_EQ(records, (std::vector<AssetsDragPayload::Record>{
                           {"Image", "/a.png"}, {"Library", "/lib"}, {"Layered Image", "/b.psd"}}));
}
