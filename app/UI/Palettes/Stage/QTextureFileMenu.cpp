/*
 * Builds a small menu anew at each opening and passes a chosen texture path to a line edit.
 */
#include "UI/Palettes/Stage/QTextureFileMenu.h"
#include <QFileDialog>
#include <QLineEdit>

QTextureFileMenu::QTextureFileMenu(QWidget* parent) : QMenu(parent) {
    chooseFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, tr("Choose Texture"), QString(),
                                            tr("Images (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.tga *.exr)"));
    };
    connect(this, &QMenu::aboutToShow, this, &QTextureFileMenu::menuShow);
}

void QTextureFileMenu::menuShow() {
    // Without clearing, entries would pile up with each opening; rebuilding also picks up a
    // library set since.
    clear();
    addAction(tr("Absolute Paths Only"))->setEnabled(false);
    if (m_library.empty())
        connect(addAction(tr("Choose File...")), &QAction::triggered, this, &QTextureFileMenu::chooseAbsoluteFile);
}

void QTextureFileMenu::chooseAbsoluteFile() {
    if (!m_edit || !chooseFile) return;
    const QString path = chooseFile(m_edit->window());
    if (path.isEmpty()) return;
    m_edit->setText(path);
    // setText does not emit editingFinished itself, so listeners would miss the new path.
    emit m_edit->editingFinished();
}
