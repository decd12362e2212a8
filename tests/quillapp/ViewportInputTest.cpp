// The view input state as its holder writes it: the previous position and
// pressure follow each new one, and the press direction.
#include "ViewportBase.h"
#include <gtest/gtest.h>

TEST(ViewportInput, NewPositionsAndPressuresKeepThePreviousOnes) {
    ViewportBase v;
    EXPECT_FALSE(v.tabletInProximity);
    v.setCurentMousePos(3, 4);
    v.setCurentMousePos(5, 6);
    EXPECT_EQ(v.input()->curentMousePos(), G3D::Vector2(5, 6));
    EXPECT_EQ(v.input()->prevMousePos(), G3D::Vector2(3, 4));
    // Kept: the previous position stays.
    v.setCurentMousePos(7, 8, true);
    EXPECT_EQ(v.input()->prevMousePos(), G3D::Vector2(3, 4));
    v.setTabletPressure(0.25f);
    v.setTabletPressure(0.75f);
    EXPECT_EQ(v.input()->prevTabletPressure(), 0.25f);
    EXPECT_EQ(v.input()->tabletPressure(), 0.75f);
    float x = -1, y = -1;
    v.setPressMousePos(1, 2);
    v.pressMousePos(x, y);
    EXPECT_EQ(G3D::Vector2(x, y), G3D::Vector2(1, 2));
}

TEST(ViewportInput, PressDirectionIsAUnitVectorOrZero) {
    ViewportBase v;
    v.setPressMousePos(1, 1);
    v.setCurentMousePos(1, 1);
    EXPECT_EQ(v.input()->pressMouseDir(), G3D::Vector2(0, 0));
    v.setCurentMousePos(4, 5);
    EXPECT_NEAR(v.input()->pressMouseDir().x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.input()->pressMouseDir().y, 0.8f, 1e-6f);
}

// The direction is fixed by the first move away from the press and kept for
// the stroke; a new press puts every position at the press point.
TEST(ViewportInput, PressDirectionIsTheFirstMoveAndAPressRestartsIt) {
    ViewportBase v;
    v.setMouseLeft(true);
    v.setCurentMousePos(90, 90);
    v.setPressMousePos(10, 20);
    EXPECT_EQ(v.input()->prevMousePos(), G3D::Vector2(10, 20));
    EXPECT_EQ(v.input()->curentMousePos(), G3D::Vector2(10, 20));
    v.setCurentMousePos(13, 24);
    v.setCurentMousePos(20, 30);
    EXPECT_EQ(v.input()->prevMousePos(), G3D::Vector2(13, 24));
    EXPECT_NEAR(v.input()->pressMouseDir().x, 0.6f, 1e-6f);
    EXPECT_NEAR(v.input()->pressMouseDir().y, 0.8f, 1e-6f);

    v.setPressMousePos(5, 5);
    EXPECT_EQ(v.input()->pressMouseDir(), G3D::Vector2(0, 0));
    EXPECT_EQ(v.input()->prevMousePos(), G3D::Vector2(5, 5));
    EXPECT_EQ(v.input()->curentMousePos(), G3D::Vector2(5, 5));
}

TEST(ViewportInput, PenValuesAreClampedToTheirRanges) {
    struct Case {
        float pressure, expectPressure;
        float tx, ty, expectTx, expectTy;
    } cases[] = {
        {0.4f, 0.4f, 0.5f, -0.5f, 0.5f, -0.5f},
        {1.7f, 1.0f, 3.0f, -2.0f, 1.0f, -1.0f},
        {-0.2f, 0.0f, NAN, 0.1f, 0.0f, 0.1f},
        {NAN, 0.0f, 0.0f, INFINITY, 0.0f, 0.0f},
    };
    ViewportBase v;
    EXPECT_EQ(v.input()->tabletPressure(), 0.0f); // nothing pressed yet
    float previous = v.input()->tabletPressure();
    for (const Case& c : cases) {
        v.setTabletPressure(c.pressure);
        v.setTabletTilt(c.tx, c.ty);
        EXPECT_FLOAT_EQ(v.input()->tabletPressure(), c.expectPressure) << c.pressure;
        EXPECT_FLOAT_EQ(v.input()->prevTabletPressure(), previous);
        EXPECT_FLOAT_EQ(v.input()->tabletTilt().x, c.expectTx);
        EXPECT_FLOAT_EQ(v.input()->tabletTilt().y, c.expectTy);
        previous = c.expectPressure;
    }
}
