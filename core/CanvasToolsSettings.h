#pragma once
#include "CanvasToolsSettingsData.h"
#include "QuillCoreExport.h"
#include "G3D/Vector2.h"
#include <memory>
#include <string>

class ToolSettingsStore;

// State of the 2-D canvas tools: current and previous tool, tool colour,
// paint and erase brushes and every tool's options. The program's subclass
// is the application's one instance and persists it per workspace through
// load() and save(), which loadFrom() and saveTo() implement over any
// settings store.
class QUILLCORE_API CanvasToolsSettings {
public:
    CanvasToolsSettings();
    virtual ~CanvasToolsSettings();
    CanvasToolsSettings(const CanvasToolsSettings&) = delete;
    CanvasToolsSettings& operator=(const CanvasToolsSettings&) = delete;

    virtual void reset();
    virtual void load(const std::string& group) = 0;
    virtual void save(const std::string& group) = 0;

    // "UI/" + workspace + "/ToolSettings/CanvasTools/".
    static std::string settingsGroup(const std::string& workspace);

    const CanvasToolMode& currentTool() const { return d->v.currentTool; }
    const CanvasToolMode& previousTool() const { return d->v.previousTool; }
    // The current tool becomes the previous one.
    void setCurrentTool(CanvasToolMode tool);

