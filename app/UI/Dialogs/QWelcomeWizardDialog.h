#pragma once
#include <QDialog>
#include <QSize>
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

// Where the two wizards' bars differ; the texts come translated.
struct WizardButtonBarLook {
    int top = 0;
    bool disabledRule = false;
    int sideMargin = 0;
    int buttonWidth = 0;
    // Icons of Previous and Continue (none when null); an empty size keeps
    // the style's icon size. Done has none.
    const char* previousIcon = nullptr;
    const char* nextIcon = nullptr;
    QSize iconSize;
    QString dontShow, previous, next, done;
};
// The bar's widgets, which the wizards hold for the program's tests.
struct WizardButtonBar {
    QCheckBox* dontShowCheckBox = nullptr;
    QLabel* pageNumberLabel = nullptr;
    QPushButton* previousPushButton = nullptr;
    QPushButton* nextPushButton = nullptr;
    QPushButton* donePushButton = nullptr;
};
// Builds the 900 x 50 bar along the foot of `dialog` into `bar`.
void buildWizardButtonBar(QWidget* dialog, const WizardButtonBarLook& look, WizardButtonBar& bar);

// The first-start greeting: three picture pages, the last with four link
// tiles (the first-steps tutorial, the example project, the documentation,
// the forum), and "Don't Show Again", ticked at first. Done, on the last
// page alone, accepts it; Escape rejects it.
class QWelcomeWizardDialog : public QDialog, public WizardButtonBar {
    Q_OBJECT
public:
    explicit QWelcomeWizardDialog(QWidget* parent);

    bool dontShowAgain() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The widgets, for the program's tests.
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
