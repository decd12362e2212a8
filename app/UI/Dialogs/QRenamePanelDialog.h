#pragma once
#include <QDialog>

class QLineEdit;

// "Set Panel Name:": one field started with the panel's name.
class QRenamePanelDialog : public QDialog {
    Q_OBJECT
public:
    QRenamePanelDialog(QWidget* parent, const QString& name);
    ~QRenamePanelDialog() override;

    QString panelName() const;
    void panelName(QString& name) const { name = panelName(); }
    QLineEdit* nameLineEdit() const { return m_name; }

private:
    QLineEdit* m_name;
};
