#pragma once
#include "QuillAppEnums.h"
#include "QuillAppExport.h"
#include <string>
#include <utility>
#include <vector>

class PanelNamingScheme;
class Project;
struct PanelNumbers;

// Renaming plans: the uuids of panels to rename and their new names,
// position by position. A plan is only computed here; nothing is renamed.
// Names a plan writes are bare scheme names: copyBackPrefixSuffix puts each
// panel's own prefix and suffix back around them.
//
// Where a plan already holds a panel, its planned name counts instead of
// its current one, so plans can be built on top of each other.
namespace PanelRenamingPlan {

// The panel's name with the plan applied; empty when the project has no
// such panel.
QUILLAPP_API std::string plannedName(const Project& project, const std::vector<std::string>& uuids,
                                     const std::vector<std::string>& names, const std::string& uuid);

// The numbers of every panel of the project in story order, the plan
// applied; a panel without numbering (or a null entry) has panel -1.
QUILLAPP_API std::vector<PanelNumbers> numbersInOrder(const Project& project, const PanelNamingScheme& scheme,
                                                      const std::vector<std::string>& uuids,
                                                      const std::vector<std::string>& names);

// The number at the level of the first panel after `index` that bounds
// room there: the next panel of the shot (level panel), the next shot of
// the scene, the next scene of the episode. -1 when the group ends first.
QUILLAPP_API int boundAfter(const std::vector<PanelNumbers>& numbers, size_t index, PanelIncrement level);

// Free numbers after the panel at the level once the plan is applied (see
// ProjectPanelManagerUtils::availableGapAfterPanel); -1 for no limit.
QUILLAPP_API int gapAfter(const Project& project, const PanelNamingScheme& scheme,
                          const std::vector<std::string>& uuids, const std::vector<std::string>& names,
                          const std::string& uuid, PanelIncrement level);

// Appends the renames that leave at least `count` free numbers after the
// reference panel at the level: the panels that follow it in its group
// (its shot for panels, its scene for shots, its episode for scenes) move
// up together by whole steps, so their spacing is kept. True with nothing
// appended when the room is already there or nothing follows; false when
// the reference is unknown or carries no numbering.
QUILLAPP_API bool advance(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
                          std::vector<std::string>& names, const std::string& referenceUuid, int count,
                          PanelIncrement level);

// Appends the renames that close the gaps the departed panels leave in
// their shots: the panels that stay take the numbers in order, so each
// moves down into the place before it. `departed` holds each departed
// panel's uuid and the name it had. With `stillListed` (a reorder) the
// departed panels are still in the project and are left out of the plan.
// False when no departed panel carries numbering.
QUILLAPP_API bool closeGaps(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
                            std::vector<std::string>& names,
                            const std::vector<std::pair<std::string, std::string>>& departed, bool stillListed);

// Appends the rename of one panel to `newName`. A numbered name that lands
// on or past the panel's followers in the same shot carries them along by
// the same distance, so their order and spacing stay. False for an unknown
// panel, an empty name, or a name another panel keeps.
QUILLAPP_API bool renameOne(const Project& project, const PanelNamingScheme& scheme, std::vector<std::string>& uuids,
                            std::vector<std::string>& names, const std::string& uuid, const std::string& newName);

// Rewrites each new name that carries numbering as the panel's own prefix
// and suffix around the new numbers.
QUILLAPP_API void copyBackPrefixSuffix(const Project& project, const PanelNamingScheme& scheme,
                                       const std::vector<std::string>& uuids, std::vector<std::string>& names);

// False for a plan that cannot be applied whole: lists of different
// length, an empty name, a panel named twice or unknown, or two panels of
// the project ending with one name.
QUILLAPP_API bool validate(const Project& project, const std::vector<std::string>& uuids,
                           const std::vector<std::string>& names);

} // namespace PanelRenamingPlan
