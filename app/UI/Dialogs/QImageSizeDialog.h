#pragma once
#include "UI/Dialogs/QLinkedSizeDialog.h"

class QComboBox;

// Asks for the size the whole picture is scaled to and how it is resampled.
class QImageSizeDialog : public QLinkedSizeDialog {
    Q_OBJECT
public:
    QImageSizeDialog(int width, int height, QWidget* parent = nullptr);

    int imageWidth() const;
    int imageHeight() const;
    // 1 smooth, 2 pixelated.
    int resampleMode() const;

    QComboBox* modeComboBox = nullptr;
};
