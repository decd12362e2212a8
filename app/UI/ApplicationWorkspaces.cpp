/*
 * Keeps the list of workspaces, their titles and three chosen names in memory, and moves them to
 * and from one settings group. load replaces the whole state, while restorePrimaryWorkspace
 * replaces just the names; both go through readNames, which needs the group to be open already.
 * The setters change memory only, so a change lasts beyond the session once save or saveNames has
 * run. Each beginGroup is paired with an endGroup on every path, because a caller's QSettings
 * would otherwise stay inside the group.
 */
#include "UI/ApplicationWorkspaces.h"
#include "UI/QSettingsValue.h"
#include "UsageAnalytics.h"
#include <QCoreApplication>
#include <QSettings>
#include <algorithm>
#include <set>

namespace {

const char* const kGroup = "UI/Workspaces";

// A numbered entry's group name: decimal digits only.
bool entryNumber(const QString& group, qulonglong& n) {
    // Nine digits at most reach 999999999, so the conversion below cannot overflow and needs no
    // check of its own.
    if (group.isEmpty() || group.size() > 9) return false;
    for (const QChar c : group)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    n = group.toULongLong();
    return true;
}

std::string readText(QSettings& settings, const char* key, const std::string& fallback) {
    return QSettingsValue::toString(settings.value(QLatin1String(key))).value_or(fallback);
}

// The text is translated at the time of the call, so a translator installed later does not change
// titles already made.
std::string title(const char* text) { return QCoreApplication::translate("QCustomApplication", text).toStdString(); }

} // namespace

std::deque<std::string> ApplicationWorkspaces::builtInWorkspaces() {
    return {"Thumbnailing", "Canvas", "Stage", "Edit"};
}

std::map<std::string, std::string> ApplicationWorkspaces::builtInTitles() {
    return {{"Thumbnailing", title("Canvas Thumbnailing")},
            {"Canvas", title("Canvas Drawing")},
            {"Stage", title("Stage 3D Layout")},
            {"Edit", title("Editing Timeline")}};
}

ApplicationWorkspaces::ApplicationWorkspaces(UsageRecorder recorder)
    : m_recorder(recorder ? std::move(recorder) : UsageRecorder(recordUsageEvent)), m_workspaces(builtInWorkspaces()),
      m_titles(builtInTitles()) {}

void ApplicationWorkspaces::setCurrentWorkspace(const std::string& id) {
    m_recorder("Application", "SetCurrentWorkspace", id);
    m_previous = m_current;
    m_current = id;
}

void ApplicationWorkspaces::setPrimaryWorkspace(const std::string& id) {
    m_recorder("Application", "SetPrimaryWorkspace", id);
    m_primary = id;
}

void ApplicationWorkspaces::readNames(QSettings& settings) {
    const std::string storedCurrent = readText(settings, "currentWorkspace", m_current);
    m_previous = readText(settings, "previousWorkspace", m_previous);
    m_primary = readText(settings, "primaryWorkspace", m_primary);
    // The session left off in storedCurrent, so that becomes the previous layout when the primary
    // one takes over. With current "Edit", previous "Stage" and primary "Canvas" stored, the
    // result is current "Canvas" and previous "Edit". When current and primary agree, the stored
    // previous name stays.
    if (m_primary != storedCurrent) m_previous = storedCurrent;
    m_current = m_primary;
}

void ApplicationWorkspaces::restorePrimaryWorkspace(QSettings& settings) {
    settings.beginGroup(QLatin1String(kGroup));
    readNames(settings);
    settings.endGroup();
}

void ApplicationWorkspaces::restorePrimaryWorkspace() {
    QSettings settings;
    restorePrimaryWorkspace(settings);
}

void ApplicationWorkspaces::load(QSettings& settings) {
    m_workspaces.clear();
    m_titles.clear();
    settings.beginGroup(QLatin1String(kGroup));
    const QStringList groups = settings.childGroups();
    // The test counts child groups, not keys: stored names without any layout group also end in
    // the built-in state.
    if (groups.isEmpty()) {
        // First start, or cleared settings.
        m_current = "Canvas";
        m_previous = "Thumbnailing";
        m_primary = "Canvas";
        m_workspaces = builtInWorkspaces();
        m_titles = builtInTitles();
        settings.endGroup();
        return;
    }
    readNames(settings);
    std::vector<std::pair<qulonglong, QString>> entries;
    for (const QString& group : groups) {
        qulonglong n = 0;
        if (entryNumber(group, n)) entries.emplace_back(n, group);
    }
    // Sorting by number keeps the saved order: as text, "10" would come before "2".
    std::sort(entries.begin(), entries.end());
    for (const auto& [n, group] : entries) {
        settings.beginGroup(group);
        const std::string id = readText(settings, "id", std::string());
        const std::string label = readText(settings, "label", std::string());
        settings.endGroup();
        m_workspaces.push_back(id);
        // An id stored twice appears twice in the list but has one title, the last one read.
        m_titles[id] = label;
    }
    settings.endGroup();
}

void ApplicationWorkspaces::saveNames(QSettings& settings) const {
    settings.beginGroup(QLatin1String(kGroup));
    settings.setValue(QStringLiteral("currentWorkspace"), QString::fromStdString(m_current));
    settings.setValue(QStringLiteral("previousWorkspace"), QString::fromStdString(m_previous));
    settings.setValue(QStringLiteral("primaryWorkspace"), QString::fromStdString(m_primary));
    settings.endGroup();
}

void ApplicationWorkspaces::save(QSettings& settings) const {
    saveNames(settings);
    settings.beginGroup(QLatin1String(kGroup));
    for (const QString& group : settings.childGroups()) {
        qulonglong n = 0;
        // Old entries go first, since a shorter list would otherwise leave its former tail behind:
        // saving three layouts over five must drop "3" and "4". Groups with other names are left
        // alone.
        if (entryNumber(group, n)) settings.remove(group);
    }
    int n = 0;
    for (const std::string& id : m_workspaces) {
        const auto t = m_titles.find(id);
        if (t == m_titles.end()) continue;
        // The number advances only for layouts that are written, so a skipped one leaves no gap.
        settings.beginGroup(QString::number(n++));
        settings.setValue(QStringLiteral("id"), QString::fromStdString(id));
        settings.setValue(QStringLiteral("label"), QString::fromStdString(t->second));
        settings.endGroup();
    }
    settings.endGroup();
}
