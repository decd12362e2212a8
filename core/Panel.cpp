#include "Panel.h"
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Guid.h"
#include "Layer.h"
#include "Matrix2D.h"
#include "PanelData.h"
#include "ProjectDefaults.h"
#include "SimpleImage.h"
#include "Stage.h"
#include "Shellkit.h"

const unsigned int Panel::headerVersion = 4;
const unsigned int Panel::panelVersion = 200;
const unsigned int Panel::canvasVersion = 200;
const unsigned int Panel::stageVersion = 200;

Panel::Panel() : m_data(std::make_unique<PanelData>()) {
    // A shell: "loaded" with nothing in it, so nobody loads before a header.
    m_data->canvas.loaded = true;
    m_data->stage.loaded = true;
}

Panel::Panel(const std::string& name, std::shared_ptr<ProjectDefaults> defaults)
    : m_data(std::make_unique<PanelData>()) {
    m_data->name = name;
    m_data->uuid = Guid::create(true);
    m_data->canvas.reset(std::make_unique<Canvas>());
    m_data->stage.reset(std::make_unique<Stage>(defaults));
    m_data->canvasWidth = uint32_t(m_data->canvas.get()->width());
    m_data->canvasHeight = uint32_t(m_data->canvas.get()->height());
    m_data->canvas.loaded = true;
    m_data->stage.loaded = true;
}

Panel::Panel(const std::string& name, int width, int height, std::shared_ptr<ProjectDefaults> defaults)
    : m_data(std::make_unique<PanelData>()) {
    m_data->name = name;
    m_data->uuid = Guid::create(true);
    m_data->canvas.reset(std::make_unique<Canvas>(width, height));
    m_data->stage.reset(std::make_unique<Stage>(defaults));
    m_data->canvasWidth = uint32_t(m_data->canvas.get()->width());
    m_data->canvasHeight = uint32_t(m_data->canvas.get()->height());
    m_data->canvas.loaded = true;
    m_data->stage.loaded = true;
}

Panel::Panel(const Panel& other, bool keepUuid) : m_data(std::make_unique<PanelData>()) {
    PanelData& d = *m_data;
    const PanelData& o = *other.m_data;
    // Nobody closes or reloads the source's sections while they are copied.
    const PanelSectionLock canvasLock(o.canvas.ioMutex);
    const PanelSectionLock stageLock(o.stage.ioMutex);
    d.uuid = o.uuid;
    d.name = o.name;
    d.actionText = o.actionText;
    d.dialogueText = o.dialogueText;
    d.cameraText = o.cameraText;
    d.notesText = o.notesText;
    d.canvasWidth = o.canvasWidth;
    d.canvasHeight = o.canvasHeight;
    d.stageCameraFocalLength = o.stageCameraFocalLength;
    d.stageUsedexternalAssetsFilePaths = o.stageUsedexternalAssetsFilePaths;

    // Load what the source has not loaded yet; a failure shows up below as
    // a missing object.
    other.loadCanvas();
    other.loadStage();

    if (!keepUuid) d.uuid = Guid::create(true);

    if (std::shared_ptr<SimpleImage> preview = other.previewImageCompressed())
        d.previewImageCompressed = std::make_shared<SimpleImage>(*preview);

    d.currentFilePath = o.currentFilePath;
    d.changedSinceSave = o.changedSinceSave;
    d.stagePreviewChanged = o.stagePreviewChanged;
    d.canvasPreviewChanged = o.canvasPreviewChanged;
    d.canvas.loaded = o.canvas.loaded.load();
    d.canvas.loadFailed = o.canvas.loadFailed.load();
    d.stage.loaded = o.stage.loaded.load();
    d.stage.loadFailed = o.stage.loadFailed.load();
    d.panelDataSize = o.panelDataSize;
    d.canvas.dataSize = o.canvas.dataSize;
    d.canvas.dataOffset = o.canvas.dataOffset;
    d.stage.dataSize = o.stage.dataSize;
    d.stage.dataOffset = o.stage.dataOffset;

    if (const Canvas* canvas = o.canvas.get()) {
        // The copy keeps its layers' identities.
        d.canvas.reset(std::make_unique<Canvas>(*canvas, false, true));
        d.canvasWidth = uint32_t(d.canvas.get()->width());
        d.canvasHeight = uint32_t(d.canvas.get()->height());
    } else {
        d.canvas.reset(std::make_unique<Canvas>(int(o.canvasWidth), int(o.canvasHeight)));
    }
    const Stage* stage = o.stage.get();
    d.stage.reset(stage ? std::make_unique<Stage>(*stage)
                        : std::make_unique<Stage>(std::shared_ptr<ProjectDefaults>()));
    d.stageCameraFocalLength = o.stageCameraFocalLength;
}

