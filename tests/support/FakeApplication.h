#pragma once
#include "Application.h"
#include <map>
#include <memory>
#include <string>

class FakeCustomCursors;
class MemoryPreferences;

// The application object of the program's tests: counts the notifications,
// answers the modifier queries as told, and holds a workspace the test gives
// it. Its preferences are the library's values with their defaults, kept in
// memory; a test may install the program's own with setPreferences.
class FakeApplication : public Application {
public:
    explicit FakeApplication(ApplicationProduct product = ApplicationProduct::Quillmere);
    ~FakeApplication() override;

    Workspace* workspace() override { return m_workspace; }
    void setWorkspace(Workspace* workspace) { m_workspace = workspace; }

    void updateProject() override { note("updateProject"); }
    void updateAssets() override { note("updateAssets"); }
    void updateCanvas() override { note("updateCanvas"); }
    void updateCurrentLayer() override { note("updateCurrentLayer"); }
    void updateStage() override { note("updateStage"); }
    void updateStageSelection() override { note("updateStageSelection"); }
    void updateColor() override { note("updateColor"); }
    void updateTools() override { note("updateTools"); }
    // How often a notification came, by its name ("updateProject").
    int notifications(const std::string& name) const;
    void clearNotifications() { m_notifications.clear(); }

    bool shiftModifier() override { return shift; }
    bool altModifier() override { return alt; }
    bool controlModifier() override { return control; }
    bool metaModifier() override { return meta; }
    bool shift = false;
    bool alt = false;
    bool control = false;
    bool meta = false;

    std::shared_ptr<CustomCursors> customCursors() override;
    FakeCustomCursors& cursors() { return *m_cursors; }
    QObject* qObject() override;
    using Application::setPreferences;
    // The in-memory preferences made with the application.
    ApplicationPreferences& memoryPreferences();

private:
    void note(const char* name) { ++m_notifications[name]; }

    Workspace* m_workspace = nullptr;
    std::map<std::string, int> m_notifications;
    std::shared_ptr<FakeCustomCursors> m_cursors;
    std::unique_ptr<MemoryPreferences> m_preferences;
};
