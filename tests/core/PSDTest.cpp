/*
 * Saves canvases as PSD files, loads them back and compares trees, flags and pixels, using outside
 * programs as a second opinion. The psd_check.py script both makes files in another writer's style
 * and dumps a file as JSON lines, which parseDump() turns into rows. Those rows are matched by
 * position with the layers that tree() lists depth first; row 0 describes the document, so layer i
 * belongs to row i + 1. Further tests pass damaged or handmade bytes from memory and expect null
 * with a reason. The fixture gives each test a temporary folder and captures the global out
 * stream.
 */
#include "Canvas.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "Layer.h"
#include "LayerText.h"
#include "PSD.h"
#include "QuillCoreStreams.h"
#include "G3D/BinaryInput.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <csignal>
#include <sys/resource.h>
#include "TempDir.h"
#include "QuillTestPaths.h"

namespace fs = std::filesystem;

namespace {

// Returns what the shell command prints on standard output. The status is the raw value from
// pclose, where 0 means a normal exit with code 0. It stays untouched if the pipe cannot be
// opened, which is why callers start it at -1.
std::string run(const std::string& cmd, int* status = nullptr) {
    std::string result;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) result.append(buf, n);
        // Closed after reading to the end; closing earlier could stop a command that is still
        // writing.
        const int rc = pclose(p);
        if (status) *status = rc;
    }
    return result;
}

// Standard error is dropped, so a failing script shows itself through the status and missing rows.
// Callers should check the status before trusting the output.
std::string script(const std::string& args, int* status = nullptr) {
    return run(std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/psd_check.py " + args +
                   " 2>/dev/null",
               status);
}

// One line of psd_check.py's dump, as key -> raw JSON text of the value.
using Row = std::map<std::string, std::string>;

// A small scanner for flat objects spaced the way Python's json module prints them, not a general
// JSON parser. Values keep their raw text: {"name": "A", "depth": 0} gives "A" with its quotes for
// name and a bare 0 for depth.
std::vector<Row> parseDump(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Anything that is not an object, such as a blank line, is passed over.
        if (line.empty() || line[0] != '{') continue;
        Row row;
        size_t i = 1;
        while (i < line.size() && line[i] != '}') {
            const size_t k0 = line.find('"', i);
            const size_t k1 = line.find('"', k0 + 1);
            const std::string key = line.substr(k0 + 1, k1 - k0 - 1);
            // Steps over the colon and the one space after it, so output printed without that
            // space would be cut wrongly.
            size_t v = line.find(':', k1) + 2;
            size_t e = v;
            if (line[v] == '"') {
                // A backslash skips two characters, so an escaped quote inside a name does not end
                // the string.
                e = v + 1;
                while (line[e] != '"') e += line[e] == '\\' ? 2 : 1;
                ++e;
            } else if (line[v] == '[') {
                // Ends at the first closing bracket, which suits number lists such as bbox but not
                // nested arrays.
                e = line.find(']', v) + 1;
            } else {
                while (line[e] != ',' && line[e] != '}') ++e;
            }
            row[key] = line.substr(v, e - v);
            i = e;
            // The space after the comma can stay, since the next search looks for a quote and runs
            // past it.
            if (line[i] == ',') ++i;
        }
        rows.push_back(row);
    }
    return rows;
}

// Rows hold strings with their JSON quotes, so expected text needs them too. Nothing is escaped
// here; plain ASCII names and hex digits come out right.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Eight hex digits a pixel in the order red, green, blue, alpha: an opaque pixel of 10, 20, 30
// reads 0a141eff. The rectangle may reach past the layer's own pixels, which lets a test check the
// surroundings as well.
std::string hexPixels(const Layer& layer, int x, int y, int w, int h) {
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    layer.getPixelRect(rgba.data(), x, y, w, h);
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : rgba) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// Colours depend on both coordinates and on the seed, so a shifted, mirrored or exchanged layer
// shows up in a comparison. Values wrap at 256: with seed 1 the pixel at (-3, 2) gets red 1 - 21 =
// -20, stored as 236, green 3 + 22 = 25 and blue -6 + 1 = -5, stored as 251.
void fillPattern(Layer& layer, int x0, int y0, int w, int h, int seed, unsigned char alpha) {
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            unsigned char* p = layer.getPixel(x, y, true, true);
            p[0] = static_cast<unsigned char>(seed + 7 * x);
            p[1] = static_cast<unsigned char>(seed * 3 + 11 * y);
            p[2] = static_cast<unsigned char>(x * y + seed);
            p[3] = alpha;
        }
    }
    // The pixels were written straight through pointers, so the box is worked out once they are
    // all in place; tests later compare it with the file's rectangle.
    layer.generateBoundingBox();
}

// Sets both directions of the link, parent and child. New layers go to the end of the list, which
// is the bottom of the stack, so callers add from top to bottom.
std::shared_ptr<Layer> addLayer(const std::shared_ptr<Layer>& group, const std::string& label, LayerType type) {
    auto layer = std::make_shared<Layer>(label, type);
    layer->setParent(group);
    group->children().push_back(layer);
    return layer;
}

class PSDTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = out;
        out = &log;
        dir = folder.path();
    }
    // Has to happen while log still exists, as out points into the fixture until then.
    void TearDown() override { out = saved; }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Top to bottom: "Top ★" (multiply, 50 %), group "Grüppe" (collapsed,
    // screen) with a nested group (hard mix) holding a hidden layer, a locked layer with a long name,
    // and "Bottom".
    std::unique_ptr<Canvas> sampleCanvas() {
        auto canvas = std::make_unique<Canvas>(40, 30);
        auto root = canvas->getRootLayerGroup();
        // Keeps the stage layer alive across the clear() below, which drops the root's own
        // reference; it is put back at the end as the last child.
        auto stage = canvas->getStageLayer();
        root->children().clear();
        auto top = addLayer(root, "Top \xE2\x98\x85", LayerType::Bitmap);
        // Covers x from -3 to 6, so three columns lie left of the canvas. The round trip must keep
        // them, and the crop test must cut them off.
        fillPattern(*top, -3, 2, 10, 6, 1, 255);
        // Not exact in a byte: 0.5 * 255 is 127.5, which the file stores as 127.
        top->setOpacity(0.5f);
        top->setBlendType(LayerBlendType(2));
        auto group = addLayer(root, "Gr\xC3\xBCppe", LayerType::Group);
        group->setGroupExpand(false);
        group->setBlendType(LayerBlendType::Screen);
        auto inner = addLayer(group, "Inner", LayerType::Group);
        inner->setBlendType(LayerBlendType::HardMix);
        auto hidden = addLayer(inner, "Hidden", LayerType::Bitmap);
        fillPattern(*hidden, 5, 5, 4, 3, 2, 200);
        hidden->setVisible(false);
        hidden->setBlendType(LayerBlendType(6));
        // Longer than a Pascal name can hold, and beyond ASCII.
        std::string longName = "Locked ";
        // Adds 600 bytes for 300 characters. OutsideToolsReadOurFile builds the same name again,
        // so the two counts must agree.
        for (int i = 0; i < 300; ++i) longName += "\xC3\xA9";
        auto locked = addLayer(group, longName, LayerType::Bitmap);
        fillPattern(*locked, 20, 10, 7, 9, 3, 128);
        locked->setEditable(false);
        auto bottom = addLayer(root, "Bottom", LayerType::Bitmap);
        fillPattern(*bottom, 0, 0, 40, 30, 4, 255);
        if (stage) {
            stage->setParent(root);
            root->children().push_back(stage);
        }
        // The tree was edited directly through children(), so the canvas is told to derive its
        // layer order from it before anyone uses the canvas.
        canvas->updateLayersOrderFromHierarchy();
        return canvas;
    }

    // Takes ownership of the raw pointer from PSD::load; null means failure, with the reason in
    // error. The PSD object ends here, so a test that wants notices() needs one of its own.
    std::unique_ptr<Canvas> load(const std::string& file, std::string& error) {
        PSD psd;
        return std::unique_ptr<Canvas>(psd.load(file, error));
    }

    std::ostringstream log;
    std::ostream* saved = nullptr;
    // QUILL_KEEP_TEST_FILES keeps the files for a look with other tools.
    quilltest::TempDir folder{"quill-psd"};
    fs::path dir;
};

// Layers of the canvas's tree other than the stage layer, depth first.
void flatten(const Canvas& canvas, const std::shared_ptr<Layer>& group, int depth,
             std::vector<std::pair<int, std::shared_ptr<Layer>>>& list) {
    for (const auto& layer : group->children()) {
        // The stage layer belongs to the canvas and has no counterpart among a file's layers, so
        // counting it would shift every comparison by position.
        if (layer == canvas.getStageLayer()) continue;
        // A group is listed before its children, the same order as the rows of the dump.
        list.push_back({depth, layer});
        if (layer->type() == LayerType::Group) flatten(canvas, layer, depth + 1, list);
    }
}

// Pairs of depth and layer, with 0 for the top level. The sample canvas gives Top 0, the group 0,
// Inner 1, Hidden 2, the locked layer 1 and Bottom 0.
std::vector<std::pair<int, std::shared_ptr<Layer>>> tree(Canvas& canvas) {
    std::vector<std::pair<int, std::shared_ptr<Layer>>> list;
    flatten(canvas, canvas.getRootLayerGroup(), 0, list);
    return list;
}

