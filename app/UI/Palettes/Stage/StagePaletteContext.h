#pragma once
#include "StageToolsSettings.h"
#include <memory>
#include <string>

class Application;
class Command;
class Panel;
class Project;
class Stage;
class StageEntry;
class StageMaterial;
class Workspace;

// What a stage palette reaches through the application it is handed: the
// workspace and its current panel, that panel's stage while it is loaded,
// the stage selection, the shared stage tool settings, and running
// commands. Every getter answers null or empty when a link is missing, so a
// handler's guard is one test.
class StagePaletteContext {
public:
    explicit StagePaletteContext(Application* app) : m_app(app) {}

    Application* application() const { return m_app; }
    Workspace* workspace() const;
    Project* project() const;
    // The workspace's current panel.
    std::shared_ptr<Panel> panel() const;
    std::string panelUuid() const;
    // The current panel's stage while it is loaded; never loads it.
    Stage* stage() const;
    // The entry (or camera) whose uuid stands first in the selection.
    std::shared_ptr<StageEntry> selectedEntry() const;
    std::shared_ptr<StageMaterial> selectedMaterial() const;
    // 0 welcome, 1 canvas, 2 stage; -1 when the workspace does not say.
    int viewportMode() const;
    // A project, a current panel with its stage loaded, the stage viewport:
    // the stage palettes are enabled only then.
    bool stageShown() const;

    // Takes the command and runs it through the workspace with an empty key;
    // without a workspace it is dropped.
    void runCommand(Command* command) const;

    // The one shared object; never null while the application lives.
    StageToolsSettings& stageTools() const;
    // Finishes pending tool edits, makes the tool current, refreshes the
    // viewport and sends the tool notification.
    void setStageTool(StageToolMode tool) const;
    // Re-places the manipulators from the settings and repaints the stage
    // views, when there are any.
    void refreshStageViews(bool repaint = true) const;
    // Loads the textures and model references the current panel's stage
    // lacks, behind a progress dialog when asked.
    void loadStageModelReferences(bool showProgress) const;
    // One usage event with one segment.
    void recordEvent(const std::string& key, const std::string& segment, const std::string& value) const;

private:
    Application* m_app;
};

// What a workspace with stage views adds for the stage palettes; the
// program's workspace widget implements it beside Workspace.
class StagePaletteWorkspace {
public:
    virtual ~StagePaletteWorkspace();
    virtual int viewportMode() const = 0;
    virtual void setStageTool(StageToolMode tool) = 0;
    // With repaint false the views take the new state without a repaint.
    virtual void refreshStageViews(bool repaint) = 0;
    virtual void loadStageModelReferences(std::shared_ptr<Panel> panel, bool showProgress) = 0;
};
