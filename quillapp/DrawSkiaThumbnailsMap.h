#pragma once
#include "QuillAppExport.h"

class Project;
class QPainter;

// The canvas view's mini map: every panel of the project as a thumbnail in
// one column, the panels the split view shows framed as the view window.
// The column is as wide as the map; it scrolls so the view window sits in
// the middle where the ends allow. Drawing and the position queries share
// one layout.
class QUILLAPP_API DrawSkiaThumbnailsMap {
public:
    // Gap around and between the thumbnails.
    static constexpr int spacing = 4;
    // The height one panel takes (its thumbnail and one gap) in a map of
    // that width, from the project's canvas proportions.
    static int cellHeight(const Project* project, int width);
    // Where the column's top lies in a map of that height.
    static int columnTop(const Project* project, int first, int count, int width, int height);

    DrawSkiaThumbnailsMap();
    virtual ~DrawSkiaThumbnailsMap();

    // Draws the map; true when some thumbnails could not be drawn yet and
    // the map should be drawn again later.
    bool drawVerticalMap(QPainter* painter, const Project* project, int first, int count, int width, int height,
                         float ratio);
    bool insideViewWindow(const Project* project, int first, int count, int width, int height, float ratio, int y);
    // The panel whose cell holds y; -1 for none.
    int insidePanel(const Project* project, int first, int count, int width, int height, float ratio, int y);
    // The view window's height.
    int viewWindowSize(const Project* project, int first, int count, int width);
    // The first panel that keeps the view window under a pointer dragged
    // from pressY to y, the map laid out as at the press.
    int moveViewNewStartPanelIdx(const Project* project, int first, int count, int width, int height, float ratio,
                                 int pressY, int y);
};
