#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;
class QWorkspaceWidget;

// "Set Panels Name": renames the current and selected panels by their
// numbers. The scene, shot and panel rows step their number up or down by
// the naming scheme's step; the episode, scene and shot rows set theirs to
// the value shown; the sequence row numbers the selection in story order.
// The spin boxes start from the current panel's numbers (the scheme's
// first numbers for a name off the scheme).
class QSetPanelsNameDialog : public QDialog {
    Q_OBJECT
public:
    QSetPanelsNameDialog(QWidget* parent, QWorkspaceWidget* workspace);
    ~QSetPanelsNameDialog() override;

    // Reads the current panel's numbers.
    void updateUI();
    // 0 episode, 1 scene, 2 shot, 3 panel number, 4 sequence start.
    QSpinBox* numberSpinBox(int which) const { return m_numbers[which]; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void step(int part, bool increment);
    void set(int part, int number);
    void number();

    QWorkspaceWidget* m_workspace;
    QSpinBox* m_numbers[5] = {};
    QCheckBox* m_restartPerShot = nullptr;
};
