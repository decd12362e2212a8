/*
 * Runs encoded picture bytes through the header checks and compares both the resulting picture and
 * the refusal text. A helper encodes small pictures in memory; the first test writes such bytes, a
 * damaged PNG, a GIF and an empty file to a temporary directory and reads each path back twice,
 * directly and through the brush editor's import. The second test skips the file system and hands
 * the bytes straight to the reader, then looks at size, alpha channel and two pixels.
 */
#include "CheckedImage.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include "UI/Palettes/QCanvasBrushEditorWidget.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The format is named by the caller because a buffer has no file suffix for Qt to derive it from.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// Picture files a person chooses (brush textures, the PDF logo) reach the
// decoders only once our header checks pass.
TEST(CheckedImage, PictureFilesAreCheckedBeforeQtDecodesThem) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(200, 100, 50));
    const QByteArray png = encoded(picture, "PNG");
    QByteArray huge = png;
    // Four bytes before the type "IEND" is where that chunk's length field starts, so the new
    // chunk lands between two whole ones. It announces 0x7fff0000 bytes, nearly 2 GB, while only a
    // few follow.
    huge.insert(huge.lastIndexOf("IEND") - 4,
                QByteArray::fromHex("7fff0000") + "tEXtdate:modify" + QByteArray(1, '\0') + "2026");
    quilltest::TempDir dir("checked-image");
    struct Case {
        const char* name;
        QByteArray bytes;
        int width; // 0: refused
        std::string reason;
    } cases[] = {
        {"texture.png", png, 4, ""},
        {"texture.jpg", encoded(picture, "JPEG"), 4, ""},
        {"huge-chunk.png", huge, 0,
         "The file is damaged: a part its header announces reaches past the end of the file."},
        {"moving.gif", QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b"), 0,
         "The file is not an image of a kind we read."},
        {"empty.png", QByteArray(), 0, "The file is empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QString::fromStdString(dir.file(c.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closed before the read below, as bytes still in the write buffer would not be in the
        // file yet.
        out.close();
        std::string reason;
        const QImage image = checkedImageFromFile(path, reason);
        // A null QImage has width 0, so one comparison covers refused and accepted pictures alike.
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(reason, c.reason);
        // The brush editor's texture import names the file.
        QString error;
        const auto texture = QCanvasBrushEditorWidget::readTextureImage(path, error);
        EXPECT_EQ(bool(texture), c.width > 0);
        if (!c.width) {
            EXPECT_EQ(error.toStdString(), "Image not in recognisable format: " + path.toStdString());
        }
    }
    std::string reason;
    EXPECT_TRUE(checkedImageFromFile(QString::fromStdString(dir.file("missing.png")), reason).isNull());
    EXPECT_EQ(reason, "The file could not be read.");
}

// The logo and pasted bytes come back from the picture reader as the
// picture they hold: its colours, and its transparency only where it has any.
TEST(CheckedImage, ADecodedPictureKeepsItsColoursAndItsTransparency) {
    QImage opaque(5, 3, QImage::Format_RGB32);
    opaque.fill(QColor(200, 100, 50));
    QImage clear(5, 3, QImage::Format_ARGB32);
    clear.fill(QColor(10, 20, 30, 255));
    clear.setPixelColor(4, 2, QColor(90, 60, 30, 128));
    // PNG and BMP store these pixels without loss, so the colours can be compared exactly; JPEG
    // could not be listed here.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool alpha;
        QColor corner, last;
    } cases[] = {
        {"opaque png", encoded(opaque, "PNG"), false, QColor(200, 100, 50), QColor(200, 100, 50)},
        {"png with alpha", encoded(clear, "PNG"), true, QColor(10, 20, 30), QColor(90, 60, 30, 128)},
        {"bmp", encoded(opaque, "BMP"), false, QColor(200, 100, 50), QColor(200, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        const QImage image = checkedImageFromBytes(c.bytes, reason);
        ASSERT_FALSE(image.isNull()) << reason;
        EXPECT_EQ(reason, "");
        EXPECT_EQ(image.size(), QSize(5, 3));
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha);
        EXPECT_EQ(image.pixelColor(0, 0), c.corner);
        EXPECT_EQ(image.pixelColor(4, 2), c.last);
    }
}
