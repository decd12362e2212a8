/*
 * Exercises saving, loading, merging and damage handling of brush libraries on real files. Many
 * tests fill one BrushPresets, save it, load the file into a second one and compare the brush
 * table, the folder tree and the images. Others write the bytes by hand or let a Python script
 * build or check the file, so that the reader and the writer are not judged only against each
 * other. A load gives two answers, a return value and an error text, and tests check both because
 * a load can return true and still report an error.
 */
#include "BrushFolder.h"
#include "BrushPreset.h"
#include "BrushPresets.h"
#include "BrushTestSupport.h"
#include "BrushTextures.h"
#include "CBOROutput.h"
#include "SimpleImage.h"
#include "G3D/BinaryOutput.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include "QuillTestPaths.h"

namespace {

// Makes a one-channel image whose bytes count upwards from seed * 31 and wrap at 256. Seed 1
// starts at 31 and seed 2 at 62, so images of different seeds differ from the first byte, and a
// test can rebuild the expected pixels from the same arguments.
std::shared_ptr<SimpleImage> tip(int w, int h, unsigned char seed) {
    auto img = std::make_shared<SimpleImage>(w, h, 1);
    for (G3D::uint64 i = 0; i < img->size; ++i) img->data[i] = (unsigned char)(seed * 31 + i);
    return img;
}

// A library of a folder holding a textured brush, plus a plain root brush.
void fill(BrushPresets& lib) {
    // The tests rely on these counts and positions: two brushes in the table, two nodes in the
    // root, with the folder at index 0 and the plain brush at index 1. The textured brush enters
    // the table through add, which does not place it in the root; its place in the tree is inside
    // the folder.
    auto textured = std::make_shared<BrushPreset>("Textured");
    textured->setSampleTexture("tip-1", tip(8, 4, 1));
    textured->setPatternTexture("paper-1", tip(16, 16, 2));
    auto plain = std::make_shared<BrushPreset>("Plain");
    auto folder = std::make_shared<BrushFolder>("Inks");
    lib.add(textured);
    folder->add(textured);
    lib.append(folder);
    lib.append(plain);
}

// Returns what std::system returns, where 0 is taken as success. The arguments go into the shell
// command as they are, so callers put the quotes around paths themselves.
int runPython(const std::string& script, const std::string& args) {
    const std::string cmd = std::string(QUILL_SYSTEM_PYTHON) + " " + QUILL_TEST_SCRIPTS_DIR + "/" + script + " " + args;
    return std::system(cmd.c_str());
}

// Lets a test lay out the records itself, in an order or with values that a normal save would not
// give. The bytes are copied into the vector because the output object ends with this function.
std::vector<unsigned char> libraryBytes(const std::function<void(CBOROutput&)>& write) {
    CBOROutput o;
    write(o);
    return std::vector<unsigned char>(o.getCArray(), o.getCArray() + o.size());
}

} // namespace

TEST(BrushPresets, SavedLibraryLoadsBackWithTreeAndTextures) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-roundtrip");
    const std::string path = dir.file("lib.qmb");
    BrushPresets lib(nullptr);
    fill(lib);
    // The mark is set by hand so that the check after the save shows a change from true to false.
    lib.setNeedSave();
    lib.save(path, true);
    EXPECT_FALSE(lib.needSave());
    // A finished save leaves nothing behind under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(path + ".temp"));

    BrushPresets back(nullptr);
    std::string error;
    ASSERT_TRUE(back.load(path, error, BrushPresetsLoadMode::Replace));
    EXPECT_EQ(error, "");
    EXPECT_EQ(back.brushes().size(), 2u);
    auto root = back.rootFolder();
    ASSERT_EQ(root->sizeBrushPresetBase(), 2);
    // With Replace the library takes over the root of the file, uuid included, not just the
    // children.
    EXPECT_EQ(root->uuid(), lib.rootFolder()->uuid());
    auto inks = std::dynamic_pointer_cast<BrushFolder>(root->getBrushPresetBase(0));
    ASSERT_TRUE(inks);
    auto textured = std::dynamic_pointer_cast<BrushPreset>(inks->getBrushPresetBase(0));
    ASSERT_TRUE(textured);
    // The tree and the table have to hold the same object, not two equal ones, or a change made
    // through one would not show in the other. An unlisted uuid would give a null pointer here and
    // fail as well.
    EXPECT_EQ(textured.get(), back.brushes()[textured->uuid()].get());
    ASSERT_TRUE(textured->sampleTexture());
    ASSERT_TRUE(textured->patternTexture());
    EXPECT_EQ(textured->sampleTexture()->width, 8);
    // 256 is the whole image, 16 * 16 pixels of one byte, so every pixel has to survive the trip
    // unchanged.
    EXPECT_EQ(0, std::memcmp(textured->patternTexture()->data, tip(16, 16, 2)->data, 256));
}

