#pragma once
#include <QDialog>

class Project;

// What the project is: its file, folder, panel and track counts, canvas
// size and frame rate. Read only.
class QProjectInfoDialog : public QDialog {
    Q_OBJECT
public:
    QProjectInfoDialog(QWidget* parent, const Project* project);
    ~QProjectInfoDialog() override;
};
