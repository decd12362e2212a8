#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AssetEntry;
class ChildProcessWorker;
class SimpleImage;

// What the palette shows of an asset: a thumbnail for pictures, layered
// pictures, panel files and models with a picture beside them, the codec and
// duration for sound. Lives in memory only, in the entry's `preview`.
class AssetEntryPreview {
public:
    // Source picture size in pixels (image, flattened layered image, panel canvas).
    uint32_t width = 0;
    uint32_t height = 0;
    // Sound: microseconds and codec name as the clip media reports them.
    int64_t duration = 0;
    std::string format;
    // 8-bit RGBA, opaque, already sized for devicePixelRatio; empty when no
    // thumbnail could be made.
    std::shared_ptr<SimpleImage> image;
    float devicePixelRatio = 1.0f;

    // Fills the record for the entry, which no other thread may change
    // meanwhile: a private copy, or the entry under its lock.
    // Failures leave the fields as they were. Pictures are decoded in
    // `decoder`'s child process (see pictureDecoder), or in a child of their
    // own without one.
    void generateAssetPreview(const std::shared_ptr<AssetEntry>& entry, float ratio,
                              ChildProcessWorker* decoder = nullptr);
    // A child process that decodes picture files for generateAssetPreview,
    // kept for a whole pass over many pictures.
    static std::unique_ptr<ChildProcessWorker> pictureDecoder();

    // How long a picture file's decode may take before its child process is
    // killed and the picture goes without a thumbnail (20 s unless set).
    static void setPictureTimeLimit(std::chrono::milliseconds limit);

    // The picture file's pixels as RGBA, rows top first; empty when it cannot
    // be read. FreeImage hands out BGRA: red and blue are swapped here.
    static std::shared_ptr<SimpleImage> loadRGBA(const std::string& path);
    // Blends every pixel that is not opaque over a white and grey
    // checkerboard of cells of floor(4 x ratio) pixels, starting white.
    static void putOnCheckerboard(SimpleImage& image, float ratio);
    // Blends every pixel over white.
    static void putOnWhite(SimpleImage& image);
    // The source picture size of the asset's preview, read from the entry of
    // that path in the application's asset map under its lock; 0 x 0 when
    // the asset has no preview picture yet.
    static std::pair<int, int> sourceSize(const AssetEntry& asset);
};

// Fills the previews of a copy of the asset map, taken when it is made, on
// its own thread, and notes files that changed on disk since they were
// scanned. Files are read from a copy of each entry; the entry is locked
// only to test and to store. A stop request ends the run after the entry in
// hand.
class AssetThumbnailsRun {
public:
    AssetThumbnailsRun(const std::map<std::string, std::shared_ptr<AssetEntry>>& assets, float ratio);
    ~AssetThumbnailsRun();
    void run();
    void requestStop() { m_stop = true; }
    bool stopRequested() const { return m_stop; }
    // Previews made by the last run.
    int made() const { return m_made; }
    // Files whose size or date on disk differed from their entry's; the
    // entries now hold the new values and their previews are made anew.
    const std::vector<std::string>& changedFiles() const { return m_changed; }
    // Decoding child processes the last run started: one for a whole pass,
    // and one more after each picture that crashed or hung its decoder.
    int decodersStarted() const { return m_decodersStarted; }

private:
    std::map<std::string, std::shared_ptr<AssetEntry>> m_snapshot;
    float m_ratio;
    std::atomic<bool> m_stop{false};
    int m_made = 0;
    std::vector<std::string> m_changed;
    std::unique_ptr<ChildProcessWorker> m_decoder;
    int m_decodersStarted = 0;
};
