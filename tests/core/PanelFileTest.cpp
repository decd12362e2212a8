// Panel files: layout, older layouts, damaged files, saving and renaming.
#include "InflatedFields.h"
#include "PanelTestSupport.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/stringutils.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <thread>
#include <zlib.h>
#include "QuillTestPaths.h"

using namespace panels;

namespace {

std::vector<uint8_t> bytesOf(const G3D::BinaryOutput& s) {
    return std::vector<uint8_t>(s.getCArray(), s.getCArray() + s.size());
}

// A compressed block of `content`, as the file stores it.
std::vector<uint8_t> compressedBlock(const std::vector<uint8_t>& content) {
    G3D::BinaryOutput s;
    s.writeBytes(content.data(), G3D::int64(content.size()));
    // Replaces the written bytes with their 32-bit size followed by a zlib stream; level 6 gives
    // the 0x78 0x9C header that the layout tests look for.
    s.compress(6);
    return bytesOf(s);
}

// The canvas alone, without the version in front and the end mark behind it that canvasSection
// adds. A failed write is noted as a test failure here, but the bytes are returned all the same.
std::vector<uint8_t> canvasRecord(int width, int height) {
    Canvas canvas(width, height);
    paint(canvas, 0, 0, 40, 30, 9);
    G3D::BinaryOutput s;
    std::string error;
    EXPECT_TRUE(canvas.streamOut(s, error));
    return bytesOf(s);
}

// Builds a panel file of an older header version by hand.
struct HandMadeFile {
    // The default is the header version that saving writes; tests of older layouts set their own
    // and fill in just the sections that version had.
    uint16_t version = 4;
    // 38 characters plus the NUL that writeString adds make 39 bytes, so the fields after it start
    // at byte 50: 9 for the magic, 2 for the version, 39 for this. A uuid of another length would
    // shift them.
    std::string uuid = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
    std::vector<uint8_t> panelData, canvas, stage;

    // The list of sizes depends on the version: version 1 has the canvas size alone, version 2
    // puts the panel data size before it, version 3 adds the stage size after it. The sections
    // follow in the same order. panelData must stay empty for version 1, as its bytes would still
    // be appended and push the canvas away from byte 1024 with no size to tell of it.
    std::vector<uint8_t> bytes() const {
        G3D::BinaryOutput h;
        h.writeString(G3D::format("QMN-%03d ", int(version)));
        h.writeUInt16(version);
        h.writeString(uuid);
        h.writeUInt16(0);
        h.writeUInt16(0);
        h.writeUInt32(0);
        if (version >= 2) h.writeUInt32(uint32_t(panelData.size()));
        h.writeUInt32(uint32_t(canvas.size()));
        if (version >= 3) h.writeUInt32(uint32_t(stage.size()));
        // Extends the header to its fixed length; the first section starts at byte 1024 whatever
        // the version.
        h.setLength(1024);
        std::vector<uint8_t> out = bytesOf(h);
        out.insert(out.end(), panelData.begin(), panelData.end());
        out.insert(out.end(), canvas.begin(), canvas.end());
        out.insert(out.end(), stage.begin(), stage.end());
        return out;
    }
};

// Panel data content without the version field (header versions 2 and 3).
std::vector<uint8_t> legacyPanelData(const std::string& name, uint32_t w, uint32_t h) {
    // The reader goes by position, so the order of the five texts and two sizes matters. Newer
    // blocks hold the same run of fields after a version number, which is why tests of those put
    // this behind one.
    G3D::BinaryOutput s;
    s.writeString(name);
    s.writeString("action");
    s.writeString("dialogue");
    s.writeString("camera");
    s.writeString("notes");
    s.writeUInt32(w);
    s.writeUInt32(h);
    return bytesOf(s);
}

// Joins version, optional texts, record and end mark, and compresses them as one block. Passing
// another endMark or version gives a section that inflates well but is refused when its content is
// read.
std::vector<uint8_t> canvasSection(uint16_t version, const std::vector<uint8_t>& record, bool legacyTexts = false,
                                   const char* endMark = " OK!") {
    G3D::BinaryOutput s;
    s.writeUInt16(version);
    // Name, action, dialogue, camera, notes: in version 1 the canvas section carried these ahead
    // of the canvas.
    if (legacyTexts)
        for (const char* t : {"Old name", "old action", "old dialogue", "old camera", "old notes"}) s.writeString(t);
    s.writeBytes(record.data(), G3D::int64(record.size()));
    s.writeString(endMark);
    return compressedBlock(bytesOf(s));
}

// Loads a file the way a project does, then its canvas and stage.
struct LoadResult {
    bool header = false, canvas = false, stage = false;
    std::string error;
};

// The header goes first because it gives the places and sizes of the sections; when it fails,
// canvas and stage are not tried and stay false. The stage is tried even after the canvas fails,
// and one error string goes through the three calls, so it can hold the messages of both.
LoadResult loadAll(const std::string& path) {
    LoadResult r;
    Panel panel;
    panel.setCurrentFilePath(path);
    r.header = panel.loadHeader(r.error);
    if (r.header) {
        r.canvas = panel.loadCanvas(r.error);
        r.stage = panel.loadStage(r.error);
    }
    return r;
}

class PanelFileTest : public ::testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so the tests have their own log and folder
    // objects and don't depend on each other's files.
    QuietLog log;
    quilltest::TempDir folder{"panelfile"};

    // Runs the outside decoder (python's struct and zlib) over a panel file;
    // its key=value lines land in `found`, its whole output under "report".
    bool decodeWithPython(const std::string& path, const std::string& jpeg, std::map<std::string, std::string>& found) {
        const std::string report = folder.file("report.txt");
        // The quotes let paths hold spaces, though not a single quote. Errors join the normal
        // output in the report, so a failed run can be shown in full.
        const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/decode_qmn.py '" +
                                path + "' '" + jpeg + "' > '" + report + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream lines(report);
        std::string all, line;
        while (std::getline(lines, line)) {
            all += line + "\n";
            const size_t eq = line.find('=');
            // Splits at the first '=', so a value may hold more of them; lines without one land
            // just in the report.
            if (eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
        }
        found["report"] = all;
        return rc == 0;
    }
};

} // namespace

