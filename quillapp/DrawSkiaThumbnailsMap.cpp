#include "DrawSkiaThumbnailsMap.h"
#include "Panel.h"
#include "Project.h"
#include "SimpleImage.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

int panelCount(const Project* project) { return project ? int(project->panels().size()) : 0; }

// Thumbnails decoded per drawing: the rest wait for the next one.
constexpr int decodesPerDraw = 6;

} // namespace

int DrawSkiaThumbnailsMap::cellHeight(const Project* project, int width) {
    if (!project) return 0;
    const int canvasWidth = std::max(1, project->defaultCanvasWidth());
    const int canvasHeight = std::max(1, project->defaultCanvasheight());
    const int thumbnailWidth = std::max(1, width - 2 * spacing);
    return std::max(1, int(std::lround(double(thumbnailWidth) * canvasHeight / canvasWidth))) + spacing;
}

int DrawSkiaThumbnailsMap::columnTop(const Project* project, int first, int count, int width, int height) {
    const int cell = cellHeight(project, width);
    const int total = panelCount(project) * cell + spacing;
    if (cell <= 0 || total <= height) return 0;
    const int windowCentre = first * cell + spacing + (count * cell) / 2;
    return std::min(0, std::max(height - total, height / 2 - windowCentre));
}

DrawSkiaThumbnailsMap::DrawSkiaThumbnailsMap() = default;

DrawSkiaThumbnailsMap::~DrawSkiaThumbnailsMap() = default;

bool DrawSkiaThumbnailsMap::drawVerticalMap(QPainter* painter, const Project* project, int first, int count, int width,
                                            int height, float ratio) {
    if (!painter || !project || width <= 0 || height <= 0) return false;
    const int cell = cellHeight(project, width);
    const int top = columnTop(project, first, count, width, height);
    const int thumbWidth = std::max(1, width - 2 * spacing);
    const int thumbHeight = cell - spacing;
    int decodes = decodesPerDraw;
    bool pending = false;
    QPainter& p = *painter;
    p.save();
    const auto& panels = project->panels();
    for (int i = 0; i < int(panels.size()); ++i) {
        const int y = top + spacing + i * cell;
        if (y + thumbHeight < 0 || y > height) continue;
        const QRect box(spacing, y, thumbWidth, thumbHeight);
        p.fillRect(box, QColor(70, 70, 70));
        const std::shared_ptr<Panel>& panel = panels[size_t(i)];
        if (!panel) continue;
        const int pixels = std::max(1, int(std::lround(thumbWidth * ratio)));
        std::shared_ptr<SimpleImage> thumbnail =
            panel->thumbnailRawImageWithWidth(pixels, PanelThumbnailType::Extra, false);
        if (!thumbnail && panel->previewImageCompressed() && decodes > 0) {
            --decodes;
            thumbnail = panel->thumbnailRawImageWithWidth(pixels, PanelThumbnailType::Extra, true);
        }
        if (thumbnail && thumbnail->data && thumbnail->width > 0 && thumbnail->height > 0) {
            const int channels = thumbnail->channels();
            if (channels == 4 || channels == 3) {
                const QImage image(thumbnail->data, thumbnail->width, thumbnail->height, thumbnail->width * channels,
                                   channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
                p.drawImage(QRectF(box), image);
            }
        } else if (panel->previewImageCompressed()) {
            pending = true;
        }
    }
    // The view window over the panels the split view shows.
    const int shown = std::min(count, std::max(0, int(panels.size()) - first));
    if (shown > 0) {
        const QRectF window(1.5, top + first * cell + spacing / 2 + 0.5, width - 3, shown * cell - 1);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(255, 157, 0), 2));
        p.setBrush(QColor(255, 157, 0, 40));
        p.drawRect(window);
    }
    p.restore();
    return pending;
}

bool DrawSkiaThumbnailsMap::insideViewWindow(const Project* project, int first, int count, int width, int height, float,
                                             int y) {
    const int cell = cellHeight(project, width);
    if (cell <= 0) return false;
    const int windowTop = columnTop(project, first, count, width, height) + first * cell + spacing / 2;
    return y >= windowTop && y < windowTop + viewWindowSize(project, first, count, width);
}

int DrawSkiaThumbnailsMap::insidePanel(const Project* project, int first, int count, int width, int height, float,
                                       int y) {
    const int cell = cellHeight(project, width);
    if (cell <= 0) return -1;
    const int offset = y - columnTop(project, first, count, width, height) - spacing / 2;
    if (offset < 0) return -1;
    const int index = offset / cell;
    return index < panelCount(project) ? index : -1;
}

int DrawSkiaThumbnailsMap::viewWindowSize(const Project* project, int first, int count, int width) {
    const int shown = std::min(count, std::max(0, panelCount(project) - first));
    return shown * cellHeight(project, width);
}

int DrawSkiaThumbnailsMap::moveViewNewStartPanelIdx(const Project* project, int first, int count, int width, int, float,
                                                    int pressY, int y) {
    const int cell = cellHeight(project, width);
    if (cell <= 0) return first;
    const int moved = int(std::lround(double(y - pressY) / cell));
    return std::max(0, std::min(first + moved, std::max(0, panelCount(project) - 1)));
}
