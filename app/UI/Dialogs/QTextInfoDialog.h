#pragma once
#include <QDialog>
#include <string>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QVBoxLayout;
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

// A settings dialog's page: the title strip on top, below it the frameless
// `frame` holding the resizable `scrollArea` whose content widget
// `scrollAreaWidgetContents` starts at `contents`.
struct TitledScrollPage {
    QLabel* picture = nullptr;
    QVBoxLayout* frameLayout = nullptr; // the scroll area, then what follows it
    QWidget* contents = nullptr;
};
TitledScrollPage buildTitledScrollPage(QWidget* dialog, const QSize& contents);
