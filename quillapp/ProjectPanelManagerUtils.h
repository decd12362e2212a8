#pragma once
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <set>
#include <string>
#include <vector>

class PanelNamingScheme;
class Project;
struct PanelNumbers;

// Panel names by the project's naming scheme: reading the numbers out of a
// name, building names, and finding the free numbers after a panel. Reads
// the project afresh on every call, so scheme changes apply at once.
class QUILLAPP_API ProjectPanelManagerUtils {
public:
    explicit ProjectPanelManagerUtils(Project* project);
    virtual ~ProjectPanelManagerUtils();

    Project* project() const { return m_project; }
    PanelNamingScheme scheme() const;

    // Parts the name does not show keep the values the caller preset
    // (callers preset -1); a panel number of -1 means no numbering.
    void getNameNumbering(const std::string& name, int& episode, int& scene, int& shot, int& panel) const;
    void generateName(int episode, int scene, int shot, int panel, std::string& name) const;
    void firstPanelName(std::string& name) const;
    // The name of the panel `uuid` with one of its numbers set to `number`,
    // keeping the panel's own prefix and suffix. False when there is no such
    // panel, its name carries no numbering, or the result is in `taken`.
    bool generateSetName(std::string& name, const std::string& uuid, PanelNumberingType part, int number,
                         const std::set<std::string>& taken) const;
    // Free numbers after the panel at the level: panel numbers before the
    // next panel of the same shot, shots before the next shot of the scene,
    // scenes before the next scene of the episode. -1 when nothing of that
    // level follows or the panel's name carries no numbering.
    int availableGapAfterPanel(const std::string& uuid, PanelIncrement level) const;

    // Names for `count` new panels placed after the panel `uuid` (after the
    // last panel when the uuid names none; the first panel's name in an
    // empty project), numbered at the level and unique in the project.
    std::vector<std::string> namesAfterPanel(const std::string& uuid, PanelIncrement level, int count) const;
    // `name` itself when no panel bears it, else the first free of
    // name + "_1", "_2", ...
    std::string uniqueName(const std::string& name, const std::set<std::string>& alsoTaken = {}) const;

    // The panel uuids that waste-bin entries restore to, in the given order;
    // unknown entries are skipped.
    void panelUuidsFromWasteBin(const std::vector<std::string>& wasteUuids, std::vector<std::string>& panelUuids) const;

private:
    int boundAfter(int index, const PanelNumbers& ref, PanelIncrement level) const;

    Project* m_project;
};