TEST_F(PSDTest, OurFileReadsBackWithTreeFlagsAndPixels) {
    auto canvas = sampleCanvas();
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("a.psd"), error, canvas.get(), PSD::Settings()));
    EXPECT_EQ(error, "");
    // Saving goes through a temporary file beside the target, which must be gone after success.
    EXPECT_FALSE(fs::exists(path("a.psd.temp")));
    auto back = load(path("a.psd"), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(back->width(), 40);
    EXPECT_EQ(back->height(), 30);
    const auto a = tree(*canvas), b = tree(*back);
    // Stops the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        const Layer& x = *a[i].second;
        const Layer& y = *b[i].second;
        SCOPED_TRACE(x.label());
        EXPECT_EQ(a[i].first, b[i].first);
        EXPECT_EQ(y.label(), x.label());
        EXPECT_EQ(y.type(), x.type());
        EXPECT_EQ(y.visible(), x.visible());
        EXPECT_EQ(int(y.blendType()), int(x.blendType()));
        // The written side truncates, the read side rounds: 0.5 is stored as 127, and 127 / 255 as
        // a float may multiply back to slightly under 127, which plain truncation would turn into
        // 126.
        EXPECT_EQ(int(y.opacity() * 255.0f + 0.5f), int(x.opacity() * 255.0f));
        // Loaded layers get fresh identifiers, so the two trees can be paired by position but not
        // by uuid.
        EXPECT_NE(y.uuid(), x.uuid());
        if (x.type() == LayerType::Group) {
            // Every group goes out open, whatever its state.
            EXPECT_TRUE(y.groupExpand());
        } else {
            // Five pixels more than the 40 x 30 canvas on every side, so the columns of Top left
            // of the canvas are compared too, along with the empty surroundings.
            EXPECT_EQ(hexPixels(y, -5, -5, 50, 40), hexPixels(x, -5, -5, 50, 40));
        }
    }
    // A loaded canvas may lack a stage layer, but if there is one it has to be the last child of
    // the root.
    EXPECT_TRUE(back->getStageLayer() == nullptr ||
                back->getRootLayerGroup()->children().back() == back->getStageLayer());
}

// Values a record cannot hold as they are still give a file that reads back:
// a group that has a bounding box of its own (its record has no pixels), an
// opacity above 1 (the byte's most).
TEST_F(PSDTest, AGroupWithABoundingBoxAndAnOpacityAboveOneWriteAValidFile) {
    auto canvas = sampleCanvas();
    const auto layers = tree(*canvas);
    for (const auto& [depth, layer] : layers) {
        Layer& l = *layer;
        if (l.type() == LayerType::Group) l.setBoundingBox(G3D::Rect2D::xywh(2, 3, 20, 10));
        // 1.5 * 255 is 382.5, more than a byte holds; without a limit the stored value would wrap.
        // It is expected as 255, which reads back as exactly 1.
        if (l.label() == "Bottom") l.setOpacity(1.5f);
    }
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("odd.psd"), error, canvas.get(), PSD::Settings())) << error;
    auto back = load(path("odd.psd"), error);
    ASSERT_TRUE(back) << error;
    const auto read = tree(*back);
    ASSERT_EQ(read.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& x = *layers[i].second;
        const Layer& y = *read[i].second;
        SCOPED_TRACE(x.label());
        EXPECT_EQ(y.label(), x.label());
        if (x.type() != LayerType::Group) EXPECT_EQ(hexPixels(y, -5, -5, 50, 40), hexPixels(x, -5, -5, 50, 40));
        if (x.label() == "Bottom") EXPECT_EQ(y.opacity(), 1.0f);
    }
}

