#include "CanvasToolsSettingsData.h"
#include "BrushPreset.h"
#include "QuillCoreStreams.h"
#include "CharacterStyleSheet.h"
#include "Font.h"
#include "ParagraphStyleSheet.h"

CanvasToolsSettingsData::CanvasToolsSettingsData() {
    CanvasToolsSettingsData::reset(false);
    radiusSteps = {0.5f, 1,   1.5f, 2,   2.5f, 3,   3.5f, 4,   5,   6,    7,    8,    9,    10,   15,
                   20,   25,  30,   35,  40,   45,  50,   60,  70,  80,   90,   100,  125,  150,  175,
                   200,  250, 300,  400, 500,  600, 700,  800, 900, 1000, 1200, 1400, 1600, 1800, 2000};
}

CanvasToolsSettingsData::~CanvasToolsSettingsData() = default;

void CanvasToolsSettingsData::reset(bool replaceObjects) {
    *out << "CanvasToolsSettingsData::reset " << std::endl;
    v = Values();

    if (replaceObjects || !paintBrush) paintBrush = std::make_shared<BrushPreset>();
    paintBrush->resetToDefault();
    if (replaceObjects || !eraseBrush) eraseBrush = std::make_shared<BrushPreset>();
    eraseBrush->resetToDefault();

    if (replaceObjects || !currentToolColorRGB || !currentToolColorHSV) {
        currentToolColorRGB = std::make_shared<G3D::Color3>();
        currentToolColorHSV = std::make_shared<G3D::Vector3>();
    }
    *currentToolColorRGB = G3D::Color3(0.19f, 0.33f, 0.73f);
    *currentToolColorHSV = G3D::Color3::toHSV(*currentToolColorRGB);

    if (replaceObjects || !gradientColorA || !gradientColorB) {
        gradientColorA = std::make_shared<G3D::Color3>();
        gradientColorB = std::make_shared<G3D::Color3>();
    }
    *gradientColorA = G3D::Color3::red();
    *gradientColorB = G3D::Color3::green();

    textCurrentFont = std::make_shared<LayerTextTypes::Font>();
    textCurrentParagraphStyleSheet = std::make_shared<LayerTextTypes::ParagraphStyleSheet>();
    textCurrentCharacterStyleSheet = std::make_shared<LayerTextTypes::CharacterStyleSheet>();
}