Panel::~Panel() {
    const PanelSectionLock canvasLock(m_data->canvas.ioMutex);
    const PanelSectionLock stageLock(m_data->stage.ioMutex);
    m_data->canvas.reset(nullptr);
    m_data->stage.reset(nullptr);
    m_data->canvas.loaded = false;
    m_data->stage.loaded = false;
}

const std::string& Panel::uuid() const { return m_data->uuid; }

void Panel::setUuid(const std::string& uuid) {
    if (&uuid != &m_data->uuid) m_data->uuid = uuid;
}

void Panel::generateNewUuid() {
    m_data->uuid = Guid::create(true);
    m_data->changedSinceSave = true;
}

namespace {
// Marks changed even when the text is the same: the setters are called for
// edits the user made.
void setText(std::string& field, const std::string& value, bool& changed) {
    if (&field != &value) field = value;
    changed = true;
}
} // namespace

const std::string& Panel::name() const { return m_data->name; }
void Panel::setName(const std::string& name) { setText(m_data->name, name, m_data->changedSinceSave); }
const std::string& Panel::actionText() const { return m_data->actionText; }
void Panel::setActionText(const std::string& text) { setText(m_data->actionText, text, m_data->changedSinceSave); }
const std::string& Panel::dialogueText() const { return m_data->dialogueText; }
void Panel::setDialogueText(const std::string& text) { setText(m_data->dialogueText, text, m_data->changedSinceSave); }
const std::string& Panel::cameraText() const { return m_data->cameraText; }
void Panel::setCameraText(const std::string& text) { setText(m_data->cameraText, text, m_data->changedSinceSave); }
const std::string& Panel::notesText() const { return m_data->notesText; }
void Panel::setNotesText(const std::string& text) { setText(m_data->notesText, text, m_data->changedSinceSave); }
const std::string& Panel::currentFilePath() const { return m_data->currentFilePath; }

void Panel::setCurrentFilePath(const std::string& path) {
    if (&path != &m_data->currentFilePath) m_data->currentFilePath = path;
}

float Panel::stageCameraFocalLength() const { return m_data->stageCameraFocalLength; }

void Panel::setStageCameraFocalLength(const float& focalLength) {
    m_data->stageCameraFocalLength = focalLength;
    m_data->changedSinceSave = true;
}

bool Panel::changedSinceSave() const { return m_data->changedSinceSave; }
void Panel::setChangedSinceSave(bool changed) { m_data->changedSinceSave = changed; }
bool Panel::stagePreviewChanged() const { return m_data->stagePreviewChanged; }
void Panel::setStagePreviewChanged(bool changed) { m_data->stagePreviewChanged = changed; }
bool Panel::canvasPreviewChanged() const { return m_data->canvasPreviewChanged; }
void Panel::setCanvasPreviewChanged(bool changed) { m_data->canvasPreviewChanged = changed; }
uint32_t Panel::canvasWidth() const { return m_data->canvasWidth; }
uint32_t Panel::canvasHeight() const { return m_data->canvasHeight; }

void Panel::setCanvasSize(int width, int height) {
    if (uint32_t(width) == m_data->canvasWidth && uint32_t(height) == m_data->canvasHeight) return;
    m_data->canvasWidth = uint32_t(width);
    m_data->canvasHeight = uint32_t(height);
    if (PanelSectionGuard<Canvas> canvas = lockCanvas(true)) {
        canvas->setWidth(width);
        canvas->setHeight(height);
    }
}

void Panel::setImageSize(int width, int height) {
    if (uint32_t(width) == m_data->canvasWidth && uint32_t(height) == m_data->canvasHeight) return;
    if (PanelSectionGuard<Canvas> held = lockCanvas(true)) {
        Canvas& canvas = *held;
        const float sx = float(width) / float(canvas.width());
        const float sy = float(height) / float(canvas.height());
        const G3D::Matrix2D scale(sx, 0, 0, 0, sy, 0, 0, 0, 1);
        for (const std::shared_ptr<Layer>& layer : canvas.getLayers())
            if (layer) layer->transform(std::shared_ptr<Layer>(), scale, TransformFilterType::Bicubic);
        if (std::shared_ptr<Layer> mask = canvas.getQuickMaskLayer())
            mask->transform(std::shared_ptr<Layer>(), scale, TransformFilterType::Bicubic);
        canvas.setWidth(width);
        canvas.setHeight(height);
    }
    m_data->canvasWidth = uint32_t(width);
    m_data->canvasHeight = uint32_t(height);
}

