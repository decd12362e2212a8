#pragma once
#include <QDialog>
#include <array>

class QAbstractButton;
class QCheckBox;
class QDialogButtonBox;
class QSpinBox;
class QToolButton;

// Asks for a new canvas size that keeps the layers' pixels, placed by one
// of nine anchors; the ratio link follows the size handed in.
class QCanvasSizeDialog : public QDialog {
    Q_OBJECT
public:
    QCanvasSizeDialog(int width, int height, QWidget* parent = nullptr);

    int canvasWidth() const;
    int canvasHeight() const;
    // 0-8 in reading order; the centre when no outer button is checked.
    int anchor() const;

    void done(int r) override;

    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QCheckBox* linkCheckBox = nullptr;
    // In anchor order: upLeft, up, upRight, left, center, right, bottomLeft,
    // bottom, bottomRight.
    std::array<QToolButton*, 9> anchorButtons{};
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setWidthSpinBox(int value);
    void setHeightSpinBox(int value);
    void setButtonBox(QAbstractButton* button);

private:
    void setAnchorButton(int index, bool checked);

    int m_initialWidth = 0;
    int m_initialHeight = 0;
};