TEST(BrushPresets, WrittenFileDecodesWithCbor2ToTheRecordLayout) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-cbor2");
    const std::string path = dir.file("lib.qmb");
    // A library built with nullptr still has a texture store to work with, as the call to
    // textures() below needs.
    BrushPresets lib(nullptr);
    fill(lib);
    // An image the store holds but no brush uses stays out of the file.
    auto spare = tip(4, 4, 9);
    lib.textures()->add(spare, "Spare", true);
    lib.save(path, false);
    // The library has two brushes and two images in use; the spare one would be a third image if
    // it were written. The script reports its verdict through the exit status.
    EXPECT_EQ(runPython("check_qmb.py", "'" + path + "' 2 2"), 0);
}

TEST(BrushPresets, FileBuiltWithCbor2FromTheFieldListLoads) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-fromcbor2");
    const std::string path = dir.file("Charcoal.qmb");
    // Without the file the rest of the test has no meaning, so a script that cannot run stops it
    // here.
    ASSERT_EQ(runPython("make_qmb.py", "'" + path + "'"), 0);

    BrushPresets lib(nullptr);
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error, "");
    ASSERT_EQ(lib.brushes().size(), 1u);
    auto brush = lib.brushes().begin()->second;
    EXPECT_EQ(brush->label(), "Charcoal");
    EXPECT_EQ(brush->radius(), 24.0f);
    EXPECT_EQ(brush->radiusDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(brush->rotationDynamics(), BrushDynamicsMode::Direction);
    EXPECT_TRUE(brush->rotationFlipX());
    EXPECT_EQ(brush->positionYJitter(), 0.5f);
    EXPECT_EQ(brush->stabilisation(), 12);
    EXPECT_TRUE(brush->behind());
    EXPECT_EQ(brush->patternTextureMode(), BrushPatternBlendMode::ColorBurn);
    ASSERT_TRUE(brush->sampleTexture());
    EXPECT_EQ(brush->sampleTexture()->width, 4);
    // Checks a single byte of the pixels, which shows that the image data arrived and not just its
    // size.
    EXPECT_EQ(brush->sampleTexture()->data[3], 255);
    EXPECT_EQ(lib.rootFolder()->label(), "Library");
    auto folder = std::dynamic_pointer_cast<BrushFolder>(lib.rootFolder()->getBrushPresetBase(0));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->label(), "Dry Media");
    EXPECT_TRUE(folder->collapsed());
    // The folder refers to the brush by uuid, and loading has to resolve that to the very object
    // in the table.
    EXPECT_EQ(folder->getBrushPresetBase(0).get(), brush.get());
}

TEST(BrushPresets, PathsThatLoadNothing) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-paths");
    // 0xA0 is an empty CBOR map, so the content of both files is well formed and the refusal has
    // to come from the file name.
    writeBytes(dir.file("noext"), {0xA0});
    writeBytes(dir.file("lib.txt"), {0xA0});
    // An empty path counts as success with no error, while a path that does not exist or has
    // another ending fails with a text.
    struct Case {
        std::string path;
        bool result;
        std::string error;
    } cases[] = {
        {"", true, ""},
        {dir.file("missing.qmb"), false, "BrushPresets File does not exist \"" + dir.file("missing.qmb") + "\"."},
        {dir.file("noext"), false, "Unknown Brush Format."},
        {dir.file("lib.txt"), false, "Unknown Brush Format."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // NewFolder is tried too because it must not leave an empty folder behind: the root still
        // has its two nodes after the refusal.
        for (auto mode : {BrushPresetsLoadMode::Replace, BrushPresetsLoadMode::NewFolder}) {
            BrushPresets lib(nullptr);
            fill(lib);
            std::string error;
            EXPECT_EQ(lib.load(c.path, error, mode), c.result);
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(lib.brushes().size(), 2u);
            EXPECT_EQ(lib.rootFolder()->sizeBrushPresetBase(), 2);
        }
    }
}

