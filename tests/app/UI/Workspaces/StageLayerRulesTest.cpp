/*
 * Checks how stage models are split into parallel, serial and scene loads, which unit scale a path
 * gets, and how load progress becomes a percentage.
 */
#include "UI/Workspaces/StageLayerRules.h"
#include <gtest/gtest.h>

namespace {

TEST(StageModelPartition, EachFileLoadsOnceAndSharersWaitForIt) {
    // Models in stage order: two share "b.obj", one is loaded, one uses a
    // file the project caches.
    const std::vector<StageModelReference> models = {
        {"/m/b.obj", false}, {"/m/a.fbx", false}, {"/m/b.obj", false}, {"/m/c.3ds", true}, {"/m/cached.obj", false},
    };
    const StageModelPartition p = partitionStageModels(models, {"/m/cached.obj"});
    // Ordered by path, each with its first model.
    const std::map<std::string, size_t> parallel = {{"/m/a.fbx", 1}, {"/m/b.obj", 0}};
    EXPECT_EQ(p.parallel, parallel);
    // Index 2 repeats the path of index 0 and index 4 is cached, so both go serial; index 3 is
    // already loaded and appears in no group.
    EXPECT_EQ(p.serial, (std::vector<size_t>{2, 4}));
    EXPECT_EQ(p.scene, (std::vector<size_t>{0, 1, 2, 4}));

    const StageModelPartition none = partitionStageModels({{"/x.obj", true}}, {});
    EXPECT_TRUE(none.parallel.empty());
    EXPECT_TRUE(none.scene.empty());
}

TEST(StageModelPartition, UnitScaleFollowsTheExtension) {
    struct Row {
        const char* path;
        double scale;
    };
    // Case is ignored, and a dot in a folder name is no extension, so "/a.obj/noextension" keeps
    // 1.0.
    const Row rows[] = {{"/a/tree.obj", 0.01}, {"/a/TREE.OBJ", 0.01},       {"/a/car.3DS", 2.54},
                        {"/a/car.fbx", 1.0},   {"/a.obj/noextension", 1.0}, {"", 1.0}};
    for (const Row& row : rows) EXPECT_DOUBLE_EQ(stageModelUnitScale(row.path, 0.01, 2.54), row.scale) << row.path;
}

TEST(StageModelPartition, ProgressStepsTruncate) {
    struct Row {
        int finished, count, percent;
    };
    // 2 of 3 is 66.67 and gives 66, not 67; a count of 0 gives 0 instead of dividing by it.
    const Row rows[] = {{0, 3, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {7, 7, 100}, {1, 0, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(stageLoadProgress(row.finished, row.count), row.percent) << row.finished << "/" << row.count;
}

} // namespace
