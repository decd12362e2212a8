#include "ProjectPanelManagerUtils.h"
#include "Panel.h"
#include "PanelNamingScheme.h"
#include "PanelWasteBin.h"
#include "Project.h"

namespace {

int numberAt(const PanelNumbers& n, PanelIncrement level) {
    switch (level) {
        case PanelIncrement::Shot: return n.shot;
        case PanelIncrement::Scene: return n.scene;
        default: return n.panel;
    }
}

// Whether `other` lies in the same group as `ref` one level above `level`
// (the same shot for panels, the same scene for shots, the same episode for
// scenes).
bool sameGroup(const PanelNumbers& ref, const PanelNumbers& other, PanelIncrement level) {
    switch (level) {
        case PanelIncrement::Shot: return other.episode == ref.episode && other.scene == ref.scene;
        case PanelIncrement::Scene: return other.episode == ref.episode;
        default: return other.episode == ref.episode && other.scene == ref.scene && other.shot == ref.shot;
    }
}

} // namespace

ProjectPanelManagerUtils::ProjectPanelManagerUtils(Project* project) : m_project(project) {}

ProjectPanelManagerUtils::~ProjectPanelManagerUtils() = default;

PanelNamingScheme ProjectPanelManagerUtils::scheme() const {
    if (!m_project) return PanelNamingScheme("EP%ep_SC%sc_SH%sh_PN%pn", 10, 10, true, 3);
    return PanelNamingScheme(m_project->namingScheme(), m_project->numSchemeStart(), m_project->numSchemeIncreament(),
                             m_project->numSchemeInbetweenIncreament(), m_project->numSchemePadding());
}

void ProjectPanelManagerUtils::getNameNumbering(const std::string& name, int& episode, int& scene, int& shot,
                                                int& panel) const {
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
    if (!s.parse(panel->name(), n, &prefix, &suffix) || n.panel < 0) return false;
    switch (part) {
        case PanelNumberingType::Panel: n.panel = number; break;
        case PanelNumberingType::Shot: n.shot = number; break;
        case PanelNumberingType::Scene: n.scene = number; break;
        case PanelNumberingType::Episode: n.episode = number; break;
    }
    std::string result = prefix + s.format(n) + suffix;
    if (taken.count(result)) return false;
    name = std::move(result);
    return true;
}

int ProjectPanelManagerUtils::boundAfter(int index, const PanelNumbers& ref, PanelIncrement level) const {
    const PanelNamingScheme s = scheme();
    const auto& panels = m_project->panels();
    for (size_t i = size_t(index) + 1; i < panels.size(); ++i) {
        if (!panels[i]) continue;
        PanelNumbers next;
        if (!s.parse(panels[i]->name(), next) || next.panel < 0) return -1;
        if (!sameGroup(ref, next, level)) return -1;
        // Panels of the same shot (scene) do not bound a new shot (scene).
        if (level != PanelIncrement::Panel && numberAt(next, level) == numberAt(ref, level)) continue;
        // Numbers that run backwards leave no room.
        return std::max(numberAt(next, level), numberAt(ref, level));
    }
    return -1;
}

int ProjectPanelManagerUtils::availableGapAfterPanel(const std::string& uuid, PanelIncrement level) const {
    if (!m_project) return -1;
    const int index = m_project->panelIdx(uuid);
    if (index < 0) return -1;
    PanelNumbers ref;
    if (!scheme().parse(m_project->panels()[size_t(index)]->name(), ref) || ref.panel < 0) return -1;
    return PanelNamingScheme::gap(numberAt(ref, level), boundAfter(index, ref, level));
}

std::vector<std::string> ProjectPanelManagerUtils::namesAfterPanel(const std::string& uuid, PanelIncrement level,
                                                                   int count) const {
    std::vector<std::string> names;
    if (count <= 0) return names;
    const PanelNamingScheme s = scheme();
    std::set<std::string> given;
    auto add = [&](const std::string& name) {
        names.push_back(uniqueName(name, given));
        given.insert(names.back());
    };

    int index = m_project ? m_project->panelIdx(uuid) : -1;
    if (index < 0 && m_project) {
        // No reference: after the last panel.
        const auto& panels = m_project->panels();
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
        for (int i = 0; i < count; ++i) add(refName);
        return names;
    }
    // A new shot or scene holds all the new panels, numbered from the start.
    const int bound = boundAfter(index, n, level);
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
    for (const std::string& wasteUuid : wasteUuids)
        if (const std::shared_ptr<WastePanel>& entry = static_cast<const PanelWasteBin&>(*bin).wastePanel(wasteUuid))
            panelUuids.push_back(entry->panelUuid);
}
