#pragma once
#include <QString>
#include <initializer_list>
#include <utility>

class QDialog;
class QDialogButtonBox;
class QFrame;
class QGroupBox;
class QLabel;
class QWidget;

// The common form of the three image option dialogs: the header strip with
// the small title picture, one group box of labelled rows, Save and Cancel.
struct ExportImageSettingsForm {
    QFrame* frame = nullptr;
    QLabel* label_2 = nullptr;
    QWidget* widget = nullptr;
    QGroupBox* groupBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Rows are (label objectName and text, input widget), top to bottom.
    void setupUi(QDialog* dialog, const char* objectName, int width, int height, const QString& title,
                 const QString& groupTitle, std::initializer_list<std::pair<QLabel*, QWidget*>> rows);
};

// A row label named `name`.
QLabel* exportSettingsLabel(const char* name, const QString& text);
