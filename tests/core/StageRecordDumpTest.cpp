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
#include <gtest/gtest.h>

namespace {

bool hasLine(const std::string& dump, const std::string& start) {
    return ("\n" + dump).find("\n" + start) != std::string::npos;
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

// What is read back from the bytes gives the same bytes and dump: the
// check of a saved stage against the live one rests on it. A move changes
// both.
TEST(StageRecordDump, BytesSurviveARoundTripAndFollowChanges) {
    Stage stage(std::make_shared<ProjectDefaults>());
    auto chair = std::make_shared<StageEntryModel>("Chair");
    stage.addEntryToRoot(chair);
    stage.addEntryToRoot(std::make_shared<StageEntryLight>("Lamp"));
    stage.stageEntriesSelected() = {chair->uuid()};
    const std::string bytes = StageRecord::bytes(stage);
    ASSERT_FALSE(bytes.empty());

    Stage back(std::make_shared<ProjectDefaults>());
    G3D::BinaryInput in(reinterpret_cast<const G3D::uint8*>(bytes.data()), G3D::int64(bytes.size()),
                        G3D::G3D_LITTLE_ENDIAN, false, true);
    std::string error;
    ASSERT_TRUE(back.streamIn(in, error)) << error;
    EXPECT_EQ(StageRecord::bytes(back), bytes);
    EXPECT_EQ(StageRecord::dump(back), StageRecord::dump(stage));

    chair->setTranslation(G3D::Vector3(0, 0, 1));
    EXPECT_NE(StageRecord::bytes(stage), bytes);
    EXPECT_NE(StageRecord::dump(stage), StageRecord::dump(back));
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
