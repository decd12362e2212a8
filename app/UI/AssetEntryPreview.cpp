#include "UI/AssetEntryPreview.h"
#include "Application.h"
#include "AssetEntry.h"
#include "Canvas.h"
#include "ClipDataBase.h"
#include "ChildProcessRun.h"
#include "ClipMediaSource.h"
#include "ImageFileIO.h"
#include "Layer.h"
#include "PSD.h"
#include "Panel.h"
#include "PanelThumbnailType.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/AssetLibraryRules.h"
#include <FreeImage.h>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cmath>
#include <memory>
#include <new>
#include <mutex>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <vector>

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
    AssetEntryPreview::putOnCheckerboard(*thumbnail, ratio);
    const uint32_t head[4] = {full[0], full[1], uint32_t(thumbnail->width), uint32_t(thumbnail->height)};
    std::string out(reinterpret_cast<const char*>(head), sizeof head);
    out.append(reinterpret_cast<const char*>(thumbnail->data), size_t(thumbnail->size));
    return out;
}

// A decode request: the device pixel ratio, then the file's bytes.
std::string pictureRequest(const std::vector<unsigned char>& bytes, float ratio) {
    std::string request(reinterpret_cast<const char*>(&ratio), sizeof ratio);
    request.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return request;
}

std::string servePictureRequest(const std::string& request) {
    float ratio = 1.0f;
    if (request.size() < sizeof ratio) return {};
    std::memcpy(&ratio, request.data(), sizeof ratio);
    std::vector<unsigned char> bytes(request.begin() + sizeof ratio, request.end());
    return pictureThumbnail(bytes, ratio);
}

std::atomic<int64_t> pictureLimitMs{20000};

std::shared_ptr<SimpleImage> resampled(const SimpleImage& source, float ratio) {
    const AssetLibraryRules::Size size = AssetLibraryRules::thumbnailSize(source.width, source.height, ratio);
    if (size.width <= 0 || size.height <= 0) return nullptr;
    return source.resampleImage(size.width, size.height, true, true, true);
}

} // namespace

void AssetEntryPreview::setPictureTimeLimit(std::chrono::milliseconds limit) { pictureLimitMs = limit.count(); }

std::shared_ptr<SimpleImage> AssetEntryPreview::loadRGBA(const std::string& path) {
    std::string error;
    auto image = std::make_shared<SimpleImage>(path, error);
    if (!image->data || image->channels() != 4) return nullptr;
    unsigned char* p = image->data;
    for (G3D::uint64 i = 0; i + 3 < image->size; i += 4) std::swap(p[i], p[i + 2]);
    return image;
}

