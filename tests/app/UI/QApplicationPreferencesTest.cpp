/*
 * Checks that the application, canvas and stage preferences keep their values through QSettings,
 * fall back to defaults on bad input and keep their objects alive while loading. One table of rows
 * drives the broad tests: a row pairs a key with its default, another valid value and a getter, so
 * the same list can be written to a file, loaded and compared against any preferences object. The
 * narrower tests write their own files or use the application's store. Most of them work on INI
 * files in a temporary settings folder, and writers are closed before a reader opens the same
 * file.
 */
#include "CanvasPreferences.h"
#include "InflatedFields.h"
#include "PreferencesTestSupport.h"
#include "StagePreferences.h"
#include "UI/QApplicationPreferences.h"
#include "UI/QCanvasToolsSettings.h"
#include <QCoreApplication>
#include <QFile>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using P = QApplicationPreferences;
// The kind decides how same() compares a value, which type save must write, and which garbage a
// key is fed. A new kind needs a case in same() and metaTypeOf() and an entry in the garbage map,
// whose at() throws for a kind it lacks.
enum class Kind { Bool, Int, Double, String };

// One preference key: where it is stored, its type, the value it has before
// anything is stored, a stored value other than that, and how to read it
// back from the preferences.
struct Row {
    // The full key with its groups, as QSettings takes it, for example
    // "Preferences/Canvas/grids/subdivisions".
    QString key;
    Kind kind;
    QVariant def;
    QVariant stored;
    // Takes the preferences as an argument instead of holding them, so one table serves fresh,
    // loaded and reloaded objects alike.
    std::function<QVariant(const P&)> get;
};

// The expression has to name its object p, the lambda's parameter. Enum getters are wrapped in
// int() in the table, so that same() gets a plain number to turn into text.
#define GET(expr) [](const P& p) -> QVariant { return QVariant::fromValue(expr); }

// A colour is stored as one number per channel, so it becomes three or four rows whose keys end in
// the channel's letter: "Canvas/exteriorColor" gives exteriorColorR, G and B. Without alpha the
// loop stops after B and the fourth component of both colours is ignored. The getter is captured
// by value because the rows outlive this call.
void colour(std::vector<Row>& rows, const QString& key, std::function<G3D::Color4(const P&)> get, G3D::Color4 def,
            G3D::Color4 stored, bool alpha) {
    const char* parts = alpha ? "RGBA" : "RGB";
    for (int i = 0; parts[i]; ++i)
        rows.push_back({key + QLatin1Char(parts[i]), Kind::Double, def[i], stored[i],
                        [get, i](const P& p) -> QVariant { return get(p)[i]; }});
}

// Shared by the canvas and the stage, which keep the same record under different groups. The group
// has to end in a slash, since the names are simply appended to it.
void grids(std::vector<Row>& rows, const QString& group, std::function<const ViewGridsPreferences&(const P&)> g) {
    rows.push_back({group + "enableSubdivisions", Kind::Bool, true, false,
                    [g](const P& p) -> QVariant { return g(p).enableSubdivisions; }});
    rows.push_back({group + "enableMeasured", Kind::Bool, false, true,
                    [g](const P& p) -> QVariant { return g(p).enableMeasured; }});
    rows.push_back(
        {group + "subdivisions", Kind::Int, 4, 8, [g](const P& p) -> QVariant { return g(p).subdivisions; }});
    rows.push_back(
        {group + "measuredSpacing", Kind::Int, 100, 64, [g](const P& p) -> QVariant { return g(p).measuredSpacing; }});
    colour(
        rows, group + "subdivisionColor", [g](const P& p) { return g(p).subdivisionColor; }, {0.5f, 0.5f, 0.5f, 0.5f},
        {0.25f, 0.125f, 1.0f, 0.75f}, true);
    colour(
        rows, group + "measuredColor", [g](const P& p) { return g(p).measuredColor; }, {0.3f, 0.6f, 1.0f, 0.5f},
        {1.0f, 0.0f, 0.5f, 1.0f}, true);
}

// Used for the previous and the next onionskin, which differ in their default colour alone; that
// is why it is a parameter while the other defaults are written here. The stored values lie within
// the accepted ranges, so a correct load must keep them.
void onionskin(std::vector<Row>& rows, const QString& group,
               std::function<const CanvasOnionskinPreferences&(const P&)> o, G3D::Color4 defColour) {
    rows.push_back({group + "level", Kind::Int, 1, 3, [o](const P& p) -> QVariant { return o(p).level; }});
    rows.push_back({group + "filter", Kind::Int, 0, 2, [o](const P& p) -> QVariant { return o(p).filter; }});
    rows.push_back({group + "type", Kind::Int, 12, 11, [o](const P& p) -> QVariant { return o(p).type; }});
    rows.push_back(
        {group + "excludeStage", Kind::Bool, true, false, [o](const P& p) -> QVariant { return o(p).excludeStage; }});
    rows.push_back({group + "mode", Kind::Int, 0, 1, [o](const P& p) -> QVariant { return o(p).mode; }});
    rows.push_back({group + "opacityStarting", Kind::Double, 0.5, 0.625,
                    [o](const P& p) -> QVariant { return o(p).opacityStarting; }});
    rows.push_back({group + "opacityReduction", Kind::Double, 0.25, 0.125,
                    [o](const P& p) -> QVariant { return o(p).opacityReduction; }});
    colour(
        rows, group + "colorisation", [o](const P& p) { return o(p).colorisation; }, defColour,
        {0.5f, 0.25f, 0.0f, 0.75f}, true);
}

