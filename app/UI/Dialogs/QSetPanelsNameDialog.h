#pragma once
#include <QDialog>

class QLabel;
class QSpinBox;

// "Set Panels Name": the episode, scene, shot and panel numbers of the
// current panel's name by the project's naming scheme (the scheme's first
// numbers for a name off the scheme), each with a step button; Set renames the current panel to the name shown (through the
// panel manager, so it stays one undoable rename).
class QSetPanelsNameDialog : public QDialog {
    Q_OBJECT
public:
    explicit QSetPanelsNameDialog(QWidget* parent);
    ~QSetPanelsNameDialog() override;

    // Reads the current panel's numbers.
    void updateUI();
    QString nameShown() const;
    QSpinBox* numberSpinBox(int which) const { return m_numbers[which]; }

public slots:
    void setSetNamePushButton();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updatePreview();

    QSpinBox* m_numbers[4] = {};
    QLabel* m_preview = nullptr;
};
