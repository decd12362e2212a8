#include "BrushTextureImage.h"
#include "ImageFileIO.h"
#include "PictureReaderProcess.h"
#include "SimpleImage.h"
#include <FreeImagePlus.h>
#include <cstdint>
#include <cstring>
#include <new>

std::shared_ptr<SimpleImage> greyTextureFromBytes(const unsigned char* bytes, G3D::uint64 n, std::string& error) {
    // Only a kind we read, whose declared size its bytes can hold, reaches
    // the decoder.
    if (!ImageFileIO::checkImageBytes(bytes, n, error)) return nullptr;
    auto* raw = const_cast<BYTE*>(bytes);
    fipMemoryIO memory(raw, DWORD(n));
    fipImage image(FIT_BITMAP);
    if (!image.loadFromMemory(memory.getFileType(), memory, 0)) {
        error = "The image could not be decoded.";
        return nullptr;
    }
    // Samples of 16 bits or floats come down to 8-bit BGRA first.
    if (image.getImageType() != FIT_BITMAP && !ImageFileIO::toBgra32(image, error)) return nullptr;
    const unsigned w = image.getWidth(), h = image.getHeight();
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        error = "The image has no pixels.";
        return nullptr;
    }
    if (image.getBitsPerPixel() == 32)
        for (unsigned y = 0; y < h; ++y) {
            BYTE* line = image.getScanLine(y);
            for (unsigned x = 0; x < w; ++x, line += 4)
                for (int c = 0; c < 3; ++c) line[c] = BYTE((unsigned(line[c]) * line[3]) >> 8);
        }
    if (image.getBitsPerPixel() != 8 && !image.convertToGrayscale()) {
        error = "The image could not be made grey.";
        return nullptr;
    }
    auto texture = std::make_shared<SimpleImage>(int(w), int(h), 1);
    if (!texture->data) {
        error = "There is not enough memory for the image.";
        return nullptr;
    }
    // FreeImage keeps the bottom row first.
    for (unsigned y = 0; y < h; ++y) {
        const BYTE* line = image.getScanLine(h - 1 - y);
        if (!line) {
            error = "The image could not be decoded.";
            return nullptr;
        }
        std::memcpy(texture->data + size_t(y) * w, line, w);
    }
    return texture;
}

std::string greyTextureAnswer(const std::string& request) {
    std::string error = "The image could not be decoded.";
    if (!request.empty()) {
        try {
            const std::shared_ptr<SimpleImage> texture = greyTextureFromBytes(
                reinterpret_cast<const unsigned char*>(request.data()) + 1, request.size() - 1, error);
            if (texture) {
                const uint32_t size[2] = {uint32_t(texture->width), uint32_t(texture->height)};
                std::string out(reinterpret_cast<const char*>(size), sizeof size);
                out.append(reinterpret_cast<const char*>(texture->data), size_t(texture->size));
                return out;
            }
        } catch (const std::bad_alloc&) {
            error = "There is not enough memory for the image.";
        }
    }
    return PictureReaderProcess::reasonAnswer(2 * sizeof(uint32_t), error);
}

std::shared_ptr<SimpleImage> greyTextureInReader(const unsigned char* bytes, G3D::uint64 n, std::string& error) {
    std::shared_ptr<SimpleImage> texture;
    const auto allocate = [&](int width, int height) {
        texture = std::make_shared<SimpleImage>(width, height, 1);
        return texture->data;
    };
    if (!PictureReaderProcess::askForPixels(brushTextureKind, bytes, n, 1, allocate, error)) return nullptr;
    return texture;
}
