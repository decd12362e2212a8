#pragma once
#include <QDialog>
#include <QString>

class Project;
class QComboBox;
class QPlainTextEdit;

// The project's notes and when they show on opening. OK writes them back
// (marking the project changed only when they changed).
class QProjectNotesDialog : public QDialog {
    Q_OBJECT
public:
    QProjectNotesDialog(QWidget* parent, Project* project);
    ~QProjectNotesDialog() override;

    void apply();
    QPlainTextEdit* notesEdit() const { return m_notes; }
    QComboBox* showComboBox() const { return m_show; }

private:
    Project* m_project;
    QPlainTextEdit* m_notes;
    QComboBox* m_show;
    QString m_shownNotes;
    int m_shownType = 0;
};
