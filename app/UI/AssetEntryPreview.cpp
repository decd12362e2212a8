/*
 * Makes the thumbnails and sound details that describe assets, either for one entry or for a whole
 * map in a background pass. AssetThumbnailsRun::run walks its snapshot, drops previews of files
 * that changed, and calls generateAssetPreview on a copy of each entry still without one. That
 * method picks a way to read the file by the entry's type and takes the thumbnail's size from
 * AssetLibraryRules. Finished previews go into the shared entries under their lock, where
 * sourceSize reads them. In the run only m_stop is atomic, so its results are to be read after run
 * has returned.
 */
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
#include "PictureThumbnail.h"
#include "QuillCoreStreams.h"
#include "SimpleImage.h"
#include "UI/AssetLibraryRules.h"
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

// Atomic because the limit may be set on one thread while a thumbnail run reads it on another. It
// is read anew for each picture, so a change applies from the next one.
std::atomic<int64_t> pictureLimitMs{20000};
// Canvases whose composite takes more are composited for their thumbnail
// a row of tiles at a time.
constexpr uint64_t largestWholeComposite = uint64_t(64) << 20;

std::shared_ptr<SimpleImage> resampled(const SimpleImage& source, float ratio) {
    const AssetLibraryRules::Size size = AssetLibraryRules::thumbnailSize(source.width, source.height, ratio);
    // A very flat or narrow picture can lose a side to rounding: 1000 x 2 pixels scale to 180 x 0.
    // Such a picture gets no thumbnail.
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
    // The bound i + 3 < size lets the loop touch whole pixels only.
    for (G3D::uint64 i = 0; i + 3 < image->size; i += 4) std::swap(p[i], p[i + 2]);
    return image;
}

void AssetEntryPreview::putOnCheckerboard(SimpleImage& image, float ratio) {
    PictureThumbnail::putOnCheckerboard(image, ratio);
}

void AssetEntryPreview::putOnWhite(SimpleImage& image) {
    if (!image.data || image.channels() != 4) return;
    for (G3D::uint64 i = 0; i + 3 < image.size; i += 4) {
        unsigned char* p = image.data + i;
        const float a = float(p[3]) / 255.0f;
        // The result is cut, not rounded: a channel of 50 at alpha 100 gives 19.6 + 155.0 = 174.6,
        // stored as 174. Alpha 0 gives 255, plain white. The alpha byte is overwritten only after
        // all three channels have used it.
        for (int k = 0; k < 3; ++k) p[k] = (unsigned char)(int(float(p[k]) * a + (1.0f - a) * 255.0f));
        p[3] = 255;
    }
}

std::pair<int, int> AssetEntryPreview::sourceSize(const AssetEntry& asset) {
    Application* app = Application::current();
    if (!app) return {0, 0};
    auto found = app->assets().find(asset.path);
    if (found == app->assets().end()) return {0, 0};
    // The lock is held until the sizes are copied out, because a thumbnail run may reset or store
    // this preview at the same time.
    std::lock_guard<std::mutex> guard(found->second->lock);
    const std::shared_ptr<AssetEntryPreview>& preview = found->second->preview;
    // A sound's preview exists but has no image, so it reports 0 x 0 like an asset without a
    // preview.
    if (!preview || !preview->image) return {0, 0};
    return {int(preview->width), int(preview->height)};
}

std::unique_ptr<ChildProcessWorker> AssetEntryPreview::pictureDecoder() {
    return std::make_unique<ChildProcessWorker>(programBesideThisOne(PictureThumbnail::readerProgram));
}

