// Every document kind the system writes, built the same way each run and
// compared byte for byte with what this code wrote when the hashes were
// taken: a change to a writer, however internal, must not change a file.
//
// QUILL_GOLDEN_PRINT=1 prints the hashes as table rows; QUILL_GOLDEN_DUMP=dir
// keeps the files there for a diff.
#include "AbrTestFiles.h"
#include "BrushAbrParser.h"
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTextures.h"
#include "CanvasToolsSettings.h"
#include "Clip.h"
#include "Guid.h"
#include "LayerText.h"
#include "PSD.h"
#include "PanelTestSupport.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include "ProjectSettings.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include "TempDir.h"
#include "ToolSettingsStore.h"
#include "Track.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;
using panels::QuietLog;
using panels::readFile;

// Uuids from a counter instead of the system's random source.
uint64_t counter = 0;
// Fills the buffer from one product per call, so the n-th request since the last reset yields the
// same bytes in each run. For counter 1 the product is 0x9E3779B97F4A7C15: byte 0 is 0x15, byte 1
// is 0x7C ^ 1 = 0x7D. From byte 8 on the shifts repeat, and the xor with i keeps the second half
// from copying the first (byte 8 is 0x15 ^ 8 = 0x1D).
void countingBytes(unsigned char* bytes, size_t n) {
    ++counter;
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t((counter * 0x9E3779B97F4A7C15ull) >> ((i % 8) * 8)) ^ uint8_t(i);
}

// Holds the counting source in place for one scope and puts the former one back on the way out, by
// exception too. The counter restarts at 0 here, so a document's uuids do not depend on what was
// written before it.
class FixedUuids {
public:
    FixedUuids() : m_saved(Guid::setByteSource(countingBytes)) { counter = 0; }
    ~FixedUuids() { Guid::setByteSource(m_saved); }

private:
    Guid::ByteSource m_saved;
};

// 64-bit FNV-1a: xor first, then multiply, with the product wrapping modulo 2^64. Empty input
// returns the start value, a plausible-looking hash, which is why the golden test rejects empty
// documents itself.
uint64_t fnv1a(const Bytes& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

// A canvas with a painted layer, a group holding a half-transparent
// multiplied layer, and a text layer.
void dressCanvas(Canvas& canvas) {
    panels::paint(canvas, 3, 5, 70, 40, 9);
    auto root = canvas.getRootLayerGroup();
    auto group = std::make_shared<Layer>("Group", LayerType::Group);
    group->setParent(root);
    // The group goes in front of the existing children and the text layer is appended behind them,
    // so the painted layer ends up between the two.
    root->children().insert(root->children().begin(), group);
    auto inner = std::make_shared<Layer>("Shade", LayerType::Bitmap);
    inner->setParent(group);
    group->children().push_back(inner);
    // Channel values stay below 256 without wrapping: green ends at 29 * 5 = 145, alpha runs from
    // 100 to 129. Columns 120 to 139 lie beyond the right edge of the 120-pixel canvas psdFile()
    // uses, but inside the 200-pixel panel.
    for (int y = 0; y < 30; ++y)
        for (int x = 100; x < 140; ++x) {
            unsigned char* p = inner->getPixel(x, y, true, true);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y * 5);
            p[2] = 40;
            p[3] = uint8_t(100 + y);
        }
    // The pixels went in through raw pointers, so the box is worked out after the last write.
    inner->generateBoundingBox();
    inner->setOpacity(0.5f);
    // The blend type is given by number, so renumbering the enum changes what is written here.
    inner->setBlendType(LayerBlendType(2));
    auto text = std::make_shared<Layer>("Title", LayerType::Text);
    text->setParent(root);
    root->children().push_back(text);
    canvas.updateLayersOrderFromHierarchy();
}

// T and type must name the same kind of entry: on a mismatch the cast yields null and the next
// line dereferences it.
template <class T>
std::shared_ptr<T> stageEntry(StageEntryType type, const std::string& label) {
    auto e = std::dynamic_pointer_cast<T>(Stage::newEntry(type));
    e->setLabel(label);
    return e;
}

// Sets both directions of the link by hand; the tree needs the child in the parent's list and the
// parent known to the child.
void hang(const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& child) {
    parent->children().push_back(child);
    child->setParent(parent);
}