    CanvasToolTargetPanelsMode targetPanelsMode() { return d->v.targetPanelsMode; }
    void setTargetPanelsMode(const CanvasToolTargetPanelsMode& v) { d->v.targetPanelsMode = v; }
    CanvasToolTargetPanelsLayersMode targetPanelsLayersMode() { return d->v.targetPanelsLayersMode; }
    void setTargetPanelsLayersMode(const CanvasToolTargetPanelsLayersMode& v) { d->v.targetPanelsLayersMode = v; }
    CanvasToolHandMode handMode() const { return d->v.handMode; }
    void setHandMode(const CanvasToolHandMode& v) { d->v.handMode = v; }
    CanvasToolZoomMode zoomMode() const { return d->v.zoomMode; }
    void setZoomMode(const CanvasToolZoomMode& v) { d->v.zoomMode = v; }
    CanvasToolBrushMode paintBrushMode() const { return d->v.paintBrushMode; }
    void setPaintBrushMode(const CanvasToolBrushMode& v) { d->v.paintBrushMode = v; }
    CanvasToolBrushMode eraseBrushMode() const { return d->v.eraseBrushMode; }
    void setEraseBrushMode(const CanvasToolBrushMode& v) { d->v.eraseBrushMode = v; }
    CanvasToolFillMode fillMode() const { return d->v.fillMode; }
    void setFillMode(const CanvasToolFillMode& v) { d->v.fillMode = v; }
    int smartFillExpandAmount() const { return d->v.smartFillExpandAmount; }
    void setSmartFillExpandAmount(int v) { d->v.smartFillExpandAmount = v; }
    CanvasToolFillSmartMode smartFillQuickMode() const { return d->v.smartFillQuickMode; }
    void setSmartFillQuickMode(const CanvasToolFillSmartMode& v) { d->v.smartFillQuickMode = v; }
    bool smartFillNewLayer() const { return d->v.smartFillNewLayer; }
    void setSmartFillNewLayer(bool v) { d->v.smartFillNewLayer = v; }
    bool smartFillUseCanvasBoundary() const { return d->v.smartFillUseCanvasBoundary; }
    void setSmartFillUseCanvasBoundary(bool v) { d->v.smartFillUseCanvasBoundary = v; }
    const float& paintBucketFillTolerance() const { return d->v.paintBucketFillTolerance; }
    void setPaintBucketFillTolerance(const float& v) { d->v.paintBucketFillTolerance = v; }
    CanvasToolFillBoundaryMode paintBucketFillMode() const { return d->v.paintBucketFillMode; }
    void setPaintBucketFillMode(const CanvasToolFillBoundaryMode& v) { d->v.paintBucketFillMode = v; }
    int paintBucketFillRangeX() const { return d->v.paintBucketFillRangeX; }
    void setPaintBucketFillRangeX(int v) { d->v.paintBucketFillRangeX = v; }
    int paintBucketFillRangeY() const { return d->v.paintBucketFillRangeY; }
    void setPaintBucketFillRangeY(int v) { d->v.paintBucketFillRangeY = v; }
    bool gradientInteractivePreview() const { return d->v.gradientInteractivePreview; }
    void setGradientInteractivePreview(bool v) { d->v.gradientInteractivePreview = v; }
    const float& gradientOpacityA() const { return d->v.gradientOpacityA; }
    void setGradientOpacityA(const float& v) { d->v.gradientOpacityA = v; }
    const float& gradientOpacityB() const { return d->v.gradientOpacityB; }
    void setGradientOpacityB(const float& v) { d->v.gradientOpacityB = v; }
    bool gradientBehind() const { return d->v.gradientBehind; }
    void setGradientBehind(bool v) { d->v.gradientBehind = v; }
    bool gradientNewLayer() const { return d->v.gradientNewLayer; }
    void setGradientNewLayer(bool v) { d->v.gradientNewLayer = v; }
    bool eyedropperAllVisibleLayers() const { return d->v.eyedropperAllVisibleLayers; }
    void setEyedropperAllVisibleLayers(bool v) { d->v.eyedropperAllVisibleLayers = v; }
    bool eyedropperCompositeBackgroundColor() const { return d->v.eyedropperCompositeBackgroundColor; }
    void setEyedropperCompositeBackgroundColor(bool v) { d->v.eyedropperCompositeBackgroundColor = v; }
    CanvasToolLassoMode lassoSettings() const { return d->v.lassoSettings; }
    void setLassoSettings(const CanvasToolLassoMode& v) { d->v.lassoSettings = v; }
    CanvasToolFillMode selectionFillMode() const { return d->v.selectionFillMode; }
    void setSelectionFillMode(const CanvasToolFillMode& v) { d->v.selectionFillMode = v; }
    int smartSelectionFillExpandAmount() const { return d->v.smartSelectionFillExpandAmount; }
    void setSmartSelectionFillExpandAmount(int v) { d->v.smartSelectionFillExpandAmount = v; }
    CanvasToolFillSmartMode smartSelectionFillQuickMode() const { return d->v.smartSelectionFillQuickMode; }
    void setSmartSelectionFillQuickMode(const CanvasToolFillSmartMode& v) { d->v.smartSelectionFillQuickMode = v; }
    bool smartSelectionFillUseCanvasBoundary() const { return d->v.smartSelectionFillUseCanvasBoundary; }
    void setSmartSelectionFillUseCanvasBoundary(bool v) { d->v.smartSelectionFillUseCanvasBoundary = v; }
    const float& magicWandFillTolerance() const { return d->v.magicWandFillTolerance; }
    void setMagicWandFillTolerance(const float& v) { d->v.magicWandFillTolerance = v; }
    CanvasToolFillBoundaryMode magicWandFillMode() const { return d->v.magicWandFillMode; }
    void setMagicWandFillMode(const CanvasToolFillBoundaryMode& v) { d->v.magicWandFillMode = v; }
    int magicWandFillRangeX() const { return d->v.magicWandFillRangeX; }
    void setMagicWandFillRangeX(int v) { d->v.magicWandFillRangeX = v; }
    int magicWandFillRangeY() const { return d->v.magicWandFillRangeY; }
    void setMagicWandFillRangeY(int v) { d->v.magicWandFillRangeY = v; }
    bool showBoundaries() const { return d->v.showBoundaries; }
    void setShowBoundaries(bool v) { d->v.showBoundaries = v; }
    CanvasToolMoveMode moveMode() const { return d->v.moveMode; }
    void setMoveMode(const CanvasToolMoveMode& v) { d->v.moveMode = v; }
    CanvasToolCloneMode cloneMode() const { return d->v.cloneMode; }
    void setCloneMode(const CanvasToolCloneMode& v) { d->v.cloneMode = v; }
    CanvasToolAutoSelectMode autoSelectMode() const { return d->v.autoSelectMode; }
    void setAutoSelectMode(const CanvasToolAutoSelectMode& v) { d->v.autoSelectMode = v; }
    bool transformOnCompleteSwitchToPreviousTool() const { return d->v.transformOnCompleteSwitchToPreviousTool; }
    void setTransformOnCompleteSwitchToPreviousTool(bool v) { d->v.transformOnCompleteSwitchToPreviousTool = v; }
    bool transformOnCompleteClearSelectionMask() const { return d->v.transformOnCompleteClearSelectionMask; }
    void setTransformOnCompleteClearSelectionMask(bool v) { d->v.transformOnCompleteClearSelectionMask = v; }
    CanvasToolTransformDistortMode transformDistortMode() const { return d->v.transformDistortMode; }
    void setTransformDistortMode(const CanvasToolTransformDistortMode& v) { d->v.transformDistortMode = v; }
    int textCursorPos() const { return d->v.textCursorPos; }
    void setTextCursorPos(int v) { d->v.textCursorPos = v; }
    int textSelectionStart() const { return d->v.textSelectionStart; }
    void setTextSelectionStart(int v) { d->v.textSelectionStart = v; }
    int textSelectionEnd() const { return d->v.textSelectionEnd; }
    void setTextSelectionEnd(int v) { d->v.textSelectionEnd = v; }
    bool textShowBoundaries() const { return d->v.textShowBoundaries; }
    void setTextShowBoundaries(bool v) { d->v.textShowBoundaries = v; }
    bool textScaleFontSizes() const { return d->v.textScaleFontSizes; }
    void setTextScaleFontSizes(bool v) { d->v.textScaleFontSizes = v; }
    int cropOffsetX() const { return d->v.cropOffsetX; }
    void setCropOffsetX(int v) { d->v.cropOffsetX = v; }
    int cropOffsetY() const { return d->v.cropOffsetY; }
    void setCropOffsetY(int v) { d->v.cropOffsetY = v; }
    int cropWidth() const { return d->v.cropWidth; }
    void setCropWidth(int v) { d->v.cropWidth = v; }
    int cropHeight() const { return d->v.cropHeight; }
    void setCropHeight(int v) { d->v.cropHeight = v; }
    bool cropDeletePixels() const { return d->v.cropDeletePixels; }
    void setCropDeletePixels(bool v) { d->v.cropDeletePixels = v; }
    const G3D::Color3& currentToolColorRGB() const { return *d->currentToolColorRGB; }
    const G3D::Vector3& currentToolColorHSV() const { return *d->currentToolColorHSV; }
    std::shared_ptr<G3D::Color3>& currentToolColorRGBPtr() { return d->currentToolColorRGB; }
    std::shared_ptr<G3D::Vector3>& currentToolColorHSVPtr() { return d->currentToolColorHSV; }
    // Each keeps the other form in step.
    void setCurrentToolColorRGB(const G3D::Color3& rgb);
    void setCurrentToolColorHSV(const G3D::Vector3& hsv);

