/*
 * Shows four full-size picture pages with a shared button bar for moving between them. The stacked
 * widget holds the current page, and its change signal drives tabChanged, which brings the page
 * number, enabled buttons and default button into line. Navigation therefore only has to set the
 * index. The "Don't Show Again" choice is saved when Done is released.
 */
#include "QQuickStartWizardVarnelDialog.h"
#include "QCustomApplication.h"
#include "UI/Dialogs/QWelcomeWizardDialog.h"
#include "UI/WelcomePictures.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <algorithm>

namespace {

constexpr const char* lightBorder = "border: 1px solid #888;";
constexpr const char* plainBorder = "border: 1px solid #4d4d4d;";

} // namespace

QQuickStartWizardVarnelDialog::QQuickStartWizardVarnelDialog(QWidget* parent, const QString& settingsKey)
    : QDialog(parent), m_settingsKey(settingsKey) {
    setObjectName("QuickStartHintsMacDialog");
    setFixedSize(900, 700);
    const QString folder = WelcomePictures::folder(false);
    const qreal ratio = devicePixelRatioF();

    // Created before the stacked widget so that it lies underneath: later siblings are stacked on
    // top.
    backgroundLabel = new QLabel(this);
    backgroundLabel->setObjectName("backgroundLabel");
    backgroundLabel->setGeometry(0, 0, 900, 700);
    backgroundLabel->setScaledContents(true);
    backgroundLabel->setPixmap(WelcomePictures::picture(folder, "dialogs/HintsWizardBackground@2x.png", ratio));

    stackedWidget = new QStackedWidget(this);
    stackedWidget->setObjectName("stackedWidget");
    stackedWidget->setGeometry(0, 0, 900, 700);
    for (int page = 1; page <= 4; ++page) {
        auto* widget = new QWidget(stackedWidget);
        widget->setObjectName(QString("stackedWidgetPage%1").arg(page));
        auto* label = new QLabel(widget);
        label->setObjectName("welcomeWizardElement0" + QString::number(page) + "01Label");
        label->setGeometry(0, 0, 900, 700);
        label->setPixmap(WelcomePictures::picture(
            folder, "dialogs/QuickStartWizardElement0" + QString::number(page) + "01@2x.png", ratio));
        pageLabels.push_back(label);
        stackedWidget->addWidget(widget);
    }

    WizardButtonBarLook look;
    look.top = 661;
    look.disabledRule = true;
    look.sideMargin = 20;
    look.buttonWidth = 110;
    look.previousIcon = ":/WorkspaceIcons/workspaceBack";
    look.nextIcon = ":/WorkspaceIcons/workspaceForward";
    look.iconSize = QSize(18, 18);
    look.dontShow = tr("Don't Show Again");
    look.previous = tr("  Previous");
    look.next = tr("  Continue");
    look.done = tr("Done");
    // The dialog is also the WizardButtonBar being filled, so the button and label members used
    // below can be touched only after this call.
    buildWizardButtonBar(this, look, *this);
    setTabOrder(nextPushButton, donePushButton);

    pageNumberLabel->setText("1 / 4");
    stackedWidget->setCurrentIndex(0);
    // Called by hand because the signal is not connected yet, and setting index 0 on a stack
    // already at 0 emits nothing anyway.
    tabChanged(0);

    connect(donePushButton, &QPushButton::released, this, &QQuickStartWizardVarnelDialog::comfirmAccept);
    connect(previousPushButton, &QPushButton::released, this, &QQuickStartWizardVarnelDialog::previousTab);
    connect(nextPushButton, &QPushButton::released, this, &QQuickStartWizardVarnelDialog::nextTab);
    connect(stackedWidget, &QStackedWidget::currentChanged, this, &QQuickStartWizardVarnelDialog::tabChanged);
}

bool QQuickStartWizardVarnelDialog::dontShowAgain() const { return dontShowCheckBox->isChecked(); }

bool QQuickStartWizardVarnelDialog::eventFilter(QObject* watched, QEvent* event) {
    return QDialog::eventFilter(watched, event);
}

// Writes the box's state either way, so an unticked box stores false over an earlier true. Closing
// the dialog by another route does not come through here and stores nothing.
void QQuickStartWizardVarnelDialog::comfirmAccept() {
    QSettings().setValue(m_settingsKey, dontShowCheckBox->isChecked());
    accept();
}

// Stops at the first page: from index 0, max(0, -1) stays 0.
void QQuickStartWizardVarnelDialog::previousTab() {
    stackedWidget->setCurrentIndex(std::max(0, stackedWidget->currentIndex() - 1));
}

// Stops at the last page: from index 3 of 4, min(3, 4) stays 3.
void QQuickStartWizardVarnelDialog::nextTab() {
    stackedWidget->setCurrentIndex(std::min(stackedWidget->count() - 1, stackedWidget->currentIndex() + 1));
}

// The index counts from 0 and the label from 1, so index 2 shows "3 / 4".
void QQuickStartWizardVarnelDialog::tabChanged(int index) {
    const int count = stackedWidget->count();
    pageNumberLabel->setText(QString("%1 / %2").arg(index + 1).arg(count));
    const bool last = index == count - 1;
    previousPushButton->setEnabled(index != 0);
    nextPushButton->setEnabled(!last);
    // Enter moves forward until the last page and finishes there. Both buttons are set each time,
    // so going back from the last page returns the default and the lighter border to the next
    // button.
    QPushButton* enter = last ? donePushButton : nextPushButton;
    QPushButton* other = last ? nextPushButton : donePushButton;
    enter->setDefault(true);
    other->setDefault(false);
    enter->setStyleSheet(lightBorder);
    other->setStyleSheet(plainBorder);
}