void AssetEntryPreview::putOnCheckerboard(SimpleImage& image, float ratio) {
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

void AssetEntryPreview::putOnWhite(SimpleImage& image) {
    if (!image.data || image.channels() != 4) return;
    for (G3D::uint64 i = 0; i + 3 < image.size; i += 4) {
        unsigned char* p = image.data + i;
        const float a = float(p[3]) / 255.0f;
        for (int k = 0; k < 3; ++k) p[k] = (unsigned char)(int(float(p[k]) * a + (1.0f - a) * 255.0f));
        p[3] = 255;
    }
}

std::pair<int, int> AssetEntryPreview::sourceSize(const AssetEntry& asset) {
    Application* app = Application::current();
    if (!app) return {0, 0};
    auto found = app->assets().find(asset.path);
    if (found == app->assets().end()) return {0, 0};
    std::lock_guard<std::mutex> guard(found->second->lock);
    const std::shared_ptr<AssetEntryPreview>& preview = found->second->preview;
    if (!preview || !preview->image) return {0, 0};
    return {int(preview->width), int(preview->height)};
}

std::unique_ptr<ChildProcessWorker> AssetEntryPreview::pictureDecoder() {
    return std::make_unique<ChildProcessWorker>(&servePictureRequest);
}

void AssetEntryPreview::generateAssetPreview(const std::shared_ptr<AssetEntry>& entry, float ratio,
                                             ChildProcessWorker* decoder) {
    if (!entry) return;
    *out << "generateAssetPreview: " << entry->name << " " << entry->extension << std::endl;
    if (entry->type == AssetEntryType::Image || !entry->auxiliaryText.empty()) {
        const std::string file = entry->auxiliaryText.empty() ? entry->path : entry->auxiliaryText;
        std::vector<unsigned char> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            if (!in) return;
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // Photographs are read at about the thumbnail's size: a large JPEG
        // takes a fraction of a full decode. The decoders run in a child
        // process, so one that crashes or hangs on a hostile file costs
        // only that picture's thumbnail (and the child, made anew for the
        // next picture).
        std::string packed, reason;
        // Bytes our own header rules refuse reach no decoder, so they cost
        // no child process: a fork copies this whole process's page tables
        // and stalls the GUI thread while it does.
        if (!ImageFileIO::checkImageBytes(bytes.data(), bytes.size(), reason)) {
            *out << "  The picture was not read: " << reason << ": " << file << std::endl;
            return;
        }
        std::unique_ptr<ChildProcessWorker> own = decoder ? nullptr : pictureDecoder();
        ChildProcessWorker& worker = decoder ? *decoder : *own;
        if (!worker.run(pictureRequest(bytes, ratio), std::chrono::milliseconds(pictureLimitMs.load()), packed,
                        reason)) {
            *out << "  The picture was not read: " << reason << ": " << file << std::endl;
            return;
        }
        uint32_t head[4] = {0, 0, 0, 0};
        if (packed.size() < sizeof head) return;
        std::memcpy(head, packed.data(), sizeof head);
        const G3D::uint64 pixels = G3D::uint64(head[2]) * head[3] * 4;
        if (head[2] == 0 || head[3] == 0 || packed.size() - sizeof head != pixels) return;
        auto thumbnail = std::make_shared<SimpleImage>(int(head[2]), int(head[3]), 4);
        if (!thumbnail->data) return;
        std::memcpy(thumbnail->data, packed.data() + sizeof head, size_t(pixels));
        width = head[0];
        height = head[1];
        image = thumbnail;
        devicePixelRatio = ratio;
    } else if (entry->type == AssetEntryType::LayeredImage) {
        PSD psd;
        std::string error;
        std::shared_ptr<Layer> flat;
        // A canvas too large for this machine's memory costs its thumbnail,
        // not the program.
        try {
            std::unique_ptr<Canvas> canvas(psd.load(entry->path, error));
            if (!canvas || canvas->layerCount() == 0) return;
            flat = canvas->compositedImage(false, G3D::Color3::white(), false, false, true);
        } catch (const std::bad_alloc&) {
            *out << "  Not enough memory for the picture of " << entry->path << std::endl;
            return;
        }
        if (!flat) return;
        SimpleImage picture;
        flat->copyToImage(&picture);
        width = uint32_t(picture.width);
        height = uint32_t(picture.height);
        if (picture.width == 0 || picture.height == 0) return;
        if (std::shared_ptr<SimpleImage> thumbnail = resampled(picture, ratio)) {
            putOnWhite(*thumbnail);
            image = thumbnail;
            devicePixelRatio = ratio;
        }
    } else if (entry->type == AssetEntryType::Panel) {
        Panel panel;
        panel.setCurrentFilePath(entry->path);
        std::string error;
        if (!panel.loadHeader(error)) return;
        width = panel.canvasWidth();
        height = panel.canvasHeight();
        const AssetLibraryRules::Size size = AssetLibraryRules::thumbnailSize(int(width), int(height), ratio);
        if (size.width <= 0 || size.height <= 0) return;
        std::shared_ptr<SimpleImage> stored =
            panel.thumbnailRawImage(size.width, size.height, PanelThumbnailType::Uncached, true);
        if (!stored || !stored->data || stored->channels() != 4) return;
        auto copy = std::make_shared<SimpleImage>(*stored);
        putOnWhite(*copy);
        image = copy;
        devicePixelRatio = ratio;
    } else if (entry->type == AssetEntryType::Audio) {
        Application* app = Application::current();
        if (!app) return;
        std::lock_guard<std::mutex> guard(app->libAVMutex());
        ClipMediaSource* media = ClipMediaSource::current();
        if (std::shared_ptr<ClipDataBase> clip = media ? media->createClipData(entry->path) : nullptr) {
            clip->loadClipInfo();
            notSound = clip->isFailed() || clip->duration() <= 0;
            duration = notSound ? 0 : clip->duration();
            format = notSound ? std::string() : clip->codecName();
        }
        *out << "  Info: " << format << "  " << duration << " " << entry->path << std::endl;
    }
}

AssetThumbnailsRun::AssetThumbnailsRun(const std::map<std::string, std::shared_ptr<AssetEntry>>& assets, float ratio)
    : m_snapshot(assets), m_ratio(ratio) {}

AssetThumbnailsRun::~AssetThumbnailsRun() = default;

void AssetThumbnailsRun::run() {
    m_made = 0;
    m_decodersStarted = 0;
    m_changed.clear();
    for (auto& [path, entry] : m_snapshot) {
        if (m_stop) break;
        struct stat info {};
        const bool onDisk = ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
        {
            std::lock_guard<std::mutex> guard(entry->lock);
            if (onDisk && entry->type != AssetEntryType::Library && entry->type != AssetEntryType::Folder &&
                (entry->size != int32_t(info.st_size) || entry->modifiedTime != int64_t(info.st_mtime))) {
                entry->size = int32_t(info.st_size);
                entry->modifiedTime = int64_t(info.st_mtime);
                entry->preview.reset();
                m_changed.push_back(path);
            }
            if (entry->preview) continue;
        }
        // Files are read on a copy, without the entry's lock, so a reader on
        // the GUI thread never waits for a decode.
        auto copy = std::make_shared<AssetEntry>(*entry);
        auto preview = std::make_shared<AssetEntryPreview>();
        // One decoding child for the whole pass, started at its first
        // picture: a fork a picture cost a copy of the program's page tables
        // each time, and stalled the GUI thread on the address space.
        if (!m_decoder) m_decoder = AssetEntryPreview::pictureDecoder();
        preview->generateAssetPreview(copy, m_ratio, m_decoder.get());
        {
            std::lock_guard<std::mutex> guard(entry->lock);
            if (!entry->preview) entry->preview = preview;
        }
        ++m_made;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_snapshot.clear();
    m_decodersStarted = m_decoder ? m_decoder->started() : 0;
    m_decoder.reset();
}
