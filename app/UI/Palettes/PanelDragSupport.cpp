#include "UI/Palettes/PanelDragSupport.h"
#include "Panel.h"
#include "PanelThumbnailType.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "UI/Palettes/QPanelPaletteWidgetBase.h"
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>
#include <QPainter>

QPixmap createPanelDragPixmap(const Project* project, const std::shared_ptr<Panel>& panel, int thumbnailWidth,
                              int thumbnailHeight, int imageWidth, float devicePixelRatio,
                              const QPanelPaletteWidgetBase* palette) {
    const float ratio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    const int cardHeight = thumbnailHeight + 24;
    QImage image(std::max(1, int(float(imageWidth) * ratio)), std::max(1, int(float(cardHeight) * ratio)),
                 QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, imageWidth, cardHeight), QColor(70, 70, 70));
    const int x = imageWidth / 2 - thumbnailWidth / 2;
    const int pixelsHigh = int(float(thumbnailHeight) * ratio);
    if (panel && pixelsHigh >= 5) {
        const QRect area(x, 4, thumbnailWidth, thumbnailHeight);
        const auto preview = panel->previewImageCompressed();
        if (!preview || !preview->data) {
            QColor background(100, 100, 100);
            if (project && project->settings()) {
                const auto& c = project->settings()->canvasBackgroundColor();
                background = QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f));
            }
            p.fillRect(area, background);
        } else {
            PanelThumbnailType kind = PanelThumbnailType::Uncached;
            if (palette) kind = palette->isOrganiser() ? PanelThumbnailType::Thumbnails : PanelThumbnailType::Timeline;
            const auto thumbnail = panel->thumbnailRawImageWithHeight(pixelsHigh, kind, true);
            if (thumbnail && thumbnail->data && (thumbnail->channels() == 4 || thumbnail->channels() == 3)) {
                const int channels = thumbnail->channels();
                QImage pixels(thumbnail->data, thumbnail->width, thumbnail->height, thumbnail->width * channels,
                              channels == 4 ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
                QPixmap picture = QPixmap::fromImage(pixels);
                picture.setDevicePixelRatio(ratio);
                p.drawPixmap(x, 4, picture);
            } else {
                p.fillRect(area, QColor(100, 100, 100));
            }
        }
    }
    if (panel) {
        QFont font;
        font.setPixelSize(9);
        font.setWeight(QFont::Normal);
        p.setFont(font);
        p.setPen(QColor(200, 200, 200));
        p.drawText(QRect(x, thumbnailHeight + 7, thumbnailWidth, 13), Qt::AlignCenter,
                   QString::fromStdString(panel->name()));
    }
    p.end();
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap createCountDragPixmap(const QString& label, float devicePixelRatio) {
    QWidget card;
    auto* layout = new QVBoxLayout(&card);
    layout->setSpacing(8);
    layout->setContentsMargins(24, 16, 24, 16);
    card.setStyleSheet("color: rgb(200, 200, 200); background: rgb(80, 80, 80); font-size: 10px;");
    layout->addWidget(new QLabel(label, &card));
    QPixmap pixmap = card.grab();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

bool readDragPayload(const QMimeData* mime, const char* mimeType, std::vector<PanelsDragPayload::Record>& records) {
    records.clear();
    if (!mime || !mime->hasFormat(mimeType)) return false;
    const QByteArray data = mime->data(mimeType);
    std::string error;
    if (PanelsDragPayload::read(reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()), records,
                                error))
        return true;
    records.clear();
    return false;
}

QMimeData* makeDragPayload(const std::vector<std::string>& uuids, const char* mimeType) {
    auto* mime = new QMimeData;
    const std::string bytes = PanelsDragPayload::write(uuids);
    mime->setData(mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return mime;
}
