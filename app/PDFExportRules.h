#pragma once
#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

struct ExportOptions;
class QFont;
class QPaintDevice;

// Where a PDF page puts its pictures and texts. Lengths are centimetres
// unless named pixels; a length becomes device pixels through the pixels
// per cm of its axis.
struct PDFPageMetrics {
    // The paint rectangle (the page inside its margins), device pixels.
    float pageWidth = 0.0f, pageHeight = 0.0f;
    float pixelsPerCmX = 0.0f, pixelsPerCmY = 0.0f;
    float rowSpacing = 0.0f, columnSpacing = 0.0f;
    // The box a panel's cell starts from.
    float cellWidth = 0.0f, cellHeight = 0.0f;
    // Inset of the pictures and the footer from the left.
    float marginLeft = 0.4f;
    // Inset of the project name from the left and of the logo from the right.
    float headerMargin = 0.4f;
    // The first row's distance from the top.
    float gridTop = 0.0f;
};

// The pure rules of the PDF storyboard: layouts, page metrics, cells and
// the texts under the pictures.
namespace PDFExportRules {

enum class Layout { None, LandscapeGrid, LandscapeDetailedGrid, PortraitDetailed, FullPage };
// The first checked layout button in the dialog's order.
Layout layout(const ExportOptions& options);
bool portrait(Layout layout);
int columns(Layout layout);
int rows(Layout layout);
int panelsPerPage(Layout layout);
// Pages of `panels` panels; Full Page has one a panel.
int pageCount(Layout layout, int panels);

// Dots per inch of the DPI choice: 72, 96, 150, 300, 600; 72 for any other.
int resolution(int dpiIndex);

// The paint rectangle of A4 with 10 mm margins, millimetres.
QSizeF paintSizeMm(bool portrait);
// The layout's metrics at `dpi` dots per inch on a paint rectangle of
// `paintMm`.
PDFPageMetrics metrics(Layout layout, QSizeF paintMm, double dpiX, double dpiY);
// The box a panel picture is fitted into, cm.
QSizeF pictureBox(Layout layout, const PDFPageMetrics& metrics);
// Top-left of the cell, device pixels, rounded down.
QPoint cellOrigin(const PDFPageMetrics& metrics, int column, int row);
// A picture of aspect `aspect` (width / height) fitted into the box, cm; the
// whole box for an aspect that is not a positive number.
QSizeF fitPicture(float aspect, QSizeF box);

// The panel's duration in frames: entry k of the timing list less entry
// k - 1 (entry 0 itself for the first); "-" for a panel not in the order
// map or beyond the list.
std::string durationText(const std::string& uuid, const std::deque<int>& timing,
                         const std::map<std::string, uint64_t>& order);
// The layout's focal length text ("%.2fmm" or "%.0fmm"); " -- mm" for no
// focal length (under 0.01 in size) or beyond 10000.
std::string focalLengthText(float focalLength, Layout layout);

// The progress line of a page, 0-based index.
QString pageLabel(int pageIndex, int pageCount);

} // namespace PDFExportRules
