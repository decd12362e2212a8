#pragma once
#include <QDialog>

class Project;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The project's notes as the project opens: read only, with a box that
// keeps notes shown once from showing again.
class QProjectNotesWelcomeDialog : public QDialog {
    Q_OBJECT
public:
    QProjectNotesWelcomeDialog(QWidget* parent, const Project* project);

    bool dontShowAgain() const;

    QPlainTextEdit* notesTextEdit() const { return m_notes; }
    QCheckBox* dontShowAgainCheckBox() const { return m_dontShow; }
    QPushButton* okPushButton() const { return m_ok; }

private:
    QPlainTextEdit* m_notes = nullptr;
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_ok = nullptr;
};
