/*
 * Loads textures from image files: single images, cube maps of six faces, 2D arrays from a
 * wildcard, and colour plus alpha pairs. The one-name fromFile settles the dimension and passes on
 * to the six-name overload, which either stacks array layers itself or resolves face names and
 * calls fromLoadedImages. fromTwoFiles is a separate path that packs its two sources into RGBA
 * before upload. The paths differ on failure: fromTwoFiles reports an Image::Error and returns
 * null, while the fromFile path lets it reach the caller.
 */
#include "G3D/FileSystem.h"
#include "G3D/Image.h"
#include "G3D/debugAssert.h"
#include "G3D/stringutils.h"
#include "GLG3D/FileSystemLock.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/TextureInternal.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace G3D::Core {

namespace {

// Holds the engine's file system mutex for this one query, so callers must not rely on it between
// two checks.
bool fileExists(const std::string& path) {
    GMutexLock lock(&engineFileSystemMutex());
    return FileSystem::exists(path, false, false);
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// An empty name counts as white too. The loaders rely on this for face slots that were left
// unfilled.
bool isWhite(const std::string& name) { return name.empty() || lower(name) == "<white>"; }

std::shared_ptr<Image> whiteImage() {
    auto image = Image::create(1, 1, ImageFormat::RGBA8());
    std::memset(image->pixels()->buffer(), 255, 4);
    return image;
}

// Expects a format with at most two %s, each used once. The buffer is then large enough, since it
// has room for the whole format, both arguments and 16 bytes more; snprintf ignores b when the
// format has only one %s.
std::string formatText(const char* fmt, const std::string& a, const std::string& b = "") {
    std::vector<char> buf(std::strlen(fmt) + a.size() + b.size() + 16);
    std::snprintf(buf.data(), buf.size(), fmt, a.c_str(), b.c_str());
    return buf.data();
}

} // namespace

const Texture::CubeMapInfo& Texture::cubeMapInfo(CubeMapConvention convention) { return CubeMapInfo::of(convention); }

// Judges by existence and extension, without opening the image. "a.PNG" is lowered to "png" and
// matches; a name with no dot gives false. For "dir.v2/file" the text after the last dot is
// "v2/file", which matches nothing.
bool Texture::isSupportedImage(const std::string& filename) {
    static const char* const kTypes[] = {"jpg",  "ico", "dds",  "png",  "tga", "bmp", "ppm", "pgm", "pbm", "tiff",
                                         "exr",  "cut", "psd",  "jbig", "xbm", "xpm", "gif", "hdr", "iff", "jng",
                                         "pict", "ras", "wbmp", "sgi",  "pcd", "jp2", "jpx", "jpf", "pcx"};
    if (!fileExists(filename)) return false;
    const size_t dot = filename.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = lower(filename.substr(dot + 1));
    for (const char* t : kTypes) {
        if (ext == t) return true;
    }
    return false;
}

void Texture::splitFilenameAtWildCard(const std::string& pattern, std::string& before, std::string& after) {
    CubeMapInfo::splitFilenameAtWildCard(pattern, before, after);
}

CubeMapConvention Texture::determineCubeConvention(const std::string& pattern) {
    return CubeMapInfo::determineConvention(pattern);
}

// Fills both filename and info. Entry f of info.face is later used to orient the image loaded from
// name f, so the two must come from the same call.
void Texture::cubeMapFilenames(const std::string& pattern, std::string filename[6], CubeMapInfo& info) {
    CubeMapInfo::filenames(pattern, filename, info);
}

// The name overrides the requested dimension. A pattern with '*' becomes a cube map if a file
// exists for one of the probed suffixes, and a 2D array otherwise. A cube map request without '*'
// becomes a plain 2D texture, except for "<white>".
std::shared_ptr<Texture> Texture::fromFile(const std::string& filename, const Encoding& encoding, Dimension dimension,
                                           bool generateMipMaps, const Preprocess& preprocess, bool preferSRGBForAuto) {
    std::string names[6] = {filename, "", "", "", "", ""};
    if (filename.find('*') != std::string::npos) {
        std::string before, after;
        splitFilenameAtWildCard(filename, before, after);
        dimension = DIM_2D_ARRAY;
        // One hit is enough to choose a cube map. For "sky-*.png" the first probe is
        // "sky-east.png"; whether the other five faces exist is not checked here.
        for (const char* suffix : {"east", "lf", "+x", "+X", "PX", "px"}) {
            if (fileExists(before + suffix + after)) {
                dimension = DIM_CUBE_MAP;
                break;
            }
        }
    } else if (dimension == DIM_CUBE_MAP && filename != "<white>") {
        dimension = DIM_2D;
    }
    return fromFile(names, encoding, dimension, generateMipMaps, preprocess, preferSRGBForAuto);
}

std::shared_ptr<Texture> Texture::fromFile(const std::string filenameIn[6], const Encoding& encodingIn,
                                           Dimension dimension, bool generateMipMaps, const Preprocess& preprocess,
                                           bool preferSRGBForAuto) {
    Encoding encoding = encodingIn;
    const std::string lowerFirst = lower(filenameIn[0]);
    // An .exr file with no requested format is given 32-bit float RGBA; a format set by the caller
    // is kept. The length test comes first because size() - 4 would wrap around on shorter names.
    // "sky.EXR" is lowered and compared from position 3.
    if (lowerFirst.size() >= 4 && lowerFirst.compare(lowerFirst.size() - 4, 4, ".exr") == 0 && !encoding.format) {
        encoding.format = ImageFormat::RGBA32F();
    }

    if (dimension == DIM_2D_ARRAY) {
        std::vector<std::string> files;
        {
            GMutexLock lock(&engineFileSystemMutex());
            FileSystem::getFiles(filenameIn[0], files, true);
        }
        // Sorting fixes the layer order regardless of how the directory is listed. The order is by
        // character, not by number, so "a10.png" comes before "a2.png".
        std::sort(files.begin(), files.end());
        // Nothing matched: there is nothing to stack.
        if (files.empty()) return nullptr;
        std::vector<std::shared_ptr<Image>> images;
        for (const std::string& f : files) images.push_back(Image::fromFile(f));
        const auto& first = images[0];
        auto stack =
            CPUPixelTransferBuffer::create(first->width(), first->height(), first->format(), int(images.size()));
        for (size_t layer = 0; layer < images.size(); ++layer) {
            const Image& im = *images[layer];
            const bool same =
                im.format() == first->format() && im.width() == first->width() && im.height() == first->height();
            // The stack is sized from the first image, and the copy below takes each image's own
            // byte count. A larger layer would write beyond its slot.
            alwaysAssertM(same, "2D array layers must share the first image's size and format: " + files[layer]);
            if (!same) continue;
            std::memcpy(stack->row(0, int(layer)), im.pixels()->buffer(), im.pixels()->size());
        }
        return fromPixelTransferBuffer(FilePath::base(filenameIn[0]), stack, encoding.format, DIM_2D_ARRAY, true,
                                       Preprocess::defaults());
    }

    const int numFaces = dimension == DIM_CUBE_MAP ? 6 : 1;
    std::string names[6];
    for (int i = 0; i < 6; ++i) names[i] = filenameIn[i];
    CubeMapInfo info;
    // "<white>" is not a pattern, so its names stay as given: "<white>" followed by five empty
    // strings when called from the one-name overload. fromLoadedImages reads all six as white.
    if (numFaces == 6 && (names[0].empty() || names[0][0] != '<')) cubeMapFilenames(filenameIn[0], names, info);
    // The texture is named after what the caller gave, not the first face.
    return fromLoadedImages(filenameIn[0], names, info, encoding, dimension, generateMipMaps, preprocess,
                            preferSRGBForAuto);
}

// Loads, orients and uploads one or six images. An Image::Error from loading or from the face
// check is not caught here. The texture is named after firstName, reduced to its base name.
std::shared_ptr<Texture> Texture::fromLoadedImages(const std::string& firstName, const std::string names[6],
                                                   const CubeMapInfo& info, const Encoding& encoding,
                                                   Dimension dimension, bool generateMipMaps,
                                                   const Preprocess& preprocess, bool preferSRGBForAuto) {
    const int numFaces = dimension == DIM_CUBE_MAP ? 6 : 1;
    std::shared_ptr<Image> image[6];
    for (int f = 0; f < numFaces; ++f) image[f] = isWhite(names[f]) ? whiteImage() : Image::fromFile(names[f]);
    if (numFaces == 1 && (dimension == DIM_2D || dimension == DIM_3D)) {
        alwaysAssertM(image[0]->width() > 0,
                      formatText("Image not found: \"%s\" and Image failed to throw an exception", names[0]));
    }
    // Owns the converted pixels. bytes holds only raw pointers into these buffers, so they must
    // live until fromMemory returns.
    std::vector<std::shared_ptr<CPUPixelTransferBuffer>> buffers;
    Array<Array<const void*>> bytes;
    bytes.append(Array<const void*>());
    for (int f = 0; f < numFaces; ++f) {
        alwaysAssertM(image[f]->width() > 0, "Image not found");
        alwaysAssertM(image[f]->height() > 0, "Image not found");
        // Orienting comes before conversion, so both the size check and the upload see the face in
        // its final layout.
        if (numFaces == 6) CubeMapInfo::orient(*image[f], info.face[f]);
        buffers.push_back(image[f]->toPixelTransferBuffer());
        const auto& b = buffers.back();
        // Faces of another size or format would be read past their end.
        if (b->width() != buffers[0]->width() || b->height() != buffers[0]->height() ||
            b->format() != buffers[0]->format()) {
            throw Image::Error("Cube map faces differ in size or format", names[f]);
        }
        bytes[0].append(b->buffer());
    }
    return fromMemory(FilePath::base(firstName), bytes, buffers[0]->format(), buffers[0]->width(), buffers[0]->height(),
                      1, 1, encoding, dimension, generateMipMaps, preprocess, preferSRGBForAuto);
}

// Builds RGBA from the colour of one file and the first channel of another. The alpha file is
// required, while the colour may be white. Unlike fromFile, it uses dimension as given and does
// not look for '*' to choose one.
std::shared_ptr<Texture> Texture::fromTwoFiles(const std::string& filename, const std::string& alphaFilename,
                                               const Encoding& encoding, Dimension dimension, bool generateMipMaps,
                                               const Preprocess& preprocess, bool preferSRGBForAuto) {
    const int numFaces = dimension == DIM_CUBE_MAP ? 6 : 1;
    std::string colorNames[6], alphaNames[6];
    CubeMapInfo colorInfo, alphaInfo;
    std::vector<std::shared_ptr<CPUPixelTransferBuffer>> packed;
    std::string current;
    try {
        if (numFaces == 6) {
            // For white colour the names stay empty, and isWhite then selects the alpha-only
            // branch for each face.
            if (!isWhite(filename)) cubeMapFilenames(filename, colorNames, colorInfo);
            cubeMapFilenames(alphaFilename, alphaNames, alphaInfo);
        } else {
            colorNames[0] = filename;
            alphaNames[0] = alphaFilename;
        }
        for (int f = 0; f < numFaces; ++f) {
            // Tracks the file being handled, so that the errors thrown below can name it.
            current = alphaNames[f];
            auto alpha = Image::fromFile(alphaNames[f]);
            std::shared_ptr<Image> color;
            if (!isWhite(colorNames[f])) {
                current = colorNames[f];
                color = Image::fromFile(colorNames[f]);
            }
            auto out = CPUPixelTransferBuffer::create(alpha->width(), alpha->height(), ImageFormat::RGBA8());
            uint8* dst = static_cast<uint8*>(out->buffer());
            const size_t n = size_t(alpha->width()) * size_t(alpha->height());
            if (color) {
                if (numFaces == 6) {
                    CubeMapInfo::orient(*color, colorInfo.face[f]);
                    CubeMapInfo::orient(*alpha, alphaInfo.face[f]);
                }
                if (color->width() != alpha->width() || color->height() != alpha->height()) {
                    alwaysAssertM((color->width() == alpha->width()) && (color->height() == alpha->height()),
                                  formatText("Texture images for RGB + R -> RGBA packing conversion must be the "
                                             "same size. (Loading %s + %s)",
                                             filename, alphaFilename));
                    // Returning here keeps the packing loop, which counts the alpha image's
                    // pixels, from indexing a colour image of another size.
                    return nullptr;
                }
                // Only 8-bit sources pack byte by byte.
                if (color->format()->numComponents < 3 || color->format()->floatingPoint ||
                    alpha->format()->floatingPoint) {
                    // The catch at the end of this function takes this error, so the caller gets
                    // null rather than an exception.
                    throw Image::Error("Colour and alpha images must have 8-bit channels", current);
                }
                const uint8* c = static_cast<const uint8*>(color->pixels()->buffer());
                const uint8* a = static_cast<const uint8*>(alpha->pixels()->buffer());
                // Strides in bytes, one byte per channel. With cs = 3, pixel 2 reads c[6] to c[8]
                // and writes dst[8] to dst[10]; with as = 1 its alpha comes from a[2] and goes to
                // dst[11].
                const size_t cs = size_t(color->format()->numComponents), as = size_t(alpha->format()->numComponents);
                for (size_t i = 0; i < n; ++i) {
                    dst[4 * i + 0] = c[cs * i + 0];
                    dst[4 * i + 1] = c[cs * i + 1];
                    dst[4 * i + 2] = c[cs * i + 2];
                    dst[4 * i + 3] = a[as * i];
                }
            } else {
                if (numFaces == 6) CubeMapInfo::orient(*alpha, alphaInfo.face[f]);
                if (alpha->format()->floatingPoint) {
                    throw Image::Error("The alpha image must have 8-bit channels", current);
                }
                const uint8* a = static_cast<const uint8*>(alpha->pixels()->buffer());
                const size_t as = size_t(alpha->format()->numComponents);
                for (size_t i = 0; i < n; ++i) {
                    // With no colour image, RGB is full white and only alpha varies.
                    dst[4 * i + 0] = dst[4 * i + 1] = dst[4 * i + 2] = 255;
                    dst[4 * i + 3] = a[as * i];
                }
            }
            packed.push_back(out);
        }
    } catch (const Image::Error& e) {
        // Only Image::Error is turned into a message and a null result; other exception types pass
        // through.
        std::cerr << formatText("\n**************************\n\nLoading \"%s\" failed. %s\n", e.filename, e.reason)
                  << std::endl;
        return nullptr;
    }
    Array<Array<const void*>> bytes;
    bytes.append(Array<const void*>());
    for (const auto& p : packed) {
        // Faces are uploaded with the first one's size, so a face of another size gives null
        // before its pointer is used. Format needs no check, as each packed buffer is RGBA8.
        if (p->width() != packed[0]->width() || p->height() != packed[0]->height()) return nullptr;
        bytes[0].append(p->buffer());
    }
    // The packed bytes are declared as SRGBA8, so the colour channels are taken as sRGB-encoded.
    // packed must outlive this call, since bytes points into it. The name is the colour filename
    // in full, not its base name.
    return fromMemory(filename, bytes, ImageFormat::SRGBA8(), packed[0]->width(), packed[0]->height(), 1, 1, encoding,
                      dimension, generateMipMaps, preprocess, preferSRGBForAuto);
}

} // namespace G3D::Core