// A file that is there but cannot be opened: Replace leaves the library as
// it was and fails; the other modes read nothing into their target.
TEST(BrushPresets, AFileThatCannotBeOpenedReplacesNothing) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-unopenable");
    const std::string path = dir.file("Locked.qmb");
    // A directory under the file's name passes the check for existence but cannot be opened as a
    // file. Unlike removed permissions, this also holds when the tests run as a privileged user.
    std::filesystem::create_directories(path);
    const std::string failed = "BrushPresets File load failed \"File could not be opened\" \"" + path + "\".";
    // The error text is the same for all three modes; only the return value and the number of root
    // nodes depend on the mode.
    const struct {
        BrushPresetsLoadMode mode;
        bool result;
        int rootChildren;
    } cases[] = {
        {BrushPresetsLoadMode::Replace, false, 2},
        {BrushPresetsLoadMode::Append, true, 2},
        {BrushPresetsLoadMode::NewFolder, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        BrushPresets lib(nullptr);
        fill(lib);
        std::string error;
        // Append and NewFolder return true although nothing was read, so a caller has to look at
        // the error text to notice the failure.
        EXPECT_EQ(lib.load(path, error, c.mode), c.result);
        EXPECT_EQ(error, failed);
        EXPECT_EQ(lib.brushes().size(), 2u);
        ASSERT_EQ(lib.rootFolder()->sizeBrushPresetBase(), c.rootChildren);
        // The new folder is made even though the file gave no content: it sits in front of the two
        // existing nodes, is named after the file without its ending, and stays empty.
        if (c.mode == BrushPresetsLoadMode::NewFolder) {
            auto first = std::dynamic_pointer_cast<BrushFolder>(lib.rootFolder()->getBrushPresetBase(0));
            ASSERT_TRUE(first);
            EXPECT_EQ(first->label(), "Locked");
            EXPECT_EQ(first->sizeBrushPresetBase(), 0);
        }
    }
}

TEST(BrushPresets, MergeModes) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-modes");
    // The ending is in capitals to show that its case does not matter when the format is chosen.
    const std::string path = dir.file("Flowers.QMB");
    {
        BrushPresets source(nullptr);
        fill(source);
        // The root in the file gets a name unlike the file name, so that the label checked at the
        // end can only come from the file name.
        source.rootFolder()->setLabel("Another Name");
        source.save(path, false);
    }
    BrushPresets lib(nullptr);
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::Append));
    // Loading the same file twice shows the difference between table and tree: the table is keyed
    // by uuid and stays at 2, while the root collects 2 + 2 = 4 nodes.
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error, "");
    EXPECT_EQ(lib.brushes().size(), 2u);                   // the second copies, same uuids
    EXPECT_EQ(lib.rootFolder()->sizeBrushPresetBase(), 4); // the nodes of both reads

    // NewFolder puts its folder at index 0, ahead of the four nodes already there, and the file's
    // two root nodes go inside it.
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::NewFolder));
    auto first = std::dynamic_pointer_cast<BrushFolder>(lib.rootFolder()->getBrushPresetBase(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->label(), "Flowers");
    EXPECT_EQ(first->sizeBrushPresetBase(), 2);
}

