#pragma once
#include <QImage>
#include <QString>
#include <string>

class QByteArray;

// Pictures from outside (the PDF logo, clipboard bytes) pass our own header
// checks (`ImageFileIO::checkImageBytes`: a kind we read, whose declared
// size its bytes can hold, whose chunks lie within the file), then are
// decoded in the picture reader program (`PictureReaderProcess::decode`),
// where a decoder that hangs is stopped at the time limit and one that
// crashes costs only the reader. Null, with the reason in `error`, for
// anything else.
QImage checkedImageFromBytes(const QByteArray& bytes, std::string& error);
QImage checkedImageFromFile(const QString& path, std::string& error);
// The image of a decode's BGRA rows (from SimpleImage::allocateBuffer),
// which it takes over; null, with the reason in `error`, when there are
// none or Qt cannot hold them.
QImage imageOfDecodedPixels(unsigned char* bgra, int width, int height, std::string& error);