// One entry of every kind in a small tree, two materials and a selection.
void dressStage(Stage& s) {
    s.setCurrentStageCamera(StageCameraTop);
    s.panelCamera()->setCameraFocalLength(24.0f);
    s.editCamera()->setTranslation(G3D::Vector3(1, 2, 3), false);
    // Uuids come from a running counter while a document is written, so changing the order in
    // which materials and entries are created can change the bytes even if the resulting scene is
    // the same.
    auto skin = std::make_shared<StageMaterial>("Skin");
    skin->setDiffuseColor(G3D::Color3(0.8f, 0.6f, 0.5f));
    auto paint = std::make_shared<StageMaterial>("Paint");
    paint->setDiffuseFilename("paint.png");
    s.addStageMaterial(skin);
    s.addStageMaterial(paint);
    s.setStageMaterialSelected(paint->uuid());
    auto group = stageEntry<StageEntryNull>(StageEntryTypeNull, "group");
    group->setTranslation(G3D::Vector3(0, 1, 0));
    auto model = stageEntry<StageEntryModel>(StageEntryTypeModel, "model");
    model->setMaterial(skin->uuid());
    model->setReferenceFilename("props/chair.obj");
    auto camera = stageEntry<StageEntryCamera>(StageEntryTypeCamera, "camera");
    camera->setCameraFocalLength(50.0f);
    auto light = stageEntry<StageEntryLight>(StageEntryTypeLight, "light");
    light->setLightIntensity(3.0f);
    auto decal = stageEntry<StageEntryDecal>(StageEntryTypeDecal, "decal");
    decal->setMaterial(paint->uuid());
    decal->setUvOffsetEnd(G3D::Vector2(0.5f, 0.5f));
    // The tree becomes group > (model > decal, light), with the camera beside the group at the
    // root. The selection below therefore covers a nested entry and a root one.
    hang(group, model);
    hang(model, decal);
    hang(group, light);
    s.addEntryToRoot(group);
    s.addEntryToRoot(camera);
    s.stageEntriesSelected() = {light->uuid(), camera->uuid()};
}

std::unique_ptr<Panel> dressedPanel(const std::string& name) {
    auto panel = panels::makeFullPanel(200, 150);
    panel->setName(name);
    dressCanvas(*panel->canvas(false));
    dressStage(*panel->stage(false));
    return panel;
}

Bytes panelFile(const quilltest::TempDir& dir) {
    auto panel = dressedPanel("Panel 1");
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning Bytes. After a failed save the code therefore still goes on to the
    // read.
    EXPECT_TRUE(panel->saveAs(error, "Panel 1", dir.file("p.qmn"), false, false)) << error;
    return readFile(dir.file("p.qmn"));
}

// The sections of an unloaded panel are copied from its file as they are.
Bytes renamedPanelFile(const quilltest::TempDir& dir) {
    auto panel = dressedPanel("Panel 2");
    std::string error;
    EXPECT_TRUE(panel->saveAs(error, "Panel 2", dir.file("a.qmn"), false, false)) << error;
    // The order counts: save while canvas and stage are loaded, close both, then rename, so that
    // the rename meets an unloaded panel. Only the renamed file is hashed.
    panel->closeCanvas();
    panel->closeStage();
    EXPECT_TRUE(panel->rename(error, "Panel 2b", dir.file("b.qmn"))) << error;
    return readFile(dir.file("b.qmn"));
}

Bytes stageRecord(const quilltest::TempDir&) {
    Stage stage;
    dressStage(stage);
    G3D::BinaryOutput out;
    std::string error;
    EXPECT_TRUE(stage.streamOut(out, error)) << error;
    // The array belongs to the output object, so its bytes are copied before that goes out of
    // scope.
    return Bytes(out.getCArray(), out.getCArray() + out.size());
}

Bytes projectFile(const quilltest::TempDir& dir) {
    Project project(320, 240);
    // File path and panel folder are set before the loop below, which asks panelFolderPath() where
    // to save each panel.
    project.setCurrentFilePath(dir.file("Story.qmz"));
    project.setPanelFilePath("Panels");
    project.setNamingScheme("Shot ###");
    project.projectNotes() = "Notes\nsecond line";
    project.settings()->setStageGridSize(2.5f);
    auto track = std::make_shared<Track>("Dialogue");
    project.addTrack(track, -1);
    auto clip = std::make_shared<Clip>("lib", "line.wav");
    project.addClip(clip);
    for (const char* name : {"One", "Two"}) {
        std::shared_ptr<Panel> panel = std::make_shared<Panel>(name, 64, 48, project.defaults());
        panel->setCurrentFilePath(project.panelFolderPath() + "/" + name + ".qmn");
        std::string error;
        // The panels are written to files of their own; the returned bytes, and so the hash, cover
        // the project file alone.
        EXPECT_TRUE(panel->save(error, false, false)) << error;
        project.panelPushBack(panel);
    }
    std::string error;
    EXPECT_TRUE(project.save(error, false, false)) << error;
    return readFile(dir.file("Story.qmz"));
}

