#include "CanvasToolsSettings.h"
#include "BrushPreset.h"
#include "ToolSettingsStore.h"
#include <cmath>
#include <limits>

CanvasToolsSettings::CanvasToolsSettings() : d(std::make_unique<CanvasToolsSettingsData>()) {}

CanvasToolsSettings::~CanvasToolsSettings() = default;

void CanvasToolsSettings::reset() { d->reset(false); }

std::string CanvasToolsSettings::settingsGroup(const std::string& workspace) {
    return "UI/" + workspace + "/ToolSettings/CanvasTools/";
}

void CanvasToolsSettings::setCurrentTool(CanvasToolMode tool) {
    d->v.previousTool = d->v.currentTool;
    d->v.currentTool = tool;
}

void CanvasToolsSettings::setCurrentToolColorRGB(const G3D::Color3& rgb) {
    *d->currentToolColorRGB = rgb;
    *d->currentToolColorHSV = G3D::Color3::toHSV(rgb);
}

void CanvasToolsSettings::setCurrentToolColorHSV(const G3D::Vector3& hsv) {
    *d->currentToolColorHSV = hsv;
    *d->currentToolColorRGB = G3D::Color3::fromHSV(hsv);
}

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

void CanvasToolsSettings::paintRadiusIncrease() { stepRadius(d->paintBrush.get(), d->radiusSteps, true); }
void CanvasToolsSettings::paintRadiusDecrease() { stepRadius(d->paintBrush.get(), d->radiusSteps, false); }
void CanvasToolsSettings::eraseRadiusIncrease() { stepRadius(d->eraseBrush.get(), d->radiusSteps, true); }
void CanvasToolsSettings::eraseRadiusDecrease() { stepRadius(d->eraseBrush.get(), d->radiusSteps, false); }

