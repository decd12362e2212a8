/*
 * Gives the core tests a silent, readable log, byte-level file helpers and ready-made panels. A
 * QuietLog points the library's two global stream pointers at its own buffers for as long as it
 * lives. The picture helpers build on each other: makeFullPanel fills a panel's texts and asset
 * folder, takes its preview from makePreview and its canvas content from paint. All generated
 * content is deterministic, so tests can compare it after a copy or a save.
 */
#pragma once
#include "LogCapture.h"
#include "AssetsDirectory.h"
#include "Canvas.h"
#include "Layer.h"
#include "Panel.h"
#include "PanelData.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "Shellkit.h"
#include "SimpleImage.h"
#include "TempDir.h"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace panels {

// Keeps the core library's log out of the test output, and readable.
class QuietLog {
public:
    QuietLog() : m_saved(out), m_savedErr(Shellkit::err) {
        out = &m_stream;
        Shellkit::err = &m_errStream;
    }
    // The body runs before the member streams are destroyed, so the globals never point at dead
    // buffers. Nested instances must end in reverse order, or a stale pointer would be restored.
    ~QuietLog() {
        out = m_saved;
        Shellkit::err = m_savedErr;
    }
    std::string text() const { return m_stream.text(); }

private:
    std::ostream* m_saved;
    std::ostream* m_savedErr;
    LockedTextStream m_stream;
    LockedTextStream m_errStream;
};

// A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Least significant byte first: 01 02 00 00 reads as 1 + 2 * 256 = 513. The caller must ensure
// that four bytes exist from at onwards.
inline uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Paints a recognisable pattern into the first bitmap layer.
inline void paint(Canvas& canvas, int x0, int y0, int w, int h, uint8_t seed) {
    std::shared_ptr<Layer> layer;
    // The canvas must have an editable bitmap layer, because the loop below writes through the
    // layer found here.
    for (const std::shared_ptr<Layer>& l : canvas.getLayers())
        if (l && l->type() == LayerType::Bitmap && l->editable()) {
            layer = l;
            break;
        }
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            unsigned char* p = layer->getPixel(x, y, true, true);
            // The channels wrap at 256 and depend on position and seed, so shifted or swapped
            // pixels show up in a comparison.
            p[0] = uint8_t(x * 7 + seed);
            p[1] = uint8_t(y * 3 + seed);
            p[2] = uint8_t((x ^ y) + seed);
            p[3] = 255;
        }
    layer->generateBoundingBox();
}

// A small JPEG preview of w x h.
inline std::shared_ptr<SimpleImage> makePreview(int w, int h) {
    SimpleImage rgba(w, h, 4);
    for (int i = 0; i < w * h; ++i) {
        rgba.data[i * 4 + 0] = uint8_t(i % 251);
        // Green rises by 4 per row and wraps, so row 64 is back at 0.
        rgba.data[i * 4 + 1] = uint8_t((i / w) * 4);
        rgba.data[i * 4 + 2] = 90;
        rgba.data[i * 4 + 3] = 255;
    }
    return rgba.compressJPEG(90);
}

// A panel with texts, preview, a painted canvas and an asset folder.
inline std::unique_ptr<Panel> makeFullPanel(int width = 256, int height = 192) {
    auto panel = std::make_unique<Panel>("Panel 1", width, height, std::shared_ptr<ProjectDefaults>());
    panel->setActionText("She opens the door.");
    panel->setDialogueText("Who's there?");
    panel->setCameraText("Slow push in");
    panel->setNotesText("Rain outside");
    panel->setStageCameraFocalLength(50.0f);
    auto folder = std::make_shared<AssetsDirectory>();
    folder->uuid = "{11111111-2222-3333-4444-555555555555}";
    folder->label = "Props";
    folder->path = "/assets/props";
    folder->createdTime = 1700000000;
    // A negative time makes a lost sign visible when the value is stored and read back.
    folder->modifiedTime = -5;
    panel->stageUsedexternalAssetsFilePaths().push_back(folder);
    panel->setPreviewImageCompressed(makePreview(64, 48));
    // Covers x 10 to 159 and y 20 to 119, which fits the default size but reaches past the edges
    // of a smaller canvas such as 128 x 96.
    paint(*panel->canvas(false), 10, 20, 150, 100, 3);
    return panel;
}

} // namespace panels
