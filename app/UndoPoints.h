#pragma once
#include "Command.h"
#include "G3D/Color3.h"
#include <array>
#include <memory>
#include <string>

class Layer;
class OverlayText;
class Panel;
class Project;

// Undo points: edits made directly on the document (a layer renamed in
// place, a panel's texts typed, a project setting switched) become undoable
// by recording one of these first. It is never executed: captureUndo keeps
// the state before the edit, undo keeps the state after it (captureRedo) and
// writes the before-state back, redo writes the after-state back.

class RenameLayerUndoAction : public Command {
public:
    explicit RenameLayerUndoAction(std::shared_ptr<Layer> layer);
    ~RenameLayerUndoAction() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Rename Layer"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    Workspace* m_workspace = nullptr;
    std::shared_ptr<Layer> m_layer;
    std::string m_beforeUuid, m_beforeLabel;
    std::string m_afterUuid, m_afterLabel;
};

class PanelInfoTextEditUndoAction : public Command {
public:
    explicit PanelInfoTextEditUndoAction(std::shared_ptr<Panel> panel);
    ~PanelInfoTextEditUndoAction() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Panel Info Text Edit"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    // Action, dialogue, camera and notes.
    using Texts = std::array<std::string, 4>;
    void write(const Texts& texts);

    Workspace* m_workspace = nullptr;
    std::shared_ptr<Panel> m_panel;
    Texts m_before, m_after;
};

// The settings undo points: values of the open project read and written
// back through their setters, in a fixed order. Without an open project
// nothing is read, written or announced.
class ProjectValuesUndoAction : public Command {
public:
    ~ProjectValuesUndoAction() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

protected:
    virtual void read(Project& project, bool after) = 0;
    virtual void write(Project& project, bool after) = 0;

private:
    Workspace* m_workspace = nullptr;
};

class ProjectCanvasViewSettingsAction : public ProjectValuesUndoAction {
public:
    void name(std::string& text) override { text = "Canvas View Settings"; }

protected:
    void read(Project& project, bool after) override;
    void write(Project& project, bool after) override;

private:
    // Action safe, title safe, origin, name, time code, focal length,
    // dialogue, action, camera, tag colour.
    using Flags = std::array<bool, 10>;
    Flags m_before{}, m_after{};
};

class ProjectPanelNamingSettingsAction : public ProjectValuesUndoAction {
public:
    void name(std::string& text) override { text = "Panel Dialogue Overlay Settings"; }

protected:
    void read(Project& project, bool after) override;
    void write(Project& project, bool after) override;

private:
    struct Naming {
        std::string scheme;
        int start = 0;
        int step = 0;
        bool inbetween = false;
        int padding = 0;
    };
    Naming m_before, m_after;
};

class ProjectPanelViewSettingsAction : public ProjectValuesUndoAction {
public:
    void name(std::string& text) override { text = "Panel View Settings"; }

protected:
    void read(Project& project, bool after) override;
    void write(Project& project, bool after) override;

private:
    struct View {
        G3D::Color3 canvasBackground, stageBackground;
        float gamma = 0, sensitivity = 0;
        G3D::Color3 lightColor;
        float lightIntensity = 0, environmentIntensity = 0;
        float occlusionIntensity = 0, occlusionRadius = 0, occlusionBias = 0, bloom = 0;
        bool layerPreview = false;
        float layerBrightness = 0, layerContrast = 0;
    };
    View m_before, m_after;
};

class ProjectReorderPanelUndoAction : public Command {
public:
    explicit ProjectReorderPanelUndoAction(std::shared_ptr<Panel> panel);
    ~ProjectReorderPanelUndoAction() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Reorder Panels"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    // The panel's uuid and that of the panel before it (empty when first).
    void record(std::string& uuid, std::string& predecessor, const char* step) const;
    void place(const std::string& uuid, const std::string& predecessor) const;

    Workspace* m_workspace = nullptr;
    std::shared_ptr<Panel> m_panel;
    std::string m_beforeUuid, m_beforePredecessor;
    std::string m_afterUuid, m_afterPredecessor;
};

// One caption's look (an item of the project's overlays and guides),
// written back into the same item, so every holder of it sees the change.
class OverlayTextUndoAction : public Command {
public:
    explicit OverlayTextUndoAction(std::shared_ptr<OverlayText> item);
    ~OverlayTextUndoAction() override;

    void exec() override {}
    void undo() override;
    void redo() override;
    void name(std::string& text) override { text = "Overlay Text Settings"; }
    void captureUndo(Workspace* workspace) override;
    void captureRedo() override;

private:
    void write(const OverlayText& values);

    Workspace* m_workspace = nullptr;
    std::shared_ptr<OverlayText> m_item;
    std::unique_ptr<OverlayText> m_before, m_after;
};

// The captions' look is not part of the views' overlay caches: after an
// edit the shown canvas view draws its overlays afresh.
void markCaptionsChanged(Workspace* workspace);

// The workspace's undo-point operations: the program's workspace widget
// answers its add...UndoPoint members with these. A non-empty key equal to
// the newest undo entry's adds nothing, so a run of edits of one field is
// one history entry (its before-state taken before the first edit); an
// empty key always adds. Call before making the edit.
namespace UndoPoints {
void addRenameLayerUndoPoint(Workspace& workspace, std::shared_ptr<Layer> layer, std::string mergeKey);
void addPanelInfoTextEditUndoPoint(Workspace& workspace, std::shared_ptr<Panel> panel, std::string mergeKey);
void addProjectCanvasViewSettingsUndoPoint(Workspace& workspace, std::string mergeKey);
void addProjectPanelNamingSettingsUndoPoint(Workspace& workspace, std::string mergeKey);
void addProjectPanelViewSettingsUndoPoint(Workspace& workspace, std::string mergeKey);
void addProjectReorderPanelUndoUndoPoint(Workspace& workspace, std::shared_ptr<Panel> panel, std::string mergeKey);
void addOverlayTextUndoPoint(Workspace& workspace, std::shared_ptr<OverlayText> item, std::string mergeKey);
} // namespace UndoPoints