// Photoshop's reader stand-in: psd-tools sees the same tree, names, flags
// and pixels; ImageMagick opens the file and its layers.
TEST_F(PSDTest, OutsideToolsReadOurFile) {
    auto canvas = sampleCanvas();
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("b.psd"), error, canvas.get(), PSD::Settings()));
    int status = -1;
    const auto rows = parseDump(script("dump " + path("b.psd"), &status));
    // Checked before the rows are used, since a failed script yields no rows and would only look
    // like a wrong count.
    ASSERT_EQ(status, 0);
    const auto layers = tree(*canvas);
    ASSERT_EQ(rows.size(), layers.size() + 1);
    EXPECT_EQ(rows[0].at("width"), "40");
    // Looked up with at(), which throws for a missing mode; a new blend mode in sampleCanvas()
    // needs an entry here.
    const std::map<LayerBlendType, std::string> blendNames = {{LayerBlendType::Normal, "\"NORMAL\""},
                                                              {LayerBlendType::Multiply, "\"MULTIPLY\""},
                                                              {LayerBlendType::Screen, "\"SCREEN\""},
                                                              {LayerBlendType::HardMix, "\"HARD_MIX\""}};
    for (size_t i = 0; i < layers.size(); ++i) {
        const Row& row = rows[i + 1];
        const Layer& layer = *layers[i].second;
        SCOPED_TRACE(layer.label());
        EXPECT_EQ(row.at("depth"), std::to_string(layers[i].first));
        EXPECT_EQ(row.at("visible"), layer.visible() ? "true" : "false");
        // Truncated without rounding because this side is the canvas before saving: 0.5 must
        // appear as 127. Opacities that came out of a file are rounded instead.
        EXPECT_EQ(row.at("opacity"), std::to_string(int(layer.opacity() * 255.0f)));
        if (layer.type() == LayerType::Group) {
            EXPECT_EQ(row.at("kind"), "\"group\"");
            EXPECT_EQ(row.at("expanded"), "true") << "every group goes out open";
            EXPECT_EQ(row.at("blend"), blendNames.at(layer.blendType()));
            continue;
        }
        EXPECT_EQ(row.at("blend"), blendNames.at(layer.blendType()));
        const G3D::Rect2D& box = layer.boundingBox();
        // Left, top, right and bottom, where right and bottom lie just past the last pixel. Top
        // reads [-3, 2, 7, 8] for its 10 x 6 pixels.
        EXPECT_EQ(row.at("bbox"), "[" + std::to_string(int(box.x0())) + ", " + std::to_string(int(box.y0())) + ", " +
                                      std::to_string(int(box.x1())) + ", " + std::to_string(int(box.y1())) + "]");
        EXPECT_EQ(row.at("pixels"),
                  quoted(hexPixels(layer, int(box.x0()), int(box.y0()), int(box.width()), int(box.height()))));
    }
    // Names: psd-tools prints JSON escapes for what lies beyond ASCII.
    EXPECT_EQ(rows[1].at("name"), "\"Top \\u2605\"");
    EXPECT_EQ(rows[2].at("name"), "\"Gr\\u00fcppe\"");
    std::string longName = "\"Locked ";
    for (int i = 0; i < 300; ++i) longName += "\\u00e9";
    // Row 5 is the locked layer: the document comes first, then Top, the group, Inner and Hidden.
    // The full name must survive, not the part that fits a Pascal string.
    EXPECT_EQ(rows[5].at("name"), longName + "\"");

    const std::string identify = run("/usr/bin/identify " + path("b.psd") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << identify;
    EXPECT_NE(identify.find("PSD 40x30"), std::string::npos) << identify;
    // The [0] picks the merged image, the first picture ImageMagick sees in a PSD file, so this
    // also exercises the composite.
    run("/usr/bin/convert " + path("b.psd") + "[0] " + path("b.png") + " 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists(path("b.png")));
}

// A file of another writer: every compression (raw, RLE, ZIP, ZIP with
// prediction), nested and hidden groups, names beyond Latin-1, a block of
// odd length with and without its pad byte, a layer reaching off the canvas.
TEST_F(PSDTest, ReadsAnotherWritersFile) {
    int status = -1;
    script("make " + path("other.psd") + " tree", &status);
    ASSERT_EQ(status, 0);
    const auto rows = parseDump(script("dump " + path("other.psd")));
    std::string error;
    auto canvas = load(path("other.psd"), error);
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(error, "");
    const auto layers = tree(*canvas);
    ASSERT_EQ(rows.size(), layers.size() + 1);
    // Expected modes in tree order: Hidden at index 2 and Zip at index 5 differ from Normal.
    const int blendTypes[] = {0, 0, 6, 0, 0, 2, 0};
    for (size_t i = 0; i < layers.size(); ++i) {
        const Row& row = rows[i + 1];
        const Layer& layer = *layers[i].second;
        SCOPED_TRACE(row.at("name"));
        EXPECT_EQ(row.at("depth"), std::to_string(layers[i].first));
        EXPECT_EQ(row.at("visible"), layer.visible() ? "true" : "false");
        // This opacity came from a byte divided down to a float, so half is added before
        // truncating to get the same byte back.
        EXPECT_EQ(row.at("opacity"), std::to_string(int(layer.opacity() * 255.0f + 0.5f)));
        EXPECT_EQ(int(layer.blendType()), blendTypes[i]);
        if (row.at("kind") == "\"group\"") {
            EXPECT_EQ(layer.type(), LayerType::Group);
            EXPECT_EQ(row.at("expanded"), layer.groupExpand() ? "true" : "false");
            continue;
        }
        int x0, y0, x1, y1;
        // The four numbers are uninitialised until sscanf fills them, so the test stops unless all
        // four were read.
        ASSERT_EQ(std::sscanf(row.at("bbox").c_str(), "[%d, %d, %d, %d]", &x0, &y0, &x1, &y1), 4);
        EXPECT_EQ(row.at("pixels"), quoted(hexPixels(layer, x0, y0, x1 - x0, y1 - y0)));
    }
    EXPECT_EQ(layers[0].second->label(), "Top \xE2\x98\x85");
    EXPECT_EQ(layers[1].second->label(), "Gr\xC3\xBCppe \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(layers[2].second->label(), "Hidden");
    // A closed group in someone else's file stays closed when read, although our own writer sends
    // every group out open.
    EXPECT_FALSE(layers[3].second->groupExpand());
    EXPECT_FALSE(layers[3].second->visible());
    EXPECT_EQ(layers[4].second->label(), "Predicted");
    EXPECT_EQ(layers[4].first, 2);
    EXPECT_EQ(layers[5].second->label(), "Zip");
    EXPECT_EQ(layers[5].first, 1);
}

// Photoshop marks groups nested deeper than six with "lsdk" blocks.
TEST_F(PSDTest, TenNestedGroupsReadAsPsdToolsSeesThem) {
    int status = -1;
    script("make " + path("deep.psd") + " deep", &status);
    ASSERT_EQ(status, 0);
    const auto rows = parseDump(script("dump " + path("deep.psd")));
    std::string error;
    auto canvas = load(path("deep.psd"), error);
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(error, "");
    const auto layers = tree(*canvas);
    ASSERT_EQ(rows.size(), layers.size() + 1);
    int deepest = 0;
    for (size_t i = 0; i < layers.size(); ++i) {
        const Row& row = rows[i + 1];
        const Layer& layer = *layers[i].second;
        SCOPED_TRACE(row.at("name"));
        // Comparing with quoted() works because these names need no JSON escapes.
        EXPECT_EQ(row.at("name"), quoted(layer.label()));
        EXPECT_EQ(row.at("depth"), std::to_string(layers[i].first));
        EXPECT_EQ(row.at("kind") == "\"group\"", layer.type() == LayerType::Group);
        EXPECT_EQ(row.at("visible"), layer.visible() ? "true" : "false");
        deepest = std::max(deepest, layers[i].first);
        if (layer.type() == LayerType::Group) {
            EXPECT_EQ(row.at("expanded"), layer.groupExpand() ? "true" : "false");
            continue;
        }
        int x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(row.at("bbox").c_str(), "[%d, %d, %d, %d]", &x0, &y0, &x1, &y1), 4);
        EXPECT_EQ(row.at("pixels"), quoted(hexPixels(layer, x0, y0, x1 - x0, y1 - y0)));
    }
    // A depth of 10 means ten enclosing groups, the outermost being at depth 0.
    EXPECT_EQ(deepest, 10);
    // A layer after the nest at depth 0 shows that all the groups were closed again; one missed
    // end marker would leave it inside a group.
    EXPECT_EQ(layers.back().second->label(), "Below");
    EXPECT_EQ(layers.back().first, 0);
}

TEST_F(PSDTest, OddLayerInformationWithoutItsPadByte) {
    int status = -1;
    script("make " + path("odd.psd") + " oddinfo", &status);
    ASSERT_EQ(status, 0);
    std::string error;
    auto canvas = load(path("odd.psd"), error);
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(error, "");
    const auto layers = tree(*canvas);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].second->label(), "Dot");
    // Opaque 10, 20, 30. Had reading slipped by the absent byte, the layer or its colours would
    // not match.
    EXPECT_EQ(hexPixels(*layers[0].second, 1, 1, 1, 1), "0a141eff");
}