// Saves a panel, checks the file at fixed byte offsets, then loads it again step by step. The
// offsets are worked out here from the layout and not asked from the program, so a field that
// moves is noticed even when writing and reading still agree.
TEST_F(PanelFileTest, WrittenFileHasTheDocumentedLayout) {
    std::unique_ptr<Panel> panel = makeFullPanel();
    const std::string path = folder.file("p.qmn");
    std::string error;
    ASSERT_TRUE(panel->saveAs(error, "Panel 1", path, false, false)) << error;
    EXPECT_FALSE(panel->changedSinceSave());
    // The file is written under this name first and then moved, so a leftover would mean the move
    // did not finish.
    EXPECT_FALSE(std::filesystem::exists(path + ".temp"));

    const std::vector<uint8_t> b = readFile(path);
    ASSERT_GT(b.size(), 1024u);
    // A string made from a pointer ends at the first zero byte, so this equality also shows the
    // NUL at byte 8, after which the version starts at 9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "QMN-004 ");
    // Little-endian: byte 9 is the low half, byte 10 shifted by 8 the high half. Here 4 and 0 give
    // 4.
    EXPECT_EQ(b[9] | b[10] << 8, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 11)), panel->uuid());
    // 11 bytes of magic and version plus 39 of uuid with its NUL: 50. From there come width and
    // height with 2 bytes each, then four 32-bit sizes at 54, 58, 62 and 66, ending at 70.
    const size_t sizes = 11 + 39;
    std::shared_ptr<SimpleImage> preview = panel->previewImageCompressed();
    EXPECT_EQ(b[sizes] | b[sizes + 1] << 8, 64);
    EXPECT_EQ(b[sizes + 2] | b[sizes + 3] << 8, 48);
    const uint32_t previewSize = u32At(b, sizes + 4);
    const uint32_t panelDataSize = u32At(b, sizes + 8);
    const uint32_t canvasSize = u32At(b, sizes + 12);
    const uint32_t stageSize = u32At(b, sizes + 16);
    EXPECT_EQ(previewSize, preview->size);
    for (size_t i = 70; i < 1024; ++i) ASSERT_EQ(b[i], 0) << "padding byte " << i;
    // The preview is stored as it is, with no content size or zlib stream around it.
    EXPECT_TRUE(std::equal(preview->data, preview->data + preview->size, b.begin() + 1024));
    // The sections lie back to back: no gap between them and nothing after the stage.
    EXPECT_EQ(b.size(), 1024u + previewSize + panelDataSize + canvasSize + stageSize);
    // Every compressed block: content size, then a level-6 zlib stream.
    for (size_t at : {size_t(1024 + previewSize), size_t(1024 + previewSize + panelDataSize),
                      size_t(1024 + previewSize + panelDataSize + canvasSize)}) {
        EXPECT_EQ(b[at + 4], 0x78) << at;
        EXPECT_EQ(b[at + 5], 0x9C) << at;
        EXPECT_GT(u32At(b, at), 0u);
    }

    Panel loaded;
    loaded.setCurrentFilePath(path);
    std::string loadError;
    // The header load alone must give the texts, canvas size, focal length, asset folders and
    // preview; the canvas stays in the file until asked for.
    ASSERT_TRUE(loaded.loadHeader(loadError)) << loadError;
    EXPECT_EQ(loadError, "");
    EXPECT_FALSE(loaded.changedSinceSave());
    EXPECT_FALSE(loaded.canvasLoaded());
    EXPECT_EQ(loaded.uuid(), panel->uuid());
    EXPECT_EQ(loaded.name(), "Panel 1");
    EXPECT_EQ(loaded.dialogueText(), "Who's there?");
    EXPECT_EQ(loaded.notesText(), "Rain outside");
    EXPECT_EQ(loaded.canvasWidth(), 256u);
    EXPECT_EQ(loaded.canvasHeight(), 192u);
    EXPECT_FLOAT_EQ(loaded.stageCameraFocalLength(), 50.0f);
    ASSERT_EQ(loaded.stageUsedexternalAssetsFilePaths().size(), 1u);
    EXPECT_EQ(loaded.stageUsedexternalAssetsFilePaths()[0]->path, "/assets/props");
    EXPECT_EQ(loaded.stageUsedexternalAssetsFilePaths()[0]->modifiedTime, -5);
    EXPECT_EQ(loaded.previewImageCompressed()->size, preview->size);

    // Passing true asks for a load when the canvas is not there yet; canvas(false) below then
    // hands out the object this call made.
    ASSERT_NE(loaded.canvas(true), nullptr);
    const Canvas& a = *panel->canvas(false);
    const Canvas& c = *loaded.canvas(false);
    ASSERT_EQ(c.layerCount(), a.layerCount());
    for (int i = 0; i < a.layerCount(); ++i) EXPECT_EQ(c.getLayer(i)->uuid(), a.getLayer(i)->uuid());
    unsigned char pa[4], pc[4];
    for (auto [x, y] : {std::pair{10, 20}, {100, 70}, {159, 119}, {200, 150}}) {
        a.getPixel(x, y, pa);
        c.getPixel(x, y, pc);
        EXPECT_EQ(std::vector<int>(pa, pa + 4), std::vector<int>(pc, pc + 4)) << x << "," << y;
    }
    ASSERT_NE(loaded.stage(true), nullptr);
    EXPECT_FALSE(loaded.stageLoadFailed());
    EXPECT_EQ(loaded.stage()->root()->uuid(), panel->stage()->root()->uuid());
}

// Reads the file with a decoder that shares no code with the program, so a mistake made alike in
// its writer and reader can't hide.
TEST_F(PanelFileTest, IndependentDecoderReadsTheFile) {
    std::unique_ptr<Panel> panel = makeFullPanel();
    const std::string path = folder.file("decode.qmn");
    ASSERT_EQ(panel->saveAs("Decoded", path, false, false), "");
    const std::string jpeg = folder.file("preview.jpg");
    std::map<std::string, std::string> found;
    ASSERT_TRUE(decodeWithPython(path, jpeg, found)) << found["report"];
    EXPECT_EQ(found["magic"], "QMN-004 ");
    EXPECT_EQ(found["version"], "4");
    EXPECT_EQ(found["uuid"], panel->uuid());
    EXPECT_EQ(found["fields_end"], "70");
    EXPECT_EQ(found["padding_zero"], "1");
    EXPECT_EQ(found["preview_soi"], "1");
    EXPECT_EQ(found["panel.zlib_header"], "789c");
    EXPECT_EQ(found["panel.version"], "200");
    EXPECT_EQ(found["panel.name"], "Decoded");
    EXPECT_EQ(found["panel.dialogue"], "Who's there?");
    EXPECT_EQ(found["panel.size"], "256x192");
    EXPECT_EQ(found["panel.focal"], "50");
    EXPECT_EQ(found["panel.folder"], "{11111111-2222-3333-4444-555555555555}|Props|/assets/props|1700000000|-5");
    EXPECT_EQ(found["canvas.zlib_header"], "789c");
    EXPECT_EQ(found["canvas.version"], "200");
    EXPECT_EQ(found["canvas.end_mark"], "1");
    EXPECT_EQ(found["canvas.record"], "4 256x192");
    EXPECT_EQ(found["stage.zlib_header"], "789c");
    EXPECT_EQ(found["stage.version"], "200");
    EXPECT_EQ(found["stage.end_mark"], "1");
    EXPECT_EQ(found["stage.record"], std::to_string(Stage::fileVersion));
    EXPECT_EQ(found["trailing"], "0");
    // An outside JPEG decoder accepts the preview.
    const std::string ppm = folder.file("preview.ppm");
    // djpeg has to be installed on the machine; a missing tool gives a nonzero status and fails
    // here.
    ASSERT_EQ(std::system(("djpeg -outfile '" + ppm + "' '" + jpeg + "'").c_str()), 0);
    const std::vector<uint8_t> pixels = readFile(ppm);
    ASSERT_GT(pixels.size(), 10u);
    // The text header of a binary PPM: 3 characters for the format line, 5 for the size and 1
    // newline make the 9 compared. The length check above keeps that range inside the file.
    EXPECT_EQ(std::string(pixels.begin(), pixels.begin() + 9), "P6\n64 48\n");
}