// Every key the application, canvas and stage preferences keep.
std::vector<Row> table() {
    const QString ui = QStringLiteral("Preferences/");
    // Stored values have to be ones the preferences accept, since the round trip expects them back
    // unchanged. An autoSaveSeconds of 0 is such a value, while the range test below expects -1 to
    // be refused.
    std::vector<Row> r = {
        {ui + "General/privacyShareUsage", Kind::Bool, false, true, GET(p.privacyShareUsage())},
        {ui + "General/undoLimit", Kind::Int, 50, 7, GET(p.undoLimit())},
        {ui + "General/autoSaveSeconds", Kind::Int, 300, 0, GET(p.autoSaveSeconds())},
        {ui + "General/autoSaveConfirm", Kind::Bool, false, true, GET(p.autoSaveConfirm())},
        {ui + "General/autoSaveOnPanelChange", Kind::Bool, false, true, GET(p.autoSaveOnPanelChange())},
        {ui + "General/validateSavedFiles", Kind::Bool, true, false, GET(p.validateSavedFiles())},
        {ui + "General/maximumOpenPanels", Kind::Int, 12, 5, GET(p.maximumOpenPanels())},
        {ui + "General/tooltipsDisplay", Kind::Bool, true, false, GET(p.tooltipsDisplay())},
        {ui + "General/touchGestures", Kind::Bool, true, false, GET(p.touchGestures())},
        {ui + "Tablet/tabletDriverSupport", Kind::Int, 5, 3, GET(int(p.tabletDriverSupport()))},
        {ui + "Tablet/tabletDriverMode", Kind::Int, 0, 1, GET(int(p.tabletDriverMode()))},
        {ui + "Tablet/tabletDriverSampleBuffing", Kind::Int, 1, 0, GET(p.tabletDriverSampleBuffing())},
        {ui + "GPU/strictGLFinish", Kind::Bool, false, true, GET(p.strictGLFinish())},
        {ui + "Development/showDevelopmentFeatures", Kind::Bool, false, true, GET(p.showDevelopmentFeatures())},
        {ui + "Development/debugTextOuputActive", Kind::Bool, false, true, GET(p.debugTextOutputActive())},
        // A comma and non-ASCII letters must survive the INI file.
        {ui + "Development/debugTextOuputDirectory", Kind::String, "", QString::fromUtf8("/tmp/quill logs, \u00fc"),
         GET(QString::fromStdString(p.debugTextOutputDirectory()))},
        {ui + "Python/pythonLoadQuenkit", Kind::Bool, false, true, GET(p.pythonLoadQuenkit())},
        {ui + "Python/pythonCustomPythonPath", Kind::String, "", "/opt/python3",
         GET(QString::fromStdString(p.pythonCustomPythonPath()))},
        {ui + "Python/pythonInitScript", Kind::String, "", "=start.py; @x",
         GET(QString::fromStdString(p.pythonInitScript()))},
        {ui + "Assets/assetsObjUnitScale", Kind::Double, 1.0, 0.01, GET(p.assetsObjUnitScale())},
        {ui + "Assets/assets3dsUnitScale", Kind::Double, 1.0, 2.54, GET(p.assets3dsUnitScale())},
        {ui + "Assets/assetsMergeGeometry", Kind::Bool, false, true, GET(p.assetsMergeGeometry())},
        {ui + "Assets/assetsUseAlembic", Kind::Bool, false, true, GET(p.assetsUseAlembic())},
        {ui + "Assets/assetsImagePreviews", Kind::Bool, true, false, GET(p.assetsImagePreviews())},
        {ui + "Assets/viewAssetLibrariesGroupedSettings", Kind::Bool, true, false,
         GET(p.viewAssetLibrariesGroupedSettings())},
        {ui + "Panels/autoRenamingActive", Kind::Bool, false, true, GET(p.autoRenamingActive())},
        {ui + "Panels/autoRenamingPanels", Kind::Bool, true, false, GET(p.autoRenamingPanels())},
        {ui + "Panels/autoRenamingShots", Kind::Bool, false, true, GET(p.autoRenamingShots())},
        {ui + "Panels/autoRenamingScenes", Kind::Bool, false, true, GET(p.autoRenamingScenes())},
        {ui + "Panels/autoRenamingEpisodes", Kind::Bool, false, true, GET(p.autoRenamingEpisodes())},
        {ui + "Panels/autoRenamingActionsNew", Kind::Bool, true, false, GET(p.autoRenamingActionsNew())},
        {ui + "Panels/autoRenamingActionsDuplication", Kind::Bool, true, false,
         GET(p.autoRenamingActionsDuplication())},
        {ui + "Panels/autoRenamingActionsAdd", Kind::Bool, true, false, GET(p.autoRenamingActionsAdd())},
        {ui + "Panels/autoRenamingActionsReorder", Kind::Bool, true, false, GET(p.autoRenamingActionsReorder())},
        {ui + "Panels/autoRenamingActionsRename", Kind::Bool, true, false, GET(p.autoRenamingActionsRename())},
        {ui + "Panels/autoRenamingActionsDelete", Kind::Bool, true, false, GET(p.autoRenamingActionsDelete())},
        {ui + "Panels/autoRenamingSettingsPrefixSuffix", Kind::Bool, true, false,
         GET(p.autoRenamingSettingsPrefixSuffix())},
        {ui + "Panels/autoRenamingWarningThreshold", Kind::Int, 10, 1000, GET(p.autoRenamingWarningThreshold())},
        {ui + "WindowsMenu/commonMainWindowSettings", Kind::Bool, false, true, GET(p.commonMainWindowSettings())},
        {ui + "WindowsMenu/commonAssetPaletteSettings", Kind::Bool, false, true, GET(p.commonAssetPaletteSettings())},
        {ui + "WindowsMenu/paletteDocksVisible", Kind::Bool, true, false, GET(p.paletteDocksVisible())},
        {ui + "WindowsMenu/paletteDocksLockSize", Kind::Bool, false, true, GET(p.paletteDocksLockSize())},
        {ui + "WindowsMenu/paletteDocksScrollable", Kind::Bool, false, true, GET(p.paletteDocksScrollable())},

        {ui + "Canvas/brushOverlayMode", Kind::Int, 0, 1, GET(p.canvas()->brushOverlayMode())},
        {ui + "Canvas/toolHandleScale", Kind::Double, 1.0, 1.5, GET(p.canvas()->toolHandleScale())},
        {ui + "Canvas/showLayerBoundaries", Kind::Bool, false, true, GET(p.canvas()->showLayerBoundaries())},
        {ui + "Canvas/showRulers", Kind::Bool, false, true, GET(p.canvas()->showRulers())},
        {ui + "Canvas/showScroll", Kind::Bool, true, false, GET(p.canvas()->showScroll())},
        {ui + "Canvas/enableScroll", Kind::Bool, true, false, GET(p.canvas()->enableScroll())},
        {ui + "Canvas/exteriorScroll", Kind::Bool, true, false, GET(p.canvas()->exteriorScroll())},
        {ui + "Canvas/quickMaskOpacity", Kind::Double, 0.5, 0.25, GET(p.canvas()->quickMaskOpacity())},
        {ui + "Canvas/quickMaskShowAsMask", Kind::Bool, true, false, GET(p.canvas()->quickMaskShowAsMask())},
        {ui + "Canvas/singleScrollWheelMode", Kind::Int, 1, 2, GET(int(p.canvas()->singleScrollWheelMode()))},
        {ui + "Canvas/splitScrollWheelMode", Kind::Int, 3, 0, GET(int(p.canvas()->splitScrollWheelMode()))},
        {ui + "Canvas/antialiasing", Kind::Int, 0, 3, GET(p.canvas()->antialiasing())},
        {ui + "Canvas/doubleBuffer", Kind::Int, 0, 2, GET(p.canvas()->doubleBuffer())},
        {ui + "Canvas/VSync", Kind::Bool, true, false, GET(p.canvas()->VSync())},
        {ui + "Canvas/lightbox/type", Kind::Int, 10, 12, GET(p.canvas()->lightBox().type)},
        {ui + "Canvas/lightbox/excludeStage", Kind::Bool, false, true, GET(p.canvas()->lightBox().excludeStage)},
        {ui + "Canvas/lightbox/opacity", Kind::Double, 0.5, 0.75, GET(p.canvas()->lightBox().opacity)},
        {ui + "Canvas/lightbox/desaturate", Kind::Double, 0.0, 0.375, GET(p.canvas()->lightBox().desaturate)},

        {ui + "Stage/showNavigationOverlay", Kind::Bool, true, false, GET(p.stage()->showNavigationOverlay())},
        {ui + "Stage/showTransformOverlay", Kind::Bool, true, false, GET(p.stage()->showTransformOverlay())},
        {ui + "Stage/showHorizonLineOverlay", Kind::Bool, false, true, GET(p.stage()->showHorizonLineOverlay())},
        {ui + "Stage/persistentStageLayerBuffer", Kind::Bool, true, false,
         GET(p.stage()->persistentStageLayerBuffer())},
        {ui + "Stage/pixelDoubling", Kind::Int, 1, 2, GET(p.stage()->pixelDoubling())},
        {ui + "Stage/exteriorOpacity", Kind::Double, 0.5, 1.0, GET(p.stage()->exteriorOpacity())},
        {ui + "Stage/scrollWheelMode", Kind::Int, 1, 0, GET(p.stage()->scrollWheelMode())},
        {ui + "Stage/cameraHotkeysMode", Kind::Int, 0, 1, GET(p.stage()->cameraHotkeysMode())},
        {ui + "Stage/cameraMovementOverlayMult", Kind::Double, 1.0, 2.5, GET(p.stage()->cameraMovementOverlayMult())},
        {ui + "Stage/cameraMovementCursorMult", Kind::Double, 1.0, 0.5, GET(p.stage()->cameraMovementCursorMult())},
        {ui + "Stage/touchMode", Kind::Int, 0, 1, GET(p.stage()->touchMode())},
        {ui + "Stage/highQualityRenderingOverride", Kind::Bool, false, true,
         GET(p.stage()->highQualityRenderingOverride())},
    };
    // The getters wrap the colour in a Color4 so that colour() can index it like the others. The
    // last argument is false, so no key for alpha is expected, and the 1 in fourth place is never
    // compared.
    colour(
        r, ui + "Canvas/exteriorColor", [](const P& p) { return G3D::Color4(p.canvas()->exteriorColor()); },
        {0.25f, 0.25f, 0.25f, 1}, {0.5f, 0.125f, 0.75f, 1}, false);
    colour(
        r, ui + "Canvas/quickMaskColor", [](const P& p) { return G3D::Color4(p.canvas()->quickMaskColor()); },
        {1, 0, 0, 1}, {0, 1, 0.5f, 1}, false);
    colour(
        r, ui + "Stage/exteriorColor", [](const P& p) { return G3D::Color4(p.stage()->exteriorColor()); },
        {0.25f, 0.25f, 0.25f, 1}, {0.0f, 0.5f, 1.0f, 1}, false);
    // The return type has to be spelled out. Without it the lambda would return a copy, and the
    // reference handed on by std::function would point to a temporary that is already gone.
    grids(r, ui + "Canvas/grids/", [](const P& p) -> const ViewGridsPreferences& { return p.canvas()->grids(); });
    grids(r, ui + "Stage/grids/", [](const P& p) -> const ViewGridsPreferences& { return p.stage()->grids(); });
    onionskin(r, ui + "Canvas/onionskin/prev/",
              [](const P& p) -> const CanvasOnionskinPreferences& { return p.canvas()->onionskinPrev(); },
              {1, 0, 0, 1});
    onionskin(r, ui + "Canvas/onionskin/next/",
              [](const P& p) -> const CanvasOnionskinPreferences& { return p.canvas()->onionskinNext(); },
              {0, 0, 1, 1});
    return r;
}

// The result points into the caller's vector, which must outlive it. A key without a row is
// recorded as a failure and the first row is returned, so the test can carry on; the vector must
// not be empty.
const Row& rowOf(const std::vector<Row>& rows, const QString& key) {
    for (const Row& r : rows)
        if (r.key == key) return r;
    ADD_FAILURE() << "no row " << key.toStdString();
    return rows.front();
}

// `actual`, typed or as read back from the file's text, is `expected`.
bool same(Kind kind, const QVariant& actual, const QVariant& expected) {
    // Comparing as text lets a typed bool from a getter and the word "true" from a file pass
    // through the same check.
    const QString text = actual.toString();
    bool ok = false;
    switch (kind) {
        // Both words are tested first, so that a text such as "1" or an empty value does not count
        // as false.
        case Kind::Bool: return (text == "true" || text == "false") && (text == "true") == expected.toBool();
        case Kind::Int: return text == QString::number(expected.toInt());
        // Values live as floats: compare at that precision.
        case Kind::Double: return float(text.toDouble(&ok)) == expected.toFloat() && ok;
        // The type is checked as well because a string list with a single entry also converts to
        // text and would otherwise pass for a string.
        case Kind::String: return actual.typeId() == QMetaType::QString && text == expected.toString();
    }
    return false;
}