G3D::Vector2 CanvasToolsSettings::snapVectorTo45Degree(const G3D::Vector2& start, const G3D::Vector2& end) {
    const G3D::Vector2 delta = end - start;
    const float length = delta.length();
    // A drag of no length has no direction to snap.
    if (!(length > 0.0f)) return start;
    const float a = G3D::Vector2::unitX().angle(delta / length);
    const float pi = 3.14159265358979f;
    float s = 0.0f;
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

void CanvasToolsSettings::loadFrom(const ToolSettingsStore& store, const std::string& group) {
    // The brushes belong to the brush libraries: reset around them.
    auto paint = d->paintBrush, erase = d->eraseBrush;
    d->paintBrush = std::make_shared<BrushPreset>();
    d->eraseBrush = std::make_shared<BrushPreset>();
    d->reset(false);
    d->paintBrush = paint;
    d->eraseBrush = erase;

    CanvasToolsSettingsData::Values& v = d->v;
    auto i = [&](const char* key, int& field) { field = store.intValue(group + key, field); };
    // A stored number outside the enumeration keeps the default: tools and
    // option pages index by these.
    auto e = [&](const char* key, auto& field, std::remove_reference_t<decltype(field)> last) {
        using T = std::remove_reference_t<decltype(field)>;
        const int n = store.intValue(group + key, int(field));
        if (n >= 0 && n <= int(last)) field = T(n);
    };
    auto b = [&](const char* key, bool& field) { field = store.boolValue(group + key, field); };
    // Numbers the narrower type cannot hold keep the default.
    auto range = [&](const char* key, int& field) {
        const double x = store.doubleValue(group + key, double(field));
        if (x > -2147483649.0 && x < 2147483648.0) field = int(x);
    };
    auto tolerance = [&](const char* key, float& field) {
        const double x = store.doubleValue(group + key, double(field));
        if (std::fabs(x) <= double(std::numeric_limits<float>::max())) field = float(x);
    };
    auto f = [&](const char* key, float& field) { field = store.floatValue(group + key, field); };

    CanvasToolMode tool = v.currentTool;
    e("currentTool", tool, CanvasToolMode::Crop);
    setCurrentTool(tool);
    setCurrentTool(tool);
    e("targetPanelsMode", v.targetPanelsMode, CanvasToolTargetPanelsMode::SelectedPanels);
    e("targetPanelsLayersMode", v.targetPanelsLayersMode, CanvasToolTargetPanelsLayersMode::SelectedLayers);
    e("handMode", v.handMode, CanvasToolHandMode::Rotate);
    e("zoomMode", v.zoomMode, CanvasToolZoomMode::Default);
    e("paintBrushMode", v.paintBrushMode, CanvasToolBrushMode::Circle);
    e("eraseBrushMode", v.eraseBrushMode, CanvasToolBrushMode::Circle);
    e("fillMode", v.fillMode, CanvasToolFillMode::QuickMatte);
    i("smartFillExpandAmount", v.smartFillExpandAmount);
    e("smartFillQuickMode", v.smartFillQuickMode, CanvasToolFillSmartMode::Default);
    e("paintBucketFillMode", v.paintBucketFillMode, CanvasToolFillBoundaryMode::PixelRange);
    e("lassoSettings", v.lassoSettings, CanvasToolLassoMode::Freeform);
    e("selectionFillMode", v.selectionFillMode, CanvasToolFillMode::QuickMatte);
    i("smartSelectionFillExpandAmount", v.smartSelectionFillExpandAmount);
    e("smartSelectionFillQuickMode", v.smartSelectionFillQuickMode, CanvasToolFillSmartMode::Default);
    e("magicWandFillMode", v.magicWandFillMode, CanvasToolFillBoundaryMode::PixelRange);
    e("moveMode", v.moveMode, CanvasToolMoveMode::Clone);
    e("cloneMode", v.cloneMode, CanvasToolCloneMode::NewLayer);
    e("autoSelectMode", v.autoSelectMode, CanvasToolAutoSelectMode::On);
    e("transformDistortMode", v.transformDistortMode, CanvasToolTransformDistortMode::Skew);
    range("paintBucketFillRangeX", v.paintBucketFillRangeX);
    range("paintBucketFillRangeY", v.paintBucketFillRangeY);
    range("magicWandFillRangeX", v.magicWandFillRangeX);
    range("magicWandFillRangeY", v.magicWandFillRangeY);
    G3D::Color3& rgb = *d->currentToolColorRGB;
    G3D::Vector3& hsv = *d->currentToolColorHSV;
    tolerance("paintColorR", rgb.r);
    tolerance("paintColorG", rgb.g);
    tolerance("paintColorB", rgb.b);
    tolerance("paintColorH", hsv.x);
    tolerance("paintColorS", hsv.y);
    tolerance("paintColorV", hsv.z);
    tolerance("paintBucketFillTolerance", v.paintBucketFillTolerance);
    tolerance("magicWandFillTolerance", v.magicWandFillTolerance);
    G3D::Color3& ga = *d->gradientColorA;
    G3D::Color3& gb = *d->gradientColorB;
    f("gradientColorAR", ga.r);
    f("gradientColorAG", ga.g);
    f("gradientColorAB", ga.b);
    f("gradientColorBR", gb.r);
    f("gradientColorBG", gb.g);
    f("gradientColorBB", gb.b);
    f("gradientOpacityA", v.gradientOpacityA);
    f("gradientOpacityB", v.gradientOpacityB);
    b("smartFillNewLayer", v.smartFillNewLayer);
    b("smartFillUseCanvasBoundary", v.smartFillUseCanvasBoundary);
    b("gradientInteractivePreview", v.gradientInteractivePreview);
    b("gradientBehind", v.gradientBehind);
    b("gradientNewLayer", v.gradientNewLayer);
    b("eyedropperAllVisibleLayers", v.eyedropperAllVisibleLayers);
    b("eyedropperCompositeBackgroundColor", v.eyedropperCompositeBackgroundColor);
    b("smartSelectionFillUseCanvasBoundary", v.smartSelectionFillUseCanvasBoundary);
    b("showBoundaries", v.showBoundaries);
    b("transformOnCompleteSwitchToPreviousTool", v.transformOnCompleteSwitchToPreviousTool);
    b("transformOnCompleteClearSelectionMask", v.transformOnCompleteClearSelectionMask);
    b("textShowBoundaries", v.textShowBoundaries);
    b("textScaleFontSizes", v.textScaleFontSizes);
}

void CanvasToolsSettings::saveTo(ToolSettingsStore& store, const std::string& group) const {
    const CanvasToolsSettingsData::Values& v = d->v;
    auto i = [&](const char* key, auto value) { store.setInt(group + key, int(value)); };
    auto b = [&](const char* key, bool value) { store.setBool(group + key, value); };
    auto dbl = [&](const char* key, float value) { store.setDouble(group + key, double(value)); };
    auto f = [&](const char* key, float value) { store.setFloat(group + key, value); };

    i("currentTool", v.currentTool);
    i("targetPanelsMode", v.targetPanelsMode);
    i("targetPanelsLayersMode", v.targetPanelsLayersMode);
    i("handMode", v.handMode);
    i("zoomMode", v.zoomMode);
    i("paintBrushMode", v.paintBrushMode);
    i("eraseBrushMode", v.eraseBrushMode);
    i("fillMode", v.fillMode);
    i("smartFillExpandAmount", v.smartFillExpandAmount);
    i("smartFillQuickMode", v.smartFillQuickMode);
    i("paintBucketFillMode", v.paintBucketFillMode);
    i("lassoSettings", v.lassoSettings);
    i("selectionFillMode", v.selectionFillMode);
    i("smartSelectionFillExpandAmount", v.smartSelectionFillExpandAmount);
    i("smartSelectionFillQuickMode", v.smartSelectionFillQuickMode);
    i("magicWandFillMode", v.magicWandFillMode);
    i("moveMode", v.moveMode);
    i("cloneMode", v.cloneMode);
    i("autoSelectMode", v.autoSelectMode);
    i("transformDistortMode", v.transformDistortMode);
    i("paintBucketFillRangeX", v.paintBucketFillRangeX);
    i("paintBucketFillRangeY", v.paintBucketFillRangeY);
    i("magicWandFillRangeX", v.magicWandFillRangeX);
    i("magicWandFillRangeY", v.magicWandFillRangeY);
    const G3D::Color3& rgb = *d->currentToolColorRGB;
    const G3D::Vector3& hsv = *d->currentToolColorHSV;
    dbl("paintColorR", rgb.r);
    dbl("paintColorG", rgb.g);
    dbl("paintColorB", rgb.b);
    dbl("paintColorH", hsv.x);
    dbl("paintColorS", hsv.y);
    dbl("paintColorV", hsv.z);
    dbl("paintBucketFillTolerance", v.paintBucketFillTolerance);
    dbl("magicWandFillTolerance", v.magicWandFillTolerance);
    const G3D::Color3& ga = *d->gradientColorA;
    const G3D::Color3& gb = *d->gradientColorB;
    f("gradientColorAR", ga.r);
    f("gradientColorAG", ga.g);
    f("gradientColorAB", ga.b);
    f("gradientColorBR", gb.r);
    f("gradientColorBG", gb.g);
    f("gradientColorBB", gb.b);
    f("gradientOpacityA", v.gradientOpacityA);
    f("gradientOpacityB", v.gradientOpacityB);
    b("smartFillNewLayer", v.smartFillNewLayer);
    b("smartFillUseCanvasBoundary", v.smartFillUseCanvasBoundary);
    b("gradientInteractivePreview", v.gradientInteractivePreview);
    b("gradientBehind", v.gradientBehind);
    b("gradientNewLayer", v.gradientNewLayer);
    b("eyedropperAllVisibleLayers", v.eyedropperAllVisibleLayers);
    b("eyedropperCompositeBackgroundColor", v.eyedropperCompositeBackgroundColor);
    b("smartSelectionFillUseCanvasBoundary", v.smartSelectionFillUseCanvasBoundary);
    b("showBoundaries", v.showBoundaries);
    b("transformOnCompleteSwitchToPreviousTool", v.transformOnCompleteSwitchToPreviousTool);
    b("transformOnCompleteClearSelectionMask", v.transformOnCompleteClearSelectionMask);
    b("textShowBoundaries", v.textShowBoundaries);
    b("textScaleFontSizes", v.textScaleFontSizes);
}
