#pragma once
#include "G3D/platform.h"
#include <memory>
#include <string>

class SimpleImage;

// A brush texture from an image file's bytes: our header checks, then
// FreeImage; 32-bit pixels premultiplied by their alpha ((value x alpha) >>
// 8) so transparent ones come out black, then grey (an 8-bit picture is taken
// as it is, palette indices as grey values); one byte a pixel, top row
// first. Null, with the reason in `error`, for bytes that are not such an
// image.
std::shared_ptr<SimpleImage> greyTextureFromBytes(const unsigned char* bytes, G3D::uint64 n, std::string& error);

// The first byte of a brush texture's request to the picture reader
// (PictureReaderProcess), then the file's bytes. Its answer is the width
// and height (two uint32), then the grey rows; or 0 x 0, then the reason.
inline constexpr char brushTextureKind = 'B';
std::string greyTextureAnswer(const std::string& request);
// greyTextureFromBytes run in the picture reader within its time limit, the
// answer checked here; null with the reason, or what failed, in `error`.
std::shared_ptr<SimpleImage> greyTextureInReader(const unsigned char* bytes, G3D::uint64 n, std::string& error);