std::deque<std::shared_ptr<AssetsDirectory>>& Panel::stageUsedexternalAssetsFilePaths() {
    return m_data->stageUsedexternalAssetsFilePaths;
}

namespace {
// Loads an unloaded section, under the lock the guard already holds.
auto loader(const Panel* panel, bool (Panel::*load)() const, bool wanted) {
    return [=] {
        if (wanted) (panel->*load)();
    };
}
} // namespace

PanelSectionGuard<Canvas> Panel::lockCanvas(bool load) {
    return {m_data->canvas.ioMutex, m_data->canvas.view, loader(this, &Panel::loadCanvas, load)};
}

PanelSectionGuard<const Canvas> Panel::lockCanvas() const {
    return {m_data->canvas.ioMutex, m_data->canvas.view, [] {}};
}

PanelSectionGuard<Stage> Panel::lockStage(bool load) {
    return {m_data->stage.ioMutex, m_data->stage.view, loader(this, &Panel::loadStage, load)};
}

PanelSectionGuard<const Stage> Panel::lockStage() const {
    return {m_data->stage.ioMutex, m_data->stage.view, [] {}};
}

PanelSections Panel::lockSections(bool load) { return {lockCanvas(load), lockStage(load)}; }

Canvas* Panel::canvas(bool load) {
    if (!load || m_data->canvas.loaded) return m_data->canvas.get();
    // Shows in the log who asked for a canvas that was not loaded.
    Shellkit::printBacktrace();
    loadCanvas();
    return m_data->canvas.loaded ? m_data->canvas.get() : nullptr;
}

const Canvas* Panel::canvas() const { return m_data->canvas.get(); }

Stage* Panel::stage(bool load) {
    if (!load || m_data->stage.loaded) return m_data->stage.get();
    Shellkit::printBacktrace();
    loadStage();
    return m_data->stage.loaded ? m_data->stage.get() : nullptr;
}

const Stage* Panel::stage() const { return m_data->stage.get(); }
bool Panel::canvasLoaded() const { return m_data->canvas.loaded && m_data->canvas.get(); }
bool Panel::stageLoaded() const { return m_data->stage.loaded && m_data->stage.get(); }
bool Panel::needCanvas() const { return m_data->canvas.loaded; }
bool Panel::needStage() const { return m_data->stage.loaded; }
bool Panel::canvasLoading() const { return m_data->canvas.loading; }
bool Panel::canvasLoadFailed() const { return m_data->canvas.loadFailed; }
bool Panel::stageLoading() const { return m_data->stage.loading; }
bool Panel::stageLoadFailed() const { return m_data->stage.loadFailed; }
std::mutex& Panel::canvasIOMutex() const { return m_data->canvas.ioMutex; }
std::mutex& Panel::stageIOMutex() const { return m_data->stage.ioMutex; }

uint64_t Panel::memSize() const {
    const PanelData& d = *m_data;
    uint64_t size = sizeof(Panel) + sizeof(PanelData);
    {
        std::lock_guard<std::mutex> lock(m_data->previewMutex);
        if (d.previewImageCompressed) size += sizeof(SimpleImage) + d.previewImageCompressed->size;
        for (const std::shared_ptr<SimpleImage>& thumb : d.thumbnailCache)
            if (thumb) size += sizeof(SimpleImage) + thumb->size;
    }
    size += d.currentFilePath.size() + d.uuid.size() + d.name.size() + d.actionText.size() + d.dialogueText.size() +
            d.cameraText.size() + d.notesText.size();
    {
        const PanelSectionLock lock(d.canvas.ioMutex);
        if (const Canvas* canvas = d.canvas.get()) size += canvas->memSize();
    }
    for (const std::shared_ptr<AssetsDirectory>& folder : d.stageUsedexternalAssetsFilePaths)
        if (folder) size += folder->memSize();
    return size;
}

// Preview and thumbnails.

std::shared_ptr<SimpleImage> Panel::previewImageCompressed() const {
    std::lock_guard<std::mutex> lock(m_data->previewMutex);
    return m_data->previewImageCompressed;
}

