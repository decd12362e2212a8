#pragma once
#include "PictureReaderProcess.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SimpleImage;

// The thumbnails of picture files for the asset palette, made by the picture
// reader program (QuillmerePictureReader) that the palette's worker keeps
// running beside the program: a decoder that crashes or hangs on a hostile
// file costs that process, never the program.
namespace PictureThumbnail {

// The reader's file name, in the program's folder.
inline constexpr const char* readerProgram = PictureReaderProcess::program;

// A request: its kind (PictureReaderProcess::thumbnailKind), the device
// pixel ratio, then the file's bytes.
std::string request(const std::vector<unsigned char>& bytes, float ratio);

// The reader's answer to a request: the picture's full width and height and
// the thumbnail's width and height (four uint32), then the thumbnail's RGBA
// bytes, opaque on the checkerboard; empty when no thumbnail can be made.
std::string answer(const std::string& request);

// The thumbnail of an answer and the picture's full size; null for an empty
// or malformed answer.
std::shared_ptr<SimpleImage> unpack(const std::string& answer, uint32_t& width, uint32_t& height);

// Blends every pixel that is not opaque over a white and grey checkerboard
// of cells of floor(4 x ratio) pixels, starting white.
void putOnCheckerboard(SimpleImage& image, float ratio);

} // namespace PictureThumbnail
