#pragma once
#include "UI/FinalCutPro7Import/FinalCut7XML.h"
#include <QComboBox>
#include <QDialog>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class Panel;
class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QTreeWidget;

// The target of one clip's row: "blank", "import" or a panel uuid. It holds
// only the current choice until it opens, then lists the panels.
class QTargetComboBox : public QComboBox {
    Q_OBJECT
public:
    QTargetComboBox(QTreeWidget* tree, int row, const std::string& target,
                    const std::deque<std::shared_ptr<Panel>>* panels);
    void updateUI();
    void showPopup() override;
    const std::string& target() const { return m_target; }

public slots:
    void setActivated(int index);

private:
    QTreeWidget* m_tree;
    int m_row;
    std::string m_target;
    const std::deque<std::shared_ptr<Panel>>* m_panels;
};

struct Ui_manageFinalCutPro7Dialog {
    QFrame* frame = nullptr;
    QTreeWidget* treeWidget = nullptr;
    QCheckBox* reincrementPanelNamesCheckBox = nullptr;
    QCheckBox* findUnkownMediaCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    void setupUi(QDialog* dialog);
};

// Shows what the timing import makes of each clip, coloured by how its
// panel was found, and lets the user pick another target per clip.
class QManageFinalCutPro7Dialog : public QDialog {
    Q_OBJECT
public:
    // `panels` are the project's panels the boxes offer.
    QManageFinalCutPro7Dialog(QWidget* parent, const std::deque<std::shared_ptr<FinalCut7XMLClip>>& clips,
                              const std::deque<std::shared_ptr<Panel>>* panels = nullptr);
    ~QManageFinalCutPro7Dialog() override;

    void updateUI();
    // Writes each row's choice into its clip; after an accepted dialog.
    void applyTargets();
    bool reincrementPanelNumbering() const;
    bool skipUnknownMediaLocating() const;

    // The row colour of a match kind.
    static QColor matchColor(int matchType);
    static QColor modifiedColor();

    Ui_manageFinalCutPro7Dialog ui;
    std::deque<std::shared_ptr<FinalCut7XMLClip>> clips;
    std::vector<QTargetComboBox*> targetBoxes;

private:
    const std::deque<std::shared_ptr<Panel>>* m_panels;
};