TEST(BrushPresets, FilesWithoutATreePlaceTheirBrushesInTheTarget) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-notree");
    const std::string path = dir.file("flat.qmb");
    BrushPresets source(nullptr);
    auto a = std::make_shared<BrushPreset>("A"), b = std::make_shared<BrushPreset>("B");
    source.add(a);
    source.add(b);
    // Folders before Brushes: the tree's references cannot resolve.
    auto bytes = libraryBytes([&](CBOROutput& o) {
        // The reader takes the keys in the order they are written. When it meets the tree, the
        // table is still empty, so the reference to a finds no brush.
        o.writeMapStart(2);
        o.writeString("Folders");
        BrushFolder tree("T");
        tree.add(a);
        tree.save(o);
        o.writeString("Brushes");
        o.writeMapStart(2);
        o.writeString(a->uuid());
        a->save(o);
        // This brush is in the table but named nowhere in the tree, so it would be unreachable for
        // the user without the placement tested below.
        o.writeString(b->uuid());
        b->save(o);
    });
    writeBytes(path, bytes);

    BrushPresets lib(nullptr);
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::NewFolder));
    auto folder = std::dynamic_pointer_cast<BrushFolder>(lib.rootFolder()->getBrushPresetBase(0));
    ASSERT_TRUE(folder);
    // With the target folder left empty by the tree, both brushes are placed there directly, a as
    // well as b, in the order of their records.
    ASSERT_EQ(folder->sizeBrushPresetBase(), 2);
    EXPECT_EQ(folder->getBrushPresetBase(0)->label(), "A");
    EXPECT_EQ(folder->getBrushPresetBase(1)->label(), "B");
    EXPECT_TRUE(log.contains("  miss "));

    // Appended into a root that already has children: table only.
    BrushPresets busy(nullptr);
    fill(busy);
    ASSERT_TRUE(busy.load(path, error, BrushPresetsLoadMode::Append));
    // The placement is skipped for a target that has children. The two brushes still enter the
    // table, 2 + 2 = 4, but the root keeps its two nodes.
    EXPECT_EQ(busy.rootFolder()->sizeBrushPresetBase(), 2);
    EXPECT_EQ(busy.brushes().size(), 4u);
}

// A brush record that is no map still makes a brush: a default one.
TEST(BrushPresets, ABrushRecordThatIsNoMapMakesADefaultBrush) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-nomap");
    const std::string path = dir.file("odd.qmb");
    auto a = std::make_shared<BrushPreset>("A");
    writeBytes(path, libraryBytes([&](CBOROutput& o) {
                   o.writeMapStart(1);
                   o.writeString("Brushes");
                   o.writeMapStart(2);
                   o.writeString(a->uuid());
                   a->save(o);
                   o.writeString("{not-a-record}");
                   // An integer stands where the map of a brush record belongs. It is one complete
                   // CBOR item, so the file as a whole stays well formed and the load succeeds.
                   o.writeInt32(7);
               }));
    BrushPresets lib(nullptr);
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::Replace)) << error;
    ASSERT_EQ(lib.brushes().size(), 2u);
    EXPECT_TRUE(lib.brushes().count(a->uuid()));
    int defaults = 0;
    // The default brush is found by leaving out a, so the test does not depend on the uuid under
    // which it is listed.
    for (const auto& [uuid, brush] : lib.brushes())
        if (uuid != a->uuid()) {
            ++defaults;
            EXPECT_EQ(brush->label(), "");
        }
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(log.contains("BrushPreset::load \n")) << log.text();
}

TEST(BrushPresets, ClearGivesTheLibraryItsOwnStore) {
    auto shared = std::make_shared<BrushTextures>();
    BrushPresets lib(shared);
    // Clearing must detach the library from the store it was given, since other libraries may
    // still use that store. The image added afterwards therefore has to turn up in the library's
    // own store and not in the shared one.
    lib.clear();
    auto brush = std::make_shared<BrushPreset>("After");
    brush->setSampleTexture("t", tip(2, 2, 1));
    // Appending a brush also brings its image into the store, which is why it can be looked up by
    // uuid below.
    lib.append(brush);
    EXPECT_EQ(shared->size(), 0u);
    EXPECT_TRUE(lib.textures()->get("t"));
    EXPECT_EQ(lib.rootFolder()->label(), "Untitled Folder");
}

TEST(BrushPresets, BrushWithAnImageButNoUuidStillSavesIt) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-nouuid");
    BrushPresets lib(nullptr);
    auto brush = std::make_shared<BrushPreset>("Loose");
    // The image is given with an empty uuid. By the time the brush is in the library it must have
    // a real one, since a saved brush needs it to find its image again.
    brush->setSampleTexture("", tip(2, 2, 3));
    lib.append(brush);
    EXPECT_FALSE(brush->sampleTextureUuid().empty());
    lib.save(dir.file("l.qmb"), false);
    BrushPresets back(nullptr);
    std::string error;
    back.load(dir.file("l.qmb"), error, BrushPresetsLoadMode::Append);
    // The result of the load is not checked by itself; a brush that did not arrive makes at()
    // throw, which fails the test.
    EXPECT_TRUE(back.brushes().at(brush->uuid())->sampleTexture());
}

