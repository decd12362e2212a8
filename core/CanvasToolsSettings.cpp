/*
 * Holds the state of the canvas tools and moves it to and from a settings store, with small
 * helpers for colour, brush size and drag direction. One table, forEachStoredSetting, pairs each
 * store key with its field; loadFrom and saveTo walk it with their own visitors, so a setting
 * added there is both read and written. Loading first resets the fields, and the reset values then
 * serve as the fallbacks. The brush presets stay outside the store, and the paint colour is held
 * twice, as RGB and as HSV.
 */
#include "CanvasToolsSettings.h"
#include "BrushPreset.h"
#include "ToolSettingsStore.h"
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>
#include <utility>

CanvasToolsSettings::CanvasToolsSettings() : d(std::make_unique<CanvasToolsSettingsData>()) {}

// The unique_ptr deletes the data from here, so CanvasToolsSettingsData must be a complete type at
// this point.
CanvasToolsSettings::~CanvasToolsSettings() = default;

// Runs with the current brush presets in place, whereas loadFrom swaps in fresh ones before it
// resets.
void CanvasToolsSettings::reset() { d->reset(false); }

// The result ends in a slash because loadFrom and saveTo append the key with no separator:
// workspace "Draw" and key "zoomMode" give "UI/Draw/ToolSettings/CanvasTools/zoomMode".
std::string CanvasToolsSettings::settingsGroup(const std::string& workspace) {
    return "UI/" + workspace + "/ToolSettings/CanvasTools/";
}

// The old tool must be copied before it is overwritten. Choosing the tool that is already current
// makes both fields equal, so the earlier previous tool is forgotten; loadFrom relies on this.
void CanvasToolsSettings::setCurrentTool(CanvasToolMode tool) {
    d->v.previousTool = d->v.currentTool;
    d->v.currentTool = tool;
}

// Both forms of the colour have to change together. A grey has no hue of its own, so a hue chosen
// earlier does not survive a grey set through here.
void CanvasToolsSettings::setCurrentToolColorRGB(const G3D::Color3& rgb) {
    *d->currentToolColorRGB = rgb;
    *d->currentToolColorHSV = G3D::Color3::toHSV(rgb);
}

// Keeps the HSV value exactly as given instead of deriving it back from RGB, so the hue is
// retained even when saturation or value is zero.
void CanvasToolsSettings::setCurrentToolColorHSV(const G3D::Vector3& hsv) {
    *d->currentToolColorHSV = hsv;
    *d->currentToolColorRGB = G3D::Color3::fromHSV(hsv);
}

// Moves to the neighbouring step, which needs `steps` in ascending order. The comparisons are
// strict, so a radius lying on a step still moves: with steps 1, 5, 10 a radius of 5 goes up to 10
// or down to 1, and 7 goes to 10 or 5. Past the last step in either direction the radius stays as
// it is.
void CanvasToolsSettings::stepRadius(BrushPreset* brush, const std::vector<float>& steps, bool up) {
    if (!brush) return;
    const float r = brush->radius();
    if (up) {
        for (float s : steps)
            if (s > r) return brush->setRadius(s);
    } else {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (*it < r) return brush->setRadius(*it);
    }
}

// Both brushes step through the same radiusSteps list, and a missing brush makes the call do
// nothing.
void CanvasToolsSettings::paintRadiusIncrease() { stepRadius(d->paintBrush.get(), d->radiusSteps, true); }
void CanvasToolsSettings::paintRadiusDecrease() { stepRadius(d->paintBrush.get(), d->radiusSteps, false); }
void CanvasToolsSettings::eraseRadiusIncrease() { stepRadius(d->eraseBrush.get(), d->radiusSteps, true); }
void CanvasToolsSettings::eraseRadiusDecrease() { stepRadius(d->eraseBrush.get(), d->radiusSteps, false); }

// Turns the drag to the nearest multiple of 45 degrees around `start` and keeps its full length
// rather than projecting it. A drag of (10, 3) lies about 17 degrees off the x axis, so it becomes
// about 10.44 along x.
G3D::Vector2 CanvasToolsSettings::snapVectorTo45Degree(const G3D::Vector2& start, const G3D::Vector2& end) {
    const G3D::Vector2 delta = end - start;
    const float length = delta.length();
    // A drag of no length has no direction to snap.
    if (!(length > 0.0f)) return start;
    const float a = G3D::Vector2::unitX().angle(delta / length);
    const float pi = std::numbers::pi_v<float>;
    float s = 0.0f;
    // The limits are odd multiples of pi/8, halfway between neighbouring directions. They are
    // tested from the outermost inwards and the first match wins: 1.3 fails 1.96 but passes 1.178,
    // giving pi/2. Angles within pi/8 of zero match nothing and leave s at 0.
    if (a >= 2.7488937f)
        s = pi;
    else if (a >= 1.9634955f)
        s = 0.75f * pi;
    else if (a >= 1.1780972f)
        s = 0.5f * pi;
    else if (a >= 0.3926991f)
        s = 0.25f * pi;
    else if (a <= -2.7488937f)
        s = -pi;
    else if (a <= -1.9634955f)
        s = -0.75f * pi;
    else if (a <= -1.1780972f)
        s = -0.5f * pi;
    else if (a <= -0.3926991f)
        s = -0.25f * pi;
    return start + G3D::Vector2::normalFromAngle(s) * length;
}

