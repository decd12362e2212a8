#include "G3D/Image.h"
#include "G3D/ImageDeclaredSize.h"
#include "HangGuard.h"
#include "HostileImageBytes.h"
#include <FreeImage.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using G3D::DeclaredImageSize;
using G3D::Image;
using quilltest::exr;
using quilltest::grey16Psd;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void be32(Bytes& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}
void le32(Bytes& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
void le16(Bytes& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }

// A 5 x 3 picture written by FreeImage in `fif`: 24-bit colour, or float
// colour for the formats that only hold floats.
Bytes written(FREE_IMAGE_FORMAT fif) {
    FreeImage_Initialise(FALSE);
    const bool floats = fif == FIF_EXR || fif == FIF_HDR;
    const unsigned bytesPerPixel = floats ? 12 : fif == FIF_ICO ? 4 : 3;
    FIBITMAP* bmp = floats ? FreeImage_AllocateT(FIT_RGBF, 5, 3) : FreeImage_Allocate(5, 3, 8 * bytesPerPixel);
    for (unsigned y = 0; y < 3; ++y) {
        BYTE* row = FreeImage_GetScanLine(bmp, y);
        for (unsigned i = 0; i < 5 * bytesPerPixel; ++i) row[i] = floats ? 0 : BYTE(40 * y + i);
        if (floats)
            for (unsigned x = 0; x < 15; ++x) reinterpret_cast<float*>(row)[x] = 0.1f * float(x % 7);
    }
    FIMEMORY* mem = FreeImage_OpenMemory();
    const bool saved = FreeImage_SaveToMemory(fif, bmp, mem, 0) != FALSE;
    FreeImage_Unload(bmp);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(mem, &data, &size);
    Bytes out = saved ? Bytes(data, data + size) : Bytes();
    FreeImage_CloseMemory(mem);
    return out;
}

// The first offset of `tag` in `bytes`.
size_t find(const Bytes& bytes, const char* tag) {
    const size_t len = std::strlen(tag);
    for (size_t i = 0; i + len <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, tag, len) == 0) return i;
    return bytes.size();
}

// What the texture reader says of the bytes; empty when they decode.
std::string textureRefusal(const Bytes& bytes, const std::string& name = "picture") {
    try {
        Image::fromMemory(bytes.data(), bytes.size(), name);
    } catch (const Image::Error& e) {
        return e.reason;
    }
    return "";
}

// An icon of one bitmap at offset 22 with the given bit count.
Bytes icon(uint32_t bits, size_t pixelBytes) {
    Bytes out = {0, 0, 1, 0, 1, 0, 4, 4, 0, 0, 1, 0};
    le16(out, bits);
    le32(out, uint32_t(40 + pixelBytes));
    le32(out, 22);
    le32(out, 40);
    le32(out, 4);
    le32(out, 8); // colour rows and mask rows
    le16(out, 1);
    le16(out, bits);
    out.insert(out.end(), 24, 0);
    out.insert(out.end(), pixelBytes, 0x7F);
    return out;
}

// A Targa's header: no id, the colour map's type, length and entry bits,
// the image's kind, size and bits a pixel.
Bytes targa(uint8_t kind, uint16_t w, uint16_t h, uint8_t depth, uint8_t mapType = 0, uint16_t mapLength = 0,
            uint8_t mapBits = 0) {
    Bytes out = {0, mapType, kind, 0, 0};
    le16(out, mapLength);
    out.push_back(mapBits);
    le32(out, 0); // origin
    le16(out, w);
    le16(out, h);
    out.insert(out.end(), {depth, 0});
    return out;
}

// `body` followed by a version 2 extension area and footer; the extension
// area points at a postage stamp of w x h whose pixels take `stampBytes`
// bytes, or at `extension` when given.
Bytes withStamp(Bytes body, uint8_t w, uint8_t h, size_t stampBytes, long extension = -1) {
    const uint32_t stamp = uint32_t(body.size());
    body.insert(body.end(), {w, h});
    body.insert(body.end(), stampBytes, 0x5A);
    const uint32_t area = uint32_t(body.size());
    Bytes ext(495, 0);
    ext[0] = 0xEF, ext[1] = 1; // its own size, 495
    for (int i = 0; i < 4; ++i) ext[486 + i] = uint8_t(stamp >> (8 * i));
    body.insert(body.end(), ext.begin(), ext.end());
    le32(body, extension < 0 ? area : uint32_t(extension));
    le32(body, 0);
    const char signature[] = "TRUEVISION-XFILE.";
    body.insert(body.end(), signature, signature + 18);
    return body;
}

} // namespace

