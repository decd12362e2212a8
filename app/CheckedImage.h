#pragma once
#include <QImage>
#include <QString>
#include <string>

class QByteArray;

// Pictures from outside (brush textures, the PDF logo, clipboard bytes)
// decoded by Qt's image readers only after our own header checks
// (`ImageFileIO::checkImageBytes`): a kind we read, whose declared size its
// bytes can hold, whose chunks lie within the file. Null, with the reason in
// `error`, for anything else.
QImage checkedImageFromBytes(const QByteArray& bytes, std::string& error);
QImage checkedImageFromFile(const QString& path, std::string& error);
