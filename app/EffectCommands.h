#pragma once
#include "PanelCommand.h"
#include "PixelUndoData.h"
#include "TileSnapshot.h"
#include <memory>
#include <string>
#include <vector>

class Effect;
class Layer;

// The base of the effect commands: an image effect of the raster core
// applied to chosen bitmap layers of one panel, limited to the selection
// when one is in force. Group and text layers are skipped. Undo keeps the
// tiles the effect changed, before and (from the first undo) after.
class EffectCommand : public PanelCommand, public PixelUndoData {
public:
    EffectCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids);
    ~EffectCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Effect"; }

    // Applies the effect to one layer of the panel.
    void applyEffect(const std::string& layerUuid);

    UndoFootprint undoFootprint() const override;

protected:
    // The effect with the command's parameters over these layers; empty
    // when the parameters leave the pixels as they are.
    virtual std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                                 std::shared_ptr<Layer> mask) const = 0;

private:
    void put(bool redo);

    std::vector<std::string> layerUuids;
    // Per layer: the tiles the effect changed, as they were and as it left them.
    std::vector<TileSnapshot> undoLayers;
    std::vector<TileSnapshot> redoLayers;
    // Where applyEffect keeps the tiles it is about to change.
    TileSnapshot* m_recording = nullptr;
};

class EffectBrightnessContrastCommand : public EffectCommand {
public:
    EffectBrightnessContrastCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids,
                                    float brightness, float contrast);
    void name(std::string& text) override { text = "Effect: Brightness & Contrast"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float brightness, contrast;
};

class EffectGaussianBlurCommand : public EffectCommand {
public:
    EffectGaussianBlurCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, float radius);
    void name(std::string& text) override { text = "Effect: Gaussian Blur"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float radius;
};

class EffectHueSaturationCommand : public EffectCommand {
public:
    EffectHueSaturationCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, float hue,
                               float saturation, float lightness);
    void name(std::string& text) override { text = "Effect: Hue & Saturation"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float hue, saturation, lightness;
};

class EffectInvertCommand : public EffectCommand {
public:
    EffectInvertCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids);
    void name(std::string& text) override { text = "Effect: Invert"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;
};

class EffectLevelsCommand : public EffectCommand {
public:
    EffectLevelsCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, float inShadow,
                        float inMidtone, float inHighlight, float outShadow, float outHighlight);
    void name(std::string& text) override { text = "Effect: Levels"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float inShadow, inMidtone, inHighlight, outShadow, outHighlight;
};

class EffectMotionBlurCommand : public EffectCommand {
public:
    EffectMotionBlurCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, float radius,
                            float angle);
    void name(std::string& text) override { text = "Effect: Motion Blur"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float radius, angle;
};

class EffectRadialBlurCommand : public EffectCommand {
public:
    EffectRadialBlurCommand(const std::string& panelUuid, const std::vector<std::string>& layerUuids, float zoom,
                            float rotation, float offsetX, float offsetY);
    void name(std::string& text) override { text = "Effect: Radial Blur"; }

protected:
    std::unique_ptr<Effect> createEffect(std::shared_ptr<Layer> source, std::shared_ptr<Layer> result,
                                         std::shared_ptr<Layer> mask) const override;

private:
    float zoom, rotation, offsetX, offsetY;
};
