#include "UI/Dialogs/QNewImageDialog.h"
#include "UI/Dialogs/CanvasDialogSupport.h"
#include "UI/QWidgetUtils.h"
#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>

QNewImageDialog::QNewImageDialog(QWidget* parent, std::vector<PanelResolutionDefaults::Entry> presets)
    : QDialog(parent), m_presets(std::move(presets)) {
    setObjectName("NewImageDialog");
    QBoxLayout* rows = canvasdialog::buildFrame(this, 455);
    setWindowTitle(canvasdialog::productName() + tr(": New Image"));

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setObjectName("horizontalLayout_9");
    sizeRow->setSpacing(4);
    auto* sizeLabel = new QLabel(tr("Size (Pixels):"), this);
    sizeLabel->setObjectName("resolutionLabel");
    sizeRow->addWidget(sizeLabel);
    sizeRow->addStretch(1);
    auto makeBox = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(4, 99999);
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
        box->setSuffix(tr(" px"));
        box->setMinimumWidth(80);
        box->setMaximumWidth(110);
        return box;
    };
    resolutionXSpinBox = makeBox("resolutionXSpinBox");
    resolutionYSpinBox = makeBox("resolutionYSpinBox");
    auto* times = new QLabel(tr("x"), this);
    times->setObjectName("label_10");
    times->setFixedWidth(12);
    times->setAlignment(Qt::AlignCenter);
    sizeRow->addWidget(resolutionXSpinBox);
    sizeRow->addWidget(times);
    sizeRow->addWidget(resolutionYSpinBox);
    sizeRow->addSpacing(130);
    rows->addLayout(sizeRow);

    auto* presetRow = new QHBoxLayout;
    presetRow->setObjectName("horizontalLayout_8");
    presetRow->setSpacing(4);
    auto* presetLabel = new QLabel(tr("Preset:"), this);
    presetLabel->setObjectName("label_8");
    resolutionComboBox = new QComboBox(this);
    resolutionComboBox->setObjectName("resolutionComboBox");
    resolutionComboBox->setFixedWidth(320);
    presetRow->addWidget(presetLabel);
    presetRow->addStretch(1);
    presetRow->addWidget(resolutionComboBox);
    rows->addLayout(presetRow);
    rows->addStretch(1);
    canvasdialog::addLine(rows, this, "line_6");
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttonBox->setObjectName("buttonBox");
    rows->addWidget(buttonBox);

    resolutionXSpinBox->setValue(1920);
    resolutionYSpinBox->setValue(1080);
    for (const PanelResolutionDefaults::Entry& e : m_presets) {
        if (e.separator)
            resolutionComboBox->insertSeparator(resolutionComboBox->count());
        else
            resolutionComboBox->addItem(QString::asprintf("%dx%d - %s", e.width, e.height, e.name.c_str()));
    }
    resolutionComboBox->insertSeparator(resolutionComboBox->count());
    resolutionComboBox->addItem(tr("Custom"));
    setWidgetValue(resolutionComboBox, presetIndex(1920, 1080), true);

    connect(resolutionXSpinBox, &QSpinBox::valueChanged, this, &QNewImageDialog::setResolutionSpinBox);
    connect(resolutionYSpinBox, &QSpinBox::valueChanged, this, &QNewImageDialog::setResolutionSpinBox);
    connect(resolutionComboBox, &QComboBox::currentIndexChanged, this, &QNewImageDialog::setResolutionComboBox);
    connect(buttonBox, &QDialogButtonBox::helpRequested, this, &QNewImageDialog::setHelpRequested);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int QNewImageDialog::presetIndex(int width, int height) const {
    for (size_t i = 0; i < m_presets.size(); ++i)
        if (!m_presets[i].separator && m_presets[i].width == width && m_presets[i].height == height) return int(i);
    return -1;
}

void QNewImageDialog::setResolutionComboBox(int index) {
    if (index < 0 || index >= int(m_presets.size()) || m_presets[size_t(index)].separator) return;
    setWidgetValue(resolutionXSpinBox, m_presets[size_t(index)].width, true);
    setWidgetValue(resolutionYSpinBox, m_presets[size_t(index)].height, true);
}

void QNewImageDialog::setResolutionSpinBox(int) {
    const int index = presetIndex(resolutionXSpinBox->value(), resolutionYSpinBox->value());
    setWidgetValue(resolutionComboBox, index >= 0 ? index : resolutionComboBox->count() - 1, true);
}

void QNewImageDialog::setHelpRequested() { canvasdialog::openHelp("New_Image"); }

void QNewImageDialog::done(int r) {
    if (r == Accepted) {
        const QString refusal = canvasdialog::sizeRefusal(resolutionXSpinBox->value(), resolutionYSpinBox->value());
        if (!refusal.isEmpty()) {
            canvasdialog::refuse(windowTitle(), refusal);
            return;
        }
    }
    QDialog::done(r);
}

std::optional<std::pair<int, int>> QNewImageDialog::ask() {
    QNewImageDialog dialog(nullptr);
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (dialog.exec() != Accepted) return std::nullopt;
    return std::make_pair(dialog.resolutionXSpinBox->value(), dialog.resolutionYSpinBox->value());
}
