#include "UI/Colors/ColorSwatchDialogs.h"
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
std::shared_ptr<ColorSwatchDialogs>& installed() {
    static std::shared_ptr<ColorSwatchDialogs> dialogs;
    return dialogs;
}
} // namespace

ColorSwatchDialogs::~ColorSwatchDialogs() = default;

ColorSwatchDialogs& ColorSwatchDialogs::current() {
    if (!installed()) installed() = std::make_shared<QColorSwatchDialogs>();
    return *installed();
}

void ColorSwatchDialogs::setCurrent(std::shared_ptr<ColorSwatchDialogs> dialogs) { installed() = std::move(dialogs); }

bool QColorSwatchDialogs::editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) {
    QDialog dialog;
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout();
    auto* labelEdit = new QLineEdit(QString::fromStdString(label), &dialog);
    form->addRow(QObject::tr("Label:"), labelEdit);
    layout->addLayout(form);
    auto* picker = new QColorDialog(&dialog);
    picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    picker->setCurrentColor(QColor::fromRgbF(color.r, color.g, color.b));
    layout->addWidget(picker);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() == 0) return false;
    label = labelEdit->text().toStdString();
    const QColor chosen = picker->currentColor();
    color = G3D::Color3(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()));
    return true;
}

bool QColorSwatchDialogs::pickColor(const QColor& initial, QColor& chosen) {
    QColorDialog dialog;
    dialog.setCurrentColor(initial);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen = dialog.currentColor();
    return true;
}

ColorSwatchDialogs::ImportMode QColorSwatchDialogs::askImportMode() {
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setText(QObject::tr("Append or replace current colour swatches?"));
    box.addButton(QMessageBox::Cancel);
    QPushButton* append = box.addButton(QObject::tr("Append"), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(QObject::tr("Replace"), QMessageBox::YesRole);
    box.setDefaultButton(replace);
    box.exec();
    if (box.clickedButton() == append) return ImportMode::Append;
    if (box.clickedButton() == replace) return ImportMode::Replace;
    return ImportMode::Cancel;
}

void QColorSwatchDialogs::showImportError(const QString& text) {
    QMessageBox::warning(nullptr, QCoreApplication::applicationName(), text);
}

void QColorSwatchDialogs::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }
