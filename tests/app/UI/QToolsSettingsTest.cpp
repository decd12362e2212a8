/*
 * Checks how the canvas and stage tool settings pass through QSettings. A table of canvas keys
 * drives the round trip: its values are written as text to an INI file, loaded, compared through
 * the getters, saved to a second file and compared again by type and key set. Other tests feed in
 * garbled or missing values, switch workspaces and use the application's own store. The stage
 * settings are shown to store nothing and to reset on load.
 */
#include "BrushPreset.h"
#include "PreferencesTestSupport.h"
#include "UI/QCanvasToolsSettings.h"
#include "UI/QStageToolsSettings.h"
#include <functional>
#include <vector>

namespace {

using T = QCanvasToolsSettings;

// One canvas tool key: the type it is written as, a stored value other
// than the default (where the key has more than one value), and its getter.
struct ToolRow {
    // The key's last part only; the tests put the group path in front of it.
    QString key;
    // The QMetaType id that the saved variant must have, which also selects the comparison used by
    // same().
    int type;
    // Being different from the default, the value shows that load() really read the key and did
    // not just leave the default in place.
    QVariant stored;
    std::function<QVariant(T&)> get;
};

// Makes a lambda without captures that wraps the getter's result in a variant. Enum getters are
// cast to int in their rows so that they compare as numbers.
#define TGET(expr) [](T& s) -> QVariant { return QVariant::fromValue(expr); }

// A key that save() writes needs a row here, because the round trip compares the saved key set
// with this table and fails on an extra or a missing key.
std::vector<ToolRow> toolTable() {
    const int I = QMetaType::Int, D = QMetaType::Double, F = QMetaType::Float, B = QMetaType::Bool;
    return {
        {"currentTool", I, 9, TGET(int(s.currentTool()))},
        {"targetPanelsMode", I, 1, TGET(int(s.targetPanelsMode()))},
        {"targetPanelsLayersMode", I, 1, TGET(int(s.targetPanelsLayersMode()))},
        {"handMode", I, 1, TGET(int(s.handMode()))},
        {"zoomMode", I, 0, TGET(int(s.zoomMode()))},
        {"paintBrushMode", I, 2, TGET(int(s.paintBrushMode()))},
        {"eraseBrushMode", I, 3, TGET(int(s.eraseBrushMode()))},
        {"fillMode", I, 2, TGET(int(s.fillMode()))},
        {"smartFillExpandAmount", I, 7, TGET(s.smartFillExpandAmount())},
        {"smartFillQuickMode", I, 0, TGET(int(s.smartFillQuickMode()))},
        {"paintBucketFillMode", I, 1, TGET(int(s.paintBucketFillMode()))},
        {"lassoSettings", I, 0, TGET(int(s.lassoSettings()))},
        {"selectionFillMode", I, 1, TGET(int(s.selectionFillMode()))},
        {"smartSelectionFillExpandAmount", I, 33, TGET(s.smartSelectionFillExpandAmount())},
        {"smartSelectionFillQuickMode", I, 0, TGET(int(s.smartSelectionFillQuickMode()))},
        {"magicWandFillMode", I, 1, TGET(int(s.magicWandFillMode()))},
        {"moveMode", I, 1, TGET(int(s.moveMode()))},
        {"cloneMode", I, 0, TGET(int(s.cloneMode()))},
        {"autoSelectMode", I, 0, TGET(int(s.autoSelectMode()))},
        {"transformDistortMode", I, 1, TGET(int(s.transformDistortMode()))},
        {"paintBucketFillRangeX", I, 640, TGET(s.paintBucketFillRangeX())},
        {"paintBucketFillRangeY", I, 480, TGET(s.paintBucketFillRangeY())},
        {"magicWandFillRangeX", I, 12, TGET(s.magicWandFillRangeX())},
        {"magicWandFillRangeY", I, 34, TGET(s.magicWandFillRangeY())},
        // The HSV copy does not match the RGB colour: each is read as stored.
        {"paintColorR", D, 0.5, TGET(s.currentToolColorRGB().r)},
        {"paintColorG", D, 0.25, TGET(s.currentToolColorRGB().g)},
        {"paintColorB", D, 0.125, TGET(s.currentToolColorRGB().b)},
        {"paintColorH", D, 0.75, TGET(s.currentToolColorHSV().x)},
        {"paintColorS", D, 0.5, TGET(s.currentToolColorHSV().y)},
        {"paintColorV", D, 0.625, TGET(s.currentToolColorHSV().z)},
        {"paintBucketFillTolerance", D, 0.375, TGET(s.paintBucketFillTolerance())},
        {"magicWandFillTolerance", D, 0.0625, TGET(s.magicWandFillTolerance())},
        {"gradientColorAR", F, 0.5, TGET(s.gradientColorA().r)},
        {"gradientColorAG", F, 0.25, TGET(s.gradientColorA().g)},
        {"gradientColorAB", F, 0.75, TGET(s.gradientColorA().b)},
        {"gradientColorBR", F, 0.125, TGET(s.gradientColorB().r)},
        {"gradientColorBG", F, 1.0, TGET(s.gradientColorB().g)},
        {"gradientColorBB", F, 0.0, TGET(s.gradientColorB().b)},
        {"gradientOpacityA", F, 0.5, TGET(s.gradientOpacityA())},
        {"gradientOpacityB", F, 0.25, TGET(s.gradientOpacityB())},
        {"smartFillNewLayer", B, false, TGET(s.smartFillNewLayer())},
        {"smartFillUseCanvasBoundary", B, false, TGET(s.smartFillUseCanvasBoundary())},
        {"gradientInteractivePreview", B, false, TGET(s.gradientInteractivePreview())},
        {"gradientBehind", B, true, TGET(s.gradientBehind())},
        {"gradientNewLayer", B, false, TGET(s.gradientNewLayer())},
        {"eyedropperAllVisibleLayers", B, false, TGET(s.eyedropperAllVisibleLayers())},
        {"eyedropperCompositeBackgroundColor", B, false, TGET(s.eyedropperCompositeBackgroundColor())},
        {"smartSelectionFillUseCanvasBoundary", B, false, TGET(s.smartSelectionFillUseCanvasBoundary())},
        {"showBoundaries", B, false, TGET(s.showBoundaries())},
        {"transformOnCompleteSwitchToPreviousTool", B, true, TGET(s.transformOnCompleteSwitchToPreviousTool())},
        {"transformOnCompleteClearSelectionMask", B, true, TGET(s.transformOnCompleteClearSelectionMask())},
        {"textShowBoundaries", B, false, TGET(s.textShowBoundaries())},
        {"textScaleFontSizes", B, false, TGET(s.textScaleFontSizes())},
    };
}

// The workspace name is the second part of the path, so this group fits only settings loaded or
// saved as "Storyboard". The closing slash lets a key be appended directly.
const QString group = QStringLiteral("UI/Storyboard/ToolSettings/CanvasTools/");

// `actual` equals `expected` as the row's type (floats at float precision).
bool same(int type, const QVariant& actual, const QVariant& expected) {
    // Booleans compare as the texts "true" and "false", so a 0 or 1 in their place does not match.
    if (type == QMetaType::Bool) return actual.toString() == expected.toString();
    // Comparing the text makes the form count too: 9 matches "9" but not "9.0".
    if (type == QMetaType::Int) return actual.toString() == QString::number(expected.toInt());
    bool ok = false;
    // Text that is no number converts to 0, which would equal an expected 0.0 such as that of
    // gradientColorBB. The ok flag rules that out.
    return float(actual.toString().toDouble(&ok)) == expected.toFloat() && ok;
}

} // namespace

