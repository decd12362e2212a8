/*
 * Turns the chosen PDF layout into numbers and short texts, without drawing or touching a file.
 * The layout fixes the columns and rows, from which the page count follows, and metrics() gives
 * the matching cell sizes in centimetres with the pixels per centimetre of each axis. pictureBox,
 * cellOrigin and fitPicture then work from those metrics, so a cell size changed there moves the
 * pictures too. The functions keep no state between calls.
 */
#include "PDFExportRules.h"
#include "ExportOptions.h"
#include "G3D/stringutils.h"
#include <QCoreApplication>
#include <cmath>

namespace PDFExportRules {

Layout layout(const ExportOptions& o) {
    if (o.pdfLanscapeGridRadioButton) return Layout::LandscapeGrid;
    if (o.pdfLanscapeDetailedGridRadioButton) return Layout::LandscapeDetailedGrid;
    if (o.pdfPortraintDetailedRadioButton) return Layout::PortraitDetailed;
    if (o.pdfFullPageRadioButton) return Layout::FullPage;
    return Layout::None;
}

bool portrait(Layout layout) { return layout == Layout::PortraitDetailed; }

int columns(Layout layout) {
    switch (layout) {
        case Layout::LandscapeGrid: return 3;
        case Layout::LandscapeDetailedGrid: return 4;
        default: return 1;
    }
}

int rows(Layout layout) {
    switch (layout) {
        case Layout::LandscapeGrid:
        case Layout::PortraitDetailed: return 3;
        case Layout::LandscapeDetailedGrid: return 2;
        default: return 1;
    }
}

int panelsPerPage(Layout layout) { return columns(layout) * rows(layout); }

// Rounds up: 10 panels at 9 a page give (10 + 9 - 1) / 9 = 2 pages, and 9 panels give 1.
int pageCount(Layout layout, int panels) {
    if (layout == Layout::None || panels <= 0) return 0;
    const int per = panelsPerPage(layout);
    return (panels + per - 1) / per;
}

int resolution(int dpiIndex) {
    static const int dpi[] = {72, 96, 150, 300, 600};
    return dpiIndex >= 0 && dpiIndex < 5 ? dpi[dpiIndex] : 72;
}

QSizeF paintSizeMm(bool portrait) { return portrait ? QSizeF(190.0, 277.0) : QSizeF(277.0, 190.0); }

PDFPageMetrics metrics(Layout layout, QSizeF paintMm, double dpiX, double dpiY) {
    PDFPageMetrics m;
    // Dots per inch become dots per centimetre. At 72 dpi this is about 28.35, so a paint width of
    // 277 mm is about 785 pixels.
    m.pixelsPerCmX = float(dpiX / 2.54);
    m.pixelsPerCmY = float(dpiY / 2.54);
    m.pageWidth = float(paintMm.width() * m.pixelsPerCmX * 0.1);
    m.pageHeight = float(paintMm.height() * m.pixelsPerCmY * 0.1);
    const float w = float(paintMm.width() * 0.1), h = float(paintMm.height() * 0.1);
    m.marginLeft = 0.4f;
    m.headerMargin = 0.4f;
    switch (layout) {
        case Layout::LandscapeGrid:
            m.cellWidth = 8.4f;
            m.cellHeight = 5.0f;
            m.columnSpacing = 1.0f;
            m.rowSpacing = 0.9f;
            m.gridTop = 1.0f;
            break;
        case Layout::LandscapeDetailedGrid:
            // The 0.8 is the left margin taken twice and the 1.5 is three column gaps of 0.5. On a
            // width of 27.7 cm a cell gets (27.7 - 2.3) / 4 = 6.35 cm. Change the spacings below
            // together with these sums.
            m.cellWidth = (w - 0.8f - 1.5f) * 0.25f;
            m.cellHeight = (h - 2.4f - 1.0f) * 0.5f;
            m.columnSpacing = 0.5f;
            m.rowSpacing = 1.0f;
            m.gridTop = 1.2f;
            break;
        case Layout::PortraitDetailed:
            m.cellWidth = 11.25f;
            m.cellHeight = 6.5f;
            m.columnSpacing = 0.4f;
            m.rowSpacing = 2.2f;
            m.gridTop = 1.7f;
            break;
        case Layout::FullPage:
        case Layout::None:
            m.cellWidth = w - 0.8f;
            m.cellHeight = h - 2.0f;
            m.gridTop = 1.0f;
            break;
    }
    return m;
}

QSizeF pictureBox(Layout layout, const PDFPageMetrics& m) {
    // The cell also has to hold the texts under the picture. On A4 the cell is 7.8 cm high, which
    // leaves 3.65 cm for the picture.
    if (layout == Layout::LandscapeDetailedGrid) return QSizeF(m.cellWidth, m.cellHeight - 4.15f);
    return QSizeF(m.cellWidth, m.cellHeight);
}

QPoint cellOrigin(const PDFPageMetrics& m, int column, int row) {
    // For the landscape grid, column 2 starts at (8.4 + 1.0) * 2 + 0.4 = 19.2 cm, which at 96 dpi
    // is pixel 725.
    return QPoint(int(((m.cellWidth + m.columnSpacing) * float(column) + m.marginLeft) * m.pixelsPerCmX),
                  int(((m.cellHeight + m.rowSpacing) * float(row) + m.gridTop) * m.pixelsPerCmY));
}

QSizeF fitPicture(float aspect, QSizeF box) {
    // Written as !(aspect > 0) so that NaN is caught as well; the height test keeps the division
    // below from a zero divisor.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || box.height() <= 0.0) return box;
    // A wider shape than the box is bound by the width, any other by the height. In a box of 8.4 x
    // 5.0, an aspect of 16:9 gives 8.4 x 4.725 and a square gives 5 x 5.
    if (double(aspect) > box.width() / box.height()) return QSizeF(box.width(), box.width() / double(aspect));
    return QSizeF(double(aspect) * box.height(), box.height());
}

std::string durationText(const std::string& uuid, const std::deque<int>& timing,
                         const std::map<std::string, uint64_t>& order) {
    const auto found = order.find(uuid);
    // The range test also covers an empty list, so timing[0] below exists.
    if (found == order.end() || found->second >= timing.size()) return "-";
    const size_t k = size_t(found->second);
    // The list holds running totals: with entries 24 and 60 the first panel lasts 24 frames and
    // the second 36.
    return std::to_string(k == 0 ? timing[0] : timing[k] - timing[k - 1]);
}

std::string focalLengthText(float f, Layout layout) {
    if ((f > -0.01f && f < 0.01f) || f > 10000.0f || f < -10000.0f) return " -- mm";
    return layout == Layout::LandscapeDetailedGrid ? G3D::format("%.0fmm", double(f))
                                                   : G3D::format("%.2fmm", double(f));
}

QString pageLabel(int pageIndex, int pageCount) {
    return QCoreApplication::translate("QExportDialog", "Exporting PDF File, Page ") +
           QStringLiteral("%1/%2...").arg(pageIndex + 1).arg(pageCount);
}

} // namespace PDFExportRules
