#pragma once
#include "QuillCoreExport.h"
#include "G3D/Color3.h"
#include "G3D/Vector3.h"
#include <cstdint>
#include <memory>
#include <vector>

class BrushPreset;
namespace LayerTextTypes {
class Font;
class ParagraphStyleSheet;
class CharacterStyleSheet;
} // namespace LayerTextTypes

// The canvas tools; the names are what the tools palette reports.
enum class CanvasToolMode : int32_t {
    None = 0,
    Hand = 1,
    Zoom = 2,
    Paint = 3,
    Eraser = 4,
    Fill = 5,
    Gradient = 6,
    Eyedropper = 7,
    Translate = 8,
    Transform = 9,
    Distort = 10,
    SelectRectangle = 11,
    SelectLasso = 12,
    SelectMagicWand = 13,
    Text = 14,
    Crop = 15,
};
enum class CanvasToolBrushMode : int32_t { Freeform = 0, Line = 1, Rectangle = 2, Circle = 3 };
enum class CanvasToolFillMode : int32_t { Bucket = 0, Opacity = 1, Quick = 2 };
enum class CanvasToolFillBoundaryMode : int32_t { Canvas = 0, Range = 1 };
enum class CanvasToolFillSmartMode : int32_t { Default = 0 };
enum class CanvasToolTargetPanelsMode : int32_t { Current = 0, Selected = 1 };
enum class CanvasToolTargetPanelsLayersMode : int32_t { Current = 0, Selected = 1 };
enum class CanvasToolHandMode : int32_t { Pan = 0, Rotate = 1 };
enum class CanvasToolZoomMode : int32_t { Default = 0 };
enum class CanvasToolLassoMode : int32_t { Polygonal = 0, Freeform = 1 };
enum class CanvasToolMoveMode : int32_t { Move = 0, Clone = 1 };
enum class CanvasToolCloneMode : int32_t { CurrentLayer = 0, NewLayer = 1 };
enum class CanvasToolAutoSelectMode : int32_t { Off = 0, On = 1 };
enum class CanvasToolTransformDistortMode : int32_t { Distort = 0, Skew = 1 };

// The private record of CanvasToolsSettings.
class QUILLCORE_API CanvasToolsSettingsData {
public:
    // Every plain value with its default.
    struct Values {
        CanvasToolMode currentTool = CanvasToolMode(3);
        CanvasToolMode previousTool = CanvasToolMode(0);
        CanvasToolTargetPanelsMode targetPanelsMode = CanvasToolTargetPanelsMode(0);
        CanvasToolTargetPanelsLayersMode targetPanelsLayersMode = CanvasToolTargetPanelsLayersMode(0);
        CanvasToolHandMode handMode = CanvasToolHandMode(0);
        CanvasToolZoomMode zoomMode = CanvasToolZoomMode(0);
        CanvasToolBrushMode paintBrushMode = CanvasToolBrushMode(0);
        CanvasToolBrushMode eraseBrushMode = CanvasToolBrushMode(0);
        CanvasToolFillMode fillMode = CanvasToolFillMode(0);
        int smartFillExpandAmount = 100;
        CanvasToolFillSmartMode smartFillQuickMode = CanvasToolFillSmartMode(0);
        bool smartFillNewLayer = true;
        bool smartFillUseCanvasBoundary = true;
        float paintBucketFillTolerance = 0.15f;
        CanvasToolFillBoundaryMode paintBucketFillMode = CanvasToolFillBoundaryMode(0);
        int paintBucketFillRangeX = 1000;
        int paintBucketFillRangeY = 1000;
        bool gradientInteractivePreview = true;
        float gradientOpacityA = 1.0f;
        float gradientOpacityB = 1.0f;
        bool gradientBehind = false;
        bool gradientNewLayer = true;
        bool eyedropperAllVisibleLayers = true;
        bool eyedropperCompositeBackgroundColor = true;
        CanvasToolLassoMode lassoSettings = CanvasToolLassoMode(1);
        CanvasToolFillMode selectionFillMode = CanvasToolFillMode(0);
        int smartSelectionFillExpandAmount = 100;
        CanvasToolFillSmartMode smartSelectionFillQuickMode = CanvasToolFillSmartMode(0);
        bool smartSelectionFillUseCanvasBoundary = true;
        float magicWandFillTolerance = 0.15f;
        CanvasToolFillBoundaryMode magicWandFillMode = CanvasToolFillBoundaryMode(0);
        int magicWandFillRangeX = 1000;
        int magicWandFillRangeY = 1000;
        bool showBoundaries = true;
        CanvasToolMoveMode moveMode = CanvasToolMoveMode(0);
        CanvasToolCloneMode cloneMode = CanvasToolCloneMode(1);
        CanvasToolAutoSelectMode autoSelectMode = CanvasToolAutoSelectMode(1);
        bool transformOnCompleteSwitchToPreviousTool = false;
        bool transformOnCompleteClearSelectionMask = false;
        CanvasToolTransformDistortMode transformDistortMode = CanvasToolTransformDistortMode(0);
        int textCursorPos = -1;
        int textSelectionStart = -1;
        int textSelectionEnd = -1;
        bool textShowBoundaries = true;
        bool textScaleFontSizes = true;
        int cropOffsetX = 0;
        int cropOffsetY = 0;
        int cropWidth = 0;
        int cropHeight = 0;
        bool cropDeletePixels = true;
    };

    CanvasToolsSettingsData();
    virtual ~CanvasToolsSettingsData();
    CanvasToolsSettingsData(const CanvasToolsSettingsData&) = delete;
    CanvasToolsSettingsData& operator=(const CanvasToolsSettingsData&) = delete;

    // Defaults again. With `replaceObjects` false the brush and colour
    // objects are reset in place, so whoever shares them sees the change;
    // the text styles are always new objects.
    virtual void reset(bool replaceObjects);

    Values v;
    std::shared_ptr<G3D::Color3> currentToolColorRGB;
    std::shared_ptr<G3D::Vector3> currentToolColorHSV;
    std::shared_ptr<BrushPreset> paintBrush;
    std::shared_ptr<BrushPreset> eraseBrush;
    std::shared_ptr<G3D::Color3> gradientColorA;
    std::shared_ptr<G3D::Color3> gradientColorB;
    std::shared_ptr<LayerTextTypes::Font> textCurrentFont;
    std::shared_ptr<LayerTextTypes::ParagraphStyleSheet> textCurrentParagraphStyleSheet;
    std::shared_ptr<LayerTextTypes::CharacterStyleSheet> textCurrentCharacterStyleSheet;
    // Brush radii the radius steps move between, ascending.
    std::vector<float> radiusSteps;
};
