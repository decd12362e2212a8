/*
 * Checks how the canvas tool settings change in memory and how they travel to and from a key-value
 * store. FakeStore keeps written values in a map, and StoredCanvasToolsSettings joins it to the
 * settings class by forwarding load and save with the group for a workspace. A test changes
 * settings through the setters, then looks at the getters or straight into the map, where it can
 * also plant values before a load. The store is held by reference, so it has to outlive the
 * settings that use it.
 */
#include "BrushPreset.h"
#include "BrushTestSupport.h"
#include "CanvasToolsSettings.h"
#include "ToolSettingsStore.h"
#include <gtest/gtest.h>
#include <cmath>
#include <map>
#include <variant>

namespace {

// A settings store in memory, recording the type each key was written as.
class FakeStore : public ToolSettingsStore {
public:
    using Value = std::variant<int, double, float, bool>;
    std::map<std::string, Value> values;

    // Gives back the caller's default when the key is missing. Otherwise the held number is cast
    // to the type asked for, whatever type it was written as, so a double 12.9 read as an int
    // gives 12. The cast checks no range: a caller that must detect a number too large for an int
    // has to ask for a double.
    template <class T>
    T get(const std::string& key, T def) const {
        auto it = values.find(key);
        if (it == values.end()) return def;
        return std::visit([](auto v) { return T(v); }, it->second);
    }
    int intValue(const std::string& k, int d) const override { return get(k, d); }
    double doubleValue(const std::string& k, double d) const override { return get(k, d); }
    float floatValue(const std::string& k, float d) const override { return get(k, d); }
    bool boolValue(const std::string& k, bool d) const override { return get(k, d); }
    // Assigning to the variant picks the alternative of the argument's own type, so a float is not
    // widened to a double. A second write to a key replaces both value and type.
    void setInt(const std::string& k, int v) override { values[k] = v; }
    void setDouble(const std::string& k, double v) override { values[k] = v; }
    void setFloat(const std::string& k, float v) override { values[k] = v; }
    void setBool(const std::string& k, bool v) override { values[k] = v; }
};

// Stands in for the program's subclass: persists through a store per workspace.
class StoredCanvasToolsSettings : public CanvasToolsSettings {
public:
    explicit StoredCanvasToolsSettings(FakeStore& store) : m_store(store) { reset(); }
    void load(const std::string& workspace) override { loadFrom(m_store, settingsGroup(workspace)); }
    void save(const std::string& workspace) override { saveTo(m_store, settingsGroup(workspace)); }

private:
    FakeStore& m_store;
};

} // namespace

TEST(CanvasToolsSettings, ToolSwitchingKeepsThePreviousTool) {
    LogCapture log;
    FakeStore store;
    StoredCanvasToolsSettings s(store);
    EXPECT_EQ(s.currentTool(), CanvasToolMode::Paint);
    EXPECT_EQ(s.previousTool(), CanvasToolMode::None);
    s.setCurrentTool(CanvasToolMode::Fill);
    EXPECT_EQ(s.currentTool(), CanvasToolMode::Fill);
    EXPECT_EQ(s.previousTool(), CanvasToolMode::Paint);
    // Choosing the active tool again still moves it into the previous slot, so Paint is lost and
    // both getters give Fill.
    s.setCurrentTool(CanvasToolMode::Fill);
    EXPECT_EQ(s.previousTool(), CanvasToolMode::Fill);
}