// Headers the decoder reads otherwise than their declared sizes say, and
// run-length rows longer than their row, are refused before any decoder
// sees them; the same layouts done right load.
TEST(ImageDeclaredSize, HeadersReadAsTheDecoderReadsThem) {
    const Bytes fullRun = {0xF1, 0x07}; // 16 bytes of 7
    struct Case {
        const char* what;
        Bytes bytes;
        FREE_IMAGE_FORMAT fif;
        DeclaredImageSize::Verdict verdict;
    } cases[] = {
        {"an OpenEXR channel list ending before its declared size", quilltest::exrChannelListEndingEarly(), FIF_EXR,
         DeclaredImageSize::Damaged},
        {"an OpenEXR compression of four bytes", exr(0, {}, 4), FIF_EXR, DeclaredImageSize::Damaged},
        {"an OpenEXR channel list running past its declared size", exr(uint32_t(-1), {}), FIF_EXR,
         DeclaredImageSize::Damaged},
        {"a well-formed OpenEXR header", exr(0, {}), FIF_EXR, DeclaredImageSize::Fits},
        // A repeat of 85 bytes with its value missing, in a row of 16.
        {"a 16-bit grey run longer than its row", grey16Psd({0xAC}, fullRun), FIF_PSD, DeclaredImageSize::Damaged},
        {"a 16-bit grey literal longer than its row", grey16Psd(Bytes(1 + 17, 0x10), fullRun), FIF_PSD,
         DeclaredImageSize::Damaged},
        {"a 16-bit grey row unpacking short", grey16Psd({0xF2, 0x07}, fullRun), FIF_PSD, DeclaredImageSize::Damaged},
        {"16-bit grey rows unpacking to their 16 bytes", grey16Psd(fullRun, fullRun), FIF_PSD, DeclaredImageSize::Fits},
    };
    // The decoders hung or ended the process: a hang fails here.
    quilltest::HangGuard guard("reading headers the decoders misread", std::chrono::seconds(60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(G3D::readDeclaredImageSize(c.bytes.data(), c.bytes.size(), c.fif, 16384, 1u << 28).verdict,
                  c.verdict);
        if (c.verdict == DeclaredImageSize::Damaged) {
            // Under any name: the bytes choose the decoder.
            EXPECT_EQ(textureRefusal(c.bytes, "picture.png"),
                      "The file is damaged: a part its header announces reaches past its end");
        } else if (c.fif == FIF_PSD) {
            // Decoded: textures take no 16-bit grey, which is said after the decode.
            EXPECT_EQ(textureRefusal(c.bytes), "Unsupported pixel format");
        }
    }
}

// Files other programs make in every format read as a texture still load:
// our header rules take what a real encoder writes.
TEST(ImageDeclaredSize, FilesFreeImageWritesInEveryTextureFormatLoad) {
    const FREE_IMAGE_FORMAT formats[] = {FIF_PNG, FIF_BMP,    FIF_TIFF, FIF_TARGA, FIF_PSD, FIF_EXR,
                                         FIF_HDR, FIF_PPMRAW, FIF_XPM,  FIF_JPEG,  FIF_GIF};
    for (FREE_IMAGE_FORMAT fif : formats) {
        SCOPED_TRACE(FreeImage_GetFormatFromFIF(fif));
        FreeImage_Initialise(FALSE);
        Bytes bytes = written(fif);
        if (fif == FIF_GIF) {
            // GIF takes only palette images.
            FIBITMAP* colour = FreeImage_Allocate(5, 3, 24);
            FIBITMAP* palette = FreeImage_ColorQuantize(colour, FIQ_WUQUANT);
            FIMEMORY* mem = FreeImage_OpenMemory();
            ASSERT_TRUE(FreeImage_SaveToMemory(FIF_GIF, palette, mem, 0));
            BYTE* data = nullptr;
            DWORD size = 0;
            FreeImage_AcquireMemory(mem, &data, &size);
            bytes.assign(data, data + size);
            FreeImage_CloseMemory(mem);
            FreeImage_Unload(palette);
            FreeImage_Unload(colour);
        }
        ASSERT_FALSE(bytes.empty());
        const DeclaredImageSize size = G3D::readDeclaredImageSize(bytes.data(), bytes.size(), fif, 16384, 1u << 28);
        EXPECT_EQ(size.verdict, DeclaredImageSize::Fits);
        EXPECT_EQ(size.width, 5u);
        EXPECT_EQ(size.height, 3u);
        std::shared_ptr<Image> image;
        EXPECT_NO_THROW(image = Image::fromMemory(bytes.data(), bytes.size(), "picture"));
        if (image) {
            EXPECT_EQ(image->width(), 5);
            EXPECT_EQ(image->height(), 3);
        }
    }
}

// Inputs that crashed, hung or exhausted FreeImage and libpng: each is
// refused by its header before any decoder sees it.
TEST(ImageDeclaredSize, HeadersThatBrokeTheDecodersAreRefusedBeforeDecoding) {
    // A PNG whose chunk after the image data declares 2 GB.
    Bytes png = written(FIF_PNG);
    const size_t end = find(png, "IEND") - 4;
    Bytes huge;
    be32(huge, 0x7FFF0000u);
    const Bytes tail = text("tEXtdate:modify\0002026");
    huge.insert(huge.end(), tail.begin(), tail.end());
    png.insert(png.begin() + long(end), huge.begin(), huge.end());
    const Bytes psd = {'8', 'B', 'P', 'S', 0, 1, 0xFF, 0xFF, 1, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0,
                       0,   6,   0,   16,  0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // 1 x 96 pixels of 24 bits after a colour map of four entries that, read
    // as packets, give 128 pixels; the packets after the map give 96.
    Bytes mapAsPackets = targa(10, 1, 96, 24, 1, 4, 24);
    for (int i = 0; i < 3; ++i) mapAsPackets.insert(mapAsPackets.end(), {0xFF, 0xBE, 1, 0});
    mapAsPackets.insert(mapAsPackets.end(), {0xDF, 1, 2, 3});
    mapAsPackets.insert(mapAsPackets.end(), 400, 0); // room enough for its cache
    // 200 rows in two packets of eight bytes: FreeImage's cache is 8 / 200 bytes.
    Bytes tooShortForItsCache = targa(10, 1, 200, 24, 0, 0, 24);
    tooShortForItsCache.insert(tooShortForItsCache.end(), {0xFF, 1, 2, 3, 0xC7, 4, 5, 6});
    Bytes picture = targa(2, 4, 4, 24);
    picture.insert(picture.end(), 4 * 4 * 3, 0x33);
    const Bytes shortStamp = withStamp(picture, 200, 200, 10);
    Bytes picture15 = targa(2, 4, 4, 15);
    picture15.insert(picture15.end(), 4 * 4 * 2, 0x33);
    const Bytes stamp15 = withStamp(picture15, 64, 64, 64 * 64 * 2);
    const Bytes extensionInFooter = withStamp(picture, 2, 2, 12, long(picture.size() + 14 + 495 - 100));
    struct Case {
        const char* what;
        Bytes bytes;
        FREE_IMAGE_FORMAT fif;
        DeclaredImageSize::Verdict verdict;
    } cases[] = {
        {"an icon of 8192 bits a pixel", icon(8192, 64), FIF_ICO, DeclaredImageSize::Unreadable},
        {"an icon whose rows are cut", icon(32, 64), FIF_ICO, DeclaredImageSize::Damaged},
        {"eight bytes of OpenEXR", {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}, FIF_EXR, DeclaredImageSize::Damaged},
        {"a 16-bit bitmap-mode layered image", psd, FIF_PSD, DeclaredImageSize::Unreadable},
        {"a Radiance height of 20 digits", text("#?\nFORMAT=32-bit_rle_rgbe\n\n-Y 11111111111111113111 +X 4\n3"),
         FIF_HDR, DeclaredImageSize::Unreadable},
        {"a PNG chunk of 2 GB after the image data", png, FIF_PNG, DeclaredImageSize::Damaged},
        // FreeImage read on past the end of a picture without end opcode.
        {"a PICT without version or end opcodes",
         {0x49, 0x49, 0,    0x49, 0x49, 0,    0,    0x75, 0x75, 0x75, 0x75, 0x75, 0x75, 0x75, 0x75,
          0x75, 0x75, 0x75, 0x75, 0x75, 0x75, 0x75, 0x1D, 0,    0,    0x12, 0x10, 0,    4,    0,
          0,    0,    0,    0x16, 0,    0xFC, 0xFF, 0xD7, 0,    0,    6,    0,    9},
         FIF_PICT,
         DeclaredImageSize::Unreadable},
        // FreeImage skipped a file header the bytes do not have and looked
        // for the version past their end for ever.
        {"a PICT without its 512-byte file header",
         {0x2D, 0x06, 0, 0x11, 0x11, 0, 0, 0x19, 0x11, 0x11, 0x11, 0x01, 0, 0x68, 0x70, 0, 0xFF},
         FIF_PICT,
         DeclaredImageSize::Unreadable},
        // FreeImage read the packets of a run-length Targa past its end.
        {"a run-length Targa cut after its first packet",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 32, 0, 24, 0, 0x09, 1, 2},
         FIF_TARGA,
         DeclaredImageSize::Damaged},
        {"a run-length Targa whose packet runs past its last pixel",
         {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 0x82, 1, 2, 3},
         FIF_TARGA,
         DeclaredImageSize::Damaged},
        // FreeImage wrote past the image when the packets it read held more
        // pixels than the image: its own check counts no row padding.
        {"a run-length true-colour Targa whose colour map FreeImage reads as packets", mapAsPackets, FIF_TARGA,
         DeclaredImageSize::Damaged},
        {"a run-length Targa too short for FreeImage's cache of a row's bytes", tooShortForItsCache, FIF_TARGA,
         DeclaredImageSize::Undecodable},
        {"a colour map type of 2", targa(2, 2, 2, 24, 2, 0, 24), FIF_TARGA, DeclaredImageSize::Undecodable},
        // FreeImage copied a postage stamp's rows without looking at its bytes.
        {"a Targa whose postage stamp holds fewer bytes than its rows", shortStamp, FIF_TARGA,
         DeclaredImageSize::Damaged},
        {"a 15-bit Targa with a postage stamp", stamp15, FIF_TARGA, DeclaredImageSize::Undecodable},
        {"a Targa whose extension area runs into its footer", extensionInFooter, FIF_TARGA, DeclaredImageSize::Damaged},
        // FreeImage read its size after the extension headers: 7281 x 65535.
        {"a wireless bitmap with extension headers",
         {0, 0xB2, 7, 4, 0xB9, 0x71, 0xFB, 0xFB, 0xFB, 0x7B, 0xFF},
         FIF_WBMP,
         DeclaredImageSize::Unreadable},
        // FreeImage moved a row down at each line end, past the first row.
        {"a Dr. Halo picture with more line ends than rows",
         {4, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x82, 7},
         FIF_CUT,
         DeclaredImageSize::Damaged},
        // FreeImage kept the colour string it refused.
        {"an X pixmap whose colour string is shorter than its characters a pixel", text("{\"4 6 6\t3\"\"\""), FIF_XPM,
         DeclaredImageSize::Unreadable},
        {"an X pixmap whose colour string ends at a zero byte",
         text(std::string("/* XPM */{\"1 1 1 2\" \"a") + '\0' + " c red\" \"aa\"}"), FIF_XPM,
         DeclaredImageSize::Unreadable},
        // FreeImage quoted the name into a message of 256 bytes.
        {"an X pixmap naming an unknown colour of 300 letters",
         text("/* XPM */{\"1 1 1 1\" \"a c " + std::string(300, 'q') + "\" \"a\"}"), FIF_XPM,
         DeclaredImageSize::Unreadable},
        // FreeImage read the pixels of a row past the row's end.
        {"an X pixmap whose row is shorter than its width", text("/* XPM */{\"40 1 1 1\" \"a c #ff0000\" \"a\"}"),
         FIF_XPM, DeclaredImageSize::Unreadable},
        {"an X pixmap that ends before its last row", text("/* XPM */{\"1 2 1 1\" \"a c #ff0000\" \"a\""), FIF_XPM,
         DeclaredImageSize::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(G3D::readDeclaredImageSize(c.bytes.data(), c.bytes.size(), c.fif, 16384, 1u << 28).verdict,
                  c.verdict);
        const std::string name = c.fif == FIF_PICT   ? "picture.pict"
                                 : c.fif == FIF_CUT  ? "picture.cut"
                                 : c.fif == FIF_WBMP ? "picture.wbmp"
                                 : c.fif == FIF_XPM  ? "picture.xpm"
                                                     : "picture";
        EXPECT_NE(textureRefusal(c.bytes, name), "");
    }
    // A PICT behind its file header is read for its frame.
    Bytes pict(512 + 2, 0);
    pict.insert(pict.end(), {0, 0, 0, 0, 0, 8, 0, 6, 0x11, 0x01, 0, 0, 0xFF});
    const DeclaredImageSize framed = G3D::readDeclaredImageSize(pict.data(), pict.size(), FIF_PICT, 16384, 1u << 28);
    EXPECT_EQ(framed.verdict, DeclaredImageSize::Fits);
    EXPECT_EQ(framed.width, 6u);
    EXPECT_EQ(framed.height, 8u);
    // The same file whole, with its bitmap there, loads; so does a Dr. Halo
    // picture whose runs fill its two rows.
    EXPECT_EQ(textureRefusal(icon(32, 4 * 4 * 4 + 4 * 4)), "");
    EXPECT_EQ(textureRefusal({4, 0, 2, 0, 0, 0, 0, 0, 0x84, 9, 0, 0, 0, 0x84, 5, 0, 0, 0}, "picture.cut"), "");
    // A Targa with a whole postage stamp, and a 16-bit run-length one with a
    // colour map (FreeImage passes over it there), load.
    EXPECT_EQ(textureRefusal(withStamp(picture, 2, 2, 12), "picture.tga"), "");
    Bytes mapped16 = targa(10, 3, 2, 16, 1, 2, 24);
    mapped16.insert(mapped16.end(), 6, 0x44);
    mapped16.insert(mapped16.end(), {0x82, 0x1F, 0x7C, 0x02, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(textureRefusal(mapped16, "picture.tga"), "");
    // An X pixmap as people write them: comments, two characters a pixel,
    // a named colour and a transparent one.
    const Bytes pixmap =
        text("/* XPM */\nstatic char *icon[] = {\n/* columns rows colors chars-per-pixel */\n"
             "\"3 2 2 2 \",\n\".. c None\",\n\"## c red\",\n/* pixels */\n\"..##..\",\n\"##..##\"\n};\n");
    const DeclaredImageSize pixmapSize =
        G3D::readDeclaredImageSize(pixmap.data(), pixmap.size(), FIF_XPM, 16384, 1u << 28);
    EXPECT_EQ(pixmapSize.verdict, DeclaredImageSize::Fits);
    EXPECT_EQ(pixmapSize.width, 3u);
    EXPECT_EQ(pixmapSize.height, 2u);
    EXPECT_EQ(textureRefusal(pixmap, "picture.xpm"), "");
    // A run-length Targa of 2 x 1: one run packet, then one raw pixel.
    EXPECT_EQ(textureRefusal({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 0x80, 1, 2, 3, 0, 4, 5, 6},
                             "picture.tga"),
              "");
}

// Lengths and offsets a header announces must lie inside the file; a cut
// file says it is damaged.
TEST(ImageDeclaredSize, SectionsReachingPastTheEndAreDamaged) {
    struct Case {
        FREE_IMAGE_FORMAT fif;
        size_t keep; // bytes kept of the written file, from the end
    } cases[] = {{FIF_PNG, 13}, {FIF_PSD, 8}, {FIF_EXR, 40}, {FIF_TIFF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FreeImage_GetFormatFromFIF(c.fif));
        Bytes bytes = written(c.fif);
        if (c.fif == FIF_TIFF) {
            // The first directory's offset beyond the file.
            bytes[4] = bytes[5] = bytes[6] = 0x7F;
        } else {
            bytes.resize(bytes.size() - c.keep);
        }
        if (c.fif == FIF_EXR) bytes.resize(find(bytes, "screenWindowWidth") + 4);
        EXPECT_EQ(G3D::readDeclaredImageSize(bytes.data(), bytes.size(), c.fif, 16384, 1u << 28).verdict,
                  DeclaredImageSize::Damaged);
        EXPECT_NE(textureRefusal(bytes).find("damaged"), std::string::npos);
    }
}

// Formats the texture list does not name never reach a decoder, whatever
// the file is called.
TEST(ImageDeclaredSize, OnlyTheTextureFormatsAreRead) {
    EXPECT_TRUE(G3D::isTextureImageFormat(FIF_PNG));
    EXPECT_TRUE(G3D::isTextureImageFormat(FIF_HDR));
    for (FREE_IMAGE_FORMAT fif : {FIF_RAW, FIF_JXR, FIF_PFM, FIF_KOALA, FIF_MNG, FIF_WEBP, FIF_FAXG3}) {
        SCOPED_TRACE(FreeImage_GetFormatFromFIF(fif));
        EXPECT_FALSE(G3D::isTextureImageFormat(fif));
    }
    const Bytes pfm = text("PF\n5 3\n-1.0\n");
    Bytes floats = pfm;
    floats.insert(floats.end(), 5 * 3 * 12, 0);
    EXPECT_EQ(textureRefusal(floats, "picture.pfm"), "Unsupported or corrupt image file");
}
