#include "PictureThumbnail.h"
#include "ImageFileIO.h"
#include "PictureReaderProcess.h"
#include "SimpleImage.h"
#include "UI/AssetLibraryRules.h"
#include <FreeImage.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// A JPEG read at a fraction of its size (libjpeg's DCT scaling) that is
// still at least `side` pixels on its longer side, as RGBA rows top first;
// its full size in width and height. Null for other formats or failures.
std::shared_ptr<SimpleImage> loadScaledJPEG(std::vector<unsigned char>& bytes, int side, uint32_t& width,
                                            uint32_t& height) {
    static std::once_flag once;
    std::call_once(once, [] { FreeImage_Initialise(FALSE); });
    if (bytes.empty()) return nullptr;
    FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size()));
    if (!memory) return nullptr;
    // Our own header rules first: the decoder only sees a JPEG whose size
    // its bytes can hold.
    std::string error;
    FIBITMAP* loaded = nullptr;
    if (FreeImage_GetFileTypeFromMemory(memory, 0) == FIF_JPEG &&
        ImageFileIO::checkImageBytes(bytes.data(), bytes.size(), error)) {
        FIBITMAP* header = FreeImage_LoadFromMemory(FIF_JPEG, memory, FIF_LOAD_NOPIXELS);
        if (header) {
            width = FreeImage_GetWidth(header);
            height = FreeImage_GetHeight(header);
            FreeImage_Unload(header);
            FreeImage_SeekMemory(memory, 0, SEEK_SET);
            if (width > 0 && height > 0)
                loaded = FreeImage_LoadFromMemory(FIF_JPEG, memory, JPEG_ACCURATE | (std::max(1, side) << 16));
        }
    }
    FreeImage_CloseMemory(memory);
    if (!loaded) return nullptr;
    FIBITMAP* rgba = FreeImage_ConvertTo32Bits(loaded);
    FreeImage_Unload(loaded);
    if (!rgba) return nullptr;
    const int w = int(FreeImage_GetWidth(rgba)), h = int(FreeImage_GetHeight(rgba));
    auto image = std::make_shared<SimpleImage>(w, h, 4);
    if (!image->data) {
        FreeImage_Unload(rgba);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        // FreeImage keeps the bottom row first and BGRA bytes.
        const BYTE* src = FreeImage_GetScanLine(rgba, h - 1 - y);
        unsigned char* dst = image->data + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            dst[x * 4 + 0] = src[x * 4 + FI_RGBA_RED];
            dst[x * 4 + 1] = src[x * 4 + FI_RGBA_GREEN];
            dst[x * 4 + 2] = src[x * 4 + FI_RGBA_BLUE];
            dst[x * 4 + 3] = 255;
        }
    }
    FreeImage_Unload(rgba);
    return image;
}

// The picture's bytes swapped to RGBA; empty when they cannot be read.
std::shared_ptr<SimpleImage> decodeRGBA(const std::vector<unsigned char>& bytes) {
    auto image = std::make_shared<SimpleImage>();
    std::string error;
    if (!image->loadFromMemory(bytes.data(), bytes.size(), error) || image->channels() != 4) return nullptr;
    unsigned char* p = image->data;
    for (G3D::uint64 i = 0; i + 3 < image->size; i += 4) std::swap(p[i], p[i + 2]);
    return image;
}

// The thumbnail of a picture file's bytes on the checkerboard, packed as
// the full width and height, the thumbnail's width and height (four
// uint32 each) and its RGBA bytes; empty when no thumbnail can be made.
std::string pictureThumbnail(std::vector<unsigned char>& bytes, float ratio) {
    uint32_t full[2] = {0, 0};
    std::shared_ptr<SimpleImage> picture = loadScaledJPEG(bytes, int(180.0f * ratio), full[0], full[1]);
    if (!picture) {
        picture = decodeRGBA(bytes);
        if (!picture) return {};
        full[0] = uint32_t(picture->width);
        full[1] = uint32_t(picture->height);
    }
    const AssetLibraryRules::Size box = AssetLibraryRules::thumbnailSize(int(full[0]), int(full[1]), ratio);
    if (box.width <= 0 || box.height <= 0) return {};
    std::shared_ptr<SimpleImage> thumbnail = picture->resampleImage(box.width, box.height, true, true, true);
    if (!thumbnail || !thumbnail->data) return {};
    PictureThumbnail::putOnCheckerboard(*thumbnail, ratio);
    const uint32_t head[4] = {full[0], full[1], uint32_t(thumbnail->width), uint32_t(thumbnail->height)};
    std::string out(reinterpret_cast<const char*>(head), sizeof head);
    out.append(reinterpret_cast<const char*>(thumbnail->data), size_t(thumbnail->size));
    return out;
}

} // namespace

namespace PictureThumbnail {

std::string request(const std::vector<unsigned char>& bytes, float ratio) {
    std::string out(1, PictureReaderProcess::thumbnailKind);
    out.append(reinterpret_cast<const char*>(&ratio), sizeof ratio);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return out;
}

std::string answer(const std::string& request) {
    float ratio = 1.0f;
    if (request.size() < 1 + sizeof ratio) return {};
    std::memcpy(&ratio, request.data() + 1, sizeof ratio);
    // A ratio no screen has makes no box: no thumbnail.
    if (!(ratio > 0.0f && ratio <= 16.0f)) return {};
    std::vector<unsigned char> bytes(request.begin() + 1 + sizeof ratio, request.end());
    return pictureThumbnail(bytes, ratio);
}

std::shared_ptr<SimpleImage> unpack(const std::string& answer, uint32_t& width, uint32_t& height) {
    uint32_t head[4] = {0, 0, 0, 0};
    if (answer.size() < sizeof head) return nullptr;
    std::memcpy(head, answer.data(), sizeof head);
    const uint64_t pixels = uint64_t(head[2]) * head[3] * 4;
    if (head[2] == 0 || head[3] == 0 || head[2] > 1u << 15 || head[3] > 1u << 15 ||
        answer.size() - sizeof head != pixels)
        return nullptr;
    auto thumbnail = std::make_shared<SimpleImage>(int(head[2]), int(head[3]), 4);
    if (!thumbnail->data) return nullptr;
    std::memcpy(thumbnail->data, answer.data() + sizeof head, size_t(pixels));
    width = head[0];
    height = head[1];
    return thumbnail;
}

void putOnCheckerboard(SimpleImage& image, float ratio) {
    if (!image.data || image.channels() != 4) return;
    const int cell = std::max(1, int(std::floor(4.0f * ratio)));
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = image.data + size_t(y) * size_t(image.width) * 4;
        for (int x = 0; x < image.width; ++x) {
            unsigned char* p = row + size_t(x) * 4;
            if (p[3] == 255) continue;
            const float c = ((x / cell + y / cell) % 2 == 0) ? 255.0f : 200.0f;
            const float a = float(p[3]) / 255.0f;
            for (int k = 0; k < 3; ++k) p[k] = (unsigned char)(int(float(p[k]) * a + (1.0f - a) * c));
            p[3] = 255;
        }
    }
}

} // namespace PictureThumbnail
