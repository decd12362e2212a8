#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QTextBrowser;

// A dark title strip over a heading, the text of a file of the resources
// folder, and a Don't Show Again box (ticked at first). The known issues
// and version history notices use it.
class QTextInfoDialog : public QDialog {
    Q_OBJECT
public:
    QTextInfoDialog(QWidget* parent, const std::string& heading, const std::string& fileName);

    bool dontShowAgain() const;

    QLabel* textLabel = nullptr;
    QTextBrowser* textBrowser = nullptr;
    QCheckBox* dontShowCheckBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* titlePicture = nullptr;
};

// The title strip the information dialogs share: a #323232 strip of 25
// pixels with the small title picture at its left.
QFrame* buildInfoTitleStrip(QWidget* parent, QLabel** picture);
