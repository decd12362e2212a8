#pragma once
#include "PanelSectionGuard.h"
#include "PanelThumbnailType.h"
#include "QuillCoreExport.h"
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace G3D {
class BinaryInput;
class BinaryOutput;
} // namespace G3D
class AssetsDirectory;
class Canvas;
class ProjectDefaults;
class SimpleImage;
class Stage;
struct PanelData;

// One storyboard panel: identity, texts, preview and the two heavy parts,
// its canvas and its stage, which load from the panel's ".qmn" file only
// when something needs them.
class QUILLCORE_API Panel {
public:
    static const unsigned int headerVersion;
    static const unsigned int panelVersion;
    static const unsigned int canvasVersion;
    static const unsigned int stageVersion;

    // The shell a panel file is loaded into.
    Panel();
    Panel(const std::string& name, std::shared_ptr<ProjectDefaults> defaults);
    Panel(const std::string& name, int width, int height, std::shared_ptr<ProjectDefaults> defaults);
    // Holds the other panel's canvas and stage locks while it copies.
    Panel(const Panel& other, bool keepUuid = false);
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel();

    const std::string& uuid() const;
    void setUuid(const std::string& uuid);
    void generateNewUuid();
    const std::string& name() const;
    void setName(const std::string& name);
    const std::string& actionText() const;
    void setActionText(const std::string& text);
    const std::string& dialogueText() const;
    void setDialogueText(const std::string& text);
    const std::string& cameraText() const;
    void setCameraText(const std::string& text);
    const std::string& notesText() const;
    void setNotesText(const std::string& text);
    const std::string& currentFilePath() const;
    void setCurrentFilePath(const std::string& path);
    float stageCameraFocalLength() const;
    void setStageCameraFocalLength(const float& focalLength);
    bool changedSinceSave() const;
    void setChangedSinceSave(bool changed);
    bool stagePreviewChanged() const;
    void setStagePreviewChanged(bool changed);
    bool canvasPreviewChanged() const;
    void setCanvasPreviewChanged(bool changed);
    uint32_t canvasWidth() const;
    uint32_t canvasHeight() const;
    // Changes the picture bounds only; no layer is scaled.
    void setCanvasSize(int width, int height);
    // Scales every layer and the quick mask to the new size.
    void setImageSize(int width, int height);
    std::deque<std::shared_ptr<AssetsDirectory>>& stageUsedexternalAssetsFilePaths();

    // Another thread reaches the canvas and stage through these guards: each
    // holds the section's I/O mutex while it lives (lockSections takes both,
    // canvas first), so nobody closes or reloads the section meanwhile. With
    // load set, an unloaded section is read from the panel file first, under
    // the held lock. The panel's own operations called on the same thread
    // while a guard lives use the held lock.
    PanelSectionGuard<Canvas> lockCanvas(bool load);
    PanelSectionGuard<const Canvas> lockCanvas() const;
    PanelSectionGuard<Stage> lockStage(bool load);
    PanelSectionGuard<const Stage> lockStage() const;
    PanelSections lockSections(bool load);

    // The bare pointers: for the thread that alone closes sections, or for a
    // caller holding the I/O mutex. With load set, an unloaded canvas is read
    // from the panel file first; null when that fails.
    Canvas* canvas(bool load);
    const Canvas* canvas() const;
    Stage* stage(bool load);
    const Stage* stage() const;
    bool canvasLoaded() const;
    bool stageLoaded() const;
    bool needCanvas() const;
    bool needStage() const;
    bool canvasLoading() const;
    bool canvasLoadFailed() const;
    bool stageLoading() const;
    bool stageLoadFailed() const;
    // Held by anyone using the loaded canvas or stage from another thread;
    // canvas before stage. Prefer the guards above: a panel operation that
    // locks (load, close, copy, memSize, the size changes) waits forever when
    // its caller holds the bare mutex.
    std::mutex& canvasIOMutex() const;
    std::mutex& stageIOMutex() const;

    // Holds the canvas lock while it counts the canvas.
    uint64_t memSize() const;

    // Saving and renaming. The file is written beside its target and moved
    // into place only when complete. They take no lock: a caller that may
    // save beside a load or close of the same panel holds lockSections().
    bool saveAs(std::string& error, const std::string& newName, const std::string& newFilePath, bool validate,
                bool useSystemTemporaryFolder);
    bool save(std::string& error, bool validate, bool useSystemTemporaryFolder);
    bool rename(std::string& error, const std::string& newName, const std::string& newFilePath);
    std::string save(bool validate, bool useSystemTemporaryFolder);
    std::string saveAs(const std::string& newName, const std::string& newFilePath, bool validate,
                       bool useSystemTemporaryFolder);
    std::string rename(const std::string& newName, const std::string& newFilePath);

    // Loading: the header, preview and panel data at once, canvas and stage
    // on demand.
    bool loadHeader(std::string& error);
    // loadHeader for a panel the program opens: a missing preview (a save cut
    // short, a file from another tool) is no news to the user; the panel is
    // marked changed instead, so its next save writes one.
    bool loadHeaderRepairingPreview(std::string& error);
    bool loadCanvas(std::string& error) const;
    bool loadCanvas() const;
    bool loadStage(std::string& error) const;
    bool loadStage() const;
    void closeCanvas();
    void closeStage();

    // The file's header (padded to its fixed size) and the compressed panel
    // data block. The header writer fails only for a uuid too long to fit.
    bool streamOutHeader(G3D::BinaryOutput& stream) const;
    bool streamOutPanelData(G3D::BinaryOutput& stream) const;
    // Reads an inflated panel data block; a block that ends early throws
    // the stream's reason.
    bool streamInPanelData(G3D::BinaryInput& in, std::string& error, bool legacy) const;

    // Preview (JPEG bytes) and thumbnails decoded from it.
    std::shared_ptr<SimpleImage> previewImageCompressed() const;
    void setPreviewImageCompressed(std::shared_ptr<SimpleImage> image);
    uint32_t previewImageVersion() const;
    std::shared_ptr<SimpleImage> previewImageDecompressed();
    std::shared_ptr<SimpleImage> thumbnailRawImage(int width, int height, PanelThumbnailType type, bool generate);
    std::shared_ptr<SimpleImage> thumbnailRawImageWithWidth(int width, PanelThumbnailType type, bool generate);
    std::shared_ptr<SimpleImage> thumbnailRawImageWithHeight(int height, PanelThumbnailType type, bool generate);
    void thumbnailRawImage(std::shared_ptr<SimpleImage> target, int width, int height) const;
    void thumbnailRawImageWithWidth(std::shared_ptr<SimpleImage> target, int width) const;
    void thumbnailRawImageWithHeight(std::shared_ptr<SimpleImage> target, int height) const;

private:
    std::shared_ptr<SimpleImage> decodedPreview() const;
    std::shared_ptr<SimpleImage> scaledPreview(int width, int height) const;
    bool previewSize(int& width, int& height) const;

    std::unique_ptr<PanelData> m_data;
};
