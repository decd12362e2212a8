/*
 * Draws the pictures that follow the pointer during a drag and converts panel lists to and from
 * mime data. The two single-panel cards share drawPanelPicture and nameFont. They paint in logical
 * units on an image sized in device pixels, so the ratio has to be set on the image before the
 * painter starts. The payload functions leave the byte format to PanelsDragPayload and handle only
 * the wrapping.
 */
#include "UI/Palettes/PanelDragSupport.h"
#include "Panel.h"
#include "PanelThumbnailType.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "SimpleImage.h"
#include "UI/Palettes/QPanelPaletteWidgetBase.h"
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>
#include <QPainter>

namespace {

// The panel's picture in `area`: its thumbnail when it has a stored
// preview, grey when the thumbnail has no pixels, the canvas background
// colour without a preview.
void drawPanelPicture(QPainter& p, const Project* project, Panel& panel, const QRect& area, int pixelsHigh,
                      PanelThumbnailType kind, float ratio) {
    const auto preview = panel.previewImageCompressed();
    if (!preview || !preview->data) {
        QColor background(100, 100, 100);
        if (project && project->settings()) {
            const auto& c = project->settings()->canvasBackgroundColor();
            background = QColor(int(c.r * 255.0f), int(c.g * 255.0f), int(c.b * 255.0f));
        }
        p.fillRect(area, background);
        return;
    }
    const auto thumbnail = panel.thumbnailRawImageWithHeight(pixelsHigh, kind, true);
    if (thumbnail && thumbnail->data && (thumbnail->channels() == 4 || thumbnail->channels() == 3)) {
        const int channels = thumbnail->channels();
        // QImage wraps the thumbnail's memory without copying it, so the thumbnail must outlive
        // the image. The row length is given because QImage otherwise assumes rows padded to four
        // bytes: 101 RGB pixels take 303 bytes here, not 304.
        QImage pixels(thumbnail->data, thumbnail->width, thumbnail->height, thumbnail->width * channels,
                      channels == 4 ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
        QPixmap picture = QPixmap::fromImage(pixels);
        // At ratio 2 a picture of 90 units is requested 180 pixels high; this makes it draw 90
        // units high again.
        picture.setDevicePixelRatio(ratio);
        p.drawPixmap(area.topLeft(), picture);
    } else {
        p.fillRect(area, QColor(100, 100, 100));
    }
}

QFont nameFont(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

QPixmap createPanelDragPixmap(const Project* project, const std::shared_ptr<Panel>& panel, int thumbnailWidth,
                              int thumbnailHeight, int imageWidth, float devicePixelRatio,
                              const QPanelPaletteWidgetBase*) {
    const float ratio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    const int cardHeight = thumbnailHeight + 24;
    // A width of 200 and a thumbnail height of 90 at ratio 2 give 400 by 228 pixels. The lower
    // bound of 1 keeps the image from being null, which a painter cannot draw on.
    QImage image(std::max(1, int(float(imageWidth) * ratio)), std::max(1, int(float(cardHeight) * ratio)),
                 QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, imageWidth, cardHeight), QColor(70, 70, 70));
    const int x = imageWidth / 2 - thumbnailWidth / 2;
    const int pixelsHigh = int(float(thumbnailHeight) * ratio);
    if (panel && pixelsHigh >= 5) {
        drawPanelPicture(p, project, *panel, QRect(x, 4, thumbnailWidth, thumbnailHeight), pixelsHigh,
                         PanelThumbnailType::Uncached, ratio);
    }
    if (panel) {
        p.setFont(nameFont(9));
        p.setPen(QColor(200, 200, 200));
        p.drawText(QRect(x, thumbnailHeight + 7, thumbnailWidth, 13), Qt::AlignCenter,
                   QString::fromStdString(panel->name()));
    }
    p.end();
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap createTimelinePanelDragPixmap(const Project* project, const std::shared_ptr<Panel>& panel, int panelSize,
                                      float devicePixelRatio) {
    const float ratio = devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    const int cardHeight = std::max(panelSize, 70);
    const int pictureHeight = cardHeight - 20;
    const QString name = panel ? QString::fromStdString(panel->name()) : QString();
    const QFont font = nameFont(11);
    const int textWidth = QFontMetrics(font).horizontalAdvance(name);
    // Stays 0 for a canvas without height, which avoids dividing by zero; the name alone then sets
    // the card's width.
    int pictureWidth = 0;
    if (panel && panel->canvasHeight() > 0)
        pictureWidth = int(double(panel->canvasWidth()) / double(panel->canvasHeight()) * double(pictureHeight));
    // With a panelSize of 100 the picture is 80 high; a 1920 by 1080 canvas makes it 142 wide and
    // the card 146, unless the name is wider.
    const int cardWidth = std::max(textWidth, pictureWidth) + 4;
    QImage image(std::max(1, int(float(cardWidth) * ratio)), std::max(1, int(float(cardHeight) * ratio)),
                 QImage::Format_RGB888);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, cardWidth, cardHeight), QColor(70, 70, 70));
    const int pixelsHigh = int(float(pictureHeight) * ratio);
    if (panel && pixelsHigh > 4)
        drawPanelPicture(p, project, *panel, QRect(2, 2, pictureWidth, pictureHeight), pixelsHigh,
                         PanelThumbnailType::Timeline, ratio);
    p.setFont(font);
    p.setPen(QColor(200, 200, 200));
    // This overload takes the text's baseline, not its top, so the baseline lies 5 units above the
    // card's lower edge.
    p.drawText(QPoint(2, pictureHeight + 15), name);
    p.end();
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(ratio);
    return result;
}

QPixmap createCountDragPixmap(const QString& label, float devicePixelRatio) {
    QWidget card;
    // The layout and the label belong to the card and go with it when the function returns; grab()
    // renders the card though it is never shown.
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
    // Drops whatever was filled in before the failure, so false comes with an empty list.
    records.clear();
    return false;
}

QMimeData* makeDragPayload(const std::vector<std::string>& uuids, const char* mimeType) {
    auto* mime = new QMimeData;
    const std::string bytes = PanelsDragPayload::write(uuids);
    // The byte array copies the data with an explicit length, so zero bytes inside it survive. The
    // caller owns the returned object.
    mime->setData(mimeType, QByteArray(bytes.data(), qsizetype(bytes.size())));
    return mime;
}
