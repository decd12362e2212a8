// Arbitrary bytes as a picture file of an asset library, the first byte
// choosing the device pixel ratio, made into a thumbnail as the palette's
// picture reader does and unpacked as the palette does. A thumbnail that comes
// out must fit the box of its recorded source size and be opaque everywhere.
#include "PictureThumbnail.h"
#include "SimpleImage.h"
#include "UI/AssetLibraryRules.h"
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const float ratio = (data[0] & 4) ? 2.0f : 1.0f;
    const std::vector<unsigned char> bytes(data + 1, data + size);
    const std::string answer = PictureThumbnail::answer(PictureThumbnail::request(bytes, ratio));
    uint32_t width = 0, height = 0;
    std::shared_ptr<SimpleImage> thumbnail = PictureThumbnail::unpack(answer, width, height);
    if (!thumbnail) {
        if (!answer.empty()) std::abort();
        return 0;
    }
    const SimpleImage& image = *thumbnail;
    const AssetLibraryRules::Size box = AssetLibraryRules::thumbnailSize(int(width), int(height), ratio);
    if (image.width != box.width || image.height != box.height || image.channels() != 4) std::abort();
    for (G3D::uint64 i = 3; i < image.size; i += 4)
        if (image.data[i] != 255) std::abort();
    return 0;
}