TEST(BrushPresets, DamagedLibraryIsReportedKeptAsideAndReplaceChangesNothing) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-damaged");
    const std::string path = dir.file("brushPresets.qmb");
    {
        BrushPresets source(nullptr);
        fill(source);
        source.save(path, false);
    }
    auto bytes = readBytes(path);
    // Half of the file is cut off, so the data ends before the outer map is complete.
    bytes.resize(bytes.size() / 2);
    writeBytes(path, bytes);

    BrushPresets lib(nullptr);
    auto keep = std::make_shared<BrushPreset>("Keep");
    lib.append(keep);
    std::string error;
    // FileOrigin::Own asks for the damaged file to be kept as a copy, and the error text names
    // that copy. Replace fails as a whole here, so a library already in use is not swapped for
    // half of one.
    EXPECT_FALSE(lib.load(path, error, BrushPresetsLoadMode::Replace, FileOrigin::Own));
    EXPECT_EQ(error.rfind("BrushPresets File load failed \"", 0), 0u) << error;
    EXPECT_NE(error.find("kept as \"" + path + ".damaged\""), std::string::npos) << error;
    // The copy holds the damaged bytes exactly as they were found.
    EXPECT_EQ(readBytes(path + ".damaged"), bytes);
    EXPECT_EQ(lib.brushes().size(), 1u);
    EXPECT_EQ(lib.rootFolder()->getBrushPresetBase(0).get(), keep.get());

    // Appending keeps what could be read, and keeps a second copy aside.
    std::string error2;
    // The first copy is still there, so the second gets the next number instead of overwriting it.
    EXPECT_TRUE(lib.load(path, error2, BrushPresetsLoadMode::Append, FileOrigin::Own));
    EXPECT_NE(error2.find(".damaged-2"), std::string::npos) << error2;
}

TEST(BrushPresets, DamagedCopiesAreFewAndOnlyOfTheProgramsOwnFiles) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-damaged-copies");
    const std::string path = dir.file("brushPresets.qmb");
    {
        BrushPresets source(nullptr);
        fill(source);
        source.save(path, false);
    }
    auto bytes = readBytes(path);
    bytes.resize(bytes.size() / 2);
    writeBytes(path, bytes);
    // Counts the entries in the folder of the library, the library file included. The empty braces
    // stand for the end iterator.
    const auto folderSize = [&] {
        return std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()), {});
    };

    // Imported by the person: reported, nothing written beside it.
    BrushPresets imported(nullptr);
    std::string error;
    // Without an origin argument the file is not treated as the program's own, so no copy is made
    // and the folder still holds one entry.
    EXPECT_TRUE(imported.load(path, error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error.find("kept as"), std::string::npos) << error;
    EXPECT_EQ(folderSize(), 1);

    // Read at every start-up: at most three copies, the oldest replaced.
    std::vector<std::string> kept;
    for (int run = 0; run < 5; ++run) {
        // Changing the last byte leaves the file damaged while recording which run wrote it, so a
        // copy can later be matched to its run.
        bytes.back() = (unsigned char)run; // tells the copies apart
        writeBytes(path, bytes);
        BrushPresets lib(nullptr);
        std::string e;
        lib.load(path, e, BrushPresetsLoadMode::Replace, FileOrigin::Own);
        const size_t at = e.find("kept as \"");
        ASSERT_NE(at, std::string::npos) << e;
        // The searched text is 9 characters long, so at + 9 is the start of the path and the next
        // quote ends it.
        kept.push_back(e.substr(at + 9, e.find('"', at + 9) - at - 9));
    }
    EXPECT_EQ(folderSize(), 1 + FileReplacement::maxDamagedCopies);
    EXPECT_EQ(kept[0], path + ".damaged");
    EXPECT_EQ(kept[1], path + ".damaged-2");
    EXPECT_EQ(kept[2], path + ".damaged-3");
    // Runs 0 to 2 fill the three names. Run 3 finds them all taken and reuses the name of the
    // oldest, run 0; run 4 then reuses that of run 1. In the end the copies hold runs 3, 4 and 2.
    EXPECT_EQ(kept[3], kept[0]);
    EXPECT_EQ(kept[4], kept[1]);
    EXPECT_EQ(readBytes(kept[4]).back(), 4);
    EXPECT_EQ(readBytes(kept[2]).back(), 2);
}