namespace {

// How a value sits in the settings store. Ranges are written as integers
// but read back as doubles, and tolerances and the paint colour are floats
// kept as doubles: stores written by earlier versions read the same.
enum class Stored { Int, IntReadAsDouble, FloatAsDouble, Float, Bool };

// Every stored setting, once for both loading and saving: `visit` gets the
// key, the field (const when Data is) and how it is stored; an enumeration,
// stored as an integer, comes with its last value instead.
template <class Data, class Visit>
void forEachStoredSetting(Data& d, Visit&& visit) {
    auto& v = d.v;
    // The key strings are the names in the store: after renaming one, values saved under the old
    // name are no longer found and the default stands.
    visit("currentTool", v.currentTool, CanvasToolMode::Crop);
    visit("targetPanelsMode", v.targetPanelsMode, CanvasToolTargetPanelsMode::Selected);
    visit("targetPanelsLayersMode", v.targetPanelsLayersMode, CanvasToolTargetPanelsLayersMode::Selected);
    visit("handMode", v.handMode, CanvasToolHandMode::Rotate);
    visit("zoomMode", v.zoomMode, CanvasToolZoomMode::Default);
    visit("paintBrushMode", v.paintBrushMode, CanvasToolBrushMode::Circle);
    visit("eraseBrushMode", v.eraseBrushMode, CanvasToolBrushMode::Circle);
    visit("fillMode", v.fillMode, CanvasToolFillMode::Quick);
    visit("smartFillExpandAmount", v.smartFillExpandAmount, Stored::Int);
    visit("smartFillQuickMode", v.smartFillQuickMode, CanvasToolFillSmartMode::Default);
    visit("paintBucketFillMode", v.paintBucketFillMode, CanvasToolFillBoundaryMode::Range);
    visit("lassoSettings", v.lassoSettings, CanvasToolLassoMode::Freeform);
    visit("selectionFillMode", v.selectionFillMode, CanvasToolFillMode::Quick);
    visit("smartSelectionFillExpandAmount", v.smartSelectionFillExpandAmount, Stored::Int);
    visit("smartSelectionFillQuickMode", v.smartSelectionFillQuickMode, CanvasToolFillSmartMode::Default);
    visit("magicWandFillMode", v.magicWandFillMode, CanvasToolFillBoundaryMode::Range);
    visit("moveMode", v.moveMode, CanvasToolMoveMode::Clone);
    visit("cloneMode", v.cloneMode, CanvasToolCloneMode::NewLayer);
    visit("autoSelectMode", v.autoSelectMode, CanvasToolAutoSelectMode::On);
    visit("transformDistortMode", v.transformDistortMode, CanvasToolTransformDistortMode::Skew);
    visit("paintBucketFillRangeX", v.paintBucketFillRangeX, Stored::IntReadAsDouble);
    visit("paintBucketFillRangeY", v.paintBucketFillRangeY, Stored::IntReadAsDouble);
    visit("magicWandFillRangeX", v.magicWandFillRangeX, Stored::IntReadAsDouble);
    visit("magicWandFillRangeY", v.magicWandFillRangeY, Stored::IntReadAsDouble);
    auto& rgb = *d.currentToolColorRGB;
    auto& hsv = *d.currentToolColorHSV;
    // The RGB and HSV forms are stored separately and loaded straight into their fields, without
    // the colour setters, so neither is recomputed from the other.
    visit("paintColorR", rgb.r, Stored::FloatAsDouble);
    visit("paintColorG", rgb.g, Stored::FloatAsDouble);
    visit("paintColorB", rgb.b, Stored::FloatAsDouble);
    visit("paintColorH", hsv.x, Stored::FloatAsDouble);
    visit("paintColorS", hsv.y, Stored::FloatAsDouble);
    visit("paintColorV", hsv.z, Stored::FloatAsDouble);
    visit("paintBucketFillTolerance", v.paintBucketFillTolerance, Stored::FloatAsDouble);
    visit("magicWandFillTolerance", v.magicWandFillTolerance, Stored::FloatAsDouble);
    auto& ga = *d.gradientColorA;
    auto& gb = *d.gradientColorB;
    visit("gradientColorAR", ga.r, Stored::Float);
    visit("gradientColorAG", ga.g, Stored::Float);
    visit("gradientColorAB", ga.b, Stored::Float);
    visit("gradientColorBR", gb.r, Stored::Float);
    visit("gradientColorBG", gb.g, Stored::Float);
    visit("gradientColorBB", gb.b, Stored::Float);
    visit("gradientOpacityA", v.gradientOpacityA, Stored::Float);
    visit("gradientOpacityB", v.gradientOpacityB, Stored::Float);
    visit("smartFillNewLayer", v.smartFillNewLayer, Stored::Bool);
    visit("smartFillUseCanvasBoundary", v.smartFillUseCanvasBoundary, Stored::Bool);
    visit("gradientInteractivePreview", v.gradientInteractivePreview, Stored::Bool);
    visit("gradientBehind", v.gradientBehind, Stored::Bool);
    visit("gradientNewLayer", v.gradientNewLayer, Stored::Bool);
    visit("eyedropperAllVisibleLayers", v.eyedropperAllVisibleLayers, Stored::Bool);
    visit("eyedropperCompositeBackgroundColor", v.eyedropperCompositeBackgroundColor, Stored::Bool);
    visit("smartSelectionFillUseCanvasBoundary", v.smartSelectionFillUseCanvasBoundary, Stored::Bool);
    visit("showBoundaries", v.showBoundaries, Stored::Bool);
    visit("transformOnCompleteSwitchToPreviousTool", v.transformOnCompleteSwitchToPreviousTool, Stored::Bool);
    visit("transformOnCompleteClearSelectionMask", v.transformOnCompleteClearSelectionMask, Stored::Bool);
    visit("textShowBoundaries", v.textShowBoundaries, Stored::Bool);
    visit("textScaleFontSizes", v.textScaleFontSizes, Stored::Bool);
}

} // namespace

