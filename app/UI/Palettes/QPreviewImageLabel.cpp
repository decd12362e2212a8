/*
 * Shows an asset's preview picture and turns a press followed by enough movement into a drag of
 * that asset. setAsset stores the entry and path that a later drag hands to QAssetsPaletteWidget;
 * the mouse handlers share the pressed flag and the press position, kept in global coordinates.
 */
#include "UI/Palettes/QPreviewImageLabel.h"
#include <mutex>
#include "AssetEntry.h"
#include "SimpleImage.h"
#include "UI/AssetEntryPreview.h"
#include "UI/Palettes/QAssetsPaletteWidget.h"
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <cmath>

namespace {

QPoint rounded(const QPointF& p) { return QPoint(int(std::lround(p.x())), int(std::lround(p.y()))); }

} // namespace

QPreviewImageLabel::QPreviewImageLabel(QWidget* parent, QObject* dragSource)
    : QLabel(parent), m_dragSource(dragSource) {}

void QPreviewImageLabel::setAsset(std::shared_ptr<AssetEntry> entry, const std::string& path) {
    m_entry = std::move(entry);
    m_path = path;
    if (!m_entry) return;
    // The worker replaces the preview under the entry's lock.
    std::shared_ptr<AssetEntryPreview> preview;
    {
        // The lock covers only the copy of the pointer. That copy keeps the preview alive while
        // the pixmap is built, even if the entry gets a new one meanwhile.
        std::lock_guard<std::mutex> guard(m_entry->lock);
        preview = m_entry->preview;
    }
    if (!preview || !preview->image || !preview->image->data) return;
    const SimpleImage& image = *preview->image;
    // QImage only borrows the buffer here, so copy() gives the picture pixels of its own.
    QPixmap pixmap = QPixmap::fromImage(
        QImage(image.data, image.width, image.height, image.width * 4, QImage::Format_RGBX8888).copy());
    if (preview->devicePixelRatio > 1.0f) pixmap.setDevicePixelRatio(preview->devicePixelRatio);
    setPixmap(pixmap);
}

void QPreviewImageLabel::mousePressEvent(QMouseEvent* event) {
    if (!isVisible()) return;
    m_pressed = true;
    m_pressPosition = rounded(event->globalPosition());
    QLabel::mousePressEvent(event);
}

void QPreviewImageLabel::mouseMoveEvent(QMouseEvent* event) {
    if (m_pressed && m_entry) {
        const QPoint p = rounded(event->globalPosition());
        const float dx = float(p.x() - m_pressPosition.x()), dy = float(p.y() - m_pressPosition.y());
        // A drag needs more than 8 units of straight-line travel: (6, 6) gives about 8.49 and
        // starts it, (8, 0) does not.
        if (std::sqrt(dx * dx + dy * dy) > 8.0f) {
            QAssetsPaletteWidget::startAssetDrag(m_dragSource, m_entry, m_path);
            return;
        }
    }
    QLabel::mouseMoveEvent(event);
}

void QPreviewImageLabel::mouseReleaseEvent(QMouseEvent*) { m_pressed = false; }