Bytes wasteBinFile(const quilltest::TempDir& dir) {
    PanelWasteBin bin;
    for (int i = 0; i < 2; ++i) {
        auto w = std::make_shared<WastePanel>();
        w->filenameInPanels = "Shot " + std::to_string(i) + ".qmn";
        w->filenameInWasteBin = "Shot " + std::to_string(i) + " 1.qmn";
        w->panelUuid = "{0000000" + std::to_string(i) + "-0000-4000-8000-000000000000}";
        // UTF-8 bytes for a non-ASCII letter. A hex escape takes in every hex digit that follows;
        // it ends here because 'n' is not one.
        w->panelName = "Sc\xc3\xa8ne " + std::to_string(i);
        // A fixed time in place of the clock, which would change the file on each run.
        w->dateTime = 1700000000 + i;
        w->prevUuid = "{prev}";
        w->prevName = "Before";
        w->nextName = "After";
        bin.wastePanels().push_back(w);
    }
    EXPECT_TRUE(bin.save(dir.file(PanelWasteBin::restoreInfoFileName)));
    return readFile(dir.file(PanelWasteBin::restoreInfoFileName));
}

std::shared_ptr<SimpleImage> grey(int w, int h, uint8_t seed) {
    auto img = std::make_shared<SimpleImage>(w, h, 1);
    // A ramp that wraps at 256: with seed 2, byte 27 is 62 + 189 = 251 and byte 28 is 258, stored
    // as 2. Different seeds keep the tip and the pattern apart.
    for (uint64_t i = 0; i < img->size; ++i) img->data[i] = uint8_t(seed * 31 + i * 7);
    return img;
}

// A folder with a textured brush, a plain root brush and brushes imported
// from a Photoshop brush file (tip and dynamics mapping included).
Bytes brushLibrary(const quilltest::TempDir& dir) {
    using namespace abrtest;
    BrushPresets lib(std::make_shared<BrushTextures>());
    auto textured = std::make_shared<BrushPreset>("Textured");
    textured->setSampleTexture("tip-1", grey(8, 4, 1));
    textured->setPatternTexture("paper-1", grey(16, 16, 2));
    auto folder = std::make_shared<BrushFolder>("Inks");
    lib.add(textured);
    folder->add(textured);
    lib.append(folder);
    lib.append(std::make_shared<BrushPreset>("Plain"));

    File f;
    std::vector<uint8_t> tip(9);
    for (size_t i = 0; i < tip.size(); ++i) tip[i] = uint8_t(i * 20);
    f.samples.push_back(sampleRecord("tip", 2, 3, 3, 8, true, tip));
    Desc brsh;
    // The sampledData text repeats the name given to the sample record above; the two must stay
    // equal for the brush to refer to that tip.
    brsh.unit("Dmtr", "#Pxl", 30).unit("Hrdn", "#Prc", 50).unit("Angl", "#Ang", 30).text("sampledData", "tip");
    Desc jitter;
    jitter.lng("bVTy", 2).unit("jitter", "#Prc", 40);
    Desc a;
    a.text("Nm  ", "Chalk").obj("Brsh", brsh).boolean("useTipDynamics", true).unit("minimumDiameter", "#Prc", 20);
    a.obj("szVr", jitter).obj("angleDynamics", jitter).unit("Spcn", "#Prc", 25);
    // The second brush is an empty descriptor, so the import also meets a brush with none of its
    // fields present.
    f.brushes = {a, Desc()};
    const Bytes abr = f.bytes();
    BrushAbrParser parser;
    std::string error;
    EXPECT_TRUE(parser.loadData(abr.data(), abr.size(), error)) << error;
    // Two steps: loadData() reads the bytes, then apply() puts the result into the library's root
    // folder, which already holds the brushes made above.
    EXPECT_TRUE(parser.apply(lib, *lib.rootFolder(), error)) << error;

    lib.save(dir.file("lib.qmb"), true);
    return readFile(dir.file("lib.qmb"));
}

Bytes psdFile(const quilltest::TempDir& dir) {
    Canvas canvas(120, 80);
    dressCanvas(canvas);
    PSD psd;
    std::string error;
    // Uses default-constructed settings, so a changed default that affects the output shows up as
    // a changed hash.
    EXPECT_TRUE(psd.save(dir.file("c.psd"), error, &canvas, PSD::Settings())) << error;
    return readFile(dir.file("c.psd"));
}