// An empty fill rectangle reads as an empty layer; blend modes we lack and
// fill layers we leave out are named in the load's notices, not its errors.
TEST_F(PSDTest, FillsEmptyRectanglesAndOtherBlendModesAreReported) {
    int status = -1;
    script("make " + path("fills.psd") + " fills", &status);
    ASSERT_EQ(status, 0);
    std::string error;
    // Held here instead of using load(), because notices() is asked of the same object after
    // loading.
    PSD psd;
    std::unique_ptr<Canvas> canvas(psd.load(path("fills.psd"), error));
    ASSERT_TRUE(canvas) << error;
    EXPECT_EQ(error, "");
    const auto layers = tree(*canvas);
    std::vector<std::string> labels;
    for (const auto& [depth, layer] : layers) labels.push_back(std::to_string(depth) + " " + layer->label());
    // Depth and name joined, so one comparison covers order, nesting and the absence of Shape and
    // Fill.
    EXPECT_EQ(labels, (std::vector<std::string>{"0 Tint", "0 Inside", "1 Glow", "0 Empty", "0 Paper"}));
    for (const auto& [depth, layer] : layers) EXPECT_EQ(int(layer->blendType()), 0) << layer->label();
    // Index 3 is the layer named Empty; having no tiles means that no pixel storage was made for
    // it.
    EXPECT_TRUE(layers[3].second->tiles().empty());
    EXPECT_EQ(psd.notices(), "Layer 'Tint' uses the blend mode Hue, which is drawn as Normal.\n"
                             "Layer 'Glow' uses the blend mode Dissolve, which is drawn as Normal.\n"
                             "Layer 'Shape' is a shape layer and was left out.\n"
                             "Layer 'Fill' is a solid colour fill layer and was left out.\n");

    // A file that loses nothing has no notices, also after one that did.
    script("make " + path("odd.psd") + " oddinfo", &status);
    // Uses the same PSD object again on purpose: each load has to start with fresh notices, or
    // those of the first file would still be there.
    std::unique_ptr<Canvas> plain(psd.load(path("odd.psd"), error));
    ASSERT_TRUE(plain);
    EXPECT_EQ(psd.notices(), "");
}

// A layer rectangle with no channel data reads as an empty layer, not as a
// rectangle of white the size the few bytes declare.
TEST_F(PSDTest, ALayerWithoutPixelDataIsEmpty) {
    int status = -1;
    script("make " + path("nopixels.psd") + " nopixels", &status);
    ASSERT_EQ(status, 0);
    std::string error;
    auto canvas = load(path("nopixels.psd"), error);
    ASSERT_TRUE(canvas) << error;
    const auto layers = tree(*canvas);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0].second->label(), "Vast");
    // The declared rectangle must not lead to tiles being allocated when no channel data backs it
    // up.
    EXPECT_TRUE(layers[0].second->tiles().empty());
    // The layer after the empty one still has its right pixels, so skipping the missing data did
    // not lose the reading position.
    EXPECT_EQ(hexPixels(*layers[1].second, 1, 1, 1, 1), "0a141eff");
}

