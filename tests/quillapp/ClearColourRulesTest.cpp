// Clear colours that come out as one 8-bit value whether the rasteriser
// rounds the colour or truncates it.
#include "ClearColourRules.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(ClearColourRules, AChannelRoundsAndTruncatesToTheLevelItRoundedToBefore) {
    struct Case {
        const char* what;
        float in;
        int level;
    };
    const Case cases[] = {
        {"black", 0.0f, 0},
        {"white", 1.0f, 255},
        // 63.75: truncated it was 63, rounded 64.
        {"a quarter", 0.25f, 64},
        {"half", 0.5f, 128},
        {"already a level", 64.0f / 255.0f, 64},
        {"just under a level", 63.49f / 255.0f, 63},
        {"just over half a level", 63.51f / 255.0f, 64},
        {"almost white", 254.6f / 255.0f, 255},
        {"below black", -0.3f, 0},
        {"above white", 1.7f, 255},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float out = ClearColourRules::exactChannel(c.in);
        ASSERT_GE(out, 0.0f);
        ASSERT_LE(out, 1.0f);
        // As a rasteriser converts: in single precision, by rounding or by truncating.
        const float scaled = out * 255.0f;
        EXPECT_EQ(int(std::lround(scaled)), c.level);
        EXPECT_EQ(int(scaled), c.level);
        EXPECT_EQ(int(scaled + 0.5f), c.level);
    }
}

TEST(ClearColourRules, EveryChannelOfAColourIsMoved) {
    const G3D::Color4 out = ClearColourRules::exact(G3D::Color4(0.25f, 0.5f, 0.75f, 0.0f));
    EXPECT_EQ(int(out.r * 255.0f), 64);
    EXPECT_EQ(int(out.g * 255.0f), 128);
    EXPECT_EQ(int(out.b * 255.0f), 191);
    EXPECT_EQ(int(out.a * 255.0f), 0);
    const G3D::Color3 three = ClearColourRules::exact(G3D::Color3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(int(three.r * 255.0f), 64);
    EXPECT_EQ(int(three.g * 255.0f), 64);
    EXPECT_EQ(int(three.b * 255.0f), 64);
}
