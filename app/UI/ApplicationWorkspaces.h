#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>

class QSettings;

// The application's workspace names: the ordered layouts with their
// titles, the current one, the one before it and the primary one the
// program returns to, kept under "UI/Workspaces". Switching the visible
// layout is the callers' work; this only keeps the names.
class ApplicationWorkspaces {
public:
    // Records a usage event (key, segment group, segment value).
    using UsageRecorder = std::function<void(const std::string&, const std::string&, const std::string&)>;

    // The built-in layouts as the first start has them.
    static std::deque<std::string> builtInWorkspaces();
    static std::map<std::string, std::string> builtInTitles();

    // Events go to the program's analytics unless another recorder is
    // given.
    explicit ApplicationWorkspaces(UsageRecorder recorder = {});

    const std::string& currentWorkspace() const { return m_current; }
    const std::string& previousWorkspace() const { return m_previous; }
    const std::string& primaryWorkspace() const { return m_primary; }
    const std::deque<std::string>& workspaces() const { return m_workspaces; }
    const std::map<std::string, std::string>& workspaceTitles() const { return m_titles; }

    void setWorkspaces(const std::deque<std::string>& workspaces) { m_workspaces = workspaces; }
    void setWorkspaceTitles(const std::map<std::string, std::string>& titles) { m_titles = titles; }
    // The old current layout becomes the previous one.
    void setCurrentWorkspace(const std::string& id);
    void setPrimaryWorkspace(const std::string& id);
    // Re-reads the three names and makes the primary layout current; the
    // list is left alone (a project closed).
    void restorePrimaryWorkspace(QSettings& settings);
    // The same from the application's settings.
    void restorePrimaryWorkspace();

    // Start-up: the stored layouts, with the primary one current.
    void load(QSettings& settings);
    // Writes the names and every layout that has a title, numbered from 0.
    void save(QSettings& settings) const;
    // The current, previous and primary names only.
    void saveNames(QSettings& settings) const;

private:
    void readNames(QSettings& settings);

    UsageRecorder m_recorder;
    std::string m_current = "Canvas";
    std::string m_previous = "Thumbnailing";
    std::string m_primary = "Canvas";
    std::deque<std::string> m_workspaces;
    std::map<std::string, std::string> m_titles;
};
