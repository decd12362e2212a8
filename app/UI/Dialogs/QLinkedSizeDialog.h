#pragma once
#include <QDialog>

class QAbstractButton;
class QBoxLayout;
class QCheckBox;
class QDialogButtonBox;
class QSpinBox;

// What the canvas size and image size dialogs share: the width and height
// boxes, the ratio link that follows the size handed in, and OK, Cancel and
// Help under a line; a side past the limit is refused on OK and the dialog
// stays open.
class QLinkedSizeDialog : public QDialog {
    Q_OBJECT
public:
    void done(int r) override;

    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QCheckBox* linkCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setWidthSpinBox(int value);
    void setHeightSpinBox(int value);
    void setButtonBox(QAbstractButton* button);

protected:
    QLinkedSizeDialog(int width, int height, QWidget* parent);
    // The width, height and link rows.
    void addSizeRows(QBoxLayout* rows);
    // The line and the buttons below the rows, and the handed-in size shown.
    void addButtons(QBoxLayout* rows);

private:
    int m_initialWidth = 0;
    int m_initialHeight = 0;
};
