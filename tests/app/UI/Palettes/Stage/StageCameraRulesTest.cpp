// The camera sections' numbers on a camera with the initial film gate of
// 1.417 x 0.797 inches.
#include "StageEntryCamera.h"
#include "UI/Palettes/Stage/StageAngleRules.h"
#include "UI/Palettes/Stage/StageCameraRules.h"
#include <gtest/gtest.h>

using namespace StageCameraRules;

namespace {

TEST(StageCameraRulesTest, FocalLengthAngleOfViewAndAspectRatioFollowTheFilmGate) {
    // The camera holds its gate in millimetres: 1.417 x 25.4 = 35.9918 and 0.797 x 25.4 = 20.2438.
    StageEntryCamera camera("Camera");
    EXPECT_NEAR(camera.cameraAperture().x, 35.9918, 1e-4);
    EXPECT_NEAR(camera.cameraAperture().y, 20.2438, 1e-4);
    EXPECT_NEAR(camera.cameraAperture().x / millimetresPerInch, 1.417, 1e-6);
    EXPECT_NEAR(camera.cameraAperture().y / millimetresPerInch, 0.797, 1e-6);

    struct Row {
        float focalLength;
        const char* angleShown; // two decimals, as the angle box shows it
        const char* focalText;
    };
    // The angle is horizontal, twice the arctangent of half the gate width over the focal length:
    // 17.9959 / 35 gives 27.21 degrees, doubled 54.42.
    for (const Row& row : {Row{35, "54.42", "35 mm"}, Row{50, "39.59", "50 mm"}}) {
        camera.setCameraFocalLength(row.focalLength);
        EXPECT_EQ(QString::number(stageRadiansToDegrees(camera.cameraAngleOfView()), 'f', 2), row.angleShown);
        EXPECT_EQ(focalLengthText(camera.cameraFocalLength()), row.focalText);
    }

    struct AngleRow {
        double degrees;
        const char* focalText;
    };
    // Setting the angle solves for the focal length and leaves the gate alone. At 90 degrees the
    // tangent of the half angle is 1, so the length equals half the gate width. At 1 degree it
    // goes far past 600, the limit for typed lengths, which does not apply here.
    for (const AngleRow& row : {AngleRow{90, "17.9959 mm"}, AngleRow{1, "2062.13 mm"}}) {
        camera.setCameraAngleOfView(float(stageDegreesToRadians(row.degrees)));
        EXPECT_EQ(focalLengthText(camera.cameraFocalLength()), row.focalText) << row.degrees;
        EXPECT_NEAR(camera.cameraAperture().x, 35.9918, 1e-4);
    }

    // The ratio changes the gate's height and keeps its width: 35.9918 / 2.35 = 15.3157, or 0.603
    // inches.
    camera.setCameraAspectRatio(2.35f);
    EXPECT_NEAR(camera.cameraAperture().y, 15.3157, 1e-4);
    EXPECT_NEAR(camera.cameraAperture().x, 35.9918, 1e-4);
    EXPECT_EQ(QString::number(camera.cameraAperture().y / millimetresPerInch, 'f', 3), "0.603");
    EXPECT_EQ(QString::number(camera.cameraAspectRatio(), 'f', 2), "2.35");
}

TEST(StageCameraRulesTest, TypedFocalLengthsAreBareNumbersFrom14To600) {
    struct Row {
        const char* text;
        std::optional<float> length;
    };
    // Both ends of the range are allowed. Qt reads "nan" and "inf" as numbers, so a successful
    // conversion alone is not enough to accept a text.
    const std::vector<Row> rows = {
        {"14", 14.0f},
        {"600", 600.0f},
        {"17.9959", 17.9959f},
        {"13.99", std::nullopt},
        {"600.01", std::nullopt},
        {"", std::nullopt},
        {"50 mm (Standard)", std::nullopt},
        {"35 mm", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(typedFocalLength(row.text), row.length) << row.text;
    // Every preset's length passes the same test; its text does not.
    for (const FocalLengthPreset& preset : focalLengthPresets()) {
        EXPECT_TRUE(typedFocalLength(QString::number(preset.length)));
        // A preset therefore has to be applied through its length, not by passing its text through
        // the typed-value check.
        EXPECT_FALSE(typedFocalLength(preset.text)) << preset.text;
    }
    EXPECT_EQ(focalLengthPresets().size(), 18u);
}

TEST(StageCameraRulesTest, ValuesThatBreakTheDerivedQuantitiesAreRefused) {
    struct Row {
        bool (*accepts)(double);
        double value;
        bool accepted;
    };
    // The angle must lie strictly between 0 and 180, because the focal length divides by the
    // tangent of its half. A ratio of 0 would divide the gate width by zero. Scale refuses just 0
    // and lets negative values through.
    const std::vector<Row> rows = {
        {acceptsAngleOfView, 0, false},     {acceptsAngleOfView, 180, false},   {acceptsAngleOfView, -10, false},
        {acceptsAngleOfView, 179.9, true},  {acceptsAngleOfView, 0.01, true},   {acceptsAspectRatio, 0, false},
        {acceptsAspectRatio, -1, false},    {acceptsAspectRatio, 2.35, true},   {acceptsApertureSide, 0, false},
        {acceptsApertureSide, -0.5, false}, {acceptsApertureSide, 0.001, true}, {acceptsScale, 0, false},
        {acceptsScale, -1, true},           {acceptsScale, 0.5, true},
    };
    // The row index is printed because a function pointer would not name the failing check.
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].accepts(rows[i].value), rows[i].accepted) << i;
}

} // namespace
