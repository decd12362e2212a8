/*
 * Builds panel names by reading the numbers out of an existing name, changing them and formatting
 * them again. Parsing and formatting go through the object scheme() returns, while gap counting
 * and plan checks are passed on to PanelRenamingPlan. Names for new panels come from
 * namesAfterPanel, which finds the reference, chooses the first free numbers and sends each result
 * through uniqueName. The only state is the project pointer, and results go back to the caller to
 * apply.
 */
#include "ProjectPanelManagerUtils.h"
#include "Panel.h"
#include "PanelNamingScheme.h"
#include "PanelRenamingPlan.h"
#include "PanelWasteBin.h"
#include "Project.h"
#include <algorithm>

// The project is not owned. It may be null, which the methods allow for; otherwise it must outlive
// this object.
ProjectPanelManagerUtils::ProjectPanelManagerUtils(Project* project) : m_project(project) {}

ProjectPanelManagerUtils::~ProjectPanelManagerUtils() = default;

PanelNamingScheme ProjectPanelManagerUtils::scheme() const {
    // Without a project a fixed scheme stands in, so names can still be formatted and parsed.
    if (!m_project) return PanelNamingScheme("EP%ep_SC%sc_SH%sh_PN%pn", 10, 10, true, 3);
    return PanelNamingScheme(m_project->namingScheme(), m_project->numSchemeStart(), m_project->numSchemeIncreament(),
                             m_project->numSchemeInbetweenIncreament(), m_project->numSchemePadding());
}

void ProjectPanelManagerUtils::getNameNumbering(const std::string& name, int& episode, int& scene, int& shot,
                                                int& panel) const {
    // The caller's values seed the parse, so a part the name lacks comes back as it was passed in.
    // A failed parse returns before any output is written.
    PanelNumbers n{episode, scene, shot, panel};
    if (!scheme().parse(name, n)) return;
    episode = n.episode;
    scene = n.scene;
    shot = n.shot;
    panel = n.panel;
}

void ProjectPanelManagerUtils::generateName(int episode, int scene, int shot, int panel, std::string& name) const {
    name = scheme().format({episode, scene, shot, panel});
}

void ProjectPanelManagerUtils::firstPanelName(std::string& name) const {
    const PanelNamingScheme s = scheme();
    name = s.format(s.first());
}

bool ProjectPanelManagerUtils::generateSetName(std::string& name, const std::string& uuid, PanelNumberingType part,
                                               int number, const std::set<std::string>& taken) const {
    if (!m_project) return false;
    const std::shared_ptr<Panel> panel = m_project->panel(uuid);
    if (!panel) return false;
    const PanelNamingScheme s = scheme();
    PanelNumbers n;
    std::string prefix, suffix;
    // Tested before the switch, so setting the panel number cannot give numbering to a name that
    // had none.
    if (!s.parse(panel->name(), n, &prefix, &suffix) || n.panel < 0) return false;
    switch (part) {
        case PanelNumberingType::Panel: n.panel = number; break;
        case PanelNumberingType::Shot: n.shot = number; break;
        case PanelNumberingType::Scene: n.scene = number; break;
        case PanelNumberingType::Episode: n.episode = number; break;
    }
    std::string result = prefix + s.format(n) + suffix;
    // Only the caller's set is consulted, not the project's names, and `name` stays untouched on
    // every false return.
    if (taken.count(result)) return false;
    name = std::move(result);
    return true;
}

int ProjectPanelManagerUtils::availableGapAfterPanel(const std::string& uuid, PanelIncrement level) const {
    return availableGapAfterPanel({}, {}, uuid, level);
}

int ProjectPanelManagerUtils::availableGapAfterPanel(const std::vector<std::string>& uuids,
                                                     const std::vector<std::string>& names, const std::string& uuid,
                                                     PanelIncrement level) const {
    return m_project ? PanelRenamingPlan::gapAfter(*m_project, scheme(), uuids, names, uuid, level) : -1;
}

bool ProjectPanelManagerUtils::validateRenaming(const std::vector<std::string>& uuids,
                                                const std::vector<std::string>& names) const {
    return m_project && PanelRenamingPlan::validate(*m_project, uuids, names);
}

int ProjectPanelManagerUtils::nextPanelName(const std::string& uuid, std::string& name) const {
    // A count of 1 always yields exactly one name, so front() is valid even without a project; the
    // name is therefore set before the null check.
    name = namesAfterPanel(uuid, PanelIncrement::Panel, 1).front();
    if (!m_project) return 0;
    const int index = m_project->panelIdx(uuid);
    return index < 0 ? int(m_project->panels().size()) : index + 1;
}