// Records every value with the type it was stored as.
class RecordingStore : public ToolSettingsStore {
public:
    // Sorted by key, so the text built from it does not depend on the order in which the settings
    // are saved; a key set twice keeps its last value.
    std::map<std::string, std::string> values;
    // The getters hand back the caller's default and ignore what was recorded: this store serves
    // saving, not a round trip.
    int intValue(const std::string&, int d) const override { return d; }
    double doubleValue(const std::string&, double d) const override { return d; }
    float floatValue(const std::string&, float d) const override { return d; }
    bool boolValue(const std::string&, bool d) const override { return d; }
    // The leading letter keeps types apart that would print alike: 1 is "i 1" as an int, "f 1" as
    // a float and "b 1" as a bool. A setting that changes its stored type thus changes the hash.
    void setInt(const std::string& k, int v) override { values[k] = "i " + std::to_string(v); }
    void setDouble(const std::string& k, double v) override { values[k] = "d " + text(v); }
    void setFloat(const std::string& k, float v) override { values[k] = "f " + text(v); }
    void setBool(const std::string& k, bool v) override { values[k] = v ? "b 1" : "b 0"; }

private:
    static std::string text(double v) {
        char buf[64];
        // Nine significant digits tell any two floats apart: 0.1f prints as 0.100000001, the
        // double 0.1 as 0.1.
        std::snprintf(buf, sizeof buf, "%.9g", v);
        return buf;
    }
};

class StoredCanvasToolsSettings : public CanvasToolsSettings {
public:
    // reset() gives the settings their starting values, as nothing is loaded before the save. The
    // store is held by reference and must outlive this object.
    explicit StoredCanvasToolsSettings(RecordingStore& store) : m_store(store) { reset(); }
    void load(const std::string& workspace) override { loadFrom(m_store, settingsGroup(workspace)); }
    void save(const std::string& workspace) override { saveTo(m_store, settingsGroup(workspace)); }

private:
    RecordingStore& m_store;
};

Bytes canvasToolSettings(const quilltest::TempDir&) {
    RecordingStore store;
    StoredCanvasToolsSettings settings(store);
    settings.setCurrentTool(CanvasToolMode::Fill);
    settings.save("Storyboard");
    std::string text;
    for (const auto& [key, value] : store.values) text += key + "=" + value + "\n";
    return Bytes(text.begin(), text.end());
}

// The name labels failures and is also the file name in the dump folder, so it has to be unique
// and valid as one.
struct Document {
    const char* name;
    std::function<Bytes(const quilltest::TempDir&)> write;
    uint64_t hash;
};

TEST(FileBytes, WrittenDocumentsMatchTheirGoldenBytes) {
    QuietLog quiet;
    const std::vector<Document> documents = {
        {"panel.qmn", panelFile, 0x0693e285391af9b9ull},
        {"renamed-panel.qmn", renamedPanelFile, 0xbe4bf7ea9321d1f9ull},
        {"stage-record", stageRecord, 0x42bedac3b4f2a82full},
        {"Story.qmz", projectFile, 0x08c125659a435f12ull},
        {"PanelWasteBinRestoreInfo.qmw", wasteBinFile, 0x0f0c6961718dcc97ull},
        {"lib.qmb", brushLibrary, 0xa7bd5f267a45b78eull},
        {"c.psd", psdFile, 0x12a8274db730d01eull},
        {"canvas-tool-settings", canvasToolSettings, 0xe6e20fe39fcc19e6ull},
    };
    const char* dump = std::getenv("QUILL_GOLDEN_DUMP");
    // Being set is enough: an empty value or 0 turns printing on too.
    const bool print = std::getenv("QUILL_GOLDEN_PRINT") != nullptr;
    for (const Document& doc : documents) {
        quilltest::TempDir dir;
        Bytes bytes;
        {
            // The scope ends before the checks, so the former uuid source is back even when the
            // assertion below leaves the test.
            FixedUuids uuids;
            bytes = doc.write(dir);
        }
        // Fatal, so the documents after an empty one are not checked; a wrong hash further down is
        // not, and the loop goes on.
        ASSERT_FALSE(bytes.empty()) << doc.name;
        const uint64_t hash = fnv1a(bytes);
        // Printing and dumping come before the comparison, so the new hash and file are available
        // for a document that fails it. The dots stand where the table row names its writer
        // function.
        if (print) std::printf("        {\"%s\", ..., 0x%016" PRIx64 "ull},\n", doc.name, hash);
        if (dump) panels::writeFile((std::filesystem::path(dump) / doc.name).string(), bytes);
        EXPECT_EQ(hash, doc.hash) << doc.name << " (" << bytes.size() << " bytes)";
    }
}

// The golden table means something only if writing is repeatable.
TEST(FileBytes, TheSameDocumentWritesTheSameBytesTwice) {
    QuietLog quiet;
    for (const auto& write : {panelFile, projectFile}) {
        Bytes first, second;
        {
            quilltest::TempDir dir;
            FixedUuids uuids;
            first = write(dir);
        }
        {
            quilltest::TempDir dir;
            // Restarts the counter; without this the second run would draw different uuids from
            // the first.
            FixedUuids uuids;
            second = write(dir);
        }
        EXPECT_EQ(first, second);
    }
}

} // namespace
