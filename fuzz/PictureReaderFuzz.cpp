// Arbitrary bytes as a request to the picture reader, the first byte
// choosing its kind: a decode (the rest is a file's bytes) or a texture
// (the rest is a name's length, the name and a file's bytes), answered as
// the reader answers. Every answer must say what the decode in this
// process gives: the same pixels, or a reason and no pixels.
#include "G3D/Image.h"
#include "G3D/ImageFormat.h"
#include "PictureReaderProcess.h"
#include "SimpleImage.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void checkDecode(const std::string& request) {
    const std::string answer = PictureReaderProcess::decodeAnswer(request);
    if (answer.size() < 8) std::abort();
    uint32_t size[2];
    std::memcpy(size, answer.data(), sizeof size);
    SimpleImage here;
    std::string error;
    const bool decoded =
        here.loadFromMemory(reinterpret_cast<const unsigned char*>(request.data()) + 1, request.size() - 1, error);
    if (!decoded) {
        if (size[0] != 0 || size[1] != 0 || answer.substr(8) != error.substr(0, 4096)) std::abort();
        return;
    }
    if (int(size[0]) != here.width || int(size[1]) != here.height || answer.size() - 8 != here.size ||
        std::memcmp(answer.data() + 8, here.data, size_t(here.size)) != 0)
        std::abort();
}

void checkTexture(const std::string& request) {
    const std::string answer = PictureReaderProcess::textureAnswer(request);
    if (answer.size() < 12) std::abort();
    uint32_t head[3];
    std::memcpy(head, answer.data(), sizeof head);
    if (head[2] == 0) {
        if (answer.size() == 12) std::abort();
        return;
    }
    if (head[0] == 0 || head[1] == 0 || head[0] > G3D::Image::maxSide || head[1] > G3D::Image::maxSide) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string request(reinterpret_cast<const char*>(data), size);
    if (data[0] & 1) {
        request[0] = PictureReaderProcess::textureKind;
        checkTexture(request);
    } else {
        request[0] = PictureReaderProcess::decodeKind;
        checkDecode(request);
    }
    return 0;
}