// Channels that cannot be decoded refuse the file and say which layer.
TEST_F(PSDTest, UnreadableChannelsAreRefusedWithTheLayerNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"badzip", "ZIP data of channel 0 of layer 'Broken' cannot be read"},
        {"badcompression", "Could not read the pixels of layer 'Odd'."},
    };
    // Every turn overwrites the same bad.psd, so the status is checked before loading; otherwise
    // the file of the previous turn could be tested again.
    for (const auto& [kind, message] : cases) {
        int status = -1;
        script("make " + path("bad.psd") + " " + kind, &status);
        ASSERT_EQ(status, 0);
        std::string error;
        EXPECT_FALSE(load(path("bad.psd"), error)) << kind;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// Without layer records the merged image becomes the one layer.
TEST_F(PSDTest, FlatFileGivesItsImage) {
    int status = -1;
    script("make " + path("flat.psd") + " flat", &status);
    ASSERT_EQ(status, 0);
    std::string error;
    auto canvas = load(path("flat.psd"), error);
    ASSERT_TRUE(canvas) << error;
    const auto layers = tree(*canvas);
    // One layer although the file has no layer records, so the pixel below can come from nowhere
    // but the merged image.
    ASSERT_EQ(layers.size(), 1u);
    unsigned char rgba[4];
    layers[0].second->getPixelRect(rgba, 3, 2, 1, 1);
    EXPECT_EQ(rgba[0], 40 + 2);
    EXPECT_EQ(rgba[1], 80 + 3 + 2);
    EXPECT_EQ(rgba[2], 120 + 6 + 2);
    EXPECT_EQ(rgba[3], 255);
}

// A text layer goes out as a pixel layer of its picture; its text stays
// behind.
TEST_F(PSDTest, TextLayerIsWrittenAsItsPixels) {
    auto canvas = std::make_unique<Canvas>(64, 32);
    auto root = canvas->getRootLayerGroup();
    auto stage = canvas->getStageLayer();
    root->children().clear();
    auto layer = addLayer(root, "Caption", LayerType::Text);
    ASSERT_TRUE(layer->layerText());
    layer->layerText()->insertText("Hello", 0, 5, 0);
    // Painted by hand instead of drawn from the text, so the expected picture does not depend on
    // fonts installed on the machine.
    fillPattern(*layer, 4, 4, 20, 10, 9, 255);
    if (stage) root->children().push_back(stage);
    canvas->updateLayersOrderFromHierarchy();

    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("t.psd"), error, canvas.get(), PSD::Settings()));
    int status = -1;
    const auto rows = parseDump(script("dump " + path("t.psd"), &status));
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("kind"), "\"pixel\"");
    EXPECT_EQ(rows[1].at("name"), "\"Caption\"");

    auto back = load(path("t.psd"), error);
    ASSERT_TRUE(back) << error;
    const auto layers = tree(*back);
    ASSERT_EQ(layers.size(), 1u);
    // The type is lost for good in the round trip: what was a text layer returns as a bitmap with
    // equal pixels.
    EXPECT_EQ(layers[0].second->type(), LayerType::Bitmap);
    EXPECT_EQ(hexPixels(*layers[0].second, 0, 0, 64, 32), hexPixels(*layer, 0, 0, 64, 32));
}

// A type-tool block read from a file with one: text, font, size, transform.
TEST_F(PSDTest, TypeToolBlockReadsIntoATextLayer) {
    std::string error;
    auto back = load(QUILL_TEST_TEXT_PSD, error);
    ASSERT_TRUE(back) << error;
    const auto layers = tree(*back);
    ASSERT_EQ(layers.size(), 1u);
    const Layer& read = *layers[0].second;
    ASSERT_EQ(read.type(), LayerType::Text);
    ASSERT_TRUE(read.layerText());
    const LayerText& t = *read.layerText();
    EXPECT_EQ(t.apiVersion(), LayerTextAPIVersion::ImportedPSD);
    // Loading must not mark the text as changed, as that would call for replacing the picture
    // stored in the file.
    EXPECT_FALSE(t.needsRedraw());
    // Scales x by 2 and y by 3, then moves by 10 and 20: the point (1, 1) lands on (12, 23).
    EXPECT_EQ(t.transform(), G3D::Matrix2D(2, 0, 10, 0, 3, 20, 0, 0, 1));
    std::string readText = t.text();
    // Photoshop separates lines with a carriage return; both kinds of line end are accepted here
    // by turning one into the other.
    for (char& c : readText) {
        if (c == '\r') c = '\n';
    }
    EXPECT_EQ(readText, "Hello (w\xC3\xB6rld)\nline two");
    const int idx = t.characterStyleSheets().at(0)->fontIndex();
    // Guards the indexing below. A negative index turns into a huge size_t and fails this check as
    // well.
    ASSERT_LT(size_t(idx), t.fontSet().size());
    EXPECT_EQ(t.fontSet()[size_t(idx)]->name(), "DejaVuSans-Bold");
    EXPECT_EQ(t.characterStyleSheets().at(0)->fontSize(), 18.0f);
}