namespace {
constexpr int numberField = 16;
constexpr uint64_t fieldMask = (uint64_t(1) << numberField) - 1;

// Shifting by one makes room for -1 as 0. The clamp stops at 65534, which becomes 65535 and still
// fits 16 bits, so no number spills into its neighbour.
uint64_t field(int number) { return uint64_t(std::clamp(number, -1, int(fieldMask) - 1) + 1); }
} // namespace

uint64_t ProjectPanelManagerUtils::packNumbers(int episode, int scene, int shot, int panel) {
    // Scene 2, shot 3, panel 10 without an episode give the fields 0, 3, 4 and 11. The episode has
    // the highest bits, so comparing keys compares episodes first.
    return field(episode) << (3 * numberField) | field(scene) << (2 * numberField) | field(shot) << numberField |
           field(panel);
}

void ProjectPanelManagerUtils::unpackNumbers(uint64_t key, int& episode, int& scene, int& shot, int& panel) {
    auto at = [key](int index) { return int((key >> (index * numberField)) & fieldMask) - 1; };
    episode = at(3);
    scene = at(2);
    shot = at(1);
    panel = at(0);
}

std::vector<std::string> ProjectPanelManagerUtils::namesAfterPanel(const std::string& uuid, PanelIncrement level,
                                                                   int count) const {
    std::vector<std::string> names;
    if (count <= 0) return names;
    const PanelNamingScheme s = scheme();
    std::set<std::string> given;
    // Names handed out earlier in this call are not in the project yet, so `given` keeps them from
    // being issued twice.
    auto add = [&](const std::string& name) {
        names.push_back(uniqueName(name, given));
        given.insert(names.back());
    };

    int index = m_project ? m_project->panelIdx(uuid) : -1;
    if (index < 0 && m_project) {
        // No reference: after the last panel.
        const auto& panels = m_project->panels();
        // Walks back past empty slots, because the reference is dereferenced below.
        for (int i = int(panels.size()) - 1; i >= 0 && index < 0; --i)
            if (panels[size_t(i)]) index = i;
    }
    if (index < 0) {
        // An empty project starts with the first name and counts on by panels.
        PanelNumbers n = s.first();
        for (int i = 0; i < count; ++i) {
            add(s.format(n));
            n.panel = s.numberAfter(n.panel, -1);
        }
        return names;
    }

    const std::string& refName = m_project->panels()[size_t(index)]->name();
    PanelNumbers n;
    if (!s.parse(refName, n) || n.panel < 0) {
        // With no number to count from, the reference's own name is reused: after "Intro", two
        // panels become "Intro_1" and "Intro_2" if those are free.
        for (int i = 0; i < count; ++i) add(refName);
        return names;
    }
    // A new shot or scene holds all the new panels, numbered from the start.
    const int bound =
        PanelRenamingPlan::boundAfter(PanelRenamingPlan::numbersInOrder(*m_project, s, {}, {}), size_t(index), level);
    // Parts above the level keep the reference's numbers; parts below it restart.
    switch (level) {
        case PanelIncrement::Scene:
            n.scene = s.numberAfter(n.scene, bound);
            n.shot = n.panel = s.start();
            break;
        case PanelIncrement::Shot:
            n.shot = s.numberAfter(n.shot, bound);
            n.panel = s.start();
            break;
        default: n.panel = s.numberAfter(n.panel, bound); break;
    }
    for (int i = 0; i < count; ++i) {
        add(s.format(n));
        // The bound belongs to the level asked for. For a new shot or scene it limits shot or
        // scene numbers, so it must not restrict the panel numbers inside.
        n.panel = s.numberAfter(n.panel, level == PanelIncrement::Panel ? bound : -1);
    }
    return names;
}

std::string ProjectPanelManagerUtils::uniqueName(const std::string& name,
                                                 const std::set<std::string>& alsoTaken) const {
    auto taken = [&](const std::string& candidate) {
        return alsoTaken.count(candidate) || (m_project && m_project->panelNameIdx(candidate) >= 0);
    };
    if (!taken(name)) return name;
    // The suffix always goes on the original name, so with "A" and "A_1" taken the result is
    // "A_2", not "A_1_1".
    for (int i = 1;; ++i) {
        std::string candidate = name + "_" + std::to_string(i);
        if (!taken(candidate)) return candidate;
    }
}

void ProjectPanelManagerUtils::panelUuidsFromWasteBin(const std::vector<std::string>& wasteUuids,
                                                      std::vector<std::string>& panelUuids) const {
    if (!m_project) return;
    const std::shared_ptr<PanelWasteBin>& bin = static_cast<const Project*>(m_project)->panelWasteBin();
    if (!bin) return;
    // Appends without clearing the list. Since unknown entries are skipped, positions in the two
    // lists need not match.
    for (const std::string& wasteUuid : wasteUuids)
        if (const std::shared_ptr<WastePanel>& entry = static_cast<const PanelWasteBin&>(*bin).wastePanel(wasteUuid))
            panelUuids.push_back(entry->panelUuid);
}
