#include "DrawSkiaThumbnails.h"
#include <QFontMetrics>
#include "DrawSkiaStyle.h"
#include "Panel.h"
#include "PanelThumbnailLoader.h"
#include "Project.h"
#include "SimpleImage.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor currentColor(255, 157, 0);
const QColor selectedColor(200, 200, 200);
const QColor cellColor(58, 58, 58);
const QColor placeholderColor(90, 90, 90);

void drawText(QPainter& p, const DrawSkiaStyle& style, const QRect& box, const std::string& text, int size, int flags) {
    if (text.empty()) return;
    QFont font(style.typeface());
    font.setPixelSize(size);
    p.setFont(font);
    p.setPen(style.textColor());
    const QRect inside = box.adjusted(3, 0, -3, 0);
    QString shown = QString::fromStdString(text);
    // One line too long for the cell ends in "…" rather than losing letters at both edges.
    if (!(flags & Qt::TextWordWrap)) shown = DrawSkiaThumbnails::lineText(QFontMetrics(font), shown, inside.width());
    p.drawText(inside, flags, shown);
}

} // namespace

DrawSkiaThumbnails::DrawSkiaThumbnails(std::function<void()> ready)
    : m_loader(std::make_unique<PanelThumbnailLoader>(std::move(ready))) {}

DrawSkiaThumbnails::~DrawSkiaThumbnails() = default;

bool DrawSkiaThumbnails::drawPanel(QPainter* painter, const std::shared_ptr<Panel>& panel, const Project*,
                                   const Settings& settings, const DrawSkiaStyle& style, bool current, bool selected,
                                   float ratio, int x, int y, int cellW, int cellH, int imageW, int imageH) {
    if (!painter || !panel || cellW <= 0 || cellH <= 0) return false;
    QPainter& p = *painter;
    p.save();
    const QRect cell(x, y, cellW, cellH);
    p.fillRect(cell, cellColor);
    bool pending = false;
    int top = y + 8;
    if (settings.showThumbnails) {
        const QRect box(x + (cellW - imageW) / 2, y + 4, imageW, imageH);
        p.fillRect(box, placeholderColor);
        // Thumbnails are made at device pixels so they stay sharp.
        const float scale = ratio > 0.0f ? ratio : 1.0f;
        const int pixelsW = std::max(1, int(std::lround(imageW * scale)));
        const int pixelsH = std::max(1, int(std::lround(imageH * scale)));
        const std::shared_ptr<SimpleImage> thumbnail =
            m_loader->thumbnail(panel, pixelsW, pixelsH, PanelThumbnailType::Thumbnails, pending);
        if (thumbnail && thumbnail->data && (thumbnail->channels() == 4 || thumbnail->channels() == 3)) {
            const int channels = thumbnail->channels();
            const QImage image(thumbnail->data, thumbnail->width, thumbnail->height, thumbnail->width * channels,
                               channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            p.drawImage(QRectF(box), image);
        }
        top = y + imageH + 8;
    }
    if (settings.showTitle) {
        drawText(p, style, QRect(x, top, cellW, titleHeight), panel->name(), 11, Qt::AlignCenter);
        top += titleHeight;
    }
    if (settings.showInfo) top += infoHeight;
    const struct {
        bool shown;
        const std::string& text;
    } strips[] = {{settings.showAction, panel->actionText()},
                  {settings.showDialogue, panel->dialogueText()},
                  {settings.showCamera, panel->cameraText()},
                  {settings.showNotes, panel->notesText()}};
    for (const auto& strip : strips) {
        if (!strip.shown) continue;
        drawText(p, style, QRect(x, top, cellW, textHeight), strip.text, 10,
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        top += textHeight;
    }
    if (current || selected) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(current ? currentColor : selectedColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(1, 1, -1, -1));
    }
    p.restore();
    return pending;
}

void DrawSkiaThumbnails::drawPlusSymbol(QPainter* painter, const DrawSkiaStyle& style, int x, int y, int w, int h) {
    if (!painter || w <= 0 || h <= 0) return;
    QPainter& p = *painter;
    p.save();
    p.fillRect(QRect(x, y, w, h), cellColor);
    const int arm = std::max(4, std::min(w, h) / 6);
    const QPoint centre(x + w / 2, y + h / 2);
    p.setPen(QPen(style.textColor(), 3));
    p.drawLine(centre - QPoint(arm, 0), centre + QPoint(arm, 0));
    p.drawLine(centre - QPoint(0, arm), centre + QPoint(0, arm));
    p.restore();
}

void DrawSkiaThumbnails::clearPanelThumbanailPreviews() { m_loader->dropQueued(); }

QString DrawSkiaThumbnails::lineText(const QFontMetrics& metrics, const QString& text, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    return elided == QStringLiteral("\u2026") ? QString() : elided;
}