// A canvas record of several compression pieces is saved on all cores as one
// zlib stream: the outside decoder inflates it to the end with nothing left
// over, and the loader reads every pixel back.
TEST_F(PanelFileTest, BigCanvasSavedInParallelReadsEverywhere) {
    constexpr int width = 2048, height = 1536; // a 12 MiB record: three pieces
    std::unique_ptr<Panel> panel = makeFullPanel(width, height);
    std::shared_ptr<Layer> layer;
    // There is no break, so the last editable bitmap layer wins; null entries are passed over.
    for (const std::shared_ptr<Layer>& l : panel->canvas(false)->getLayers())
        if (l && l->type() == LayerType::Bitmap && l->editable()) layer = l;
    ASSERT_NE(layer, nullptr);
    // Grain that compresses badly, so some pieces come out as stored blocks.
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 2^32, as this generator needs, and the fixed start
            // makes the grain the same in each run. The upper bytes are used below since the low
            // bits of such a sequence repeat after short periods.
            state = state * 1664525u + 1013904223u;
            unsigned char* p = layer->getPixel(x, y, true, true);
            // Bands of 256 rows take turns: rows 0 to 255 noisy, 256 to 511 smooth, and so on for
            // six bands, so one stream holds both data that compresses badly and data that
            // compresses well.
            const bool noisy = (y / 256) % 2 == 0;
            p[0] = uint8_t(noisy ? state >> 24 : x >> 3);
            p[1] = uint8_t(noisy ? state >> 16 : y >> 3);
            p[2] = uint8_t(x ^ y);
            p[3] = uint8_t(noisy ? 255 : 128 + (x & 1));
        }
    layer->generateBoundingBox();
    const std::string path = folder.file("big.qmn");
    ASSERT_EQ(panel->saveAs("Big", path, false, false), "");

    std::map<std::string, std::string> found;
    ASSERT_TRUE(decodeWithPython(path, folder.file("preview.jpg"), found)) << found["report"];
    EXPECT_EQ(found["canvas.zlib_header"], "789c");
    EXPECT_EQ(found["canvas.end_mark"], "1");
    EXPECT_EQ(found["canvas.record"], "4 2048x1536");
    // 12ll << 20 is 12582912, which is 2048 x 1536 x 4: the pixels alone. The content also holds a
    // version, the record's own fields and the end mark, so it must be larger.
    EXPECT_GT(std::stoll(found["canvas.content_size"]), 12ll << 20);
    EXPECT_EQ(found["trailing"], "0");

    // The section's frame byte for byte: the content size, the level-6 zlib
    // header, and the content's Adler-32 in big-endian order at its end.
    const std::vector<uint8_t> b = readFile(path);
    const size_t sizes = 11 + 39;
    // The canvas block starts after the 1024 header bytes, the preview and the panel data; the
    // first cast makes the sum a size_t from the start.
    const size_t at = 1024 + size_t(u32At(b, sizes + 4)) + u32At(b, sizes + 8);
    const size_t length = u32At(b, sizes + 12);
    ASSERT_GE(b.size(), at + length);
    // A block has 4 bytes of content size, 2 of zlib header and 4 of checksum, so 10 bytes would
    // leave no room for data.
    ASSERT_GT(length, 10u);
    const uint32_t contentSize = uint32_t(std::stoul(found["canvas.content_size"]));
    std::vector<uint8_t> content(contentSize);
    uLongf produced = contentSize;
    // uncompress returns Z_OK just when the stream ends, fits the buffer and has a matching
    // checksum. The first 4 bytes of the block are the content size and no part of the stream,
    // hence at + 4 and length - 4.
    ASSERT_EQ(uncompress(content.data(), &produced, b.data() + at + 4, uLong(length - 4)), Z_OK);
    ASSERT_EQ(produced, contentSize);
    const uint32_t sum = uint32_t(adler32(1, content.data(), uInt(content.size())));
    const std::vector<uint8_t> head(b.begin() + long(at), b.begin() + long(at) + 6);
    const std::vector<uint8_t> tail(b.begin() + long(at + length) - 4, b.begin() + long(at + length));
    EXPECT_EQ(head, (std::vector<uint8_t>{uint8_t(contentSize), uint8_t(contentSize >> 8), uint8_t(contentSize >> 16),
                                          uint8_t(contentSize >> 24), 0x78, 0x9C}));
    EXPECT_EQ(tail, (std::vector<uint8_t>{uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum)}));

    Panel loaded;
    loaded.setCurrentFilePath(path);
    std::string error;
    ASSERT_TRUE(loaded.loadHeader(error) && loaded.loadCanvas(error)) << error;
    // Looked up by uuid, which the file keeps, so the test doesn't depend on the layer's place in
    // the stack.
    std::shared_ptr<Layer> back = loaded.canvas(false)->getLayer(layer->uuid());
    ASSERT_NE(back, nullptr);
    std::vector<unsigned char> before(size_t(width) * height * 4), after(before.size());
    layer->getPixelRect(before.data(), 0, 0, width, height);
    back->getPixelRect(after.data(), 0, 0, width, height);
    // The distance to the first differing byte; it equals the full size when the two are alike. On
    // failure the number tells the place: dividing by 4 gives the pixel index, and that by 2048
    // the row.
    const auto differing = std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin();
    EXPECT_EQ(size_t(differing), before.size()) << "first differing byte";
}

TEST_F(PanelFileTest, PanelWithoutPreviewStartsItsDataAt1024) {
    Panel panel("No preview", 128, 128, nullptr);
    const std::string path = folder.file("nopreview.qmn");
    ASSERT_EQ(panel.saveAs("No preview", path, false, false), "");
    const std::vector<uint8_t> b = readFile(path);
    // 50 - 4 + 4 is 50: one 32-bit read covers the two 16-bit fields.
    EXPECT_EQ(u32At(b, 50 - 4 + 4), 0u); // width and height
    EXPECT_EQ(u32At(b, 54), 0u);         // preview size
    // With a preview size of 0 the panel data block starts right at 1024, so its zlib header comes
    // after 4 bytes of content size.
    EXPECT_EQ(b[1024 + 4], 0x78);

    Panel loaded;
    loaded.setCurrentFilePath(path);
    std::string error;
    EXPECT_TRUE(loaded.loadHeader(error));
    // The load succeeds and still leaves a message, so callers must go by the return value and not
    // by an empty error.
    EXPECT_EQ(error, "Panel File Preview does not exist.\n");
    EXPECT_EQ(loaded.previewImageCompressed(), nullptr);
}

