// The stage record of the panel file: round trips, older versions, damaged
// records, the deep copy, and the record inside a saved panel.
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "GLG3D/Camera.h"
#include "GLG3D/Decal.h"
#include "GLG3D/Scene.h"
#include "Panel.h"
#include "PanelTestSupport.h"
#include "ProjectDefaults.h"
#include "QuillCoreStreams.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryDecal.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageMaterial.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

using Bytes = std::vector<uint8_t>;

// Each test runs with the log pointer out and the buffer of std::cerr turned to strings owned by
// the fixture, so a test can ask which lines the stage logged and nothing leaks into the next
// test.
class StageRecordTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order written here, so m_cerr
    // already has a buffer when std::cerr is switched to it. The pointer out is set in the body,
    // once m_log exists.
    StageRecordTest() : m_saved(out), m_savedCerr(std::cerr.rdbuf(m_cerr.rdbuf())) { out = &m_log; }
    // The body runs before the members are destroyed, so neither out nor std::cerr is left
    // pointing at a dead stream.
    ~StageRecordTest() override {
        out = m_saved;
        std::cerr.rdbuf(m_savedCerr);
    }
    std::string log() const { return m_log.str(); }
    // Matches whole lines. The newline put in front lets the first line of the log match too, and
    // a partial hit fails: with the log "ab" plus newline, asking for "b" finds nothing.
    bool logged(const std::string& line) const { return ("\n" + log()).find("\n" + line + "\n") != std::string::npos; }

    std::ostream* m_saved;
    std::ostringstream m_log;
    // Must stay declared ahead of m_savedCerr, whose initialiser already uses this stream's
    // buffer.
    std::ostringstream m_cerr;
    std::streambuf* m_savedCerr;
};

// Serialises any object that has streamOut into memory. Tests compare these bytes instead of
// single fields, so a difference in any field that the record holds shows up. The checks are
// EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
template <class T>
Bytes recordOf(const T& object) {
    G3D::BinaryOutput o;
    std::string error;
    EXPECT_TRUE(object.streamOut(o, error));
    EXPECT_EQ(error, "");
    // The buffer belongs to o and goes away with it, so the bytes are copied out.
    return Bytes(o.getCArray(), o.getCArray() + o.size());
}