void AssetEntryPreview::generateAssetPreview(const std::shared_ptr<AssetEntry>& entry, float ratio,
                                             ChildProcessWorker* decoder) {
    if (!entry) return;
    *out << "generateAssetPreview: " << entry->name << " " << entry->extension << std::endl;
    // An entry with auxiliaryText takes this branch whatever its type, and that path is read in
    // place of its own file. This is how a model shows the picture lying beside it.
    if (entry->type == AssetEntryType::Image || !entry->auxiliaryText.empty()) {
        const std::string file = entry->auxiliaryText.empty() ? entry->path : entry->auxiliaryText;
        std::vector<unsigned char> bytes;
        {
            // The whole file is read here because the request to the child process carries the
            // bytes, not the path. The block closes the file before the decode starts.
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
        // no trip to the reader process (nor its start).
        if (!ImageFileIO::checkImageBytes(bytes.data(), bytes.size(), reason)) {
            *out << "  The picture was not read: " << reason << ": " << file << std::endl;
            return;
        }
        // own is declared outside the call so that a worker made for this one picture lives as
        // long as the reference to it.
        std::unique_ptr<ChildProcessWorker> own = decoder ? nullptr : pictureDecoder();
        ChildProcessWorker& worker = decoder ? *decoder : *own;
        if (!worker.run(PictureThumbnail::request(bytes, ratio), std::chrono::milliseconds(pictureLimitMs.load()),
                        packed, reason)) {
            *out << "  The picture was not read: " << reason << ": " << file << std::endl;
            return;
        }
        uint32_t full[2] = {0, 0};
        std::shared_ptr<SimpleImage> thumbnail = PictureThumbnail::unpack(packed, full[0], full[1]);
        if (!thumbnail) return;
        // The fields are filled only once the reply has unpacked. width and height are those of
        // the source picture, not of the thumbnail.
        width = full[0];
        height = full[1];
        image = thumbnail;
        devicePixelRatio = ratio;
    } else if (entry->type == AssetEntryType::LayeredImage) {
        PSD psd;
        std::string error;
        std::shared_ptr<Layer> flat;
        // A canvas too large for this machine's memory costs its thumbnail,
        // not the program.
        try {
            // Loading and compositing both stay inside the try, since either may be where the
            // memory runs out.
            std::unique_ptr<Canvas> canvas(psd.load(entry->path, error));
            if (!canvas || canvas->layerCount() == 0) return;
            // A large canvas is composited a row of tiles at a time straight
            // into its thumbnail: a canvas of tiny layers costs what they
            // hold, not its whole composite and that copied again.
            if (uint64_t(std::max(canvas->width(), 0)) * uint64_t(std::max(canvas->height(), 0)) * 4 >
                largestWholeComposite) {
                // The limit counts 4 bytes a pixel and must be exceeded: 4096 x 4096 is exactly
                // 67108864 bytes and is still composited whole, while 4097 x 4096 comes here.
                // Negative sides are raised to 0 before the cast, which would otherwise turn them
                // into huge numbers.
                const AssetLibraryRules::Size size =
                    AssetLibraryRules::thumbnailSize(canvas->width(), canvas->height(), ratio);
                std::shared_ptr<SimpleImage> thumbnail =
                    canvas->compositedPicture(size.width, size.height, G3D::Color3::white());
                if (!thumbnail) return;
                width = uint32_t(canvas->width());
                height = uint32_t(canvas->height());
                image = thumbnail;
                devicePixelRatio = ratio;
                return;
            }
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
            // Blending after the resample touches only the thumbnail's few pixels instead of the
            // full picture's.
            putOnWhite(*thumbnail);
            image = thumbnail;
            devicePixelRatio = ratio;
        }
    } else if (entry->type == AssetEntryType::Panel) {
        Panel panel;
        panel.setCurrentFilePath(entry->path);
        std::string error;
        // Only the header is loaded, which gives the canvas size; the picture comes from the
        // thumbnail stored for the panel.
        if (!panel.loadHeader(error)) return;
        width = panel.canvasWidth();
        height = panel.canvasHeight();
        const AssetLibraryRules::Size size = AssetLibraryRules::thumbnailSize(int(width), int(height), ratio);
        if (size.width <= 0 || size.height <= 0) return;
        std::shared_ptr<SimpleImage> stored =
            panel.thumbnailRawImage(size.width, size.height, PanelThumbnailType::Uncached, true);
        if (!stored || !stored->data || stored->channels() != 4) return;
        // putOnWhite changes pixels in place, so it works on a copy and leaves the picture that
        // the panel handed out as it was.
        auto copy = std::make_shared<SimpleImage>(*stored);
        putOnWhite(*copy);
        image = copy;
        devicePixelRatio = ratio;
    } else if (entry->type == AssetEntryType::Audio) {
        Application* app = Application::current();
        if (!app) return;
        // Held to the end of the branch. clip is declared later and so is released first, still
        // under the mutex.
        std::lock_guard<std::mutex> guard(app->libAVMutex());
        ClipMediaSource* media = ClipMediaSource::current();
        if (std::shared_ptr<ClipDataBase> clip = media ? media->createClipData(entry->path) : nullptr) {
            clip->loadClipInfo();
            duration = clip->duration();
            format = clip->codecName();
        }
        *out << "  Info: " << format << "  " << duration << " " << entry->path << std::endl;
    }
}

// The map is copied but its entries are shared: assets added or removed later do not disturb the
// pass, yet the previews it stores are seen by everyone holding the entry.
AssetThumbnailsRun::AssetThumbnailsRun(const std::map<std::string, std::shared_ptr<AssetEntry>>& assets, float ratio)
    : m_snapshot(assets), m_ratio(ratio) {}

// Defined here because the header only forward-declares ChildProcessWorker, and destroying the
// unique_ptr needs the full type.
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
                // Size is narrowed the same way in the comparison and when stored; compared
                // unnarrowed, a 3 GiB file would look changed on every pass. Libraries and folders
                // are left out because their size is a number of items.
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
        // One reader process for the whole pass, started at its first
        // picture, rather than one start a picture.
        if (!m_decoder) m_decoder = AssetEntryPreview::pictureDecoder();
        preview->generateAssetPreview(copy, m_ratio, m_decoder.get());
        {
            std::lock_guard<std::mutex> guard(entry->lock);
            // Another thread may have stored a preview during the decode, and then that one stays.
            // A preview that came out empty is stored too, so a picture that failed is not tried
            // again until its file changes.
            if (!entry->preview) entry->preview = preview;
        }
        ++m_made;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Reached after a stop as well. Letting go of the entries also means that a second call to run
    // finds nothing to do.
    m_snapshot.clear();
    // The count has to be taken before the worker is released.
    m_decodersStarted = m_decoder ? m_decoder->started() : 0;
    m_decoder.reset();
}