// Gives the type a value must have when save hands it to QSettings. Kind::Double asks for a
// double, even though same() compares at float precision.
int metaTypeOf(Kind kind) {
    switch (kind) {
        case Kind::Bool: return QMetaType::Bool;
        case Kind::Int: return QMetaType::Int;
        case Kind::Double: return QMetaType::Double;
        case Kind::String: return QMetaType::QString;
    }
    return QMetaType::UnknownType;
}

// The values reach the file when raw is destroyed at the end of the function, so a caller can open
// the file as soon as this returns.
void writeStored(const QString& file, const std::vector<Row>& rows) {
    QSettings raw(file, QSettings::IniFormat);
    for (const Row& row : rows) raw.setValue(row.key, row.stored);
}

// Uses EXPECT, so one run reports all keys that differ from their default and not just the first.
void expectDefaults(const P& p, const std::vector<Row>& rows) {
    for (const Row& row : rows) EXPECT_TRUE(same(row.kind, row.get(p), row.def)) << row.key.toStdString();
}

} // namespace

TEST(QApplicationPreferences, EveryKeyHasItsDefaultTypeAndStoredValueThroughSaveAndLoad) {
    const std::vector<Row> rows = table();
    SettingsFolder folder;

    // Before anything is stored.
    P fresh;
    expectDefaults(fresh, rows);

    // Saving writes every key, with its type, and nothing else.
    QSettings defaults(folder.file("defaults"), QSettings::IniFormat);
    fresh.save(defaults);
    QStringList expectedKeys;
    for (const Row& row : rows) {
        expectedKeys.append(row.key);
        const QVariant v = defaults.value(row.key);
        // The value is read through the object that save wrote to, which still holds the typed
        // variant. Read back from INI text, a bool or a number would arrive as a string and the
        // type check would say nothing about save.
        EXPECT_EQ(v.typeId(), metaTypeOf(row.kind)) << row.key.toStdString();
        EXPECT_TRUE(same(row.kind, v, row.def)) << row.key.toStdString();
    }
    // The comparison works in both directions: it fails for a row that save leaves out and for a
    // saved key without a row. Adding a preference to save therefore means adding a row to
    // table().
    EXPECT_EQ(keySet(defaults.allKeys()), keySet(expectedKeys));

    // Stored values, as text in a file, load into every getter...
    writeStored(folder.file("stored"), rows);
    P loaded;
    QSettings stored(folder.file("stored"), QSettings::IniFormat);
    loaded.load(stored);
    for (const Row& row : rows) EXPECT_TRUE(same(row.kind, row.get(loaded), row.stored)) << row.key.toStdString();

    // ...and are saved again under the same keys.
    {
        // The inner scope destroys the writer, which flushes its values before the file is opened
        // again below.
        QSettings out(folder.file("again"), QSettings::IniFormat);
        loaded.save(out);
    }
    QSettings again(folder.file("again"), QSettings::IniFormat);
    for (const Row& row : rows) EXPECT_TRUE(same(row.kind, again.value(row.key), row.stored)) << row.key.toStdString();
}

