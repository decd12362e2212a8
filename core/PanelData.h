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

// Everything a Panel holds. It lives behind one pointer so that a const
// Panel can still load its canvas and stage and cache thumbnails.
struct PanelData {
    std::shared_ptr<SimpleImage> previewImageCompressed;
    std::mutex previewMutex;
    std::vector<std::shared_ptr<SimpleImage>> thumbnailCache = std::vector<std::shared_ptr<SimpleImage>>(3);
    uint32_t previewImageVersion = 0;
    uint32_t panelDataSize = 0;
    std::atomic<bool> canvasLoading{false};
    std::atomic<bool> canvasLoaded{false};
    std::atomic<bool> canvasLoadFailed{false};
    uint32_t canvasDataSize = 0;
    int64_t canvasDataOffset = 0; // 64-bit: sections may lie past 2 GiB
    std::atomic<bool> stageLoading{false};
    std::atomic<bool> stageLoaded{false};
    std::atomic<bool> stageLoadFailed{false};
    uint32_t stageDataSize = 0;
    int64_t stageDataOffset = 0;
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
    Canvas* canvas = nullptr;
    std::mutex canvasIOMutex;
    uint32_t canvasWidth = 0;
    uint32_t canvasHeight = 0;
    Stage* stage = nullptr;
    std::mutex stageIOMutex;
    float stageCameraFocalLength = 0.0f;
    std::deque<std::shared_ptr<AssetsDirectory>> stageUsedexternalAssetsFilePaths;
};
