#pragma once
#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// The button bar of the two wizards: the check box, the counter and the
// Previous, Continue and Done buttons, styled dark over the pictures.
QString wizardButtonBarStyleSheet(bool withDisabledRule);

// The first-start greeting: three picture pages, the last with four link
// tiles (the first-steps tutorial, the example project, the documentation,
// the forum), and "Don't Show Again", ticked at first. Done, on the last
// page alone, accepts it; Escape rejects it.
class QWelcomeWizardDialog : public QDialog {
    Q_OBJECT
public:
    explicit QWelcomeWizardDialog(QWidget* parent);

    bool dontShowAgain() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The widgets, for the program's tests.
    QCheckBox* dontShowCheckBox = nullptr;
    QLabel* pageNumberLabel = nullptr;
    QPushButton* previousPushButton = nullptr;
    QPushButton* nextPushButton = nullptr;
    QPushButton* donePushButton = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QLabel* backgroundLabel = nullptr;
    QLabel* logoLabel = nullptr;
    std::vector<QLabel*> pageLabels;
    std::vector<QWidget*> overlays;
    std::vector<QLabel*> headlines;

public slots:
    void comfirmAccept();
    void previousTab();
    void nextTab();
    void tabChanged(int index);
};
