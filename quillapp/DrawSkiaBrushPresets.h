#pragma once
#include "QuillAppExport.h"
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BrushFolder;
class BrushPreset;
class BrushPresetBase;
class BrushPresets;
class DrawSkiaStyle;
class QPainter;
class SimpleImage;

// How the brush rows are drawn: one layout, the list's.
enum class BrushPresetsDrawStyle : int32_t { List = 0 };
// What a brush row shows beside its label.
enum class BrushPresetsStyle : int32_t { List = 1, Tip = 2, Stroke = 3, StrokeTip = 4 };

// The brush library's rows and the favourite tiles, drawn with QPainter.
// Rows go depth first in child order, the children of collapsed folders
// left out, 20 pixels of indent per folder level; each row is as wide as the
// list from its indent. Brush pictures (the tip, a sample stroke) are made
// a few per drawing and kept, so a large library fills in over a few
// paints instead of stalling one.
class QUILLAPP_API DrawSkiaBrushPresets {
public:
    static constexpr int indent = 20;
    static int folderWidgetHeight(BrushPresetsDrawStyle drawStyle);
    static int brushWidgetHeight(BrushPresetsDrawStyle drawStyle, BrushPresetsStyle previewMode);

    struct Row {
        std::shared_ptr<BrushFolder> folder;   // the folder that holds the node
        std::shared_ptr<BrushPresetBase> node; // a BrushFolder or a BrushPreset
        QRect rect;                            // from y = 0 at the first row's top
    };
    // The rows of a library as drawBrushPresets places them.
    static void layout(const std::shared_ptr<BrushPresets>& library, BrushPresetsDrawStyle drawStyle,
                       BrushPresetsStyle previewMode, int width, std::vector<Row>& rows);
    // The k-th favourite brush's tile.
    static QRect favoriteRect(int k, int presetWidth, int presetHeight);
    // The label a favourite's tile shows under its picture: the abbreviated
    // label, or the label when there is none, elided to the tile's width.
    struct FavoriteLabel {
        QString whole;
        QString shown;
        QRect rect;
        // The shown text's width in the font it is drawn in.
        int width = 0;
    };
    static FavoriteLabel favoriteLabel(const DrawSkiaStyle& style, const BrushPreset& brush, const QRect& tile);

    DrawSkiaBrushPresets();
    virtual ~DrawSkiaBrushPresets();

    // Draws the rows from y (the first row's top, scrolled); false while some
    // brush pictures are still to be made.
    bool drawBrushPresets(const DrawSkiaStyle& style, QPainter* painter, BrushPresetsDrawStyle drawStyle,
                          BrushPresetsStyle previewMode, const std::shared_ptr<BrushPresets>& library, int y, int width,
                          float scale);
    // One row at (x, y); y moves past it. `pressed` draws it highlighted.
    void drawBrushFolder(const DrawSkiaStyle& style, QPainter* painter, BrushPresetsDrawStyle drawStyle,
                         BrushPresetsStyle previewMode, const std::shared_ptr<BrushFolder>& folder, int& x, int& y,
                         int width, float scale, bool pressed);
    void drawBrushPreset(const DrawSkiaStyle& style, QPainter* painter, BrushPresetsDrawStyle drawStyle,
                         BrushPresetsStyle previewMode, const std::shared_ptr<BrushPreset>& brush, int& x, int& y,
                         int width, float scale, bool pressed);
    // Every favourite's tile; the one at `highlighted` (counting brushes)
    // pressed, -1 none. False while some pictures are still to be made.
    bool drawBrushFavorites(const DrawSkiaStyle& style, QPainter* painter,
                            const std::shared_ptr<BrushPresets>& favourites, int presetWidth, int presetHeight,
                            float scale, int highlighted);
    void drawBrushFavorite(const DrawSkiaStyle& style, QPainter* painter, const std::shared_ptr<BrushPreset>& brush,
                           int x, int y, int width, int height, float scale, bool pressed);

    // How many brush pictures one drawing makes at most.
    static constexpr int picturesPerDraw = 4;

private:
    enum class Picture { Tip, Stroke };
    // The cached picture (premultiplied, ready to draw), made now when the
    // budget allows; null when not (yet) made.
    const QImage* picture(const std::shared_ptr<BrushPreset>& brush, Picture kind, int width, int height, float scale);

    std::map<std::string, QImage> m_pictures;
    int m_budget = picturesPerDraw;
    bool m_missing = false;
};