TEST(BrushPresets, SavingIntoAMissingFolderLeavesTheNeedsSaveMark) {
    LogCapture log;
    BrushPresets lib(nullptr);
    fill(lib);
    lib.setNeedSave();
    lib.save("/nonexistent-folder-for-quill/lib.qmb", true);
    // A failed save must keep the mark, or the unsaved changes would be taken for saved and lost
    // on exit.
    EXPECT_TRUE(lib.needSave());
}

TEST(BrushPresets, SaveReplacesAnOlderFileWhole) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-replace");
    const std::string path = dir.file("lib.qmb");
    // The old file is much larger than the new one and holds no library. If the save wrote over
    // its start only, the old bytes would remain as a tail; the size check at the end would catch
    // that.
    writeBytes(path, std::vector<unsigned char>(100000, 0x55));
    BrushPresets lib(nullptr);
    fill(lib);
    lib.save(path, false);
    BrushPresets back(nullptr);
    std::string error;
    EXPECT_TRUE(back.load(path, error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error, "");
    EXPECT_EQ(back.brushes().size(), 2u);
    EXPECT_LT(readBytes(path).size(), 100000u);
}

namespace {

// A version 1 brush file: compressed little-endian content.
std::vector<unsigned char> version1(int code, const std::function<void(G3D::BinaryOutput&)>& records, int count) {
    // The content is a format code, a record count and the records, all compressed together. The
    // count is passed in apart from the records so that a test can claim more than it writes.
    G3D::BinaryOutput b("<memory>", G3D::G3D_LITTLE_ENDIAN);
    b.writeInt32(code);
    b.writeInt32(count);
    records(b);
    b.compress(6);
    return std::vector<unsigned char>(b.getCArray(), b.getCArray() + b.size());
}

// Writes one record of format code 1. The fields carry no names, so their order and widths are the
// format: moving or resizing one shifts everything after it.
void code1Brush(G3D::BinaryOutput& b, const char* label, int dynamics, G3D::int64 tipBytes) {
    b.writeString(label);
    b.writeString("");
    b.writeString("");
    b.writeFloat32(0.4f); // flow
    b.writeFloat32(0.8f); // opacity
    b.writeFloat32(6.0f); // radius
    b.writeFloat32(0.2f); // fall-off
    b.writeFloat32(0.3f); // spacing
    b.writeUInt8(0);      // smoothing
    b.writeInt32(7);      // stabilisation
    b.writeUInt8(1);      // behind
    b.writeInt32(dynamics);
    b.writeUInt8(1);
    b.writeInt32(2);
    b.writeInt32(2);
    // The length comes before the bytes. With 4 the bytes are 0, 50, 100 and 150; with 0 none
    // follow, and the loaded brush has no sample texture.
    b.writeInt64(tipBytes);
    for (G3D::int64 i = 0; i < tipBytes; ++i) b.writeUInt8((unsigned char)(i * 50));
}

} // namespace

