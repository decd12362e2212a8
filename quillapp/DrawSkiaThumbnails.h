#pragma once
#include <QString>
#include "QuillAppExport.h"
#include <functional>
#include <memory>

class DrawSkiaStyle;
class Panel;
class PanelThumbnailLoader;
class Project;
class QFontMetrics;
class QPainter;

// One panel cell of the organiser's grid or the timeline's strip: the
// thumbnail from the panel's stored preview, then the strips the palette
// shows (title, info, action, dialogue, camera, notes). Thumbnails are made
// on worker threads; a cell whose thumbnail is not ready shows a placeholder
// and says so, and `ready` runs (on a worker thread) when one arrives.
class QUILLAPP_API DrawSkiaThumbnails {
public:
    struct Settings {
        int kind = 1; // 1 grid, 0 strip
        bool showThumbnails = true;
        bool showTitle = true;
        bool showInfo = true;
        bool showAction = false;
        bool showDialogue = false;
        bool showCamera = false;
        bool showNotes = false;
        bool development = false;
    };

    explicit DrawSkiaThumbnails(std::function<void()> ready = {});
    virtual ~DrawSkiaThumbnails();

    // True while the cell's thumbnail is being made.
    bool drawPanel(QPainter* painter, const std::shared_ptr<Panel>& panel, const Project* project,
                   const Settings& settings, const DrawSkiaStyle& style, bool current, bool selected, float ratio,
                   int x, int y, int cellW, int cellH, int imageW, int imageH);
    void drawPlusSymbol(QPainter* painter, const DrawSkiaStyle& style, int x, int y, int w, int h);
    // The cell size changed: thumbnails queued at the old size are not made.
    void clearPanelThumbanailPreviews();
    PanelThumbnailLoader& loader() { return *m_loader; }

    // A line of a cell (its title) in `width` pixels: whole, ending in "…",
    // or nothing, never with letters cut off.
    static QString lineText(const QFontMetrics& metrics, const QString& text, int width);

    static constexpr int titleHeight = 16;
    static constexpr int infoHeight = 12;
    static constexpr int textHeight = 70;

private:
    std::unique_ptr<PanelThumbnailLoader> m_loader;
};
