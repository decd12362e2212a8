#pragma once
#include "UI/Dialogs/QLinkedSizeDialog.h"
#include <array>

class QToolButton;

// Asks for a new canvas size that keeps the layers' pixels, placed by one
// of nine anchors; the ratio link follows the size handed in.
class QCanvasSizeDialog : public QLinkedSizeDialog {
    Q_OBJECT
public:
    QCanvasSizeDialog(int width, int height, QWidget* parent = nullptr);

    int canvasWidth() const;
    int canvasHeight() const;
    // 0-8 in reading order; the centre when no outer button is checked.
    int anchor() const;

    // In anchor order: upLeft, up, upRight, left, center, right, bottomLeft,
    // bottom, bottomRight.
    std::array<QToolButton*, 9> anchorButtons{};

private:
    void setAnchorButton(int index, bool checked);
};
