#include "UI/Dialogs/QCanvasSizeDialog.h"
#include "UI/Dialogs/CanvasDialogRules.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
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
    : QDialog(parent), m_initialWidth(width), m_initialHeight(height) {
    setObjectName("CanvasSizeDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 420);
    setWindowTitle(canvasdialog::productName() + tr(": Canvas Size"));

    widthSpinBox = canvasdialog::sizeSpinBox(this, "widthSpinBox");
    heightSpinBox = canvasdialog::sizeSpinBox(this, "heightSpinBox");
    linkCheckBox = new QCheckBox(this);
    linkCheckBox->setObjectName("linkCheckBox");
    canvasdialog::addRow(rows, this, tr("Width:"), widthSpinBox);
    canvasdialog::addRow(rows, this, tr("Height:"), heightSpinBox);
    canvasdialog::addRow(rows, this, tr("Link Width/Height Ratio:"), linkCheckBox);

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
    rows->addStretch(1);
    canvasdialog::addLine(rows, this, "line");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox->setObjectName("buttonBox");
    rows->addWidget(buttonBox);

    setWidgetValue(widthSpinBox, width, true);
    setWidgetValue(heightSpinBox, height, true);

    connect(widthSpinBox, &QSpinBox::valueChanged, this, &QCanvasSizeDialog::setWidthSpinBox);
    connect(heightSpinBox, &QSpinBox::valueChanged, this, &QCanvasSizeDialog::setHeightSpinBox);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QCanvasSizeDialog::setButtonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int QCanvasSizeDialog::canvasWidth() const { return widthSpinBox->value(); }
int QCanvasSizeDialog::canvasHeight() const { return heightSpinBox->value(); }

int QCanvasSizeDialog::anchor() const {
    std::array<bool, 9> checked{};
    for (size_t i = 0; i < 9; ++i) checked[i] = anchorButtons[i]->isChecked();
    return canvasdialog::anchorOf(checked);
}

void QCanvasSizeDialog::setWidthSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(heightSpinBox, canvasdialog::linkedSide(m_initialWidth, m_initialHeight, value), true);
}

void QCanvasSizeDialog::setHeightSpinBox(int value) {
    if (linkCheckBox->isChecked())
        setWidgetValue(widthSpinBox, canvasdialog::linkedSide(m_initialHeight, m_initialWidth, value), true);
}

void QCanvasSizeDialog::setAnchorButton(int index, bool checked) {
    // A click that unchecked the checked button leaves none checked.
    if (!checked) return;
    for (int i = 0; i < 9; ++i) setWidgetValue(anchorButtons[size_t(i)], i == index, true);
}

void QCanvasSizeDialog::setButtonBox(QAbstractButton* button) {
    if (button == buttonBox->button(QDialogButtonBox::Help)) canvasdialog::openHelp("CanvasSize");
}

void QCanvasSizeDialog::done(int r) {
    if (r == Accepted) {
        const QString refusal = canvasdialog::sizeRefusal(canvasWidth(), canvasHeight());
        if (!refusal.isEmpty()) {
            canvasdialog::refuse(windowTitle(), refusal);
            return;
        }
    }
    QDialog::done(r);
}