TEST(QCanvasToolsSettings, EveryKeyRoundTripsWithItsTypeAndTheBrushObjectsKept) {
    const std::vector<ToolRow> rows = toolTable();
    SettingsFolder folder;
    {
        // The inner scope destroys the writer, which flushes its values to the file before the
        // settings are loaded from it.
        QSettings raw(folder.file("stored"), QSettings::IniFormat);
        // Values go in as text, so load() has to convert strings to each key's type.
        for (const ToolRow& row : rows) raw.setValue(group + row.key, row.stored.toString());
    }

    T s;
    // These pointers are taken before load() so that the later comparisons can tell a kept object
    // from a new one with equal contents.
    const std::shared_ptr<BrushPreset> paint = s.paintBrush(), erase = s.eraseBrush();
    const std::shared_ptr<G3D::Color3> rgb = s.currentToolColorRGBPtr();
    const std::shared_ptr<G3D::Color3> gradientA = s.gradientColorAPtr();
    paint->setRadius(42);
    erase->setRadius(17);
    // The crop and text cursor values have no row in the table. They are changed here so that the
    // reset done by load() can be seen.
    s.setCropWidth(300);
    s.setCropDeletePixels(false);
    s.setTextCursorPos(5);

    QSettings stored(folder.file("stored"), QSettings::IniFormat);
    s.load(stored, "Storyboard");
    for (const ToolRow& row : rows) EXPECT_TRUE(same(row.type, row.get(s), row.stored)) << row.key.toStdString();
    // Loading sets the previous tool as well, so both are 9 here and no tool from before the load
    // remains.
    EXPECT_EQ(s.previousTool(), s.currentTool());

    // The brushes are the brush libraries' objects, kept as they are; the
    // colours stay the objects the palettes share.
    EXPECT_EQ(s.paintBrush(), paint);
    EXPECT_EQ(s.eraseBrush(), erase);
    EXPECT_EQ(paint->radius(), 42.0f);
    EXPECT_EQ(erase->radius(), 17.0f);
    EXPECT_EQ(s.currentToolColorRGBPtr(), rgb);
    EXPECT_EQ(s.gradientColorAPtr(), gradientA);
    // Not stored: back to the defaults.
    EXPECT_EQ(s.cropWidth(), 0);
    EXPECT_TRUE(s.cropDeletePixels());
    EXPECT_EQ(s.textCursorPos(), -1);

    // Saving writes every key with its type, under the workspace, and nothing else.
    QSettings out(folder.file("out"), QSettings::IniFormat);
    s.save(out, "Storyboard");
    QStringList expected;
    for (const ToolRow& row : rows) {
        expected.append(group + row.key);
        // The type is read through the object that was just written to, which still holds the
        // variants as they were set. An INI file read afresh would give strings.
        EXPECT_EQ(out.value(group + row.key).typeId(), row.type) << row.key.toStdString();
        EXPECT_TRUE(same(row.type, out.value(group + row.key), row.stored)) << row.key.toStdString();
    }
    EXPECT_EQ(keySet(out.allKeys()), keySet(expected));
}

