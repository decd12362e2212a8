#pragma once
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class PanelNamingScheme;
class Project;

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
    // The same once the renaming plan (uuids and their new names, position
    // by position) is applied.
    int availableGapAfterPanel(const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                               const std::string& uuid, PanelIncrement level) const;
    // False for a plan that cannot be applied whole: lists of different
    // length, an empty name, a panel unknown or named twice, or a new name
    // another panel would bear too.
    bool validateRenaming(const std::vector<std::string>& uuids, const std::vector<std::string>& names) const;

    // The name a new panel after the panel `uuid` takes, and the story
    // position it takes (after the last panel when the uuid names none).
    int nextPanelName(const std::string& uuid, std::string& name) const;

    // The four numbers as one key that sorts as the numbers do (episode
    // first). Each number takes 16 bits; -1 (no number) sorts first and
    // numbers beyond 65534 are clamped there.
    static uint64_t packNumbers(int episode, int scene, int shot, int panel);
    static void unpackNumbers(uint64_t key, int& episode, int& scene, int& shot, int& panel);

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
    Project* m_project;
};