TEST(CanvasToolsSettings, RadiusSteps) {
    LogCapture log;
    FakeStore store;
    StoredCanvasToolsSettings s(store);
    // A step lands on a neighbouring value of a scale instead of adding a fixed amount: from 12 it
    // goes up to 15 and down to 10, from 3 to 3.5 or 2.5. At 0.5 and 2000 a step further out
    // changes nothing, and 5000 comes down to 2000.
    struct Case {
        float radius;
        bool up;
        float expected;
    } cases[] = {{2000, true, 2000}, {0.5f, false, 0.5f}, {0.2f, true, 0.5f}, {12, true, 15},
                 {12, false, 10},    {3, true, 3.5f},     {3, false, 2.5f},   {5000, false, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        s.paintBrush()->setRadius(c.radius);
        s.eraseBrush()->setRadius(c.radius);
        if (c.up) {
            s.paintRadiusIncrease();
            s.eraseRadiusIncrease();
        } else {
            s.paintRadiusDecrease();
            s.eraseRadiusDecrease();
        }
        EXPECT_EQ(s.paintBrush()->radius(), c.expected);
        EXPECT_EQ(s.eraseBrush()->radius(), c.expected);
    }
}

TEST(CanvasToolsSettings, ColourFormsStayInStepThroughTheSetters) {
    LogCapture log;
    FakeStore store;
    StoredCanvasToolsSettings s(store);
    EXPECT_NEAR(s.currentToolColorRGB().b, 0.73f, 1e-6);
    s.setCurrentToolColorHSV(G3D::Vector3(1.0f / 3.0f, 1.0f, 1.0f));
    EXPECT_NEAR(s.currentToolColorRGB().r, 0.0f, 1e-5);
    EXPECT_NEAR(s.currentToolColorRGB().g, 1.0f, 1e-5);
    s.setCurrentToolColorRGB(G3D::Color3(0, 0, 1));
    EXPECT_NEAR(s.currentToolColorHSV().x, 2.0f / 3.0f, 1e-5);

    // Taken before the changes below to prove that the setter writes into the shared colour
    // object. If it swapped in a new object, code holding this pointer would go on seeing the old
    // colour.
    auto holder = s.currentToolColorRGBPtr();
    *s.currentToolColorRGBPtr() = G3D::Color3(1, 0, 0);
    EXPECT_NEAR(s.currentToolColorHSV().x, 2.0f / 3.0f, 1e-5); // a direct write does not convert
    s.setCurrentToolColorRGB(G3D::Color3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(holder->r, 0.5f); // holders see the setter's change
    auto gradient = s.gradientColorAPtr();
    s.setGradientColorA(G3D::Color3::white());
    EXPECT_EQ(*gradient, G3D::Color3::white());
}

TEST(CanvasToolsSettings, SnapTo45Degrees) {
    const G3D::Vector2 start(3, 4);
    // The angle is rounded to the nearest multiple of 45 degrees and the length is kept. The drag
    // (10, 3) points at about 17 degrees and is about 10.44 long, so from (3, 4) it ends near
    // (13.44, 4).
    struct Case {
        G3D::Vector2 drag;
        float angle;
    } cases[] = {{{10, 3}, 0},
                 {{-5, -5}, -0.75f * 3.14159265f},
                 {{1, 10}, 0.5f * 3.14159265f},
                 {{-10, 1}, 3.14159265f},
                 {{4, 4.5f}, 0.25f * 3.14159265f}};
    for (const Case& c : cases) {
        const G3D::Vector2 r = CanvasToolsSettings::snapVectorTo45Degree(start, start + c.drag);
        const G3D::Vector2 d = r - start;
        EXPECT_NEAR(d.length(), c.drag.length(), 1e-4);
        EXPECT_NEAR(d.x, std::cos(c.angle) * c.drag.length(), 1e-4);
        EXPECT_NEAR(d.y, std::sin(c.angle) * c.drag.length(), 1e-4);
    }
    // A drag of no length has no direction, so the start point has to come back exactly, not as
    // the result of a division by zero.
    const G3D::Vector2 same = CanvasToolsSettings::snapVectorTo45Degree(start, start);
    EXPECT_EQ(same.x, 3);
    EXPECT_EQ(same.y, 4);
}

TEST(CanvasToolsSettings, ResetKeepsTheBrushObjectsButReplacesTextStyles) {
    LogCapture log;
    FakeStore store;
    StoredCanvasToolsSettings s(store);
    // Holding these pointers keeps the old objects alive across the reset, so a new object cannot
    // be given an old address and make the comparisons below misleading.
    auto brush = s.paintBrush();
    auto font = s.textCurrentFont();
    auto paragraph = s.textCurrentParagraphStyleSheet();
    auto character = s.textCurrentCharacterStyleSheet();
    ASSERT_TRUE(font && paragraph && character);
    brush->setRadius(99);
    s.setFillMode(CanvasToolFillMode::Quick);
    s.setCropWidth(640);
    s.reset();
    EXPECT_EQ(s.paintBrush().get(), brush.get());
    EXPECT_EQ(brush->radius(), 3.0f);
    EXPECT_EQ(s.fillMode(), CanvasToolFillMode::Bucket);
    EXPECT_EQ(s.cropWidth(), 0);
    EXPECT_NE(s.textCurrentFont().get(), font.get());
    EXPECT_NE(s.textCurrentParagraphStyleSheet().get(), paragraph.get());
    EXPECT_NE(s.textCurrentCharacterStyleSheet().get(), character.get());
    EXPECT_TRUE(log.contains("CanvasToolsSettingsData::reset "));
}

TEST(CanvasToolsSettings, PersistsPerWorkspaceWithTheStoredTypes) {
    LogCapture log;
    FakeStore store;
    StoredCanvasToolsSettings s(store);
    s.setCurrentTool(CanvasToolMode::Gradient);
    s.setFillMode(CanvasToolFillMode::Opacity);
    s.setPaintBucketFillRangeX(640);
    s.setMagicWandFillTolerance(0.4f);
    s.setCurrentToolColorRGB(G3D::Color3(0.1f, 0.2f, 0.3f));
    s.setGradientColorB(G3D::Color3(0.5f, 0.6f, 0.7f));
    s.setGradientOpacityA(0.25f);
    s.setGradientBehind(true);
    s.setTextScaleFontSizes(false);
    s.setCropWidth(300); // not persisted
    s.save("Storyboard");

    const std::string g = "UI/Storyboard/ToolSettings/CanvasTools/";
    // The written type is part of what is tested: modes and ranges go out as int, the paint colour
    // and the tolerance as double, gradient colours as float.
    EXPECT_TRUE(std::holds_alternative<int>(store.values.at(g + "currentTool")));
    EXPECT_TRUE(std::holds_alternative<int>(store.values.at(g + "paintBucketFillRangeX")));
    EXPECT_TRUE(std::holds_alternative<double>(store.values.at(g + "paintColorR")));
    EXPECT_TRUE(std::holds_alternative<double>(store.values.at(g + "magicWandFillTolerance")));
    EXPECT_TRUE(std::holds_alternative<float>(store.values.at(g + "gradientColorBG")));
    EXPECT_TRUE(std::holds_alternative<bool>(store.values.at(g + "gradientBehind")));
    EXPECT_EQ(store.values.count(g + "cropWidth"), 0u);
    EXPECT_EQ(store.values.count(g + "previousTool"), 0u);
    store.values[g + "paintBucketFillRangeY"] = 12.9; // a double is truncated

    // A second object on the same store starts from the defaults, so the stored settings found
    // after the load can only come from the store.
    StoredCanvasToolsSettings other(store);
    auto paint = other.paintBrush();
    paint->setRadius(42);
    other.setCropWidth(77);
    other.load("Storyboard");
    EXPECT_EQ(other.currentTool(), CanvasToolMode::Gradient);
    // The previous tool has no stored key; after a load it equals the loaded tool.
    EXPECT_EQ(other.previousTool(), CanvasToolMode::Gradient);
    EXPECT_EQ(other.fillMode(), CanvasToolFillMode::Opacity);
    EXPECT_EQ(other.paintBucketFillRangeX(), 640);
    EXPECT_EQ(other.paintBucketFillRangeY(), 12);
    EXPECT_NEAR(other.magicWandFillTolerance(), 0.4f, 1e-6);
    EXPECT_NEAR(other.currentToolColorRGB().g, 0.2f, 1e-6);
    // The HSV form has to match the loaded RGB: its value part is the largest component, here 0.3.
    EXPECT_NEAR(other.currentToolColorHSV().z, 0.3f, 1e-6);
    EXPECT_EQ(other.gradientColorB().g, 0.6f);
    EXPECT_EQ(other.gradientOpacityA(), 0.25f);
    EXPECT_TRUE(other.gradientBehind());
    EXPECT_FALSE(other.textScaleFontSizes());
    // A load also clears what is not stored, so the 77 set above is gone.
    EXPECT_EQ(other.cropWidth(), 0);
    EXPECT_EQ(other.paintBrush().get(), paint.get()); // the brushes are kept as they are
    EXPECT_EQ(paint->radius(), 42.0f);

    // A workspace without stored settings gives the defaults, brushes kept.
    other.load("Empty");
    EXPECT_EQ(other.currentTool(), CanvasToolMode::Paint);
    EXPECT_EQ(other.fillMode(), CanvasToolFillMode::Bucket);
    EXPECT_EQ(other.paintBucketFillRangeX(), 1000);
    EXPECT_EQ(paint->radius(), 42.0f);
}

// Modes outside their enumeration are kept as stored; numbers the fields
// cannot hold (ranges beyond int, tolerances beyond float) keep the default.
TEST(CanvasToolsSettings, StoredModesStayAsStoredAndNumbersOutsideTheirTypeKeepTheDefault) {
    LogCapture log;
    FakeStore store;
    const std::string g = "UI/W/ToolSettings/CanvasTools/";
    store.values[g + "currentTool"] = 16;
    store.values[g + "handMode"] = -1;
    store.values[g + "fillMode"] = 3;
    store.values[g + "paintBrushMode"] = 3; // the last mode still loads
    // 1e30 and -3e9 lie outside a 32-bit int, and 1e300 is above the largest float, about 3.4e38.
    // The 0.5 does fit, which shows that one rejected tolerance does not stop the other from
    // loading.
    store.values[g + "paintBucketFillRangeX"] = 1e30;
    store.values[g + "magicWandFillRangeY"] = -3e9;
    store.values[g + "paintBucketFillTolerance"] = 1e300;
    store.values[g + "magicWandFillTolerance"] = 0.5;

    StoredCanvasToolsSettings s(store);
    s.load("W");
    EXPECT_EQ(int(s.currentTool()), 16);
    EXPECT_EQ(int(s.handMode()), -1);
    EXPECT_EQ(int(s.fillMode()), 3);
    EXPECT_EQ(s.paintBrushMode(), CanvasToolBrushMode::Circle);
    EXPECT_EQ(s.paintBucketFillRangeX(), 1000);
    EXPECT_EQ(s.magicWandFillRangeY(), 1000);
    EXPECT_FLOAT_EQ(s.paintBucketFillTolerance(), 0.15f);
    EXPECT_FLOAT_EQ(s.magicWandFillTolerance(), 0.5f);
}
