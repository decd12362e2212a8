#pragma once
#include "PanelThumbnailType.h"
#include "QuillAppExport.h"
#include <functional>
#include <memory>

class Panel;
class SimpleImage;

// Makes panel thumbnails from the panels' stored previews on worker threads,
// so the panel views draw what is ready and never decode while scrolling.
// The newest requests run first: the page in view is served before the
// pages scrolled past. Thumbnails land in the panel's own cache.
class QUILLAPP_API PanelThumbnailLoader {
public:
    // `ready` runs on a worker thread after each thumbnail is made; a view
    // posts a repaint to its own thread from it.
    explicit PanelThumbnailLoader(std::function<void()> ready = {});
    // Drops what is queued and waits for the thumbnails being made.
    ~PanelThumbnailLoader();
    PanelThumbnailLoader(const PanelThumbnailLoader&) = delete;
    PanelThumbnailLoader& operator=(const PanelThumbnailLoader&) = delete;

    // The panel's thumbnail of that size when it is made; otherwise null,
    // with `pending` set when it is being made (a panel without a preview,
    // or whose preview did not decode, has none to wait for).
    std::shared_ptr<SimpleImage> thumbnail(const std::shared_ptr<Panel>& panel, int width, int height,
                                           PanelThumbnailType type, bool& pending);
    // Forgets the requests not started yet, as when the view's panels change.
    void dropQueued();
    void waitIdle();
    int queuedCount() const;

private:
    struct Shared;
    std::unique_ptr<Shared> m;
};