TEST_F(PSDTest, SettingsBackgroundUuidsAndCrop) {
    auto canvas = sampleCanvas();
    PSD::Settings settings;
    settings.backgroundColorLayer = true;
    settings.backgroundColorRed = 10;
    settings.backgroundColorGreen = 20;
    settings.backgroundColorBlue = 30;
    settings.cropLayers = true;
    // The group without its children, and the top layer that reaches off the canvas.
    const auto layers = tree(*canvas);
    // Only listed layers are to be written. The group is listed but its children are not, so it
    // must come out empty rather than bring them along.
    settings.layerUuids = {layers[0].second->uuid(), layers[1].second->uuid()};
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("s.psd"), error, canvas.get(), settings));
    const auto rows = parseDump(script("dump " + path("s.psd")));
    // The document, the two chosen layers and the background fill.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].at("name"), "\"Top \\u2605\"");
    // Cropped to the canvas: the box from -3 to 7 becomes 0 to 7, while top and bottom already lay
    // inside.
    EXPECT_EQ(rows[1].at("bbox"), "[0, 2, 7, 8]");
    EXPECT_EQ(rows[2].at("kind"), "\"group\"");
    EXPECT_EQ(rows[3].at("kind"), "\"solidcolorfill\"");

    auto back = load(path("s.psd"), error);
    ASSERT_TRUE(back) << error;
    const auto read = tree(*back);
    // Two and not three, since our reader leaves out solid colour fill layers; the background
    // comes last in the dump but has no layer here.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].second->type(), LayerType::Group);
    EXPECT_TRUE(read[1].second->children().empty());
    // The composite holds the background where nothing is drawn.
    const std::string png = path("s.txt");
    int status = -1;
    // Point (30, 25) lies outside the 7 x 6 pixels that remain of Top, so the merged image must
    // show the bare background there. The txt: format prints the pixel's colour as text.
    const std::string pixel = run("/usr/bin/convert " + path("s.psd") + "[0] -crop 1x1+30+25 txt:- 2>&1", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(pixel.find("(10,20,30"), std::string::npos) << pixel;
}

TEST_F(PSDTest, EmptyCanvasWritesOneTransparentLayer) {
    auto canvas = std::make_unique<Canvas>(8, 8);
    auto root = canvas->getRootLayerGroup();
    auto stage = canvas->getStageLayer();
    root->children().clear();
    if (stage) root->children().push_back(stage);
    canvas->updateLayersOrderFromHierarchy();
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("e.psd"), error, canvas.get(), PSD::Settings()));
    auto back = load(path("e.psd"), error);
    ASSERT_TRUE(back) << error;
    const auto layers = tree(*back);
    // No layer went in, yet one comes back: the writer puts a named placeholder in the file when
    // there is nothing to save.
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].second->label(), "Empty Layer");
}

// The target is replaced only by a complete file; a failed write says so.
TEST_F(PSDTest, FailedSaveKeepsTheOldFile) {
    auto canvas = sampleCanvas();
    std::string error;
    PSD psd;
    // The folder does not exist, so not even the temporary file can be created.
    EXPECT_FALSE(psd.save(path("no/such/dir/x.psd"), error, canvas.get(), PSD::Settings()));
    EXPECT_NE(error.find("Could not write"), std::string::npos);
    {
        // The braces around this stream close it, and so flush it, before the save below runs.
        std::ofstream old(path("keep.psd"));
        old << "old";
    }
    // A folder in the temporary file's place makes the write fail.
    fs::create_directory(path("keep.psd.temp"));
    error.clear();
    EXPECT_FALSE(psd.save(path("keep.psd"), error, canvas.get(), PSD::Settings()));
    EXPECT_FALSE(error.empty());
    std::ifstream in(path("keep.psd"));
    std::string content;
    in >> content;
    // Proof that the target is not opened or emptied before the new file is complete.
    EXPECT_EQ(content, "old");
    error.clear();
    // A null canvas is refused with a message, not dereferenced.
    EXPECT_FALSE(psd.save(path("n.psd"), error, nullptr, PSD::Settings()));
    EXPECT_FALSE(error.empty());

    // A disk that fills during the write (the file size limit stands in for
    // it): false, the reason, and the old file as it was.
    fs::remove(path("keep.psd.temp"));
    error.clear();
    bool saved = true;
    {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit kept = limit;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write itself fails and the error reaches the save code.
        void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers just the soft limit, which an ordinary process may raise again afterwards. The
        // sample file is far larger than 300 bytes, as its composite alone takes 4802.
        limit.rlim_cur = 300;
        setrlimit(RLIMIT_FSIZE, &limit);
        saved = psd.save(path("keep.psd"), error, canvas.get(), PSD::Settings());
        // Restored before any check runs, since a failing check prints, and output sent to a file
        // would run into the same limit.
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, handler);
    }
    EXPECT_FALSE(saved);
    // rfind with position 0 tests whether the message starts with this text; what follows is the
    // system's reason, which varies.
    EXPECT_EQ(error.rfind("Could not write the PSD file '" + path("keep.psd") + "': ", 0), 0u) << error;
    std::ifstream again(path("keep.psd"));
    std::string kept;
    again >> kept;
    EXPECT_EQ(kept, "old");
    // A failed write also cleans up its partial temporary file.
    EXPECT_FALSE(fs::exists(path("keep.psd.temp")));
}

