#include "ClipboardImage.h"
#include "SimpleImage.h"
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>
#include <vector>

namespace {

// As the system clipboard's data: an image is on offer whenever image bytes
// are, and Qt would decode them on request.
class OfferedData : public QMimeData {
public:
    bool hasFormat(const QString& type) const override {
        if (type == QLatin1String("application/x-qt-image")) return QMimeData::hasFormat(type) || !formats().isEmpty();
        return QMimeData::hasFormat(type);
    }
};

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Bytes another program offers reach Qt's readers only after our header
// checks; a PNG chunk of 2 GB after the image data made libpng allocate it.
TEST(ClipboardImage, OfferedBytesAreCheckedBeforeQtDecodesThem) {
    QImage picture(3, 2, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 20, 30));
    const QByteArray png = encoded(picture, "PNG");
    QByteArray huge = png;
    const QByteArray chunk = QByteArray::fromHex("7fff0000") + "tEXtdate:modify" + QByteArray(1, '\0') + "2026";
    huge.insert(huge.lastIndexOf("IEND") - 4, chunk);
    struct Case {
        const char* what;
        const char* type;
        QByteArray bytes;
        int width; // 0: refused
    } cases[] = {
        {"a PNG", "image/png", png, 3},
        {"a BMP", "image/bmp", encoded(picture, "BMP"), 3},
        {"a PNG with a chunk of 2 GB", "image/png", huge, 0},
        {"a GIF, not a kind we read", "image/gif",
         QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b"), 0},
        {"bytes that are no image", "image/png", QByteArray("no picture here"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OfferedData data;
        data.setData(QString::fromLatin1(c.type), c.bytes);
        ASSERT_TRUE(data.hasImage());
        const QImage image = checkedClipboardImage(&data);
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.isNull(), c.width == 0);
    }
    // An image this process put on the clipboard has no bytes to check.
    QMimeData own;
    own.setImageData(picture);
    EXPECT_EQ(checkedClipboardImage(&own).size(), QSize(3, 2));
    EXPECT_TRUE(checkedClipboardImage(nullptr).isNull());
}

// A pasted image of any size becomes layer pixels, row for row: a layer is
// not bounded by the sides a canvas may have.
TEST(ClipboardImage, PixelsOfAnyWidthBecomeRGBARows) {
    const struct {
        const char* what;
        int width, height;
    } cases[] = {{"a small image", 3, 2}, {"wider than a canvas may be", 40000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(c.width, c.height, QImage::Format_ARGB32);
        picture.fill(QColor(10, 20, 30, 255));
        picture.setPixelColor(c.width - 1, 1, QColor(200, 100, 50, 128));
        const std::shared_ptr<SimpleImage> pixels = simpleImageFromClipboard(picture);
        ASSERT_TRUE(pixels && pixels->data);
        EXPECT_EQ(pixels->width, c.width);
        EXPECT_EQ(pixels->height, c.height);
        const unsigned char* first = pixels->data;
        EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{10, 20, 30, 255}));
        const unsigned char* last = pixels->data + (size_t(c.width) * 2 - 1) * 4;
        EXPECT_EQ(std::vector<int>(last, last + 4), (std::vector<int>{200, 100, 50, 128}));
    }
    EXPECT_EQ(simpleImageFromClipboard(QImage()), nullptr);
}