// Reads a record into a fresh stage; `left` gets the unread byte count.
bool readInto(Stage& stage, const Bytes& bytes, std::string& error, int64_t* left = nullptr) {
    G3D::BinaryInput in(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    const bool ok = stage.streamIn(in, error);
    // Filled in after a failed read as well, since the result was only stored above and not acted
    // on.
    if (left) *left = in.remaining();
    return ok;
}

// T and type have to agree. For a mismatch the cast gives null and the setLabel call below would
// go through a null pointer.
template <class T>
std::shared_ptr<T> entry(StageEntryType type, const std::string& label) {
    auto e = std::dynamic_pointer_cast<T>(Stage::newEntry(type));
    e->setLabel(label);
    return e;
}

// Sets both sides of the link, which is what a consistent tree needs. Tests that want a one-sided
// link write only one of the two by hand. No stage is told about the entries here, and children
// keep the order of the calls.
void hang(const std::shared_ptr<StageEntry>& parent, const std::shared_ptr<StageEntry>& child) {
    parent->children().push_back(child);
    child->setParent(parent);
}

// A stage with one entry of every kind in a small tree, three materials,
// a selection and a current camera other than the panel camera.
struct Sample {
    std::unique_ptr<Stage> stage = std::make_unique<Stage>();
    std::shared_ptr<StageEntryNull> group, locator;
    std::shared_ptr<StageEntryModel> model;
    std::shared_ptr<StageEntryCamera> camera;
    std::shared_ptr<StageEntryLight> light;
    std::shared_ptr<StageEntryDecal> decal;
    std::shared_ptr<StageMaterial> skin, paint;

    // Values are picked to differ from those of a new stage, so that a field lost on the way
    // shows. A new stage starts on the panel camera and hides the front camera; here the top
    // camera is current and the front one visible.
    Sample() {
        Stage& s = *stage;
        s.setCurrentStageCamera(StageCameraTop);
        s.panelCamera()->setCameraFocalLength(24.0f);
        s.editCamera()->setTranslation(G3D::Vector3(1, 2, 3), false);
        s.leftCamera()->setCameraOrthographicWidth(7.0f);
        s.frontCamera()->setVisibility(true);

        skin = std::make_shared<StageMaterial>("Skin");
        skin->setDiffuseColor(G3D::Color3(0.8f, 0.6f, 0.5f));
        paint = std::make_shared<StageMaterial>("Paint");
        paint->setDiffuseFilename("paint.png");
        // With the default material that every new stage brings, these two make the three
        // materials that the tests count.
        s.addStageMaterial(skin);
        s.addStageMaterial(paint);
        s.setStageMaterialSelected(paint->uuid());

        group = entry<StageEntryNull>(StageEntryTypeNull, "group");
        group->setTranslation(G3D::Vector3(0, 1, 0));
        locator = entry<StageEntryNull>(StageEntryTypeNull, "locator");
        locator->setNullType(StageEntryNullTypeLocator);
        model = entry<StageEntryModel>(StageEntryTypeModel, "model");
        model->setMaterial(skin->uuid());
        model->setReferenceFilename("props/chair.obj");
        camera = entry<StageEntryCamera>(StageEntryTypeCamera, "camera");
        camera->setCameraFocalLength(50.0f);
        light = entry<StageEntryLight>(StageEntryTypeLight, "light");
        light->setLightIntensity(3.0f);
        decal = entry<StageEntryDecal>(StageEntryTypeDecal, "decal");
        decal->setMaterial(paint->uuid());
        decal->setUvOffsetEnd(G3D::Vector2(0.5f, 0.5f));
        // group > (model > decal, light), camera and locator under the root.
        hang(group, model);
        // The subtree is tied together before group reaches the stage. Adding group then registers
        // its descendants too, so three calls to addEntryToRoot give six entries.
        hang(model, decal);
        hang(group, light);
        s.addEntryToRoot(group);
        s.addEntryToRoot(camera);
        s.addEntryToRoot(locator);
        // The selection is a plain list of uuids. The middle one belongs to no entry, which lets
        // the round trip show that unknown uuids and the order both survive.
        s.stageEntriesSelected() = {light->uuid(), "{not-an-entry}", camera->uuid()};
    }
};

std::vector<std::string> uuidsOf(const std::deque<std::shared_ptr<StageEntry>>& list) {
    std::vector<std::string> v;
    // A null entry becomes a visible marker, so a broken list gives a readable mismatch rather
    // than a crash.
    for (const auto& e : list) v.push_back(e ? e->uuid() : "(none)");
    return v;
}

// The pieces of a stage record, written in the layout of any version.
struct RecordParts {
    // The same version number that the stage's own writer puts at the head of its record.
    uint32_t version = 6;
    uint32_t current = 0;
    std::vector<std::shared_ptr<StageEntryCamera>> cameras;
    std::vector<std::shared_ptr<StageMaterial>> materials;
    std::string selectedMaterial;
    // The numeric value of the null entry type. It is a plain number so that a test can write a
    // root of the wrong type.
    uint32_t rootType = 2;
    std::shared_ptr<StageEntryNull> root = std::make_shared<StageEntryNull>("root");
    std::vector<std::pair<uint32_t, std::shared_ptr<StageEntry>>> entries;
    std::vector<std::string> selection;

    // The labels stand for panel, edit, left, top and front, in the order the record stores them.
    // The size is read after the push, so the focal lengths run 10, 20, 30, 40, 50 and each camera
    // can be told apart by its number.
    RecordParts() {
        for (const char* label : {"p", "e", "l", "t", "f"}) {
            cameras.push_back(std::make_shared<StageEntryCamera>(label));
            cameras.back()->setCameraFocalLength(float(10 * cameras.size()));
        }
    }

    // Writes whatever the fields hold without checking that they fit together, which is how the
    // damaged records come about. The layout depends on the version in two places: an extra word
    // up to version 2, and the material block from version 5.
    Bytes write() const {
        G3D::BinaryOutput o;
        std::string error;
        o.writeUInt32(version);
        // A word that the reader has to step over. If it were not skipped, every later field would
        // be read four bytes too early.
        if (int32_t(version) <= 2) o.writeUInt32(0xDEADBEEF);
        // Present in every version, although the reader only honours it from version 4 on.
        o.writeUInt32(current);
        for (const auto& c : cameras) c->streamOut(o, error);
        if (version >= 5) {
            o.writeUInt32(uint32_t(materials.size()));
            for (const auto& m : materials) m->streamOut(o, error);
            o.writeString(selectedMaterial);
        }
        o.writeUInt32(rootType);
        root->streamOut(o, error);
        o.writeUInt32(uint32_t(entries.size()));
        for (const auto& [type, e] : entries) {
            // The type goes ahead of the entry and is kept apart from it, so a test can pair a
            // valid entry with a type number that doesn't exist.
            o.writeUInt32(type);
            e->streamOut(o, error);
        }
        // The selection closes the record. When it is empty, the last four bytes are this count,
        // and the huge selection case below relies on that.
        o.writeUInt32(uint32_t(selection.size()));
        for (const auto& s : selection) o.writeString(s);
        return Bytes(o.getCArray(), o.getCArray() + o.size());
    }
};

} // namespace