// Cut anywhere, a valid file gives null and a reason, never a crash.
TEST_F(PSDTest, TruncatedFilesFailCleanly) {
    auto canvas = sampleCanvas();
    std::string error;
    PSD psd;
    ASSERT_TRUE(psd.save(path("c.psd"), error, canvas.get(), PSD::Settings()));
    std::ifstream in(path("c.psd"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The composite image is not needed once the layers are read.
    const size_t layersEnd = bytes.size() - 2 - 40 * 30 * 4;
    // Starts with zero bytes, the empty file. The odd step makes the cuts fall on even and odd
    // offsets, within fields as well as between them.
    for (size_t n = 0; n < layersEnd; n += 101) {
        std::string e;
        PSD p;
        // Passes the full buffer with a shorter length, so the reader has to go by the length it
        // is given.
        std::unique_ptr<Canvas> c(p.loadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(n), e));
        EXPECT_FALSE(c) << n;
        EXPECT_FALSE(e.empty()) << n;
    }
}

TEST_F(PSDTest, RefusesHeadersOutsideTheSubset) {
    // Builds the 26 bytes of a PSD header followed by three empty sections, 38 bytes in all.
    // Height comes before width, as in the file format, whereas the size messages name width
    // first: a height of 30001 and width of 4 read "4 x 30001".
    auto header = [](const char* sig, uint16_t version, uint16_t channels, uint32_t h, uint32_t w, uint16_t depth,
                     uint16_t mode) {
        std::string s(sig, 4);
        auto u16 = [&s](uint16_t v) {
            s += char(v >> 8);
            s += char(v & 0xFF);
        };
        auto u32 = [&s, &u16](uint32_t v) {
            u16(uint16_t(v >> 16));
            u16(uint16_t(v & 0xFFFF));
        };
        u16(version);
        s += std::string(6, '\0');
        u16(channels);
        u32(h);
        u32(w);
        u16(depth);
        u16(mode);
        u32(0);
        u32(0);
        u32(0);
        return s;
    };
    struct Case {
        std::string bytes;
        const char* message;
    };
    // Apart from the three-byte file, each case changes one field of an otherwise acceptable
    // header (version 1, 3 channels, 4 x 4, 8 bits, mode 3), so the exact message shows which
    // check refused it.
    const Case cases[] = {
        {"8BP", "Empty file  3."},
        {header("8BPX", 1, 3, 4, 4, 8, 3), "Invalid start signature '8BPS' not found."},
        {header("8BPS", 2, 3, 4, 4, 8, 3), "File format version incorrect: 2"},
        {header("8BPS", 1, 3, 4, 4, 8, 4), "Unsupported Colour Space Mode (4), only 'RGB' supported."},
        {header("8BPS", 1, 3, 4, 4, 16, 3), "Unsupported Colour Depth '16bit', only '8bit' Colour Supported."},
        {header("8BPS", 1, 3, 30001, 4, 8, 3), "Image size 4 x 30001 is out of range (1 to 30000)."},
        {header("8BPS", 1, 3, 4, 0, 8, 3), "Image size 0 x 4 is out of range (1 to 30000)."},
        {header("8BPS", 1, 99, 4, 4, 8, 3), "Channel count 99 is out of range."},
    };
    for (const Case& c : cases) {
        std::string error;
        PSD psd;
        std::unique_ptr<Canvas> canvas(
            psd.loadFromMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()), int64_t(c.bytes.size()), error));
        EXPECT_FALSE(canvas);
        EXPECT_EQ(error, c.message);
    }
}

// A resource that runs past its section is named with the section's end and
// where reading stopped, and the load fails with a reason.
TEST_F(PSDTest, ImageResourcesRunningPastTheirSectionAreLoggedWithBothPositions) {
    // The explicit length is needed because the text holds a zero byte, where a plain C string
    // would end.
    std::string s("8BPS\0\1", 6);
    s += std::string(6, '\0');
    // Three channels, 4 x 4 pixels, 8 bits, mode 3 and an empty colour mode section. With the 12
    // bytes before, this ends at offset 30, and the resource length takes the next four.
    const unsigned char fields[] = {0, 3, 0, 0, 0, 4, 0, 0, 0, 4, 0, 8, 0, 3, 0, 0, 0, 0};
    s.append(reinterpret_cast<const char*>(fields), sizeof fields);
    // Section of 12 bytes starting at 34; its one resource claims 4 more.
    const unsigned char resources[] = {0, 0, 0, 12, '8', 'B', 'I', 'M', 0x03, 0xE8, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
    s.append(reinterpret_cast<const char*>(resources), sizeof resources);
    // Extra bytes after the resource, so reading fails on the section's end and not on the end of
    // the file.
    s += std::string(8, '\0');
    std::string error;
    PSD psd;
    std::unique_ptr<Canvas> canvas(
        psd.loadFromMemory(reinterpret_cast<const uint8_t*>(s.data()), int64_t(s.size()), error));
    EXPECT_FALSE(canvas);
    // The section ends at 34 + 12 = 46. The resource's own header takes those 12 bytes and its 4
    // bytes of data carry the reader on to 50.
    EXPECT_NE(log.str().find("Edit data length incorrect: 46 50\n"), std::string::npos) << log.str();
    EXPECT_EQ(error, "Image resources do not end with their section.");
}

} // namespace
