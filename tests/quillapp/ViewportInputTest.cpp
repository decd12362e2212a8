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