void CanvasToolsSettings::loadFrom(const ToolSettingsStore& store, const std::string& group) {
    // The brushes belong to the brush libraries: reset around them.
    auto paint = d->paintBrush, erase = d->eraseBrush;
    // The locals hold on to the real presets while these stand in, so whatever the reset does to a
    // brush lands on objects that are dropped when the pointers are put back.
    d->paintBrush = std::make_shared<BrushPreset>();
    d->eraseBrush = std::make_shared<BrushPreset>();
    // Has to come before the visit, which passes each field's present value as the fallback;
    // otherwise a missing key would keep the setting from before the load.
    d->reset(false);
    d->paintBrush = paint;
    d->eraseBrush = erase;

    // Numbers the field's type cannot hold keep the default.
    forEachStoredSetting(*d, [&](const char* key, auto& field, [[maybe_unused]] auto stored) {
        using T = std::remove_reference_t<decltype(field)>;
        const std::string path = group + key;
        // The branch is picked by field type at compile time. Enumerations must be handled before
        // the IntReadAsDouble test, since their `stored` is an enumerator of another type and
        // would not compile against Stored.
        if constexpr (std::is_same_v<T, bool>) {
            field = store.boolValue(path, field);
        } else if constexpr (std::is_same_v<T, float>) {
            if (stored == Stored::Float) {
                field = store.floatValue(path, field);
            } else {
                const double x = store.doubleValue(path, double(field));
                // Infinity, NaN and values such as 1e39 fail this comparison, so the field is left
                // alone.
                if (std::fabs(x) <= double(std::numeric_limits<float>::max())) field = float(x);
            }
        } else if constexpr (std::is_enum_v<T>) {
            // Kept as stored, inside the enumeration or not: what reads a
            // mode treats one it does not know as none of its own.
            field = T(store.intValue(path, int(field)));
        } else if (stored == Stored::IntReadAsDouble) {
            const double x = store.doubleValue(path, double(field));
            // The bounds are open and one beyond the int range because the cast drops the
            // fraction: -2147483648.5 still becomes -2147483648, and 12.9 becomes 12. NaN fails
            // both tests.
            if (x > -2147483649.0 && x < 2147483648.0) field = int(x);
        } else {
            field = store.intValue(path, field);
        }
    });
    // Loaded as the tool before it too, so that switching back goes nowhere.
    const CanvasToolMode tool = d->v.currentTool;
    // previousTool is not among the stored settings, so it takes its value from the tool just
    // loaded.
    setCurrentTool(tool);
    setCurrentTool(tool);
}

void CanvasToolsSettings::saveTo(ToolSettingsStore& store, const std::string& group) const {
    // The visitor takes its fields by const reference, so both the reference and the const are
    // stripped before the type is compared.
    forEachStoredSetting(std::as_const(*d), [&](const char* key, const auto& field, auto stored) {
        using T = std::remove_cv_t<std::remove_reference_t<decltype(field)>>;
        const std::string path = group + key;
        if constexpr (std::is_same_v<T, bool>) {
            store.setBool(path, field);
        } else if constexpr (std::is_same_v<T, float>) {
            if (stored == Stored::Float)
                store.setFloat(path, field);
            else
                store.setDouble(path, double(field));
        } else {
            // Takes enumerations and both kinds of integer; a mode outside its enumeration is
            // written back with the number it was loaded with.
            store.setInt(path, int(field));
        }
    });
}
