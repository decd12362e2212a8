#pragma once
#include "QuillAppExport.h"
#include "G3D/Rect2D.h"
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Layer;
class LayerText;
class QPainter;
struct ParagraphsData;

// A text layer's text laid out for drawing and for cursor queries, in the
// text's own space: the first line's baseline runs along y = 0, y grows
// downwards, and alignment is about x = 0. Cursor locations count grapheme
// boundaries: 0 before the first grapheme, graphemeCount() after the last.
class QUILLAPP_API Paragraphs {
public:
    ~Paragraphs();
    Paragraphs(const Paragraphs&) = delete;
    Paragraphs& operator=(const Paragraphs&) = delete;

    int graphemeCount() const;
    int lineCount() const;
    // The lines' boxes (each from its ascent to its descent, trailing blanks
    // included), joined.
    G3D::Rect2D bounds() const;
    // Draws the text (with the selection highlight) through the painter's
    // current transform, which maps text space to the target.
    void draw(QPainter& painter) const;

private:
    friend class DrawSkiaCanvasLayerText;
    Paragraphs();
    std::unique_ptr<ParagraphsData> d;
};

// Lays text layers out with Qt's text engine, answers cursor and hit
// queries, and draws the text into a layer's tiles. Fonts need a running
// QGuiApplication; one renderer serves one thread at a time.
class QUILLAPP_API DrawSkiaCanvasLayerText {
public:
    // Largest region a text is drawn into, in canvas pixels either side of
    // the origin, and the most tiles one text may fill.
    static constexpr int rasterLimit = 16384;
    static constexpr int maxRasterTiles = 4096;
    // Font sizes are clamped to this; zero, negative and unreadable sizes
    // lay out at 1 and draw nothing.
    static constexpr float maxFontSize = 2000.0f;

    DrawSkiaCanvasLayerText();
    ~DrawSkiaCanvasLayerText() = default;

    // Empty for a null text. selectionStart and selectionEnd are cursor
    // locations; the range between them is drawn highlighted (-1: none).
    std::shared_ptr<Paragraphs> generateParagraphs(std::shared_ptr<LayerText> text, int selectionStart,
                                                   int selectionEnd) const;

    // Replaces the layer's tiles with the text drawn through the text's
    // transform, and sets the layer's bounding box to the text's box. False
    // (the layer untouched) without paragraphs or a layer; false with the
    // layer emptied when the transform is not finite.
    bool rasterizeToLayer(std::shared_ptr<LayerText> text, std::shared_ptr<Paragraphs> paragraphs,
                          std::shared_ptr<Layer> layer) const;

    // The caret at a location in text space: x, and the top and bottom of
    // its line (top < bottom). False for a location outside the text.
    bool cursorAtLocation(const std::shared_ptr<Paragraphs>& paragraphs, int location, float& x, float& top,
                          float& bottom) const;
    // The location nearest a point of text space, or -1 when the point is
    // off the text's box.
    int cursorLocationAtPos(const std::shared_ptr<Paragraphs>& paragraphs, int x, int y) const;
    // The location nearest a point anywhere; -1 only without paragraphs.
    int cursorLocationClosestAtPos(const std::shared_ptr<Paragraphs>& paragraphs, int x, int y) const;

    // Entry i is the byte offset of cursor location i in the UTF-8 text,
    // for i = 0 .. graphemes; one more entry of -1 follows the last.
    void generateGraphemePositions(const std::string& text, std::vector<int>& positions) const;

    // True when a font of the text's font set is not installed (a
    // substitute is drawn), with those names appended in font-set order.
    bool missingFontsCheck(std::shared_ptr<LayerText> text, std::deque<std::string>& names) const;
};
