#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AssetsDirectory;
class Canvas;
class SimpleImage;
class Stage;

// One of the two parts of a panel that load lazily from its file: the
// object, the mutex that guards loading, closing and every use of it from
// another thread, the load flags, and where the section lies in the file.
template <class T>
struct PanelSection {
    // The object, owned. `view` mirrors it for readers that do not hold the
    // mutex (flag checks, the GUI thread), so they never see a torn pointer.
    T* get() const { return view.load(); }
    // Under the mutex. The old object goes after the new one is visible.
    void reset(std::unique_ptr<T> object) {
        owned.swap(object);
        view.store(owned.get());
    }

    std::unique_ptr<T> owned;
    std::atomic<T*> view{nullptr};
    mutable std::mutex ioMutex;
    std::atomic<bool> loading{false};
    std::atomic<bool> loaded{false};
    std::atomic<bool> loadFailed{false};
    uint32_t dataSize = 0;
    int64_t dataOffset = 0; // 64-bit: sections may lie past 2 GiB
};

// Everything a Panel holds. It lives behind one pointer so that a const
// Panel can still load its canvas and stage and cache thumbnails.
struct PanelData {
    std::shared_ptr<SimpleImage> previewImageCompressed;
    std::mutex previewMutex;
    std::vector<std::shared_ptr<SimpleImage>> thumbnailCache = std::vector<std::shared_ptr<SimpleImage>>(3);
    uint32_t previewImageVersion = 0;
    uint32_t panelDataSize = 0;
    std::string currentFilePath;
    bool changedSinceSave = true;
    bool stagePreviewChanged = false;
    bool canvasPreviewChanged = false;
    std::string uuid;
    std::string name;
    std::string actionText;
    std::string dialogueText;
    std::string cameraText;
    std::string notesText;
    PanelSection<Canvas> canvas;
    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    PanelSection<Stage> stage;
    float stageCameraFocalLength = 0.0f;
    std::deque<std::shared_ptr<AssetsDirectory>> stageUsedexternalAssetsFilePaths;
};