TEST(QCanvasToolsSettings, MissingOrGarbledKeysGiveTheResetValues) {
    SettingsFolder folder;
    {
        QSettings raw(folder.file("stored"), QSettings::IniFormat);
        raw.setValue(group + "currentTool", "99");
        // Integer keys take whole-number text only, so "1.0" falls back to the default although
        // its value is whole.
        raw.setValue(group + "handMode", "1.0");
        raw.setValue(group + "smartFillExpandAmount", "lots");
        // The fraction is cut off, not rounded: 12.9 loads as 12.
        raw.setValue(group + "paintBucketFillRangeY", "12.9"); // written as int, read as double
        // A valid number, but far beyond the range of int, so the default is used.
        raw.setValue(group + "magicWandFillRangeX", "1e30");
        raw.setValue(group + "paintColorR", "nan");
        // Finite as a double but above the largest float, about 3.4e38, so it counts as garbled
        // and not as infinity.
        raw.setValue(group + "gradientOpacityB", "1e39");
        // QVariant's own conversion to bool would turn this text into true. The expected result is
        // the default, so unknown words must be rejected first.
        raw.setValue(group + "gradientBehind", "banana");
        // Here "0" is a valid false, and it differs from the default.
        raw.setValue(group + "showBoundaries", "0");
    }
    const T defaults;
    T s;
    // Starting from changed values shows that load() replaces them, even where the stored text is
    // unusable.
    s.setCurrentTool(CanvasToolMode::Text);
    s.setGradientBehind(true);
    QSettings stored(folder.file("stored"), QSettings::IniFormat);
    s.load(stored, "Storyboard");
    // A tool number no tool has is kept as stored.
    EXPECT_EQ(int(s.currentTool()), 99);
    EXPECT_EQ(int(s.previousTool()), 99);
    EXPECT_EQ(s.handMode(), defaults.handMode());
    EXPECT_EQ(s.smartFillExpandAmount(), defaults.smartFillExpandAmount());
    EXPECT_EQ(s.paintBucketFillRangeY(), 12);
    EXPECT_EQ(s.magicWandFillRangeX(), defaults.magicWandFillRangeX());
    // One bad channel, with the other two missing, leaves the whole default colour.
    EXPECT_EQ(s.currentToolColorRGB(), defaults.currentToolColorRGB());
    EXPECT_EQ(s.gradientOpacityB(), defaults.gradientOpacityB());
    EXPECT_EQ(s.gradientBehind(), defaults.gradientBehind());
    EXPECT_FALSE(s.showBoundaries());

    // Each workspace has its own settings; one never stored gives the defaults.
    s.setFillMode(CanvasToolFillMode::Quick);
    // The same store holds keys for "Storyboard" only. The 12 loaded before must therefore give
    // way to the default and not carry over.
    s.load(stored, "Paint");
    EXPECT_EQ(s.fillMode(), defaults.fillMode());
    EXPECT_EQ(s.paintBucketFillRangeY(), defaults.paintBucketFillRangeY());
}