TEST(BrushPresets, Version1Files) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-v1");
    const std::string path = dir.file("old.qmh");
    writeBytes(path, version1(
                         1,
                         [](G3D::BinaryOutput& b) {
                             // The two records differ in dynamics and tip: 3 turns on pen pressure
                             // for both flow and radius, while 1 turns it on for flow alone.
                             code1Brush(b, "Both", 3, 4);
                             code1Brush(b, "Flow", 1, 0);
                         },
                         2));
    BrushPresets lib(nullptr);
    std::string error;
    ASSERT_TRUE(lib.load(path, error, BrushPresetsLoadMode::Append));
    EXPECT_EQ(error, "");
    ASSERT_EQ(lib.rootFolder()->sizeBrushPresetBase(), 2);
    auto both = std::dynamic_pointer_cast<BrushPreset>(lib.rootFolder()->getBrushPresetBase(0));
    auto flow = std::dynamic_pointer_cast<BrushPreset>(lib.rootFolder()->getBrushPresetBase(1));
    ASSERT_TRUE(both && flow);
    EXPECT_EQ(both->radius(), 6.0f);
    EXPECT_EQ(both->opacity(), 0.8f);
    EXPECT_FALSE(both->smoothing());
    EXPECT_TRUE(both->behind());
    EXPECT_EQ(both->stabilisation(), 7);
    EXPECT_EQ(both->flowDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(both->radiusDynamics(), BrushDynamicsMode::PenPressure);
    ASSERT_TRUE(both->sampleTexture());
    EXPECT_EQ(both->sampleTexture()->data[0], 255); // stored inverted
    // The second byte was written as 50 and loads as 255 - 50 = 205.
    EXPECT_EQ(both->sampleTexture()->data[1], 205);
    EXPECT_EQ(flow->flowDynamics(), BrushDynamicsMode::PenPressure);
    EXPECT_EQ(flow->radiusDynamics(), BrushDynamicsMode::None);
    EXPECT_FALSE(flow->sampleTexture());

    // Of these files only the unknown format code makes the load return false. The others return
    // true in Append mode, since what could be read is kept, and the damage shows in the error
    // text.
    struct Bad {
        const char* name;
        std::vector<unsigned char> bytes;
        bool result;
        const char* error;
    } bad[] = {
        {"unknown format code",
         version1(
             7, [](G3D::BinaryOutput&) {}, 0),
         false, "File is unreadable."},
        {"count beyond the data",
         version1(
             1, [](G3D::BinaryOutput& b) { code1Brush(b, "One", 0, 0); }, 1000000),
         true, "Brush count exceeds the data"},
        {"tip beyond the data",
         version1(
             1,
             [](G3D::BinaryOutput& b) {
                 code1Brush(b, "Big", 0, 0);
                 // The count of 2 promises another record, but this one byte is all that follows
                 // the first, so the reader runs out of data inside the second.
                 b.writeUInt8(1);
             },
             2),
         true, "BrushPresets File load failed"},
        {"not compressed at all", {1, 0, 0, 0, 1, 0, 0, 0}, true, "BrushPresets File load failed"},
        {"claims 500 times its size",
         {0xFF, 0xFF, 0xFF, 0x00, 0x78, 0x9C, 0x03, 0x00},
         true,
         "BrushPresets File load failed \"Compressed data is corrupt\""},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.name);
        writeBytes(path, c.bytes);
        // A fresh library for each case keeps brushes read from one bad file out of the next.
        BrushPresets l(nullptr);
        std::string e;
        EXPECT_EQ(l.load(path, e, BrushPresetsLoadMode::Append), c.result);
        EXPECT_NE(e.find(c.error), std::string::npos) << e;
        EXPECT_FALSE(std::filesystem::exists(path + ".damaged")); // only library files are kept aside
    }
}

TEST(BrushPresets, LibrariesLoadSideBySideIntoOneStore) {
    LogCapture log;
    quilltest::TempDir dir("brushpresets-threads");
    std::vector<std::string> paths;
    for (int f = 0; f < 2; ++f) {
        BrushPresets source(nullptr);
        for (int i = 0; i < 30; ++i) {
            auto b = std::make_shared<BrushPreset>("B");
            // The seeds run from 0 to 29 in the first file and from 7 to 36 in the second, so 23
            // images have the same pixels in both. The two loads therefore bring equal images to
            // the store as well as different ones.
            b->setSampleTexture("", tip(32, 32, (unsigned char)(i + f * 7)));
            source.append(b);
        }
        paths.push_back(dir.file("lib" + std::to_string(f) + ".qmb"));
        source.save(paths.back(), false);
    }
    auto store = std::make_shared<BrushTextures>();
    // The libraries have their own tables and trees and share just the store, which has to stand
    // being filled from two threads at once.
    BrushPresets main(store), favourites(store);
    std::string e1, e2;
    // Each thread writes to its own library and its own error string, so the test adds no sharing
    // beyond the store.
    std::thread t1([&] { main.load(paths[0], e1, BrushPresetsLoadMode::Append); });
    std::thread t2([&] { favourites.load(paths[1], e2, BrushPresetsLoadMode::Append); });
    // Both threads must be joined before the results are read, and before the locals they hold by
    // reference go out of scope.
    t1.join();
    t2.join();
    EXPECT_EQ(e1 + e2, "");
    EXPECT_EQ(main.brushes().size(), 30u);
    EXPECT_EQ(favourites.brushes().size(), 30u);
    // An image lost while both threads were adding to the store would show up as a brush without a
    // sample texture.
    for (auto& [uuid, b] : favourites.brushes()) EXPECT_TRUE(b->sampleTexture());
}
