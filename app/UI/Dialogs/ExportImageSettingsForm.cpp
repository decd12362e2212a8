/*
 * Builds the frame shared by the image option dialogs around input widgets that the caller has
 * already created. The caller makes each row's label with exportSettingsLabel and passes the pairs
 * to setupUi, which nests header, group box and buttons in the dialog. Afterwards the struct's
 * pointers give access to the parts, but the dialog owns them, so they must not be used once it is
 * destroyed.
 */
#include "UI/Dialogs/ExportImageSettingsForm.h"
#include "Application.h"
#include "Shellkit.h"
#include "UI/ApplicationResources.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The label has no parent yet; adding it to the form in setupUi gives it one.
QLabel* exportSettingsLabel(const char* name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

// Meant for one call per dialog, since it installs the top-level layout.
void ExportImageSettingsForm::setupUi(QDialog* dialog, const char* objectName, int width, int height,
                                      const QString& title, const QString& groupTitle,
                                      std::initializer_list<std::pair<QLabel*, QWidget*>> rows) {
    dialog->setObjectName(objectName);
    dialog->resize(width, height);
    const Application* app = Application::current();
    // Without an Application the name is Quillmere. `title` is appended as it is, so it has to
    // bring its own separator.
    dialog->setWindowTitle((app && app->product() == ApplicationProduct::Daubmere ? QStringLiteral("Daubmere")
                                                                                  : QStringLiteral("Quillmere")) +
                           title);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame;
    frame->setObjectName("frame");
    frame->setFixedHeight(25);
    frame->setMinimumWidth(40);
    frame->setStyleSheet("QFrame#frame { background: #323232; border-bottom: 1px solid; } QLabel { border: none; }");
    auto* header = new QHBoxLayout(frame);
    header->setContentsMargins(6, 0, 6, 0);
    label_2 = exportSettingsLabel("label_2", QString());
    header->addWidget(label_2);
    header->addStretch(1);
    outer->addWidget(frame);
    widget = new QWidget;
    widget->setObjectName("widget");
    auto* body = new QVBoxLayout(widget);
    groupBox = new QGroupBox(groupTitle);
    groupBox->setObjectName("groupBox");
    auto* form = new QFormLayout(groupBox);
    for (const auto& [label, input] : rows) form->addRow(label, input);
    body->addWidget(groupBox);
    // The stretch keeps the group at the top and the buttons at the bottom when the dialog grows.
    body->addStretch(1);
    outer->addWidget(widget, 1);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, Qt::Horizontal);
    buttonBox->setObjectName("buttonBox");
    // Save only closes the dialog with Accepted; acting on the inputs is left to the caller.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    body->addWidget(buttonBox);
    std::string resources;
    Shellkit::getResourcePath(resources);
    // Testing `app` first skips the product query when there is no Application.
    ApplicationResources::setSmallTitlePixmap(label_2, QString::fromStdString(resources).replace('\\', '/'),
                                              app && Application::currentIsImageProduct());
}
