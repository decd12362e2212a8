#pragma once
#include "QuillAppExport.h"
#include <vector>

class Project;
class QPainter;

// The organiser grid's mini map: the whole grid squeezed into a strip's
// height (never enlarged), the cells as small blocks and the part in view
// framed as the view window. Drawing and the position queries share one
// scale.
class QUILLAPP_API DrawSkiaThumbnailsMiniMap {
public:
    DrawSkiaThumbnailsMiniMap();
    virtual ~DrawSkiaThumbnailsMiniMap();

    // Draws the strip at (x, y, w, h) for a grid laid out in cellX/cellY,
    // viewW wide and viewH high in view, scrolled to `scroll`.
    void drawMiniMap(QPainter* painter, const Project* project, const std::vector<int>& cellX,
                     const std::vector<int>& cellY, const std::vector<int>& groupStart, int viewW, int viewH,
                     int scroll, int x, int y, int w, int h, int cellW, int cellH);
    // The view y that the strip's y (its top at mapY, mapH high) stands for;
    // with `clamp`, kept within the grid's content.
    int mapToViewY(const std::vector<int>& cellY, int viewW, int viewH, int scroll, int mapY, int mapW, int mapH,
                   int cellH, int y, bool clamp) const;
    // Whether the strip's y lies in the window that stands for the view.
    bool insideViewWindowY(const std::vector<int>& cellY, int viewW, int viewH, int scroll, int mapY, int mapW,
                           int mapH, int cellH, int y) const;

private:
    static int contentHeight(const std::vector<int>& cellY, int cellH);
    static float scale(const std::vector<int>& cellY, int cellH, int mapH);
};