    const G3D::Color3& gradientColorA() const { return *d->gradientColorA; }
    const G3D::Color3& gradientColorB() const { return *d->gradientColorB; }
    std::shared_ptr<G3D::Color3>& gradientColorAPtr() { return d->gradientColorA; }
    std::shared_ptr<G3D::Color3>& gradientColorBPtr() { return d->gradientColorB; }
    void setGradientColorA(const G3D::Color3& c) { *d->gradientColorA = c; }
    void setGradientColorB(const G3D::Color3& c) { *d->gradientColorB = c; }

    std::shared_ptr<BrushPreset> paintBrush() const { return d->paintBrush; }
    std::shared_ptr<BrushPreset> eraseBrush() const { return d->eraseBrush; }
    void setPaintBrush(std::shared_ptr<BrushPreset> brush) { d->paintBrush = std::move(brush); }
    void setEraseBrush(std::shared_ptr<BrushPreset> brush) { d->eraseBrush = std::move(brush); }

    std::shared_ptr<LayerTextTypes::Font>& textCurrentFont() { return d->textCurrentFont; }
    const std::shared_ptr<LayerTextTypes::Font>& textCurrentFont() const { return d->textCurrentFont; }
    const std::shared_ptr<LayerTextTypes::ParagraphStyleSheet>& textCurrentParagraphStyleSheet() const {
        return d->textCurrentParagraphStyleSheet;
    }
    std::shared_ptr<LayerTextTypes::ParagraphStyleSheet> textCurrentParagraphStyleSheet() {
        return d->textCurrentParagraphStyleSheet;
    }
    const std::shared_ptr<LayerTextTypes::CharacterStyleSheet>& textCurrentCharacterStyleSheet() const {
        return d->textCurrentCharacterStyleSheet;
    }
    std::shared_ptr<LayerTextTypes::CharacterStyleSheet> textCurrentCharacterStyleSheet() {
        return d->textCurrentCharacterStyleSheet;
    }
    void setTextCurrentFont(std::shared_ptr<LayerTextTypes::Font> font) { d->textCurrentFont = std::move(font); }
    void setTextCurrentParagraphStyleSheet(std::shared_ptr<LayerTextTypes::ParagraphStyleSheet> sheet) {
        d->textCurrentParagraphStyleSheet = std::move(sheet);
    }
    void setTextCurrentCharacterStyleSheet(std::shared_ptr<LayerTextTypes::CharacterStyleSheet> sheet) {
        d->textCurrentCharacterStyleSheet = std::move(sheet);
    }

    // Step the paint or erase brush's radius to the next radius step.
    void paintRadiusIncrease();
    void paintRadiusDecrease();
    void eraseRadiusIncrease();
    void eraseRadiusDecrease();

    // `end` moved so that the drag from `start` points at a multiple of 45
    // degrees, keeping its length.
    static G3D::Vector2 snapVectorTo45Degree(const G3D::Vector2& start, const G3D::Vector2& end);

protected:
    // Defaults for everything but the paint and erase brushes, then the
    // stored keys of `group`.
    void loadFrom(const ToolSettingsStore& store, const std::string& group);
    void saveTo(ToolSettingsStore& store, const std::string& group) const;

private:
    static void stepRadius(BrushPreset* brush, const std::vector<float>& steps, bool up);

    std::unique_ptr<CanvasToolsSettingsData> d;
};