// Values that do not read cleanly as their type, or lie outside what the
// preference can mean, give the default, also over values loaded before.
TEST(QApplicationPreferences, MissingOrGarbledValuesYieldTheDefault) {
    const std::vector<Row> rows = table();
    SettingsFolder folder;
    writeStored(folder.file("stored"), rows);
    QSettings stored(folder.file("stored"), QSettings::IniFormat);

    P p;
    p.load(stored);
    // The stored values are loaded first, so the keys start away from their defaults. Loading a
    // store without any keys must then put the defaults back, not leave the earlier values
    // standing.
    QSettings empty(folder.file("empty"), QSettings::IniFormat);
    p.load(empty);
    expectDefaults(p, rows);

    // The lists mix text that does not parse, numbers too large for the type (99999999999 for an
    // int, 1e400 for a double), values that are not finite, and lists where a single value
    // belongs. For a string nearly any text is valid, so a list is the one bad case.
    const std::map<Kind, std::vector<QVariant>> garbage = {
        {Kind::Bool, {"banana", "2", "", "-1", QStringList{"true", "false"}}},
        {Kind::Int, {"12px", "1.5", "99999999999", "", "0x10", QStringList{"1", "2"}}},
        {Kind::Double, {"abc", "nan", "inf", "-inf", "1e400", "", "0.5.5", QStringList{"1", "2"}}},
        {Kind::String, {QStringList{"a", "b"}}},
    };
    // Eight rounds cover the longest list, the one for doubles. Shorter lists wrap around: in
    // round 6 a bool gets entry 6 % 5 = 1, which is "2", and an int gets entry 6 % 6 = 0, which is
    // "12px".
    for (size_t round = 0; round < 8; ++round) {
        const QString file = folder.file(QString("garbled%1").arg(round));
        {
            QSettings raw(file, QSettings::IniFormat);
            for (const Row& row : rows) {
                const auto& bad = garbage.at(row.kind);
                raw.setValue(row.key, bad[round % bad.size()]);
            }
        }
        // Loading the good values again in each round moves the keys off their defaults. Otherwise
        // the result of the round before would satisfy the check even if this load did nothing.
        p.load(stored);
        QSettings garbled(file, QSettings::IniFormat);
        p.load(garbled);
        SCOPED_TRACE(round);
        expectDefaults(p, rows);
    }

    // Numbers that read cleanly but that the preference cannot hold.
    const std::vector<std::pair<QString, QString>> outOfRange = {
        {"General/undoLimit", "-5"},
        {"General/undoLimit", "0"},
        {"General/autoSaveSeconds", "-1"},
        {"General/maximumOpenPanels", "0"},
        {"Panels/autoRenamingWarningThreshold", "-1"},
        {"Tablet/tabletDriverSupport", "2"},
        {"Tablet/tabletDriverSupport", "4"},
        {"Tablet/tabletDriverSupport", "-5"},
        {"Tablet/tabletDriverMode", "2"},
        {"Tablet/tabletDriverSampleBuffing", "2"},
        {"Assets/assetsObjUnitScale", "0"},
        {"Assets/assets3dsUnitScale", "-2.54"},
        {"Canvas/exteriorColorG", "-0.25"},
        {"Canvas/quickMaskColorB", "1.5"},
        {"Canvas/quickMaskOpacity", "-0.1"},
        {"Canvas/toolHandleScale", "0"},
        {"Canvas/singleScrollWheelMode", "4"},
        {"Canvas/splitScrollWheelMode", "-1"},
        {"Canvas/antialiasing", "4"},
        {"Canvas/doubleBuffer", "-1"},
        {"Canvas/grids/subdivisions", "0"},
        {"Canvas/grids/measuredSpacing", "-100"},
        {"Canvas/lightbox/type", "9"},
        {"Canvas/lightbox/type", "13"},
        {"Canvas/lightbox/opacity", "1.5"},
        {"Canvas/onionskin/prev/filter", "3"},
        {"Canvas/onionskin/next/level", "0"},
        {"Canvas/onionskin/next/colorisationA", "2"},
        {"Stage/pixelDoubling", "0"},
        {"Stage/pixelDoubling", "3"},
        {"Stage/exteriorOpacity", "1.01"},
        {"Stage/grids/subdivisions", "-4"},
    };
    // The values are tried one per file, so a refusal can be traced to its own key. For
    // Stage/pixelDoubling the good file gives 2, the text "3" is refused, and the default 1 must
    // come back. Tablet support refuses 2 and 4 although 3 and 5 are held, so checking a lowest
    // and a highest value would not be enough there.
    for (size_t i = 0; i < outOfRange.size(); ++i) {
        const auto& [key, text] = outOfRange[i];
        const QString full = "Preferences/" + key;
        const QString file = folder.file(QString("range%1").arg(i));
        {
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(full, text);
        }
        p.load(stored);
        QSettings range(file, QSettings::IniFormat);
        p.load(range);
        // The list above gives keys without the "Preferences/" prefix; the full key finds the row
        // with the default, so defaults are written down once, in table().
        const Row& row = rowOf(rows, full);
        EXPECT_TRUE(same(row.kind, row.get(p), row.def)) << full.toStdString() << " = " << text.toStdString();
    }
}

