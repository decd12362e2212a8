#pragma once
#include "UI/Dialogs/AssetLibraryManagerRules.h"
#include <QDialog>
#include <functional>
#include <map>
#include <string>

class Project;
class QCheckBox;
class QGroupBox;
class QPushButton;

// Asks the edit-list audio import where to look for clip files: in which
// of the project's asset libraries (each with its check box, then Local and
// Primitive) and whether outside folders may be asked for. The library
// manager can be opened from here to repair libraries first; the list is
// rebuilt when it closes.
class QClipImportLocationsDialog : public QDialog {
    Q_OBJECT
public:
    // `manageLibraries` runs the workspace's library manager; without it
    // the manager button does nothing.
    QClipImportLocationsDialog(QWidget* parent, Project* project, std::function<void()> manageLibraries = {});
    ~QClipImportLocationsDialog() override;

    void updateLibrariesList();
    // The person's choice, read once the dialog was accepted.
    ClipImportLocations locations() const;
    // Library id to its check box.
    const std::map<std::string, QCheckBox*>& selectedLibraries() const { return m_libraries; }
    QCheckBox* assetsCheckBox() const { return m_assets; }
    QCheckBox* externalCheckBox() const { return m_external; }
    QGroupBox* groupBox() const { return m_group; }
    QPushButton* managerButton() const { return m_manager; }

public slots:
    void setAssetLibManButton();

private:
    Project* m_project;
    std::function<void()> m_manageLibraries;
    std::map<std::string, QCheckBox*> m_libraries;
    QCheckBox* m_assets = nullptr;
    QCheckBox* m_external = nullptr;
    QGroupBox* m_group = nullptr;
    QPushButton* m_manager = nullptr;
};
