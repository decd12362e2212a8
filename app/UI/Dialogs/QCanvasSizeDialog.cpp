#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QGridLayout>
#include <QSpinBox>
#include <QToolButton>

namespace {
struct AnchorFace {
    const char* name;
    const char* text;
};
constexpr AnchorFace anchorFaces[9] = {
    {"upLeftToolButton", "↖"},     {"upToolButton", "↑"},     {"upRightToolButton", "↗"},
    {"leftToolButton", "←"},       {"centerToolButton", "◦"}, {"rightToolButton", "→"},
    {"bottomLeftToolButton", "↙"}, {"bottomToolButton", "↓"}, {"bottomRightToolButton", "↘"},
};
} // namespace

QCanvasSizeDialog::QCanvasSizeDialog(int width, int height, QWidget* parent)
    : QLinkedSizeDialog(width, height, parent) {
    setObjectName("CanvasSizeDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 420);
    setWindowTitle(canvasdialog::productName() + tr(": Canvas Size"));

    addSizeRows(rows);

    auto* grid = new QWidget(this);
    grid->setObjectName("anchorWidget");
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setSpacing(1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        auto* button = new QToolButton(grid);
        button->setObjectName(anchorFaces[i].name);
        button->setText(QString::fromUtf8(anchorFaces[i].text));
        button->setCheckable(true);
        button->setChecked(i == 4);
        button->setFixedSize(22, 22);
        gridLayout->addWidget(button, i / 3, i % 3);
        anchorButtons[size_t(i)] = button;
        connect(button, &QToolButton::clicked, this, [this, i](bool checked) { setAnchorButton(i, checked); });
    }
    canvasdialog::addRow(rows, this, tr("Anchor:"), grid);
    addButtons(rows);
}

int QCanvasSizeDialog::canvasWidth() const { return widthSpinBox->value(); }
int QCanvasSizeDialog::canvasHeight() const { return heightSpinBox->value(); }

int QCanvasSizeDialog::anchor() const {
    std::array<bool, 9> checked{};
    for (size_t i = 0; i < 9; ++i) checked[i] = anchorButtons[i]->isChecked();
    return canvasdialog::anchorOf(checked);
}

void QCanvasSizeDialog::setAnchorButton(int index, bool checked) {
    // A click that unchecked the checked button leaves none checked.
    if (!checked) return;
    for (int i = 0; i < 9; ++i) setWidgetValue(anchorButtons[size_t(i)], i == index, true);
}