// A file a person edited by hand: good lines still count next to bad ones.
TEST(QApplicationPreferences, HandEditedFileKeepsWhatReadsCleanly) {
    SettingsFolder folder;
    QFile file(folder.file("edited"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In an INI file a backslash in a key stands for the slash between groups, so these lines name
    // keys such as "Preferences/General/undoLimit". The spaces around the first equals sign are
    // dropped on reading.
    file.write("[Preferences]\n"
               "General\\undoLimit = 25\n"
               "General\\maximumOpenPanels=@Invalid()\n"
               "Development\\debugTextOuputDirectory=/var/log/a,b\n"
               "Development\\debugTextOuputActive=TRUE\n"
               "this line is not a key\n"
               "Canvas\\VSync=false\n"
               "Canvas\\lightbox\\type=11\n"
               "Canvas\\onionskin\\next\\colorisationB=0.5\n"
               "[Preferences\n"
               "Stage\\pixelDoubling=2\n");
    // Closing writes out the buffered text, which has to be on disk before QSettings reads the
    // file.
    file.close();

    P p;
    QSettings settings(folder.file("edited"), QSettings::IniFormat);
    p.load(settings);
    EXPECT_EQ(p.undoLimit(), 25);
    // "@Invalid()" is how QSettings writes a variant without a value, so the key is present but
    // the default 12 applies.
    EXPECT_EQ(p.maximumOpenPanels(), 12);
    // An unquoted comma makes QSettings read a list of two strings, which is not a valid
    // directory, so the empty default applies.
    EXPECT_EQ(p.debugTextOutputDirectory(), "");
    EXPECT_TRUE(p.debugTextOutputActive());
    EXPECT_FALSE(p.canvas()->VSync());
    EXPECT_EQ(p.canvas()->lightBox().type, 11);
    // Channels load one by one: the file gives just B, so the default blue (0, 0, 1, 1) becomes
    // (0, 0, 0.5, 1). The previous onionskin has no line in the file and stays red.
    EXPECT_EQ(p.canvas()->onionskinNext().colorisation, G3D::Color4(0, 0, 0.5f, 1));
    EXPECT_EQ(p.canvas()->onionskinPrev().colorisation, G3D::Color4(1, 0, 0, 1));
}

// Start-up code reads these four keys from the store before the preferences
// exist; they must be where the preferences keep the values.
TEST(QApplicationPreferences, RawKeysReadAtStartUpMatchTheStoredPreferences) {
    // EXPECT_STREQ compares the characters and not the pointers. The spelling is part of the
    // stored format: with a changed key, values saved under the old one would no longer be found.
    EXPECT_STREQ(P::privacyShareUsageKey, "Preferences/General/privacyShareUsage");
    EXPECT_STREQ(P::showDevelopmentFeaturesKey, "Preferences/Development/showDevelopmentFeatures");
    EXPECT_STREQ(P::debugTextOutputActiveKey, "Preferences/Development/debugTextOuputActive");
    EXPECT_STREQ(P::debugTextOutputDirectoryKey, "Preferences/Development/debugTextOuputDirectory");

    SettingsFolder folder;
    {
        QSettings raw(folder.file("raw"), QSettings::IniFormat);
        raw.setValue("Preferences/General/privacyShareUsage", true);
        raw.setValue("Preferences/Development/showDevelopmentFeatures", true);
        raw.setValue("Preferences/Development/debugTextOuputActive", true);
        raw.setValue("Preferences/Development/debugTextOuputDirectory", "/tmp/quill-logs");
    }
    P p;
    QSettings settings(folder.file("raw"), QSettings::IniFormat);
    p.load(settings);
    EXPECT_TRUE(p.privacyShareUsage());
    EXPECT_TRUE(p.showDevelopmentFeatures());
    EXPECT_TRUE(p.debugTextOutputActive());
    EXPECT_EQ(p.debugTextOutputDirectory(), "/tmp/quill-logs");

    // Changing the values before saving shows that save writes the current state to the same keys,
    // since the loaded values were the opposite.
    p.setPrivacyShareUsage(false);
    p.setShowDevelopmentFeatures(false);
    p.setDebugTextOutputActive(false);
    p.setDebugTextOutputDirectory("/var/tmp");
    {
        QSettings out(folder.file("out"), QSettings::IniFormat);
        p.save(out);
    }
    QSettings raw(folder.file("out"), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Preferences/General/privacyShareUsage").toString(), "false");
    EXPECT_EQ(raw.value("Preferences/Development/showDevelopmentFeatures").toString(), "false");
    EXPECT_EQ(raw.value("Preferences/Development/debugTextOuputActive").toString(), "false");
    EXPECT_EQ(raw.value("Preferences/Development/debugTextOuputDirectory").toString(), "/var/tmp");
}

// Views keep references to the canvas and stage preferences and their
// records: loading and resetting change the values, never the objects.
TEST(QApplicationPreferences, LoadAndResetKeepTheLiveObjects) {
    SettingsFolder folder;
    writeStored(folder.file("stored"), table());
    P p;
    // These pointers and references are taken before loading, as a view would hold them. If load
    // or reset replaced an object instead of assigning to it, the checks on the addresses would
    // fail and the references would dangle.
    CanvasPreferences* canvas = p.canvas().get();
    StagePreferences* stage = p.stage().get();
    ViewGridsPreferences& canvasGrids = p.canvas()->grids();
    CanvasOnionskinPreferences& next = p.canvas()->onionskinNext();
    ViewGridsPreferences& stageGrids = p.stage()->grids();

    QSettings stored(folder.file("stored"), QSettings::IniFormat);
    p.load(stored);
    EXPECT_EQ(p.canvas().get(), canvas);
    EXPECT_EQ(p.stage().get(), stage);
    // Read through the old references: 8, 3 and 64 are the stored values from the table, so the
    // load reached the objects already held.
    EXPECT_EQ(canvasGrids.subdivisions, 8);
    EXPECT_EQ(next.level, 3);
    EXPECT_EQ(stageGrids.measuredSpacing, 64);

    p.reset();
    EXPECT_EQ(p.canvas().get(), canvas);
    EXPECT_EQ(canvasGrids, ViewGridsPreferences{});
    // The next onionskin has defaults of its own, blue where the previous one is red, so reset has
    // to tell the two apart.
    EXPECT_EQ(next, CanvasOnionskinPreferences::nextDefaults());
    EXPECT_EQ(stageGrids, ViewGridsPreferences{});
    // The table stores false here, so true shows that reset covers the application's own values as
    // well as the canvas and the stage.
    EXPECT_TRUE(p.paletteDocksVisible());
}

// Without a settings object the preferences use the application's store.
TEST(QApplicationPreferences, LoadAndSaveUseTheApplicationsStore) {
    // A default-constructed QSettings is the store shared by the whole process. It is emptied
    // first so that leftovers cannot affect the result, and again at the end so that nothing leaks
    // into other tests.
    QSettings().clear();
    P p;
    p.canvas()->lightBox().opacity = 0.25f;
    p.stage()->setShowHorizonLineOverlay(true);
    p.setPaletteDocksLockSize(true);
    p.save();
    {
        QSettings store;
        // 0.25 is exact both as a float and as a double, so comparing for equality is sound here.
        EXPECT_EQ(store.value("Preferences/Canvas/lightbox/opacity").toDouble(), 0.25);
        EXPECT_EQ(store.value("Preferences/Stage/showHorizonLineOverlay").toString(), "true");
        EXPECT_EQ(store.value("Preferences/WindowsMenu/paletteDocksLockSize").toString(), "true");
    }
    // A second object starts from the defaults, so the three changed values can have come only
    // from the store.
    P other;
    other.load();
    EXPECT_EQ(other.canvas()->lightBox().opacity, 0.25f);
    EXPECT_TRUE(other.stage()->showHorizonLineOverlay());
    EXPECT_TRUE(other.paletteDocksLockSize());
    QSettings().clear();
}

// A store that cannot be written says so in the log rather than silently
// dropping the preferences.
TEST(QApplicationPreferences, UnwritableStoreIsLogged) {
    SettingsFolder folder;
    const QString org = QCoreApplication::organizationName();
    // The store's file name is taken by a folder.
    ASSERT_TRUE(QDir(folder.path()).mkpath(org + "/" + QCoreApplication::applicationName() + ".conf"));
    // The path applies to QSettings objects created after this call, so it is set before save
    // opens the store. On Unix the native user store is the file organisation/application.conf
    // below this path, the very name the folder now occupies.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    ErrCapture capture;
    P p;
    p.save();
    // The path is a setting of the whole process. It goes back to the usual Unix place before the
    // checks, so that later tests find the normal store again.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config"));
    EXPECT_NE(capture.text().find("QApplicationPreferences::save ! the settings file"), std::string::npos)
        << capture.text();
    EXPECT_NE(capture.text().find("could not be written"), std::string::npos);
}

// Every number of a settings file as the program writes it, in turn made
// huge or negative: the preferences load in memory in proportion to the
// file and keep only values they can hold.
TEST(QApplicationPreferences, HugeNumbersCostWhatTheFileHolds) {
    SettingsFolder folder;
    {
        P p;
        QCanvasToolsSettings tools;
        QSettings out(folder.file("valid"), QSettings::IniFormat);
        p.save(out);
        // The tool settings share the file, so their numbers are altered in turn as well. Loading
        // below passes the same "W" as saving does.
        tools.save(out, "W");
    }
    QFile file(folder.file("valid"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string valid = file.readAll().toStdString();
    // An empty text has no numbers to alter, and the test would then prove nothing.
    ASSERT_FALSE(valid.empty());
    ErrCapture quiet;
    int n = 0;
    // The callback gets one altered copy of the file's text at a time, writes it to a file and
    // loads it into new objects, so a value from one copy cannot carry over to the next.
    EXPECT_GT(inflateEveryNumber(
                  "settings file", valid,
                  [&](const std::string& b) {
                      // QSettings keeps what it read of a path: a fresh one each time.
                      const QString path = folder.file(QString("hostile%1").arg(n++));
                      {
                          QFile f(path);
                          // A failed ASSERT here leaves just the lambda and not the whole test,
                          // which is also why the lambda must return nothing.
                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                          // The scope around the file closes it, so the complete text is on disk
                          // before QSettings opens the path.
                          f.write(b.data(), qint64(b.size()));
                      }
                      P p;
                      QCanvasToolsSettings tools;
                      {
                          QSettings in(path, QSettings::IniFormat);
                          p.load(in);
                          tools.load(in, "W");
                      }
                      // A tolerance of infinity or NaN would pass through later arithmetic and
                      // comparisons unnoticed, so being finite is the least that is asked of it.
                      EXPECT_TRUE(std::isfinite(tools.paintBucketFillTolerance()));
                      // The lower limits match the range test above: 0 is refused for open panels
                      // and for the undo limit, but is allowed for the seconds between automatic
                      // saves.
                      EXPECT_GE(p.maximumOpenPanels(), 1);
                      EXPECT_GE(p.undoLimit(), 1);
                      EXPECT_GE(p.autoSaveSeconds(), 0);
                      // By now the reader's scope has ended, so the file is no longer in use.
                      // Removing it keeps the folder from gathering a file for each altered
                      // number.
                      QFile::remove(path);
                  },
                  true),
              0);
}
