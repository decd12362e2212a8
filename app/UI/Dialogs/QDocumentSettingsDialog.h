#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class Project;

// The panel naming scheme of a project: the pattern and the numbering
// (first number, step, in-between numbers, padding). It shows the
// project's values and hands the chosen ones back; it writes nothing. A
// stored value none of the boxes lists is shown as an entry of its own and
// handed back unchanged.
class QDocumentSettingsDialog : public QDialog {
    Q_OBJECT
public:
    QDocumentSettingsDialog(QWidget* parent, const Project* project);
    ~QDocumentSettingsDialog() override;

    void updateUI();

    void namingScheme(std::string& scheme) const;
    int numSchemeStart() const;
    int numSchemeIncreament() const;
    int numSchemePadding() const;
    bool numSchemeInbetweenIncreament() const;

    QComboBox* presetComboBox() const { return m_preset; }
    QLineEdit* customLineEdit() const { return m_custom; }
    QComboBox* startingComboBox() const { return m_start; }
    QComboBox* incrementComboBox() const { return m_increment; }
    QCheckBox* inbetweenCheckBox() const { return m_inbetween; }
    QComboBox* paddingComboBox() const { return m_padding; }
    QDialogButtonBox* buttonBox() const { return m_buttons; }

public slots:
    void setPanelNamingPresetComboBox(int index);
    void setHelpRequested();

private:
    const Project* m_project;
    std::vector<int> m_startValues;
    std::vector<int> m_stepValues;
    // The stored values, handed back while their box has no entry.
    int m_storedStart = 10, m_storedStep = 10, m_storedPadding = 3;
    QComboBox* m_preset = nullptr;
    QLabel* m_customLabel = nullptr;
    QLineEdit* m_custom = nullptr;
    QComboBox* m_start = nullptr;
    QComboBox* m_increment = nullptr;
    QLabel* m_inbetweenLabel = nullptr;
    QCheckBox* m_inbetween = nullptr;
    QComboBox* m_padding = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
