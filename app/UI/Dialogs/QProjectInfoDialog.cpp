/*
 * Builds a form of selectable text rows from the project once, at construction, so later changes
 * to the project do not appear in an open dialog.
 */
#include "UI/Dialogs/QProjectInfoDialog.h"
#include "Project.h"
#include "ProjectSettings.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>

QProjectInfoDialog::QProjectInfoDialog(QWidget* parent, const Project* project) : QDialog(parent) {
    setObjectName("ProjectInfoDialog");
    auto* form = new QFormLayout(this);
    // Adds one labelled row. The object name is set on the value label, not on its caption, so a
    // lookup by name finds the value.
    auto row = [this, form](const QString& label, const QString& value, const char* name) {
        auto* text = new QLabel(value, this);
        text->setObjectName(name);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, text);
    };
    // Without a project the form holds only the OK button.
    if (project) {
        row(tr("Project File:"), QString::fromStdString(project->currentFilePath()), "projectFileLabel");
        row(tr("Panels:"), QString::number(project->panels().size()), "panelCountLabel");
        row(tr("Audio Tracks:"), QString::number(project->tracks().size()), "trackCountLabel");
        row(tr("Canvas Size:"),
            QStringLiteral("%1 x %2").arg(project->defaultCanvasWidth()).arg(project->defaultCanvasheight()),
            "canvasSizeLabel");
        // The frame rate lives in the settings, so its row is left out when the project has none.
        if (project->settings())
            row(tr("Frames Per Second:"), QString::number(project->settings()->framesPerSecond()), "fpsLabel");
        row(tr("Naming Scheme:"), QString::fromStdString(project->namingScheme()), "namingLabel");
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName("buttonBox");
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

QProjectInfoDialog::~QProjectInfoDialog() = default;
