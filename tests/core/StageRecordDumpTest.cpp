// The stage's record bytes and readable dump, which an outside check
// compares between the stage in memory and the one read back from a file.
#include "G3D/BinaryInput.h"
#include "ProjectDefaults.h"
#include "Stage.h"
#include "StageEntryCamera.h"
#include "StageEntryLight.h"
#include "StageEntryModel.h"
#include "StageEntryNull.h"
#include "StageRecord.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

bool hasLine(const std::string& dump, const std::string& start) {
    return ("\n" + dump).find("\n" + start) != std::string::npos;
}

// Reads a record's bytes into `stage`.
testing::AssertionResult readInto(Stage& stage, const std::string& bytes) {
    G3D::BinaryInput in(reinterpret_cast<const G3D::uint8*>(bytes.data()), G3D::int64(bytes.size()),
                        G3D::G3D_LITTLE_ENDIAN, false, true);
    std::string error;
    if (stage.streamIn(in, error)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << error;
}

} // namespace

TEST(StageRecordDump, NamesParentsTransformsModelsAndSelection) {
    Stage stage(std::make_shared<ProjectDefaults>());
    auto group = std::make_shared<StageEntryNull>("Set");
    stage.addEntryToRoot(group);
    auto chair = std::make_shared<StageEntryModel>("Chair");
    chair->setReferenceFilename("/models/chair.obj");
    chair->setTranslation(G3D::Vector3(1.5f, 0, -2));
    stage.addEntryToRoot(chair);
    chair->setParent(group);
    auto lamp = std::make_shared<StageEntryLight>("Lamp");
    stage.addEntryToRoot(lamp);
    stage.stageEntriesSelected() = {lamp->uuid(), chair->uuid()};

    const std::string dump = StageRecord::dump(stage);
    EXPECT_TRUE(
        hasLine(dump, "entry=" + chair->uuid() + "\ttype=1\tlabel=Chair\tparent=" + group->uuid() + "\tt=1.5,0,-2\t"))
        << dump;
    EXPECT_NE(dump.find("\treference=/models/chair.obj\n"), std::string::npos) << dump;
    // Top-level entries hang under the stage's root.
    EXPECT_TRUE(hasLine(dump, "entry=" + lamp->uuid() + "\ttype=4\tlabel=Lamp\tparent={")) << dump;
    EXPECT_FALSE(hasLine(dump, "entry=" + lamp->uuid() + "\ttype=4\tlabel=Lamp\tparent=" + group->uuid())) << dump;
    // The selection keeps its order.
    EXPECT_NE(dump.find("selected=" + lamp->uuid() + "\nselected=" + chair->uuid() + "\n"), std::string::npos);
    EXPECT_TRUE(hasLine(dump, "material=default\t")) << dump;
}

// What is read back from the bytes gives the same bytes and dump, once a
// read has put the top entries in uuid order: the check of a saved stage
// against the live one rests on it. A move changes both.
TEST(StageRecordDump, BytesSurviveARoundTripAndFollowChanges) {
    Stage built(std::make_shared<ProjectDefaults>());
    auto made = std::make_shared<StageEntryModel>("Chair");
    built.addEntryToRoot(made);
    built.addEntryToRoot(std::make_shared<StageEntryLight>("Lamp"));
    built.stageEntriesSelected() = {made->uuid()};
    Stage stage(std::make_shared<ProjectDefaults>());
    ASSERT_TRUE(readInto(stage, StageRecord::bytes(built)));
    const std::shared_ptr<StageEntry> chair = stage.stageEntryFromlabel("Chair", false);
    ASSERT_TRUE(chair);
    const std::string bytes = StageRecord::bytes(stage);
    ASSERT_FALSE(bytes.empty());

    Stage back(std::make_shared<ProjectDefaults>());
    ASSERT_TRUE(readInto(back, bytes));
    EXPECT_EQ(StageRecord::bytes(back), bytes);
    EXPECT_EQ(StageRecord::dump(back), StageRecord::dump(stage));

    chair->setTranslation(G3D::Vector3(0, 0, 1));
    EXPECT_NE(StageRecord::bytes(stage), bytes);
    EXPECT_NE(StageRecord::dump(stage), StageRecord::dump(back));
}

// Known digests around the padding's edges: the tail of 55 bytes takes one
// block, 56 two, 64 a whole block of its own.
TEST(StageRecordText, Sha256OfKnownInputs) {
    const struct {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) EXPECT_EQ(StageRecord::sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
}

// The text is the hash line of the record's bytes, then the dump. A stage
// read back from its record gives the same text; each change of a field
// the record keeps changes the hash.
TEST(StageRecordText, EqualRecordsGiveEqualLinesAndAChangedFieldChangesTheHash) {
    Stage stage(std::make_shared<ProjectDefaults>());
    auto chair = std::make_shared<StageEntryModel>("Chair");
    stage.addEntryToRoot(chair);
    auto lamp = std::make_shared<StageEntryLight>("Lamp");
    stage.addEntryToRoot(lamp);
    EXPECT_EQ(StageRecord::text(stage),
              "sha256=" + StageRecord::sha256Hex(StageRecord::bytes(stage)) + "\n" + StageRecord::dump(stage));

    // A read puts the top entries in uuid order; from then on reads agree.
    Stage first(std::make_shared<ProjectDefaults>());
    ASSERT_TRUE(readInto(first, StageRecord::bytes(stage)));
    const std::string text = StageRecord::text(first);
    const std::string bytes = StageRecord::bytes(first);
    Stage back(std::make_shared<ProjectDefaults>());
    ASSERT_TRUE(readInto(back, bytes));
    EXPECT_EQ(StageRecord::text(back), text);

    const auto hashLine = [](const std::string& t) { return t.substr(0, t.find('\n')); };
    const struct {
        const char* change;
        std::function<void(Stage&)> apply;
    } changes[] = {
        {"moved", [](Stage& s) { s.stageEntryFromlabel("Chair", false)->setTranslation(G3D::Vector3(0, 0, 1)); }},
        {"turned", [](Stage& s) { s.stageEntryFromlabel("Lamp", false)->setRotation(G3D::Vector3(0, 1, 0)); }},
        {"renamed", [](Stage& s) { s.stageEntryFromlabel("Chair", false)->setLabel("Stool"); }},
        {"other model file",
         [](Stage& s) {
             std::static_pointer_cast<StageEntryModel>(s.stageEntryFromlabel("Chair", false))
                 ->setReferenceFilename("/models/stool.obj");
         }},
    };
    for (const auto& c : changes) {
        Stage changed(std::make_shared<ProjectDefaults>());
        ASSERT_TRUE(readInto(changed, bytes));
        c.apply(changed);
        EXPECT_NE(hashLine(StageRecord::text(changed)), hashLine(text)) << c.change;
    }
}

// A panel camera moved leaves every entry as it was: the dump still tells
// the two stages apart, and names each of the five cameras once.
TEST(StageRecordDump, NamesTheCamerasPlaces) {
    Stage stage(std::make_shared<ProjectDefaults>());
    const std::string before = StageRecord::dump(stage);
    for (const char* name : {"panel", "edit", "left", "top", "front"})
        EXPECT_TRUE(hasLine(before, std::string("camera=") + name + "\tt=")) << name << "\n" << before;
    ASSERT_TRUE(stage.panelCamera());
    stage.panelCamera()->setTranslation(stage.panelCamera()->translation() + G3D::Vector3(0, 0, -2));
    EXPECT_NE(StageRecord::dump(stage), before);
}
