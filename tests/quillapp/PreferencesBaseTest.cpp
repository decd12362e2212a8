#include "ApplicationPreferences.h"
#include "CanvasPreferences.h"
#include "StagePreferences.h"
#include <gtest/gtest.h>

namespace {

// The least a program or a test fake writes to use the bases.
class MemoryPreferences : public ApplicationPreferences {
public:
    void reset() override { ApplicationPreferences::reset(); }
    void load() override {}
    void save() override {}
};

} // namespace

// The canvas and stage preferences exist from the start, and a reset puts
// every value, record fields included, back in place without replacing the
// objects that views hold references to.
TEST(ApplicationPreferences, ResetRestoresValuesInTheLiveObjects) {
    MemoryPreferences p;
    ASSERT_TRUE(p.canvas());
    ASSERT_TRUE(p.stage());
    CanvasPreferences* canvas = p.canvas().get();
    CanvasLightBoxPreferences& lightBox = p.canvas()->lightBox();
    CanvasOnionskinPreferences& prev = p.canvas()->onionskinPrev();
    ViewGridsPreferences& stageGrids = p.stage()->grids();

    p.setUndoLimit(3);
    p.setTabletDriverSupport(TabletDriverSupport::WinTabEvents);
    p.canvas()->setSingleScrollWheelMode(CanvasScrollWheelMode::Disable);
    lightBox.opacity = 0.9f;
    prev.colorisation = G3D::Color4(0, 1, 0, 1);
    stageGrids.enableMeasured = true;
    p.stage()->setPixelDoubling(2);

    p.reset();
    EXPECT_EQ(p.canvas().get(), canvas);
    EXPECT_EQ(p.undoLimit(), 50);
    EXPECT_EQ(p.tabletDriverSupport(), TabletDriverSupport::PointerEvents);
    EXPECT_EQ(p.canvas()->singleScrollWheelMode(), CanvasScrollWheelMode::Zoom);
    EXPECT_EQ(lightBox.opacity, 0.5f);
    EXPECT_EQ(prev.colorisation, G3D::Color4(1, 0, 0, 1));
    EXPECT_EQ(p.canvas()->onionskinNext().colorisation, G3D::Color4(0, 0, 1, 1));
    EXPECT_FALSE(stageGrids.enableMeasured);
    EXPECT_EQ(p.stage()->pixelDoubling(), 1);
}
