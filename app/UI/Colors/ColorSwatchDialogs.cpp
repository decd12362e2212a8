/*
 * Gives the colour widgets one shared dialog object and implements it with modal Qt dialogs.
 * current() creates the Qt version when none is installed, which is the case at first use and
 * after a null setCurrent(). The editing dialogs write their results back only on acceptance, so a
 * cancelled one leaves the caller's values alone.
 */
#include "UI/Colors/ColorSwatchDialogs.h"
#include "UI/Dialogs/QViewSettingsDialogs.h"
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {
// Returned by reference so that current() and setCurrent() assign the same pointer. As a local
// static it exists from the first call on, whatever the order of static initialisation.
std::shared_ptr<ColorSwatchDialogs>& installed() {
    static std::shared_ptr<ColorSwatchDialogs> dialogs;
    return dialogs;
}
} // namespace

ColorSwatchDialogs::~ColorSwatchDialogs() = default;

// The shared pointer keeps ownership. The reference stays good only until setCurrent() replaces
// the object, unless someone else holds it too, so ask again rather than store it.
ColorSwatchDialogs& ColorSwatchDialogs::current() {
    if (!installed()) installed() = std::make_shared<QColorSwatchDialogs>();
    return *installed();
}

void ColorSwatchDialogs::setCurrent(std::shared_ptr<ColorSwatchDialogs> dialogs) { installed() = std::move(dialogs); }

bool QColorSwatchDialogs::editColorSwatch(const QString& title, std::string& label, G3D::Color3& color) {
    QEditColorDialog dialog(nullptr);
    dialog.setWindowTitle(title);
    dialog.color = color;
    dialog.colorLabel = label;
    dialog.updateUI();
    if (dialog.exec() != QDialog::Accepted) return false;
    label = dialog.colorLabel;
    color = dialog.color;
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
    // exec() gives no usable code for custom buttons, so the clicked button is compared instead.
    // Escape or closing the box counts as the Cancel button and reaches the last return.
    if (box.clickedButton() == append) return ImportMode::Append;
    if (box.clickedButton() == replace) return ImportMode::Replace;
    return ImportMode::Cancel;
}

void QColorSwatchDialogs::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }
