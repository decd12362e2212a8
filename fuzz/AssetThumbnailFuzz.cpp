// Arbitrary bytes as a picture file of an asset library, its kind chosen by
// the first byte (JPEG, PNG, TGA, BMP), made into a thumbnail as the
// palette's worker does. A thumbnail that comes out must fit the box of its
// recorded source size and be opaque everywhere.
#include "AssetEntry.h"
#include "SimpleImage.h"
#include "UI/AssetEntryPreview.h"
#include "UI/AssetLibraryRules.h"
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* kinds[] = {"jpg", "png", "tga", "bmp"};
    const std::string path = "/tmp/quill-asset-thumbnail-fuzz-" + std::to_string(::getpid()) + "." + kinds[data[0] % 4];
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
    auto entry = std::make_shared<AssetEntry>();
    entry->type = AssetEntryType::Image;
    entry->path = path;
    AssetEntryPreview preview;
    preview.generateAssetPreview(entry, (data[0] & 4) ? 2.0f : 1.0f);
    std::remove(path.c_str());
    if (!preview.image) return 0;
    const SimpleImage& image = *preview.image;
    const AssetLibraryRules::Size box =
        AssetLibraryRules::thumbnailSize(int(preview.width), int(preview.height), preview.devicePixelRatio);
    if (image.width != box.width || image.height != box.height || image.channels() != 4) std::abort();
    for (G3D::uint64 i = 3; i < image.size; i += 4)
        if (image.data[i] != 255) std::abort();
    return 0;
}