void Panel::setPreviewImageCompressed(std::shared_ptr<SimpleImage> image) {
    std::lock_guard<std::mutex> lock(m_data->previewMutex);
    m_data->previewImageCompressed = std::move(image);
    ++m_data->previewImageVersion;
    for (std::shared_ptr<SimpleImage>& slot : m_data->thumbnailCache) slot.reset();
}

uint32_t Panel::previewImageVersion() const { return m_data->previewImageVersion; }

std::shared_ptr<SimpleImage> Panel::decodedPreview() const {
    // Decoded outside the lock: two threads may decode at once, which is
    // cheaper than making every palette wait.
    std::shared_ptr<SimpleImage> preview = previewImageCompressed();
    if (!preview || preview->size == 0) return nullptr;
    auto decoded = std::make_shared<SimpleImage>(*preview);
    if (!decoded->decompressJPEG()) return nullptr;
    return decoded;
}

std::shared_ptr<SimpleImage> Panel::scaledPreview(int width, int height) const {
    std::shared_ptr<SimpleImage> decoded = decodedPreview();
    if (!decoded) return nullptr;
    return decoded->resampleImageDownFastColor(width, height);
}

std::shared_ptr<SimpleImage> Panel::previewImageDecompressed() { return decodedPreview(); }

bool Panel::previewSize(int& width, int& height) const {
    std::shared_ptr<SimpleImage> preview = previewImageCompressed();
    if (!preview || preview->size == 0 || preview->width <= 0 || preview->height <= 0) return false;
    width = preview->width;
    height = preview->height;
    return true;
}

std::shared_ptr<SimpleImage> Panel::thumbnailRawImage(int width, int height, PanelThumbnailType type, bool generate) {
    const int slot = int(type);
    const bool cached = slot >= 0 && slot < 3;
    if (cached) {
        std::shared_ptr<SimpleImage> image;
        {
            std::lock_guard<std::mutex> lock(m_data->previewMutex);
            image = m_data->thumbnailCache[size_t(slot)];
        }
        if (image && image->data && image->size > 0 && image->width == width && image->height == height) return image;
    }
    std::shared_ptr<SimpleImage> thumbnail;
    if (generate) {
        std::shared_ptr<SimpleImage> decoded = decodedPreview();
        if (!decoded) {
            // A damaged preview leaves the cache as it was.
            std::shared_ptr<SimpleImage> preview = previewImageCompressed();
            if (preview && preview->size > 0) return nullptr;
        } else {
            thumbnail = decoded->resampleImageDownFastColor(width, height);
        }
    }
    if (!cached) return thumbnail;
    std::lock_guard<std::mutex> lock(m_data->previewMutex);
    m_data->thumbnailCache[size_t(slot)] = thumbnail;
    return m_data->thumbnailCache[size_t(slot)];
}

std::shared_ptr<SimpleImage> Panel::thumbnailRawImageWithWidth(int width, PanelThumbnailType type, bool generate) {
    int w = 0, h = 0;
    if (!previewSize(w, h)) return nullptr;
    return thumbnailRawImage(width, int((float(h) / float(w)) * float(width)), type, generate);
}

std::shared_ptr<SimpleImage> Panel::thumbnailRawImageWithHeight(int height, PanelThumbnailType type, bool generate) {
    int w = 0, h = 0;
    if (!previewSize(w, h)) return nullptr;
    return thumbnailRawImage(int((float(w) / float(h)) * float(height)), height, type, generate);
}

void Panel::thumbnailRawImage(std::shared_ptr<SimpleImage> target, int width, int height) const {
    if (!target) return;
    std::shared_ptr<SimpleImage> scaled = scaledPreview(width, height);
    if (!scaled || !scaled->data) return;
    // The target takes over the result's buffer.
    SimpleImage::releaseBuffer(target->data);
    target->data = scaled->data;
    target->size = scaled->size;
    target->width = scaled->width;
    target->height = scaled->height;
    scaled->data = nullptr;
    scaled->size = 0;
    scaled->width = 0;
    scaled->height = 0;
}

void Panel::thumbnailRawImageWithWidth(std::shared_ptr<SimpleImage> target, int width) const {
    int w = 0, h = 0;
    if (!previewSize(w, h)) return;
    thumbnailRawImage(std::move(target), width, int((float(h) / float(w)) * float(width)));
}

void Panel::thumbnailRawImageWithHeight(std::shared_ptr<SimpleImage> target, int height) const {
    int w = 0, h = 0;
    if (!previewSize(w, h)) return;
    thumbnailRawImage(std::move(target), int((float(w) / float(h)) * float(height)), height);
}