// Goes through the head of the record by hand first, which pins the order of the fields. A read
// and write that were wrong in the same way would still pass a pure round trip.
TEST_F(StageRecordTest, RecordLayoutAndRoundTrip) {
    Sample sample;
    const Stage& original = *sample.stage;
    Bytes bytes = recordOf(original);

    // The head of the record, field by field.
    G3D::BinaryInput head(bytes.data(), G3D::int64(bytes.size()), G3D::G3D_LITTLE_ENDIAN);
    EXPECT_EQ(head.readUInt32(), 6u);
    EXPECT_EQ(head.readUInt32(), uint32_t(StageCameraTop));
    std::string error;
    for (const char* label : {"panelCamera", "editCamera", "leftCamera", "topCamera", "frontCamera"}) {
        // The placeholder label must be replaced by the one in the record, which proves that each
        // camera was read in its place.
        StageEntryCamera c("x");
        c.streamIn(head, error);
        EXPECT_EQ(c.label(), label);
    }
    EXPECT_EQ(head.readUInt32(), 3u);
    std::vector<std::string> materialUuids;
    for (int i = 0; i < 3; ++i) {
        StageMaterial m("x");
        m.streamIn(head, error);
        materialUuids.push_back(m.uuid());
    }
    // Materials are stored in uuid order, not in the order they were added.
    EXPECT_TRUE(std::is_sorted(materialUuids.begin(), materialUuids.end()));
    EXPECT_EQ(head.readString(), sample.paint->uuid());
    EXPECT_EQ(head.readUInt32(), 2u);
    StageEntryNull root("x");
    root.streamIn(head, error);
    EXPECT_EQ(root.uuid(), original.root()->uuid());
    // The root was written on its own just before, so it isn't part of this count. The walk by
    // hand ends here; the entries themselves are checked through the loaded stage.
    EXPECT_EQ(head.readUInt32(), 6u);

    // Followed by something else, the reader stops exactly at its end.
    bytes.push_back('Z');
    Stage loaded;
    int64_t left = 0;
    ASSERT_TRUE(readInto(loaded, bytes, error, &left)) << error;
    EXPECT_EQ(error, "");
    // The one byte left is the Z. A reader that took more or less than its own record would damage
    // whatever follows the stage in a larger file.
    EXPECT_EQ(left, 1);
    bytes.pop_back();

    EXPECT_EQ(loaded.currentStageCamera(), StageCameraTop);
    EXPECT_FLOAT_EQ(loaded.panelCamera()->cameraFocalLength(), 24.0f);
    EXPECT_EQ(loaded.editCamera()->translation(), G3D::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(loaded.leftCamera()->cameraOrthographicWidth(), 7.0f);
    EXPECT_TRUE(loaded.frontCamera()->visibility());
    for (const auto& [mine, theirs] : {std::pair{loaded.panelCamera(), original.panelCamera()},
                                       std::pair{loaded.frontCamera(), original.frontCamera()}}) {
        EXPECT_EQ(mine->uuid(), theirs->uuid());
        // The engine camera is named after the uuid it read.
        EXPECT_EQ(mine->camera()->name(), theirs->uuid());
    }
    EXPECT_EQ(loaded.materialCount(), 3);
    ASSERT_TRUE(loaded.stageMaterial(sample.skin->uuid()));
    EXPECT_TRUE(loaded.stageMaterial(sample.skin->uuid())->compare(*sample.skin, true, true));
    EXPECT_EQ(loaded.stageMaterial("default")->label(), "Default Material");
    EXPECT_EQ(loaded.stageMaterialSelected(), sample.paint->uuid());
    EXPECT_EQ(loaded.stageEntriesSelected(), original.stageEntriesSelected());

    // Same entries under the same uuids, every one linked as before.
    ASSERT_EQ(loaded.entryCount(false), 6);
    for (const auto& [uuid, e] : original.stageEntries()) {
        SCOPED_TRACE(e->label());
        // The lookup throws when the uuid is missing, so a lost entry fails the test here.
        const auto mine = loaded.stageEntries().at(uuid);
        EXPECT_EQ(mine->type(), e->type());
        EXPECT_EQ(recordOf(*mine), recordOf(*e));
        EXPECT_EQ(mine->parent()->uuid(), e->parent()->uuid());
        EXPECT_EQ(uuidsOf(mine->children()), uuidsOf(e->children()));
        // Not every kind has an engine object; a null entry has none.
        if (mine->entity()) {
            EXPECT_EQ(mine->entity()->name(), uuid);
        }
        // After loading, no link may still be waiting as a bare uuid. The links are real pointers
        // by then, as the parent and children checks above show.
        EXPECT_TRUE(mine->streamChildUuids().empty());
        EXPECT_EQ(mine->streamParentUuid(), "");
    }
    EXPECT_EQ(loaded.stageEntries().at(sample.decal->uuid())->parent(), loaded.stageEntries().at(sample.model->uuid()));
    // The root's children come back in uuid order.
    std::vector<std::string> top = uuidsOf(original.root()->children());
    // The sample added group, camera and locator in that order, while their uuids are new in each
    // run, so the expected list has to be sorted first.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(uuidsOf(loaded.root()->children()), top);
    EXPECT_EQ(loaded.root()->children()[0]->parent(), loaded.root());

    // Written again it gives the same record.
    Stage again;
    ASSERT_TRUE(readInto(again, recordOf(loaded), error));
    // Compared with loaded and not with the first record. Reading reorders the root's children by
    // uuid, so the root's part of the first record may list them differently. From the first load
    // on, the bytes are stable.
    EXPECT_EQ(recordOf(again), recordOf(loaded));
    EXPECT_TRUE(logged("stageEntriesCount Out 6 6"));
    EXPECT_TRUE(logged("stageMaterials Count Out 3"));
}

TEST_F(StageRecordTest, TheRootsChildrenAreTheEntriesNamingItInUuidOrder) {
    // The root lists c, an entry that is gone, then a; b names the root as
    // its parent without being listed, and d hangs under a.
    RecordParts parts;
    // The uuids are set so that uuid order differs from label order, from the root's list and from
    // the order in the record. Only sorting by uuid can give the expected result.
    auto a = entry<StageEntryNull>(StageEntryTypeNull, "a");
    auto b = entry<StageEntryNull>(StageEntryTypeNull, "b");
    auto c = entry<StageEntryNull>(StageEntryTypeNull, "c");
    auto d = entry<StageEntryNull>(StageEntryTypeNull, "d");
    a->setUuid("{3}");
    b->setUuid("{2}");
    c->setUuid("{4}");
    d->setUuid("{1}");
    auto gone = entry<StageEntryNull>(StageEntryTypeNull, "gone");
    gone->setUuid("{0}");
    for (const auto& e : {c, gone, a}) hang(parts.root, e);
    // Only the child's side of the link is written, so the root's own list doesn't mention b.
    b->setParent(parts.root);
    hang(a, d);
    parts.entries = {{2, a}, {2, b}, {2, c}, {2, d}};

    Stage loaded;
    std::string error;
    ASSERT_TRUE(readInto(loaded, parts.write(), error)) << error;
    // b comes in through its parent uuid alone, the vanished {0} is dropped, and d stays out
    // although {1} would sort first, because it names a as its parent.
    EXPECT_EQ(uuidsOf(loaded.root()->children()), (std::vector<std::string>{"{2}", "{3}", "{4}"}));
    EXPECT_EQ(uuidsOf(loaded.stageEntry("{3}", false)->children()), (std::vector<std::string>{"{1}"}));
    for (const auto& child : loaded.root()->children()) EXPECT_EQ(child->parent(), loaded.root());
}

TEST_F(StageRecordTest, OlderVersionsRead) {
    // Each version from a hand-built record: what the reader keeps, what it
    // drops and what it leaves at construction values.
    for (uint32_t version : {0u, 1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(version);
        RecordParts parts;
        parts.version = version;
        parts.current = 3;
        // Written as true in every version, so a false after loading can only mean that the reader
        // did not take the value.
        for (const auto& c : parts.cameras) c->setVisibility(true);
        auto extra = std::make_shared<StageMaterial>("Extra");
        // Goes into the record from version 5 on; for older versions write leaves the material
        // fields out.
        parts.materials = {extra};
        parts.selectedMaterial = extra->uuid();
        auto group = std::make_shared<StageEntryNull>("group");
        auto light = std::make_shared<StageEntryLight>("light");
        hang(parts.root, group);
        hang(group, light);
        parts.entries = {{2, group}, {4, light}};
        parts.selection = {light->uuid()};
        const Bytes bytes = parts.write();

        Stage stage;
        const Stage fresh;
        std::string error;
        int64_t left = -1;
        ASSERT_TRUE(readInto(stage, bytes, error, &left)) << error;
        // Zero unread bytes shows that the extra word of the early versions was consumed and that
        // no material block was looked for where there is none.
        EXPECT_EQ(left, 0);
        // The record always says 3, the top camera. Below version 4 that number is read past and
        // the stage stays on the panel camera.
        EXPECT_EQ(stage.currentStageCamera(), version >= 4 ? StageCameraTop : StageCameraPanel);
        EXPECT_FLOAT_EQ(stage.panelCamera()->cameraFocalLength(), 10.0f);
        EXPECT_FLOAT_EQ(stage.editCamera()->cameraFocalLength(), 20.0f);
        if (version >= 2) {
            EXPECT_EQ(stage.leftCamera()->label(), "l");
            EXPECT_FLOAT_EQ(stage.frontCamera()->cameraFocalLength(), 50.0f);
        } else {
            // Read into a throw-away camera: the views keep their own values.
            EXPECT_EQ(stage.leftCamera()->label(), "leftCamera");
            EXPECT_EQ(stage.topCamera()->translation(), fresh.topCamera()->translation());
            EXPECT_FLOAT_EQ(stage.frontCamera()->cameraFocalLength(), fresh.frontCamera()->cameraFocalLength());
        }
        EXPECT_TRUE(stage.panelCamera()->visibility());
        // Visibility of these four is honoured from version 6 only. Older records leave them
        // hidden even though the bytes say visible, while the panel camera above is visible in
        // every version.
        for (const auto& c : {stage.editCamera(), stage.leftCamera(), stage.topCamera(), stage.frontCamera()})
            EXPECT_EQ(c->visibility(), version >= 6) << c->label();

        // Both branches expect one material, but not the same one. From version 5 the record's
        // list replaces the default material of the new stage; before that the default is all
        // there is.
        if (version >= 5) {
            EXPECT_EQ(stage.materialCount(), 1);
            EXPECT_TRUE(stage.stageMaterial(extra->uuid()));
            EXPECT_FALSE(stage.stageMaterial("default"));
            EXPECT_EQ(stage.stageMaterialSelected(), extra->uuid());
        } else {
            EXPECT_EQ(stage.materialCount(), 1);
            EXPECT_EQ(stage.stageMaterial("default")->label(), "Default Material");
            EXPECT_EQ(stage.stageMaterialSelected(), "");
        }
        EXPECT_EQ(stage.root()->uuid(), parts.root->uuid());
        ASSERT_EQ(stage.entryCount(false), 2);
        EXPECT_EQ(stage.stageEntry(light->uuid(), false)->parent()->uuid(), group->uuid());
        EXPECT_EQ(uuidsOf(stage.root()->children()), std::vector<std::string>{group->uuid()});
        EXPECT_EQ(stage.stageEntriesSelected(), std::deque<std::string>{light->uuid()});
    }
}

TEST_F(StageRecordTest, DamagedRecordsFailWithTheirText) {
    // The base that most cases alter in one spot: one null entry under the root, no materials and
    // no selection.
    RecordParts good;
    auto a = std::make_shared<StageEntryNull>("a");
    hang(good.root, a);
    good.entries = {{2, a}};
    const Bytes goodBytes = good.write();

    struct Case {
        const char* what;
        std::function<Bytes()> bytes;
        std::string message;
        // Reading is not rolled back on failure. Entries taken before the damage stay in the
        // stage, so this number tells how far the reader got.
        int entriesLeft;
    };
    const std::vector<Case> cases = {
        {"root of another type",
         [] {
             RecordParts p;
             p.rootType = 1;
             return p.write();
         },
         "Stage does not have Root Entry", 0},
        {"entry type 7 after a good entry",
         [&] {
             // The copy shares the entries with good but has its own list of them, so adding to it
             // leaves good as it was for the other cases.
             RecordParts p = good;
             p.entries.push_back({7, std::make_shared<StageEntryNull>("x")});
             return p.write();
         },
         "Unkown Stage entry type found.", 1},
        {"entry type 0",
         [&] {
             RecordParts p = good;
             p.entries.insert(p.entries.begin(), {0, a});
             return p.write();
         },
         "Unkown Stage entry type found.", 0},
        {"huge material count",
         [&] {
             Bytes b = goodBytes;
             // The material count follows the five cameras: find it by
             // writing the cameras alone.
             G3D::BinaryOutput o;
             std::string e;
             // Rebuilds everything that stands ahead of the count at version 6: two words and five
             // cameras. The size written so far is the offset of the material count.
             o.writeUInt32(6);
             o.writeUInt32(0);
             for (const auto& c : good.cameras) c->streamOut(o, e);
             const size_t at = size_t(o.size());
             // Four bytes of 0xFF make a count of 4294967295 in either byte order. The reader has
             // to run out of data and report it.
             for (int i = 0; i < 4; ++i) b[at + size_t(i)] = 0xFF;
             return b;
         },
         "Stage could not load \"", 0},
        {"huge selection count",
         [&] {
             Bytes b = goodBytes;
             // The selection is empty, so the last four bytes are its count, which becomes
             // 0x7F7F7F7F. The entry came earlier in the record and is already in the stage, hence
             // the 1 below.
             for (int i = 1; i <= 4; ++i) b[b.size() - size_t(i)] = 0x7F;
             return b;
         },
         "Stage could not load \"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage stage;
        // Text already in the string has to survive, because the reader appends its message.
        // Searching backwards from position 0 is a test for how the string starts.
        std::string error = "before. ";
        EXPECT_FALSE(readInto(stage, c.bytes(), error));
        EXPECT_EQ(error.rfind("before. " + c.message, 0), 0u) << error;
        EXPECT_EQ(stage.entryCount(false), c.entriesLeft);
    }

    // Every cut short record fails with the stream's reason.
    for (size_t n = 0; n < goodBytes.size(); n += 7) {
        Stage stage;
        std::string error;
        EXPECT_FALSE(readInto(stage, Bytes(goodBytes.begin(), goodBytes.begin() + long(n)), error)) << n;
        EXPECT_EQ(error.rfind("Stage could not load \"", 0), 0u) << n << ": " << error;
        // The message ends with the quote that its opening words began. What lies between depends
        // on where the cut fell and is left unchecked.
        EXPECT_EQ(error.substr(error.size() - 3), "\".\n");
    }
}

TEST_F(StageRecordTest, LinksOfDamagedTreesAreMadeSafe) {
    RecordParts parts;
    auto a = std::make_shared<StageEntryNull>("a");
    auto b = std::make_shared<StageEntryNull>("b");
    auto orphan = std::make_shared<StageEntryNull>("orphan");
    auto self = std::make_shared<StageEntryNull>("self");
    hang(parts.root, a);
    hang(a, b);
    // b claims a as its child too: a loop of owned children.
    b->children().push_back(a);
    // A child list naming itself and an unknown uuid; a parent nobody has.
    self->children().push_back(self);
    self->children().push_back(std::make_shared<StageEntryNull>("ghost"));
    // The parent named here is not among the entries written below, so its uuid can't be resolved
    // by the reader.
    hang(std::make_shared<StageEntryNull>("gone"), orphan);
    parts.entries = {{2, a}, {2, b}, {2, orphan}, {2, self}};
    const Bytes bytes = parts.write();
    // The fixture's own loops, once written.
    b->children().clear();
    // Entries own their children by shared pointer, so a and b, and self with itself, would keep
    // each other alive for good. The clearing must come after write, which needs the loops.
    self->children().clear();

    // Weak pointers, since an owning one would keep the entries alive and make the last two checks
    // meaningless.
    std::weak_ptr<StageEntry> watchA, watchSelf;
    {
        Stage stage;
        std::string error;
        ASSERT_TRUE(readInto(stage, bytes, error)) << error;
        const auto la = stage.stageEntry(a->uuid(), false);
        const auto lb = stage.stageEntry(b->uuid(), false);
        const auto lo = stage.stageEntry(orphan->uuid(), false);
        const auto ls = stage.stageEntry(self->uuid(), false);
        EXPECT_EQ(la->parent(), stage.root());
        EXPECT_EQ(uuidsOf(la->children()), std::vector<std::string>{b->uuid()});
        // The parent named in a's own record is the root, so a stays there and b's claim on it is
        // dropped. That breaks the loop of a and b.
        EXPECT_TRUE(lb->children().empty());
        // An entry whose parent can't be found stays in the stage without a parent, which is why
        // the count below is still 4.
        EXPECT_FALSE(lo->parent());
        EXPECT_TRUE(ls->children().empty());
        EXPECT_EQ(stage.entryCount(false), 4);
        // Walks over the tree end.
        stage.addStagetoLumenbaseScene();
        // Takes a and its descendant b out of the four entries and leaves orphan and self.
        stage.removeEntry(la, true, true);
        EXPECT_EQ(stage.entryCount(false), 2);
        watchA = la;
        watchSelf = ls;
    }
    // Nothing keeps the entries alive once the stage is gone.
    EXPECT_TRUE(watchA.expired());
    EXPECT_TRUE(watchSelf.expired());
}

TEST_F(StageRecordTest, CopyEqualsTheOriginalButForFreshUuids) {
    Sample sample;
    Stage& source = *sample.stage;
    auto loose = entry<StageEntryNull>(StageEntryTypeNull, "loose");
    // Put straight into the map, past addEntryToRoot, so this entry has no parent in the source.
    source.stageEntries()[loose->uuid()] = loose;
    auto blank = entry<StageEntryModel>(StageEntryTypeModel, "blank");
    blank->setMaterial("");
    auto stray = entry<StageEntryDecal>(StageEntryTypeDecal, "stray");
    stray->setMaterial("{gone}");
    source.addEntryToRoot(blank);
    source.addEntryToRoot(stray);

    const Stage copy(source);
    EXPECT_EQ(copy.currentStageCamera(), source.currentStageCamera());
    // The source has three uuids selected, but the copied entries get new uuids, so the list is
    // not carried over.
    EXPECT_TRUE(copy.stageEntriesSelected().empty());
    EXPECT_EQ(copy.stageMaterialSelected(), "");

    // Cameras and root keep their uuids; their records are the same.
    for (const auto& [mine, theirs] :
         {std::pair{copy.panelCamera(), source.panelCamera()}, std::pair{copy.editCamera(), source.editCamera()},
          std::pair{copy.leftCamera(), source.leftCamera()}, std::pair{copy.topCamera(), source.topCamera()},
          std::pair{copy.frontCamera(), source.frontCamera()}}) {
        EXPECT_NE(mine, theirs);
        EXPECT_EQ(recordOf(*mine), recordOf(*theirs));
    }
    EXPECT_NE(copy.root(), source.root());
    EXPECT_EQ(copy.root()->uuid(), source.root()->uuid());

    // Materials: the same settings under new uuids, "default" kept.
    std::map<std::string, std::string> materialFor;
    // The source counts default, Skin, Paint and the empty slot, which makes 4, against 3 in the
    // copy.
    ASSERT_EQ(copy.materialCount(), source.materialCount() - 1); // the empty "{gone}" slot is not copied
    for (const auto& [uuid, m] : source.stageMaterials()) {
        if (!m) continue;
        // Found by label because the uuid has changed. This needs labels that are unique within
        // the sample.
        const auto mine = copy.stageMaterialFromlabel(m->label());
        ASSERT_TRUE(mine) << m->label();
        EXPECT_NE(mine, m);
        // Compares two truths: the uuid is kept exactly when it is the default one.
        EXPECT_EQ(mine->uuid() == uuid, uuid == "default");
        EXPECT_TRUE(mine->compare(*m, true, false));
        EXPECT_TRUE(mine->universalMaterial());
        EXPECT_NE(mine->universalMaterial(), m->universalMaterial());
        // Maps source uuid to copy uuid, the opposite direction of the map named back further
        // down.
        materialFor[uuid] = mine->uuid();
    }

    // Entries: one copy each under a new uuid, with the same record once the
    // uuids are mapped back.
    ASSERT_EQ(copy.entryCount(false), source.entryCount(false));
    std::map<std::string, std::string> back; // copy uuid -> source uuid
    std::map<std::string, std::shared_ptr<StageEntry>> byLabel;
    for (const auto& [uuid, e] : copy.stageEntries()) byLabel[e->label()] = e;
    for (const auto& [uuid, e] : source.stageEntries()) {
        const auto mine = byLabel.at(e->label());
        EXPECT_NE(mine->uuid(), uuid);
        // The text form of a uuid has 36 characters, and the braces make 38. Equal lengths are
        // what allow swapping them inside the bytes below.
        EXPECT_EQ(mine->uuid().size(), 38u);
        back[mine->uuid()] = uuid;
    }
    // Both are the same uuid, but the entry is needed so that children of the root find their
    // parent in the map.
    back[copy.root()->uuid()] = source.root()->uuid();
    for (const auto& [uuid, e] : source.stageEntries()) {
        SCOPED_TRACE(e->label());
        const auto mine = byLabel.at(e->label());
        // Same tree: the parent and children are the copies of the source's.
        const auto parent = mine->parent();
        ASSERT_TRUE(parent);
        // A source entry without a parent counts as a child of the root here, because that is
        // where its copy hangs.
        EXPECT_EQ(back.at(parent->uuid()), e->parent() ? e->parent()->uuid() : source.root()->uuid());
        std::vector<std::string> children;
        for (const auto& c : mine->children()) children.push_back(back.at(c->uuid()));
        EXPECT_EQ(children, uuidsOf(e->children()));
        if (mine->entity()) {
            EXPECT_EQ(mine->entity()->name(), mine->uuid());
        }

        // The record with the source's uuids put back, and the material
        // uuid mapped back where it was remapped.
        Bytes ours = recordOf(*mine);
        Bytes theirs = recordOf(*e);
        // Both texts must have the same length, as the bytes are overwritten in place and nothing
        // after them may move. The search goes on behind the text just written. The ASSERT leaves
        // only this lambda, not the test.
        auto replaceAll = [](Bytes& b, const std::string& from, const std::string& to) {
            ASSERT_EQ(from.size(), to.size());
            for (auto it = std::search(b.begin(), b.end(), from.begin(), from.end()); it != b.end();
                 it = std::search(it, b.end(), from.begin(), from.end()))
                it = std::copy(to.begin(), to.end(), it);
        };
        // The first map yields copy then source, the second source then copy, so the names in the
        // brackets change places. In both loops n is replaced by o.
        for (const auto& [n, o] : back) replaceAll(ours, n, o);
        for (const auto& [o, n] : materialFor)
            if (o != n) replaceAll(ours, n, o);
        // These three differ on purpose; checked below.
        if (e == blank || e == stray || e == loose) continue;
        EXPECT_EQ(ours, theirs);
    }
    // Models and decals point at the copies of their materials.
    const auto model = std::static_pointer_cast<StageEntryModel>(byLabel.at("model"));
    const auto decal = std::static_pointer_cast<StageEntryDecal>(byLabel.at("decal"));
    EXPECT_EQ(model->material(), materialFor.at(sample.skin->uuid()));
    EXPECT_EQ(decal->material(), materialFor.at(sample.paint->uuid()));
    // The link has to run both ways: the copied material lists the copied entry under its new
    // uuid.
    EXPECT_EQ(copy.stageMaterial(model->material())->mappedOjects().count(model->uuid()), 1u);
    EXPECT_EQ(copy.stageMaterial(decal->material())->mappedOjects().count(decal->uuid()), 1u);
    EXPECT_EQ(std::static_pointer_cast<StageEntryModel>(byLabel.at("blank"))->material(), "default");
    EXPECT_EQ(std::static_pointer_cast<StageEntryDecal>(byLabel.at("stray"))->material(), "default");
    EXPECT_TRUE(logged("BLANK MODEL MATERIAL: blank"));
    EXPECT_TRUE(logged("MISSING DECAL MATERIAL: stray - {gone} > "));
    // The entry without a parent hangs from the new root, which does not list it.
    EXPECT_EQ(byLabel.at("loose")->parent(), copy.root());
    EXPECT_EQ(copy.root()->children().size(), source.root()->children().size());

    // The copy has its own engine scene with its own objects.
    ASSERT_TRUE(copy.scene());
    EXPECT_NE(copy.scene(), source.scene());
    EXPECT_EQ(copy.scene()->entity(decal->uuid()), decal->entity());
    EXPECT_EQ(decal->decal()->material, copy.stageMaterial(decal->material())->universalMaterial());
    // One collection for the Paint decal and one for stray, which fell back to the default
    // material. Skin is used by a model only and gets none.
    EXPECT_EQ(copy.scene()->localLightingEnvironment().decalCollections.size(), 2u);
    EXPECT_NE(sample.decal->entity(), decal->entity());
}

TEST_F(StageRecordTest, PanelFileCarriesTheStage) {
    quilltest::TempDir folder("stage-record");
    Sample sample;
    auto panel = std::make_unique<Panel>("Staged", 64, 48, std::shared_ptr<ProjectDefaults>());
    Stage* stage = panel->stage(false);
    ASSERT_TRUE(stage);
    // The panel's fresh stage takes the sample's contents through its record.
    std::string error;
    // Going through the record keeps the uuids, while the copy constructor would give new ones.
    // The lookup by the sample's uuid after loading depends on that.
    ASSERT_TRUE(readInto(*stage, recordOf(*sample.stage), error)) << error;
    const std::string path = folder.file("staged.qmn");
    ASSERT_TRUE(panel->saveAs(error, "Staged", path, false, false)) << error;

    Panel loaded;
    // loadHeader takes no path, so this has to be set first.
    loaded.setCurrentFilePath(path);
    ASSERT_TRUE(loaded.loadHeader(error)) << error;
    Stage* back = loaded.stage(true);
    ASSERT_TRUE(back) << error;
    EXPECT_FALSE(loaded.stageLoadFailed());
    EXPECT_EQ(back->entryCount(false), 6);
    EXPECT_EQ(back->materialCount(), 3);
    EXPECT_EQ(back->currentStageCamera(), StageCameraTop);
    EXPECT_EQ(back->stageEntry(sample.decal->uuid(), false)->parent()->uuid(), sample.model->uuid());
    // Compared with the panel's stage and not with the sample, whose root may list its children in
    // another order.
    EXPECT_EQ(recordOf(*back), recordOf(*stage));

    // A copied panel carries a copy of the stage.
    Panel duplicate(loaded);
    ASSERT_TRUE(duplicate.stage(true));
    EXPECT_EQ(duplicate.stage(false)->entryCount(false), 6);
    // The six entries are there, but the copy has given them new uuids, so the old one finds
    // nothing.
    EXPECT_FALSE(duplicate.stage(false)->stageEntry(sample.decal->uuid(), false));
}
