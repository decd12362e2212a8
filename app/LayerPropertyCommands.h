#pragma once
#include "PanelCommand.h"
#include <deque>
#include <map>
#include <string>
#include <vector>

// One value per layer set by exec, the replaced values put back by undo.
// The old values are read on the first exec (unless the caller gave them)
// and never again, so undo after any number of redos and merges returns
// every layer to where it was before the command first ran.
template <typename Value>
class LayerValueCommand : public PanelCommand {
public:
    ~LayerValueCommand() override = default;

    void exec() override;
    void undo() override;
    void redo() override { redoByExec(); }
    bool completesTools() const override { return m_notices == Notices::CanvasAfterTools; }

protected:
    // How a member tells the rest of the system.
    enum class Notices {
        Canvas,           // each layer's tiles, then the panel and its preview
        CanvasAfterTools, // the same, pending tool edits finished first
        CurrentLayerOnly  // the panel changed and the current layer notice
    };

    LayerValueCommand(const std::string& panelUuid, std::vector<std::string> layerUuids, std::vector<Value> newValues,
                      std::vector<Value> oldValues, Notices notices);

    virtual Value value(const Layer& layer) const = 0;
    virtual void setValue(Layer& layer, const Value& value) const = 0;
    // Takes a new value for the same layers; true when the uuids differ
    // and a new command is needed.
    bool takeValue(const std::vector<std::string>& uuids, const Value& value);

    std::vector<std::string> layerUuids;
    std::vector<Value> newValues;
    std::vector<Value> oldValues;

private:
    void apply(const std::vector<Value>& values, bool readOld, bool atExec);

    Notices m_notices;
};

class SetLayerBlendTypeCommand : public LayerValueCommand<int> {
public:
    SetLayerBlendTypeCommand(const std::string& panelUuid, const std::string& layerUuid, int blendType);
    SetLayerBlendTypeCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                             std::vector<int> blendTypes);
    void name(std::string& text) override { text = "Change Layer Blend Type"; }
    bool mergeWith(const std::vector<std::string>& layerUuids, int blendType);

protected:
    int value(const Layer& layer) const override;
    void setValue(Layer& layer, const int& value) const override;
};

class SetLayerOpacityCommand : public LayerValueCommand<float> {
public:
    SetLayerOpacityCommand(const std::string& panelUuid, const std::string& layerUuid, float opacity);
    SetLayerOpacityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                           std::vector<float> opacities);
    SetLayerOpacityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                           std::vector<float> opacities, std::vector<float> oldOpacities);
    void name(std::string& text) override { text = "Change Layers Opacity"; }
    // A slider step in percent: every layer gets percent / 100.
    bool mergeWith(const std::vector<std::string>& layerUuids, float percent);

protected:
    float value(const Layer& layer) const override;
    void setValue(Layer& layer, const float& value) const override;
};

class SetLayerVisibilityCommand : public LayerValueCommand<bool> {
public:
    SetLayerVisibilityCommand(const std::string& panelUuid, const std::string& layerUuid, bool visible);
    SetLayerVisibilityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                              std::vector<bool> visible);
    SetLayerVisibilityCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                              std::vector<bool> visible, std::vector<bool> oldVisible);
    void name(std::string& text) override { text = "Change Layers Visibility"; }

protected:
    bool value(const Layer& layer) const override;
    void setValue(Layer& layer, const bool& value) const override;
};

// The value is the editable flag: false locks.
class SetLayerLockedCommand : public LayerValueCommand<bool> {
public:
    SetLayerLockedCommand(const std::string& panelUuid, const std::string& layerUuid, bool editable);
    SetLayerLockedCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                          std::vector<bool> editable);
    SetLayerLockedCommand(const std::string& panelUuid, std::vector<std::string> layerUuids, std::vector<bool> editable,
                          std::vector<bool> oldEditable);
    void name(std::string& text) override { text = "Change Layer Locked"; }

protected:
    bool value(const Layer& layer) const override;
    void setValue(Layer& layer, const bool& value) const override;
};

class SetLayerGroupExpandCommand : public LayerValueCommand<bool> {
public:
    SetLayerGroupExpandCommand(const std::string& panelUuid, const std::string& layerUuid, bool expand);
    SetLayerGroupExpandCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                               std::vector<bool> expand);
    SetLayerGroupExpandCommand(const std::string& panelUuid, std::vector<std::string> layerUuids,
                               std::vector<bool> expand, std::vector<bool> oldExpand);
    void name(std::string& text) override { text = "Change Group Layers Expand"; }

protected:
    bool value(const Layer& layer) const override;
    void setValue(Layer& layer, const bool& value) const override;
};

// Makes a layer current and replaces the whole selection by it and the
// given layers.
class SetCurrentLayerCommand : public PanelCommand {
public:
    bool completesTools() const override { return true; }
    SetCurrentLayerCommand(const std::string& panelUuid, const std::string& layerUuid);
    SetCurrentLayerCommand(const std::string& panelUuid, const std::deque<std::string>& selectedLayerUuids,
                           const std::string& layerUuid);
    ~SetCurrentLayerCommand() override;

    void exec() override;
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Select Layers"; }

private:
    std::string currentLayerUuid;
    std::vector<std::string> selectedLayerUuids;
    std::string previousCurrentLayerUuid;
    std::map<std::string, bool> previousSelection;
};
