#pragma once
#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QSpinBox;

// Asks for the size the whole picture is scaled to and how it is resampled.
class QImageSizeDialog : public QDialog {
    Q_OBJECT
public:
    QImageSizeDialog(int width, int height, QWidget* parent = nullptr);

    int imageWidth() const;
    int imageHeight() const;
    // 1 smooth, 2 pixelated.
    int resampleMode() const;

    void done(int r) override;

    QSpinBox* widthSpinBox = nullptr;
    QSpinBox* heightSpinBox = nullptr;
    QCheckBox* linkCheckBox = nullptr;
    QComboBox* modeComboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

public slots:
    void setWidthSpinBox(int value);
    void setHeightSpinBox(int value);
    void setButtonBox(QAbstractButton* button);

private:
    int m_initialWidth = 0;
    int m_initialHeight = 0;
};
