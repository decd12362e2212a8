/*
 * Checks that a settings object starts with a fixed set of defaults, that changed values travel
 * into a copy, and that a reset brings the defaults back. A small subclass supplies the two
 * virtual storage calls without touching any storage, and one helper compares an object with the
 * whole default set, so it serves the fresh, the reset and the reloaded object alike.
 */
#include "StageToolsSettings.h"
#include <gtest/gtest.h>

namespace {

// The program's subclass does not persist stage tool settings.
class FakeStageToolsSettings : public StageToolsSettings {
public:
    void load(const std::string&) override { reset(); }
    void save(const std::string&) override {}
};

void expectDefaults(const StageToolsSettings& s) {
    EXPECT_EQ(s.currentTool(), StageToolMode::Translate);
    EXPECT_EQ(s.translateAxisMode(), StageToolAxisMode::Object);
    EXPECT_EQ(s.rotateAxisMode(), StageToolAxisMode::Object);
    EXPECT_EQ(s.scaleAxisMode(), StageToolAxisMode::Object);
    EXPECT_EQ(s.lookAtAxisMode(), StageToolAxisMode::World);
    EXPECT_EQ(s.translateManipTransformMode(), StageToolTransformMode::AsGroup);
    EXPECT_EQ(s.rotateManipTransformMode(), StageToolTransformMode::AsGroup);
    EXPECT_EQ(s.scaleManipTransformMode(), StageToolTransformMode::AsObjects);
    EXPECT_EQ(s.translateManipLocationMode(), StageToolManipLocationMode::Last);
    EXPECT_EQ(s.rotateManipLocationMode(), StageToolManipLocationMode::Last);
    EXPECT_EQ(s.scaleManipLocationMode(), StageToolManipLocationMode::Last);
    EXPECT_EQ(s.translateNudgeMode(), StageToolNudgeMode::XZ);
    EXPECT_EQ(s.translateNudgeValue(), 1.0f);
    EXPECT_EQ(s.moveLookAtMode(), StageToolMoveLookAtMode::LookAtPoint);
    // Both arrays must list the flags in the same order, and the loop bound must match their
    // length; a failure reports only the index, so flag 3 means magicTransformTranslate.
    const bool flags[] = {s.moveLookAtSnapUpVector(),  s.magicTransformActive(), s.magicTransformLock(),
                          s.magicTransformTranslate(), s.magicTransformRotate(), s.magicTransformShowLine(),
                          s.magicTransformShowObject()};
    const bool expected[] = {true, false, false, true, false, true, true};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(flags[i], expected[i]) << "flag " << i;
}

} // namespace

TEST(StageToolsSettings, DefaultsResetAndCopies) {
    FakeStageToolsSettings s;
    expectDefaults(s);

    // Each value set here differs from its default, so the later reset has something to undo.
    s.setCurrentTool(StageToolMode::MagicTransform);
    s.setScaleAxisMode(StageToolAxisMode::World);
    s.setScaleManipLocationMode(StageToolManipLocationMode::Center);
    s.setTranslateNudgeMode(StageToolNudgeMode::YZ);
    s.setTranslateNudgeValue(0.25f);
    s.setMagicTransformLock(true);
    s.setMoveLookAtSnapUpVector(false);

    FakeStageToolsSettings copy = s;
    EXPECT_EQ(copy.currentTool(), StageToolMode::MagicTransform);
    EXPECT_EQ(copy.translateNudgeValue(), 0.25f);
    EXPECT_TRUE(copy.magicTransformLock());
    // Changing the copy must leave the source on MagicTransform.
    copy.setCurrentTool(StageToolMode::Select);
    EXPECT_EQ(s.currentTool(), StageToolMode::MagicTransform);

    s.reset();
    expectDefaults(s);
    // The copy still holds Select and the other changes, so only the reset inside load can make
    // this pass.
    copy.load("Workspace");
    expectDefaults(copy);
}
