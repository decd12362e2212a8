#pragma once
#include "G3D/Array.h"
#include "G3D/Vector2.h"
#include <deque>
#include <map>
#include <memory>
#include <string>

class Command;
class Project;
class Stage;
class StageEntry;
class StageEntryCamera;
class StageLumenbaseApp;
namespace G3D {
class RenderDevice;
class Shader;
class Surface;
class UniversalSurface;
} // namespace G3D

// One click or rubber-band selection in a stage view, by an id render:
// every selectable thing (shown gizmos, the five stage cameras, every posed
// surface) is drawn into the bound target in a flat colour that encodes a
// running id; the pixels under the click, or inside the rectangle, are read
// back and turned into stage-entry uuids. Lives for one selection.
class SelectionManipulator {
public:
    // Positions are render pixels from the top left.
    SelectionManipulator(Project* project, Stage* stage, const G3D::Array<std::shared_ptr<G3D::Surface>>& surfaces,
                         int renderMode, const G3D::Vector2& startPos, const G3D::Vector2& endPos);

    // The region's size: 20 x 20 for a click (a drag under 2 pixels either way).
    static void region(const G3D::Vector2& start, const G3D::Vector2& end, int& width, int& height, bool& click);

    // Draws the ids into the bound target of at least queryWidth x
    // queryHeight, the device aimed through the camera already (its
    // projection is the view's); `gizmos` draws the entries' gizmos.
    void renderSelectionQuery(G3D::RenderDevice* rd, const std::shared_ptr<StageEntryCamera>& camera,
                              StageLumenbaseApp* gizmos);
    // Reads the target back and appends the names found.
    void selectionQuery(unsigned textureId, std::deque<std::string>& names);
    // The names from pixels already read (queryWidth x queryHeight RGBA, rows from the bottom).
    void namesFromPixels(const std::uint8_t* rgba, std::deque<std::string>& names) const;

    // The selection command for the names, or null when the selection would
    // not change: Shift adds, Control removes, otherwise replaces.
    static std::shared_ptr<Command> selectionCommand(const std::string& panelUuid, const std::deque<std::string>& names,
                                                     Stage& stage, bool shift, bool control);

    int queryWidth = 20, queryHeight = 20;
    bool singleClick = true;
    int nextId = 0;

private:
    Project* m_project;
    Stage* m_stage;
    G3D::Array<std::shared_ptr<G3D::Surface>> m_surfaces;
    int m_renderMode;
    G3D::Vector2 m_start, m_end;
    std::shared_ptr<G3D::Shader> m_shader;
    std::deque<std::shared_ptr<StageEntry>> m_gizmoEntries;
    std::map<int, std::shared_ptr<StageEntry>> m_entriesById;
    std::map<int, std::shared_ptr<G3D::UniversalSurface>> m_surfacesById;
};
