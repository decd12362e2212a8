#pragma once
#include "UI/Dialogs/QWelcomeWizardDialog.h"
#include <QDialog>
#include <QString>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// The quick start hints: four picture pages beside the main window, shown
// without blocking. Done stores "Don't Show Again" under the key it was
// given and hides it; it keeps its page for the next showing.
class QQuickStartWizardVarnelDialog : public QDialog, public WizardButtonBar {
    Q_OBJECT
public:
    QQuickStartWizardVarnelDialog(QWidget* parent, const QString& settingsKey);

    bool dontShowAgain() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStackedWidget* stackedWidget = nullptr;
    QLabel* backgroundLabel = nullptr;
    std::vector<QLabel*> pageLabels;

public slots:
    void comfirmAccept();
    void previousTab();
    void nextTab();
    void tabChanged(int index);

private:
    QString m_settingsKey;
};