// Unlike loadHeader, loadHeaderRepairingPreview leaves no message about a missing preview but
// marks the panel and its preview as changed. A file that is not there is still reported, and sets
// no mark.
TEST_F(PanelFileTest, TheProgramsLoadOfAPanelWithoutPreviewSaysNothingAndMarksItForTheNextSave) {
    Panel bare("Bare", 64, 48, nullptr);
    const std::string barePath = folder.file("bare.qmn");
    ASSERT_EQ(bare.saveAs("Bare", barePath, false, false), "");
    auto full = makeFullPanel(64, 48);
    const std::string fullPath = folder.file("full.qmn");
    ASSERT_EQ(full->saveAs("Full", fullPath, false, false), "");
    const struct {
        std::string path;
        bool loads, marked;
        std::string error;
    } cases[] = {
        {barePath, true, true, ""},
        {fullPath, true, false, ""},
        {folder.file("gone.qmn"), false, false, "Panel File does not exist \"" + folder.file("gone.qmn") + "\".\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Panel loaded;
        loaded.setCurrentFilePath(c.path);
        // Cleared first, so that a mark found after the load was set by the load.
        loaded.setChangedSinceSave(false);
        // Text already in the string must stay: messages are added behind it.
        std::string error = "earlier\n";
        EXPECT_EQ(loaded.loadHeaderRepairingPreview(error), c.loads);
        EXPECT_EQ(error, "earlier\n" + c.error);
        EXPECT_EQ(loaded.changedSinceSave(), c.marked);
        EXPECT_EQ(loaded.canvasPreviewChanged(), c.marked);
    }

    // Saved with a preview, the file loads as any other.
    Panel marked;
    marked.setCurrentFilePath(barePath);
    std::string error;
    ASSERT_TRUE(marked.loadHeaderRepairingPreview(error) && marked.loadCanvas(error)) << error;
    marked.setPreviewImageCompressed(makePreview(32, 24));
    ASSERT_EQ(marked.save(false, false), "");
    Panel again;
    again.setCurrentFilePath(barePath);
    // The string is still empty here, as the loads above added nothing; the check below relies on
    // that.
    EXPECT_TRUE(again.loadHeader(error));
    EXPECT_EQ(error, "");
    ASSERT_NE(again.previewImageCompressed(), nullptr);
    EXPECT_EQ(again.previewImageCompressed()->width, 32);
}

TEST_F(PanelFileTest, OlderLayoutsLoad) {
    const std::vector<uint8_t> record = canvasRecord(96, 64);
    {
        SCOPED_TRACE("header version 3: panel data without version, focal length 0");
        HandMadeFile f;
        f.version = 3;
        f.panelData = compressedBlock(legacyPanelData("Three", 96, 64));
        f.canvas = canvasSection(200, record);
        const std::string path = folder.file("v3.qmn");
        writeFile(path, f.bytes());
        Panel p;
        p.setCurrentFilePath(path);
        // Put in before the load to show that a block without a folder list leaves the present
        // list alone: the size is still 1 afterwards.
        auto folderEntry = std::make_shared<AssetsDirectory>();
        p.stageUsedexternalAssetsFilePaths().push_back(folderEntry);
        std::string error;
        ASSERT_TRUE(p.loadHeader(error)) << error;
        EXPECT_EQ(p.name(), "Three");
        EXPECT_EQ(p.cameraText(), "camera");
        EXPECT_EQ(p.canvasWidth(), 96u);
        EXPECT_EQ(p.stageCameraFocalLength(), 0.0f);
        EXPECT_EQ(p.stageUsedexternalAssetsFilePaths().size(), 1u);
        EXPECT_FALSE(p.changedSinceSave());
        EXPECT_TRUE(p.loadCanvas(error)) << error;
        // No stage section: an empty stage, flagged.
        EXPECT_TRUE(p.loadStage(error));
        // Loaded and failed at the same time: the panel has a stage to work with, while the flag
        // still tells that none was read.
        EXPECT_TRUE(p.stageLoaded());
        EXPECT_TRUE(p.stageLoadFailed());
    }
    {
        SCOPED_TRACE("header version 1: texts in the canvas section, upgraded on load");
        HandMadeFile f;
        f.version = 1;
        f.canvas = canvasSection(1, record, true);
        const std::string path = folder.file("v1.qmn");
        writeFile(path, f.bytes());
        Panel p;
        p.setCurrentFilePath(path);
        std::string error;
        ASSERT_TRUE(p.loadHeader(error)) << error;
        // Texts and size are inside the canvas section in this version, so loadHeader has to read
        // that section, and the canvas is loaded along with them.
        EXPECT_TRUE(p.canvasLoaded());
        EXPECT_EQ(p.name(), "Old name");
        EXPECT_EQ(p.notesText(), "old notes");
        EXPECT_EQ(p.canvasWidth(), 96u);
        EXPECT_EQ(p.canvasHeight(), 64u);
        // Marked as changed, unlike the version 3 panel above: what is in memory has been brought
        // up to date, but the file on disk has not.
        EXPECT_TRUE(p.changedSinceSave());
        EXPECT_NE(error.find("The Panel \"Old name\" is in a legacy file format, it has been updated.\n"),
                  std::string::npos);

        // The next save writes the current layout.
        std::string saveError;
        // Loaded before saving so that the save has a stage to write; a stage that was never
        // loaded would leave the new file without that section.
        ASSERT_TRUE(p.loadStage(saveError));
        ASSERT_TRUE(p.save(saveError, true, false)) << saveError;
        const std::vector<uint8_t> b = readFile(path);
        EXPECT_EQ(b[9], 4);
        LoadResult r = loadAll(path);
        EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
    }
    {
        SCOPED_TRACE("header version 1 whose canvas after the texts is damaged: the texts stay");
        HandMadeFile f;
        f.version = 1;
        // The wrong mark comes at the very end, after the texts and the record. The header load
        // must then succeed with the texts in place, and just the canvas be flagged as failed.
        f.canvas = canvasSection(1, record, true, " NO!");
        const std::string path = folder.file("v1-bad-end.qmn");
        writeFile(path, f.bytes());
        Panel p;
        p.setCurrentFilePath(path);
        std::string error;
        ASSERT_TRUE(p.loadHeader(error)) << error;
        EXPECT_FALSE(p.canvasLoaded());
        EXPECT_TRUE(p.canvasLoadFailed());
        EXPECT_EQ(p.name(), "Old name");
        EXPECT_EQ(p.actionText(), "old action");
        EXPECT_EQ(p.notesText(), "old notes");
        EXPECT_NE(error.find("The Panel \"Old name\" is in a legacy file format, it has been updated.\n"),
                  std::string::npos);
    }
}

TEST_F(PanelFileTest, PanelDataBlockVersions) {
    // (content written, legacy flag, expected focal length, asset folders after reading)
    struct Case {
        const char* what;
        // Writes what comes after the canvas size, the part in which the versions differ.
        std::function<void(G3D::BinaryOutput&)> extra;
        uint16_t version;
        float focal;
        // One folder is in the list before each read: 1 means the block had no list and the entry
        // stayed, 0 that a list was read and replaced it.
        size_t folders;
    };
    const std::vector<Case> cases = {
        {"version 3 stops after the size", [](G3D::BinaryOutput&) {}, 3, 0.0f, 1},
        {"version 4 adds the focal length", [](G3D::BinaryOutput& s) { s.writeFloat32(24.0f); }, 4, 24.0f, 1},
        {"a negative folder count reads as none",
         [](G3D::BinaryOutput& s) {
             s.writeFloat32(85.0f);
             s.writeInt32(-3);
         },
         200, 85.0f, 0},
        {"a newer version is read as far as this layout goes",
         [](G3D::BinaryOutput& s) {
             s.writeFloat32(35.0f);
             s.writeInt32(0);
             s.writeString("field of a later version");
         },
         999, 35.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G3D::BinaryOutput s;
        s.writeUInt16(c.version);
        const std::vector<uint8_t> base = legacyPanelData("Name", 10, 20);
        s.writeBytes(base.data(), G3D::int64(base.size()));
        c.extra(s);
        G3D::BinaryInput in(s.getCArray(), s.size(), G3D::G3D_LITTLE_ENDIAN);
        Panel p;
        p.stageUsedexternalAssetsFilePaths().push_back(std::make_shared<AssetsDirectory>());
        std::string error;
        EXPECT_TRUE(p.streamInPanelData(in, error, false));
        EXPECT_EQ(p.name(), "Name");
        EXPECT_EQ(p.canvasHeight(), 20u);
        EXPECT_EQ(p.stageCameraFocalLength(), c.focal);
        EXPECT_EQ(p.stageUsedexternalAssetsFilePaths().size(), c.folders);
        // Neither a negative folder count nor a newer version counts as an error.
        EXPECT_EQ(error, "");
    }
}

// The largest side itself is allowed, one more is refused. The check has to work on the unsigned
// 32-bit value: 0xFFFFFFF0 would be -16 as an int and pass a plain upper bound.
TEST_F(PanelFileTest, CanvasSizesBeyondTheLargestCanvasAreRefused) {
    struct Case {
        uint32_t w, h;
        bool loads;
    } cases[] = {
        {0xFFFFFFF0u, 20, false},
        {10, uint32_t(Canvas::maxSide) + 1, false},
        {uint32_t(Canvas::maxSide), uint32_t(Canvas::maxSide), true},
        {1920, 1080, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        G3D::BinaryOutput s;
        // A version 5 block has both the focal length and the folder count, so it is complete here
        // and a refusal can come from the size alone.
        s.writeUInt16(5);
        const std::vector<uint8_t> base = legacyPanelData("Name", c.w, c.h);
        s.writeBytes(base.data(), G3D::int64(base.size()));
        s.writeFloat32(35.0f);
        s.writeInt32(0);
        G3D::BinaryInput in(s.getCArray(), s.size(), G3D::G3D_LITTLE_ENDIAN);
        // Starts with a name and size of its own, so the checks below can tell whether a refused
        // block changed anything.
        Panel p("Before", 64, 48, nullptr);
        std::string error;
        EXPECT_EQ(p.streamInPanelData(in, error, false), c.loads);
        if (c.loads) {
            EXPECT_EQ(p.canvasWidth(), c.w);
            continue;
        }
        EXPECT_EQ(error, G3D::format("Panel File canvas size %u x %u is larger than the largest canvas (4194304 "
                                     "pixels a side) \"\".\n",
                                     c.w, c.h));
        // Nothing of the block is taken.
        EXPECT_EQ(p.name(), "Before");
        EXPECT_EQ(p.canvasWidth(), 64u);
    }

    // Through a file: its header load fails with the reason.
    const std::string path = folder.file("huge.qmn");
    {
        Panel source("Huge", 64, 48, nullptr);
        std::string error;
        ASSERT_TRUE(source.saveAs(error, "Huge", path, false, false)) << error;
        Panel unloaded;
        unloaded.setCurrentFilePath(path);
        ASSERT_TRUE(unloaded.loadHeader(error)) << error;
        // This panel has only its header loaded, so its canvas section is copied from the file and
        // the new size goes into the panel data. -16 as 32 unsigned bits is 2^32 - 16 =
        // 4294967280, the number in the expected message.
        unloaded.setCanvasSize(-16, 20); // stored as 0xFFFFFFF0
        ASSERT_TRUE(unloaded.save(error, false, false)) << error;
    }
    const LoadResult r = loadAll(path);
    EXPECT_FALSE(r.header);
    EXPECT_NE(r.error.find("Panel File canvas size 4294967280 x 20 is larger than the largest canvas"),
              std::string::npos)
        << r.error;
}

TEST_F(PanelFileTest, NoSizeOrCountInTheFileIsTrusted) {
    std::unique_ptr<Panel> panel = makeFullPanel(128, 128);
    const std::string path = folder.file("good.qmn");
    ASSERT_EQ(panel->saveAs("Good", path, false, false), "");
    const std::vector<uint8_t> good = readFile(path);
    const uint32_t previewSize = u32At(good, 54);
    const uint32_t panelDataSize = u32At(good, 58);
    const uint32_t canvasSize = u32At(good, 62);
    // Each start is the one before it plus the size of the section between. The damage functions
    // hold copies of these numbers, so they keep describing the good file while a copy of it is
    // changed.
    const size_t panelAt = 1024 + previewSize, canvasAt = panelAt + panelDataSize;
    const size_t stageAt = canvasAt + canvasSize;
    const size_t stageEnd = stageAt + u32At(good, 66);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string message;
    };
    // A changed size also moves the start of the sections behind it, so one damage can bring
    // several messages; the expected one names the section hit. A panel data content size of 3 is
    // too small instead of too large: inflating must not go past the declared size, and the block
    // is refused. Flipping the last byte of the canvas or stage hits the low byte of its Adler-32
    // while the data itself still inflates.
    const std::vector<Case> cases = {
        {"not a panel file", [](std::vector<uint8_t>& b) { b[0] = 'X'; },
         "Panel File is not reconised as valid Panel file type.\n"},
        {"magic without its NUL fills the header",
         [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.begin() + 1024, 'Q'); },
         "Panel File Header could not load \""},
        {"preview size beyond the file", [](std::vector<uint8_t>& b) { putU32(b, 54, 0xFFFFFFF0u); },
         "Panel File Preview could not load.\n"},
        {"panel data size beyond the file", [](std::vector<uint8_t>& b) { putU32(b, 58, 0x7FFFFFFFu); },
         "Panel File Data could not load.\n"},
        {"panel data claims a huge content size", [=](std::vector<uint8_t>& b) { putU32(b, panelAt, 0xFFFFFFFFu); },
         "Panel File Data failed to decompress, file is corrupt.\n"},
        {"panel data inflates to more than its content size", [=](std::vector<uint8_t>& b) { putU32(b, panelAt, 3); },
         "Panel File Data failed to decompress, file is corrupt.\n"},
        {"canvas size beyond the file", [](std::vector<uint8_t>& b) { putU32(b, 62, 0xFFFFFFFFu); },
         "Panel File Canvas could not load.\n"},
        {"canvas stream damaged", [=](std::vector<uint8_t>& b) { b[canvasAt + 40] ^= 0x55; },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        // The reader is done with the canvas before the stream's end: its
        // checksum must still refuse it.
        {"canvas checksum wrong", [=](std::vector<uint8_t>& b) { b[stageAt - 1] ^= 0x01; },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        {"canvas stream damaged among its tiles",
         [=](std::vector<uint8_t>& b) { b[canvasAt + canvasSize / 2] ^= 0x55; },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        {"canvas content size zero", [=](std::vector<uint8_t>& b) { putU32(b, canvasAt, 0); },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        {"canvas section too short for its content size", [](std::vector<uint8_t>& b) { putU32(b, 62, 3); },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        {"canvas section ends a byte before its stream",
         [=](std::vector<uint8_t>& b) { putU32(b, 62, canvasSize - 1); },
         "Panel File Canvas failed to decompress, file is corrupt.\n"},
        {"stage size beyond the file", [](std::vector<uint8_t>& b) { putU32(b, 66, 0xFFFFFFFFu); },
         "Panel File Stage could not load.\n"},
        {"stage stream damaged", [=](std::vector<uint8_t>& b) { b[stageAt + 30] ^= 0x55; },
         "Panel File Stage failed to decompress, file is corrupt.\n"},
        {"stage checksum wrong", [=](std::vector<uint8_t>& b) { b[stageEnd - 1] ^= 0x01; },
         "Panel File Stage failed to decompress, file is corrupt.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = good;
        c.damage(b);
        const std::string damaged = folder.file("damaged.qmn");
        writeFile(damaged, b);
        LoadResult r = loadAll(damaged);
        // One part failing is enough; which one is told by the message.
        EXPECT_FALSE(r.header && r.canvas && r.stage);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST_F(PanelFileTest, SectionsWithWrongVersionOrEndMark) {
    std::unique_ptr<Panel> panel = makeFullPanel(64, 64);
    const std::vector<uint8_t> record = canvasRecord(64, 64);
    // Kept uncompressed, so that single bytes can be changed below and the result compressed
    // afterwards. The damage then gets past the zlib checksum and reaches the checks on version,
    // end mark and content.
    std::vector<uint8_t> stageContent;
    {
        G3D::BinaryOutput s;
        std::string error;
        s.writeUInt16(200);
        Stage().streamOut(s, error);
        s.writeString(" OK!");
        stageContent = bytesOf(s);
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> canvas, stage;
        std::string message;
        // True when the canvas must fail and the stage load, false for the reverse, so one flag
        // gives both expected results.
        bool canvasFails;
    };
    std::vector<uint8_t> badMark = stageContent;
    // The string's NUL is the last byte, so the one before it is the '!' of the mark: " OK!"
    // becomes " OK?".
    badMark[badMark.size() - 2] = '?';
    std::vector<uint8_t> newerStage = stageContent;
    // The low byte of the little-endian version: 200 becomes 201.
    newerStage[0] = 201;
    // Width and height far beyond the largest canvas, as a damaged file
    // found by fuzzing holds them.
    std::vector<uint8_t> hugeRecord = record;
    // In a canvas record, bytes 4 to 7 hold the width and 8 to 11 the height.
    putU32(hugeRecord, 4, 1701314560u);
    putU32(hugeRecord, 8, 7302252u);
    // A stage record that ends among its cameras.
    const std::vector<uint8_t> cutStage(stageContent.begin(), stageContent.begin() + long(stageContent.size() / 2));
    // The cut canvas starts with 200 and 0, its version with the low byte first, and ends right
    // after the record. Compressed, it is still a whole zlib stream, so what fails is the read of
    // the missing mark.
    const std::vector<Case> cases = {
        {"canvas version 201", canvasSection(201, record), compressedBlock(stageContent),
         "Panel File version not supported by this version of Quillmere.\n", true},
        {"canvas version 65535", canvasSection(65535, record), compressedBlock(stageContent),
         "Panel File version not supported by this version of Quillmere.\n", true},
        {"canvas cut before its end mark", compressedBlock([&] {
             std::vector<uint8_t> c = {200, 0};
             c.insert(c.end(), record.begin(), record.end());
             return c;
         }()),
         compressedBlock(stageContent), "Panel Canvas could not load \"", true},
        {"stage end mark wrong", canvasSection(200, record), compressedBlock(badMark),
         "Panel File Stage is corrupt, restore from your most recent backup.\n", false},
        {"stage version 201", canvasSection(200, record), compressedBlock(newerStage),
         "Panel File version not supported by this version of Quillmere.\n", false},
        {"canvas size out of range", canvasSection(200, hugeRecord), compressedBlock(stageContent),
         "Canvas could not load \"Canvas size is out of range\".\n", true},
        {"stage cut among its cameras", canvasSection(200, record), compressedBlock(cutStage),
         "Stage could not load \"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMadeFile f;
        G3D::BinaryOutput pd;
        // This gives the block as the file holds it, already compressed, so it goes in without
        // compressedBlock.
        panel->streamOutPanelData(pd);
        f.panelData = bytesOf(pd);
        f.canvas = c.canvas;
        f.stage = c.stage;
        const std::string path = folder.file("sections.qmn");
        writeFile(path, f.bytes());
        Panel p;
        p.setCurrentFilePath(path);
        std::string error;
        ASSERT_TRUE(p.loadHeader(error)) << error;
        // Drops the note on the missing preview, so the search below sees messages of the two
        // sections.
        error.clear();
        EXPECT_EQ(p.loadCanvas(error), !c.canvasFails);
        // The stage loads even when the canvas was refused: a failure in one section must not stop
        // the other.
        EXPECT_EQ(p.loadStage(error), c.canvasFails);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // A section refused for its version leaves no object; one that fails
        // after it leaves the new object, partly read and not loaded.
        const bool newer = c.message.find("version not supported") != std::string::npos;
        if (c.canvasFails) {
            EXPECT_TRUE(p.canvasLoadFailed());
            EXPECT_FALSE(p.canvasLoading());
            EXPECT_FALSE(p.canvasLoaded());
            EXPECT_EQ(p.canvas() != nullptr, !newer);
            // What is kept never holds a size the read refused.
            if (const Canvas* kept = p.canvas()) {
                EXPECT_GE(kept->width(), 0);
                EXPECT_GE(kept->height(), 0);
                EXPECT_LE(kept->width(), Canvas::maxSide);
                EXPECT_LE(kept->height(), Canvas::maxSide);
            }
            // Not handed out as loaded, and a later call tries again.
            EXPECT_EQ(p.canvas(true), nullptr);
            std::string again;
            EXPECT_FALSE(p.loadCanvas(again));
            EXPECT_FALSE(again.empty());
        } else {
            EXPECT_TRUE(p.stageLoadFailed());
            EXPECT_FALSE(p.stageLoaded());
            EXPECT_EQ(p.stage() != nullptr, !newer);
        }
    }
}

TEST_F(PanelFileTest, EveryTruncationFailsCleanly) {
    // Small pictures keep the file short; every part of it is still cut.
    auto panel = std::make_unique<Panel>("Whole", 96, 64, nullptr);
    panel->setPreviewImageCompressed(makePreview(32, 24));
    paint(*panel->canvas(false), 5, 5, 20, 10, 1);
    const std::string path = folder.file("whole.qmn");
    ASSERT_EQ(panel->saveAs("Whole", path, false, false), "");
    const std::vector<uint8_t> whole = readFile(path);
    const std::string cut = folder.file("cut.qmn");
    int cuts = 0;
    // Begins with an empty file and stops short of the whole one. Steps of 97 bytes put eleven
    // cuts, 0 to 970, in the 1024-byte header and the others in the sections, with far fewer loads
    // than a cut at each byte would need.
    for (size_t length = 0; length < whole.size(); length += 97, ++cuts) {
        writeFile(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        LoadResult r = loadAll(cut);
        ASSERT_FALSE(r.header && r.canvas && r.stage) << "cut at " << length;
        ASSERT_FALSE(r.error.empty()) << "cut at " << length;
    }
    // More than 20 cuts means a file above 1940 bytes, so some of them fell behind the header.
    EXPECT_GT(cuts, 20);
    // The uncut file still loads, which ties the failures above to the cuts.
    LoadResult r = loadAll(path);
    EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
}

// Both threads ask for the same unloaded canvas and stage; one load of each must serve the two,
// which shows in equal pointers and in a single log entry.
TEST_F(PanelFileTest, TwoThreadsLoadTheCanvasOnce) {
    std::unique_ptr<Panel> source = makeFullPanel();
    const std::string path = folder.file("threads.qmn");
    ASSERT_EQ(source->saveAs("Threads", path, false, false), "");
    for (int round = 0; round < 5; ++round) {
        QuietLog roundLog;
        Panel p;
        p.setCurrentFilePath(path);
        std::string error;
        ASSERT_TRUE(p.loadHeader(error));
        std::atomic<int> ready{0};
        // One slot per thread, read after the joins, so the results need no lock.
        Canvas* seen[2] = {nullptr, nullptr};
        Stage* stages[2] = {nullptr, nullptr};
        std::vector<std::thread> threads;
        // The lambda takes t by value: by reference, a thread could see the loop's next number and
        // write to the wrong slot.
        for (int t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                ++ready;
                // Holds the first thread until the second runs, so that the two calls come close
                // together; five rounds give more chances for a clash.
                while (ready < 2) {}
                seen[t] = p.canvas(true);
                stages[t] = p.stage(true);
            });
        for (std::thread& t : threads) t.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(stages[0], stages[1]);
        const std::string text = roundLog.text();
        auto count = [&](const std::string& what) {
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("LOAD Canvas:"), 1u);
        EXPECT_EQ(count("LOAD Stage:"), 1u);
    }
}

TEST_F(PanelFileTest, UnloadedSectionsAreCopiedByteForByte) {
    std::unique_ptr<Panel> source = makeFullPanel();
    const std::string path = folder.file("copy.qmn");
    ASSERT_EQ(source->saveAs("Copy", path, false, false), "");
    const std::vector<uint8_t> before = readFile(path);

    Panel p;
    p.setCurrentFilePath(path);
    std::string error;
    ASSERT_TRUE(p.loadHeader(error));
    p.setNotesText("changed notes, sections untouched");
    ASSERT_TRUE(p.save(error, true, false)) << error;
    EXPECT_FALSE(p.canvasLoaded());
    const std::vector<uint8_t> after = readFile(path);
    // Canvas and stage sizes together. The new note can change the length of the panel data and
    // with it the start of the sections, so they are compared from the end of each file.
    const size_t tailBefore = u32At(before, 62) + u32At(before, 66);
    const size_t tailAfter = u32At(after, 62) + u32At(after, 66);
    ASSERT_EQ(tailBefore, tailAfter);
    EXPECT_TRUE(std::equal(before.end() - long(tailBefore), before.end(), after.end() - long(tailAfter)));
    // The new description points at the new file.
    LoadResult r = loadAll(path);
    EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
    EXPECT_TRUE(p.loadCanvas(error)) << error;
}

TEST_F(PanelFileTest, FileWithoutStageSectionSavesAndRenames) {
    HandMadeFile f;
    // Version 2 has no stage size in its header, so the file has no stage section to copy when the
    // panel is saved.
    f.version = 2;
    f.panelData = compressedBlock(legacyPanelData("Two", 64, 64));
    f.canvas = canvasSection(200, canvasRecord(64, 64));
    const std::string path = folder.file("v2.qmn");
    writeFile(path, f.bytes());

    Panel p;
    p.setCurrentFilePath(path);
    std::string error;
    ASSERT_TRUE(p.loadHeader(error)) << error;
    // The stage was never loaded: the file keeps having no stage section.
    error.clear();
    ASSERT_TRUE(p.save(error, true, false)) << error;
    // The saved file has the current header with the stage size at byte 66; 0 there means no
    // section.
    EXPECT_EQ(u32At(readFile(path), 66), 0u);
    const std::string renamed = folder.file("renamed.qmn");
    // Rename has to accept the missing section too, and the file under the old name must be gone
    // afterwards.
    ASSERT_TRUE(p.rename(error, "Renamed", renamed)) << error;
    EXPECT_EQ(p.currentFilePath(), renamed);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Once the empty stage is loaded, saving gives the file a stage section.
    ASSERT_TRUE(p.loadStage(error));
    ASSERT_TRUE(p.save(error, true, false)) << error;
    EXPECT_GT(u32At(readFile(renamed), 66), 0u);
    LoadResult r = loadAll(renamed);
    EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
}

TEST_F(PanelFileTest, SaveAsArgumentErrors) {
    Panel p("Fresh", 32, 32, nullptr);
    std::string error;
    // One missing argument is enough for the refusal, and the panel keeps its path and name.
    EXPECT_FALSE(p.saveAs(error, "", folder.file("x.qmn"), false, false));
    EXPECT_EQ(error, "'New Name' and 'New File Path' not specified.\n");
    EXPECT_EQ(p.currentFilePath(), "");
    EXPECT_EQ(p.name(), "Fresh");
    error.clear();
    EXPECT_FALSE(p.save(error, false, false));
    EXPECT_EQ(error, "No Panel file path specified.\n");

    // An unloaded canvas with no file to copy it from.
    Panel shell;
    // With the canvas closed, a save has to copy its section from the current file, but that file
    // does not exist.
    shell.closeCanvas();
    shell.setCurrentFilePath(folder.file("nowhere.qmn"));
    error.clear();
    EXPECT_FALSE(shell.save(error, false, false));
    EXPECT_EQ(error, "Panel File Canvas does not Exist.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere.qmn.temp")));
}

TEST_F(PanelFileTest, FailedSavesKeepTheLastGoodFile) {
    std::unique_ptr<Panel> panel = makeFullPanel(64, 64);
    const std::string path = folder.file("keep.qmn");
    ASSERT_EQ(panel->saveAs("Keep", path, false, false), "");
    const std::vector<uint8_t> good = readFile(path);

    {
        SCOPED_TRACE("save-as to a folder that cannot be made");
        std::filesystem::create_directories(folder.file("blocker"));
        // A plain file standing where the path needs a folder, so the system answers ENOTDIR.
        writeFile(folder.file("blocker/file"), {1});
        panel->setNotesText("unsaved");
        std::string error;
        EXPECT_FALSE(panel->saveAs(error, "Elsewhere", folder.file("blocker/file/p.qmn"), false, false));
        EXPECT_NE(error.find("Error occurred saving Panel file to disk.\n"), std::string::npos);
        // Which file and the system's reason, not a failed validation.
        EXPECT_NE(error.find("\"" + folder.file("blocker/file/p.qmn.temp") +
                             "\" could not be written: " + std::strerror(ENOTDIR)),
                  std::string::npos)
            << error;
        // Still pointing at the file that holds it, still changed.
        EXPECT_EQ(panel->currentFilePath(), path);
        EXPECT_TRUE(panel->changedSinceSave());
        EXPECT_EQ(readFile(path), good);
    }
    {
        SCOPED_TRACE("final move fails: the target is a folder");
        const std::string target = folder.file("occupied.qmn");
        // A file can't be moved over a folder, and the one inside keeps the target from being
        // empty.
        std::filesystem::create_directories(target + "/inside");
        std::string error;
        EXPECT_FALSE(panel->saveAs(error, "Occupied", target, false, false));
        EXPECT_NE(error.find("could not be moved into place"), std::string::npos) << error;
        EXPECT_EQ(panel->currentFilePath(), path);
        EXPECT_TRUE(panel->changedSinceSave());
        // The written file is kept for the user.
        ASSERT_TRUE(std::filesystem::exists(target + ".temp"));
        EXPECT_TRUE(loadAll(target + ".temp").stage);
        // The panel still saves to its own file afterwards.
        error.clear();
        EXPECT_TRUE(panel->save(error, true, false)) << error;
        EXPECT_FALSE(panel->changedSinceSave());
        LoadResult r = loadAll(path);
        EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
    }
    {
        SCOPED_TRACE("save-as of a panel whose picture is still in its file");
        Panel shell;
        shell.setCurrentFilePath(path);
        std::string error;
        ASSERT_TRUE(shell.loadHeader(error)) << error;
        shell.setNotesText("unsaved");
        // Canvas and stage are still in the file at path, since just the header was loaded. If the
        // failed save-as left the panel on the new path, they could not be loaded any more; the
        // checks below look for that.
        EXPECT_FALSE(shell.saveAs(error, "Elsewhere", folder.file("blocker/file/q.qmn"), false, false));
        // Its canvas and stage can only come from the file it was read from.
        error.clear();
        EXPECT_EQ(shell.currentFilePath(), path);
        EXPECT_TRUE(shell.loadCanvas(error)) << error;
        EXPECT_TRUE(shell.loadStage(error)) << error;
    }
}

TEST_F(PanelFileTest, RenameNeverReplacesAnotherPanelsFile) {
    std::unique_ptr<Panel> a = makeFullPanel(64, 64);
    Panel b("B", 32, 32, nullptr);
    const std::string pathA = folder.file("a.qmn"), pathB = folder.file("b.qmn");
    ASSERT_EQ(a->saveAs("A", pathA, false, false), "");
    ASSERT_EQ(b.saveAs("B", pathB, false, false), "");
    // Both files are kept as bytes, to show that a refused rename has touched neither.
    const std::vector<uint8_t> fileA = readFile(pathA), fileB = readFile(pathB);

    std::string error;
    EXPECT_FALSE(a->rename(error, "A on B", pathB));
    EXPECT_NE(error.find("could not be moved into place"), std::string::npos) << error;
    EXPECT_EQ(readFile(pathB), fileB);
    EXPECT_EQ(readFile(pathA), fileA);
    EXPECT_EQ(a->currentFilePath(), pathA);
    EXPECT_EQ(a->name(), "A on B") << "the new name stays though the file keeps the old one";
    EXPECT_FALSE(a->changedSinceSave());
    EXPECT_FALSE(std::filesystem::exists(pathA + ".temp")) << "the old file is whole: no copy is left";

    // In place, under the new name: the sections keep their bytes even with
    // unsaved canvas edits in memory.
    paint(*a->canvas(false), 0, 0, 64, 64, 77);
    // Marked by hand, so the last check doesn't depend on whether painting does it.
    a->setChangedSinceSave(true);
    error.clear();
    // An empty path keeps the present file and changes the name stored in it.
    ASSERT_TRUE(a->rename(error, "Renamed A", "")) << error;
    EXPECT_EQ(a->currentFilePath(), pathA);
    const std::vector<uint8_t> renamed = readFile(pathA);
    // The length of the name can move the sections, so they are compared from the end of the file.
    const size_t tail = u32At(fileA, 62) + u32At(fileA, 66);
    EXPECT_TRUE(std::equal(fileA.end() - long(tail), fileA.end(), renamed.end() - long(tail)));
    Panel reread;
    reread.setCurrentFilePath(pathA);
    ASSERT_TRUE(reread.loadHeader(error));
    EXPECT_EQ(reread.name(), "Renamed A");
    // Rename does not count as saving the edits.
    EXPECT_TRUE(a->changedSinceSave());
}

TEST_F(PanelFileTest, SavesThroughTheSystemTemporaryFolder) {
    std::unique_ptr<Panel> panel = makeFullPanel(64, 64);
    const std::string path = folder.file("systemp.qmn");
    std::string error;
    ASSERT_TRUE(panel->saveAs(error, "Sys", path, true, true)) << error;
    // The temporary file would carry the target's file name with .temp added; after a good save it
    // must be gone from the system's folder too.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "systemp.qmn.temp"));
    LoadResult r = loadAll(path);
    EXPECT_TRUE(r.header && r.canvas && r.stage) << r.error;
}

// The header's sizes and each block's declared content size in turn claiming
// far more than the file holds: the panel is refused or loads what is there,
// in memory in proportion to the file.
TEST_F(PanelFileTest, SizesClaimingFarMoreThanTheFileHoldsCostWhatItHolds) {
    std::unique_ptr<Panel> panel = makeFullPanel();
    const std::string path = folder.file("valid.qmn");
    std::string error;
    ASSERT_TRUE(panel->saveAs(error, "Panel 1", path, false, false)) << error;
    const std::vector<uint8_t> b = readFile(path);
    ASSERT_GT(b.size(), 1024u);
    const std::string valid(b.begin(), b.end());
    const size_t sizes = 11 + 39;
    const uint32_t previewSize = u32At(b, sizes + 4), panelDataSize = u32At(b, sizes + 8);
    const uint32_t canvasSize = u32At(b, sizes + 12);
    const std::string hostile = folder.file("hostile.qmn");
    // A changed field may still allow a load, so success is accepted; what is demanded is a reason
    // whenever the header or canvas fails.
    const auto read = [&](const std::string& bytes) {
        writeFile(hostile, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const LoadResult r = loadAll(hostile);
        if (!r.header || !r.canvas) EXPECT_FALSE(r.error.empty());
    };
    const struct {
        const char* what;
        // Byte ranges with the end left out. The header range is 20 bytes, 50 to 69: width, height
        // and the four sizes. A block's 8 bytes are its content size and the first 4 of its zlib
        // stream.
        size_t from, to;
    } ranges[] = {
        {"header sizes", sizes, sizes + 20},
        {"panel data block", 1024 + previewSize, 1024 + previewSize + 8},
        {"canvas block", 1024 + previewSize + panelDataSize, 1024 + previewSize + panelDataSize + 8},
        {"stage block", 1024 + previewSize + panelDataSize + canvasSize,
         1024 + previewSize + panelDataSize + canvasSize + 8},
    };
    for (const auto& range : ranges)
        EXPECT_GT(inflateEveryField(range.what, valid, read, range.from, range.to, true, valid.size()), 0)
            << range.what;
}