// The palette calls load() and save() with only the workspace name.
TEST(QCanvasToolsSettings, WorkspaceLoadAndSaveUseTheApplicationsStore) {
    // A default-constructed QSettings opens the store shared by the whole application, so the test
    // empties it before and after to stay independent of other tests.
    QSettings().clear();
    T s;
    s.setLassoSettings(CanvasToolLassoMode::Polygonal);
    s.save("Storyboard");
    EXPECT_EQ(QSettings().value(group + "lassoSettings").toInt(), 0);
    // A second object starts from the defaults, so it can get the polygonal mode only from the
    // store.
    T other;
    other.load("Storyboard");
    EXPECT_EQ(other.lassoSettings(), CanvasToolLassoMode::Polygonal);
    QSettings().clear();
}

// The stage tool options last for the run: a save stores nothing and a
// load, whatever the store holds, gives the defaults back.
TEST(QStageToolsSettings, ASaveKeepsNothingAndALoadResets) {
    QSettings().clear();
    // This planted value is a decoy: after the load the nudge is 1.0, neither the stored 2.5 nor
    // the 4.0 set below.
    QSettings().setValue("UI/Stage/ToolSettings/StageTools/translateNudgeValue", 2.5);
    QStageToolsSettings s;
    s.setCurrentTool(StageToolMode::Rotate);
    s.setTranslateNudgeValue(4.0f);
    s.setLookAtAxisMode(StageToolAxisMode::Object);
    s.setMagicTransformActive(true);
    s.save("Stage");
    // The planted key is still the only one, so save() added nothing to the store.
    EXPECT_EQ(QSettings().allKeys(), QStringList{"UI/Stage/ToolSettings/StageTools/translateNudgeValue"});
    s.load("Stage");
    const QStageToolsSettings defaults;
    EXPECT_EQ(s.currentTool(), defaults.currentTool());
    EXPECT_EQ(s.translateNudgeValue(), 1.0f);
    EXPECT_EQ(s.lookAtAxisMode(), StageToolAxisMode::World);
    EXPECT_FALSE(s.magicTransformActive());
    QSettings().clear();
}
