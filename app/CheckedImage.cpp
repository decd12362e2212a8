#include "CheckedImage.h"
#include "ImageFileIO.h"
#include <QByteArray>
#include <QFile>

QImage checkedImageFromBytes(const QByteArray& bytes, std::string& error) {
    if (!ImageFileIO::checkImageBytes(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                      G3D::uint64(bytes.size()), error))
        return QImage();
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) error = "The image could not be decoded.";
    return image;
}

QImage checkedImageFromFile(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "The file could not be read.";
        return QImage();
    }
    return checkedImageFromBytes(file.readAll(), error);
}
