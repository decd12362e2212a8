#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTextBrowser;

// The about box: the program's icon, its name, its version, a notice line
// and "Details...", which opens the legal texts.
class QAboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit QAboutDialog(QWidget* parent);

    QLabel* iconLabel = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QPushButton* detailsPushButton = nullptr;

public slots:
    void setDetailsPushButton();
};

// The licence, the acknowledgements of the outside libraries and the
// privacy policy, each read from the resources folder into its tab.
class QLicenseDialog : public QDialog {
    Q_OBJECT
public:
    explicit QLicenseDialog(QWidget* parent);

    QTabWidget* tabWidget = nullptr;
    QTextBrowser* licenseTextBrowser = nullptr;
    QTextBrowser* acknowledgementsTextBrowser = nullptr;
    QTextBrowser* privacyTextBrowser = nullptr;
    QLabel* titlePicture = nullptr;
};
