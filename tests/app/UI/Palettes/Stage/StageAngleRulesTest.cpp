/*
 * Checks the stage's angle conversions for exact equality, because stored values depend on their
 * constants: degrees become radians in double precision, and radians become degrees in single
 * precision.
 */
#include "UI/Palettes/Stage/StageAngleRules.h"
#include <gtest/gtest.h>
#include <numbers>

TEST(StageAngleRules, KeepTheStoredDocumentsConstants) {
    const struct {
        double degrees;
        double radians;
    } rows[] = {
        {0.0, 0.0},
        {1.0, 3.1415926535898 / 180.0},
        {90.0, 90.0 * 3.1415926535898 / 180.0},
        {-45.5, -45.5 * 3.1415926535898 / 180.0},
        {360.0, 360.0 * 3.1415926535898 / 180.0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(stageDegreesToRadians(row.degrees), row.radians) << row.degrees;
        // The expected value multiplies before dividing, in float throughout, since another order
        // could round differently.
        EXPECT_EQ(stageRadiansToDegrees(float(row.radians)), float(row.radians) * 180.0f / 3.1415927f);
    }
    // Not the library's pi: the stored values were made with the shorter one.
    EXPECT_NE(stageDegreesToRadians(180.0), std::numbers::pi);
    EXPECT_EQ(stageDegreesToRadians(180.0), 3.1415926535898);
    // Shown in single precision.
    EXPECT_EQ(stageRadiansToDegrees(3.1415927f), 180.0f);
    // Catches a return type widened to double at compile time.
    static_assert(sizeof(stageRadiansToDegrees(1.0f)) == sizeof(float));
}
